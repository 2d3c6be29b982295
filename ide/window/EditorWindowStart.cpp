#include "EditorWindowStart.h"

#include "MainForm.h"

#include "about/AboutForm.h"
#include "associations/AssociationQuestion.h"
#include "associations/Associations.h"
#include "progress/CommErrorForm.h"
#include "serial/CrashMarkers.h"
#include "settings/Settings.h"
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

void ProbeFirstPaint() {
  const auto elapsed = std::chrono::steady_clock::now() - kProcessStart;
  std::printf("first-paint-ms=%lld\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
  std::fflush(stdout);
  QCoreApplication::exit(0);
}

}  // namespace

int RunEditorWindow(TSettings& settings, const TRunState& state,
                    const QString& programDirectory) {
  if (!WindowsCanShow()) return ReportNoDisplay();
  QGuiApplication::setDesktopFileName(kDesktopFileName);
  // The single-instance check goes here: a running editor that takes the file over ends
  // this start.
  std::unique_ptr<TAboutForm> splash = ShowSplash();
  TMainForm form(settings, programDirectory);
  if (!state.ForcedPort.isEmpty()) form.Core().SetForcedPort(state.ForcedPort);
  if (!state.FileName.isEmpty()) form.OpenStartFile(state.FileName);
  form.ShowPlaced();
  splash.reset();
  const bool probe = !qEnvironmentVariableIsEmpty(kStartupProbe);
  const bool withFile = !state.FileName.isEmpty();
  QObject::connect(&form, &TMainForm::FirstPainted, &form, [&form, &settings, probe, withFile] {
    if (probe) return ProbeFirstPaint();
    if (!withFile) {
      TFileAssociations(RunningProgramPath()).Check(settings, false, [&form] {
        return AskToAssociate(&form);
      });
      if (settings.Boolean(TSetting::ShowTips)) ShowTips(settings, &form);
    }
    // The instance gate is released here; the first instance reports the ports an earlier
    // run left open.
    ReportLeftoverMarkers(form, settings);
  });
  return QApplication::exec();
}
