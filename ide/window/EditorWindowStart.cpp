#include "EditorWindowStart.h"

#include "InstanceHandOver.h"
#include "MainForm.h"
#include "WindowRules.h"

#include "about/AboutForm.h"
#include "associations/AssociationQuestion.h"
#include "associations/Associations.h"
#include "datafiles/DataFiles.h"
#include "objcode/LoaderBundle.h"
#include "progress/CommErrorForm.h"
#include "serial/CrashMarkers.h"
#include "settings/Settings.h"
#include "tips/Tips.h"
#include "tips/TipsForm.h"
#include "ui/DisplayPlatform.h"

#include <QApplication>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// Taken while the program loads, before main runs.
const auto kProcessStart = std::chrono::steady_clock::now();

constexpr const char* kStartupProbe = "ZIRKO_STARTUP_PROBE";
constexpr const char* kDesktopFileName = "zirko-editor";

int ReportNoDisplay() {
  std::fprintf(stderr,
               "%s: no display to show the editor window on; set DISPLAY (or run under "
               "xvfb-run), or use /Tokenize, /Identify, /Download or /Pipe (see /Help).\n",
               qPrintable(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
  return kExitNoDisplay;
}

// The crash mode's box may exclude the port from the search for good.
void ReportLeftoverMarkers(TMainForm& form, TSettings& settings) {
  const std::optional<TLeftoverMarkerReport> report = CheckLeftoverMarkers();
  if (!report) return;
  TCommError dialog(&form);
  TCommErrorHooks hooks;
  hooks.ExcludePort = [&settings](int port) {
    const QString rules = settings.Text(TSetting::SerialSearchRules);
    settings.SetText(TSetting::SerialSearchRules, rules + QStringLiteral(",-COM%1").arg(port));
    settings.Save();
  };
  dialog.SetHooks(std::move(hooks));
  dialog.Show(QString::fromStdString(report->Message), -report->Port);
}

long long MillisecondsSinceStart() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now() - kProcessStart)
      .count();
}

// The times from the process start to each step of the start, the first paint last.
struct TStartTimes {
  long long Entered = 0;  // the application, settings and command line are ready
  long long Checked = 0;  // no running editor took this start over
  long long Built = 0;    // the window, the shell with its port discovery, the start file
  long long Shown = 0;
};

// Also names the help program and the tips file the window found (empty when none was), and
// whether the program carries the loader that Generate Object Code writes.
void ProbeFirstPaint(const TStartTimes& times, const QString& programDirectory) {
  const long long painted = MillisecondsSinceStart();
  std::printf("first-paint-ms=%lld\nstart-ms: window entered %lld, checked %lld, built %lld, "
              "shown %lld, painted %lld\n",
              painted, times.Entered, times.Checked, times.Built, times.Shown, painted);
  std::printf("help=%s\ntips=%s\nloader=%s\n",
              qPrintable(FindHelpFile(THelpFile::Help, HelpFolders(programDirectory))),
              qPrintable(FindDataFile(kTipsFileName)),
              ProbeCarriedLoader() ? "carried" : "");
  std::fflush(stdout);
}

}  // namespace

int RunEditorWindow(TSettings& settings, const TRunState& state,
                    const QString& programDirectory) {
  TStartTimes times;
  times.Entered = MillisecondsSinceStart();
  if (!WindowsCanShow()) return ReportNoDisplay();
  QGuiApplication::setDesktopFileName(kDesktopFileName);
  TSingleInstance instance(InstanceSetupOf(settings, state));
  if (const std::optional<int> exitCode = HandOverToRunningEditor(instance, state))
    return *exitCode;
  times.Checked = MillisecondsSinceStart();
  std::unique_ptr<TAboutForm> splash = ShowSplash();
  TMainForm form(settings, programDirectory);
  if (!state.ForcedPort.isEmpty()) form.Core().SetForcedPort(state.ForcedPort);
  if (!state.FileName.isEmpty())
    form.OpenStartFile(state.FileName, (state.Switches & kSwitchReadOnly) != 0);
  times.Built = MillisecondsSinceStart();
  form.ShowPlaced();
  splash.reset();
  times.Shown = MillisecondsSinceStart();
  // Later starts may ask from here on; their files wait for the questions below.
  instance.OpenGate();
  TInstanceHandOver handOver(form, instance);
  const bool probe = !qEnvironmentVariableIsEmpty(kStartupProbe);
  const bool withFile = !state.FileName.isEmpty();
  const bool soleInstance = !instance.OtherInstanceSeen();
  QObject::connect(&form, &TMainForm::FirstPainted, &form,
                   [&form, &settings, probe, withFile, soleInstance, times, programDirectory] {
    if (probe) ProbeFirstPaint(times, programDirectory);
    if (!withFile && !probe) {
      TFileAssociations(RunningProgramPath()).Check(settings, false, [&form] {
        return AskToAssociate(&form);
      });
      if (settings.Boolean(TSetting::ShowTips)) ShowTips(settings, &form);
    }
    // Markers of another editor's open ports are not left over.
    if (soleInstance) ReportLeftoverMarkers(form, settings);
    if (probe) QCoreApplication::exit(0);
  });
  return QApplication::exec();
}
