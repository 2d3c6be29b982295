/*
 * Starts the editor program. It loads the settings, installs the error box, the crash marker
 * folder and the serial error reporter, then parses the command line once. A parse failure prints
 * the settings notices on standard error, reports the failure and returns exit code 0. Otherwise
 * the switches go to the result writer, the notices are given in the way the mode calls for, and
 * pipe mode, batch mode or the interactive start runs.
 */
#include "ZirkowStart.h"

#include "ErrorBox.h"
#include "WindowlessEditor.h"
#include "ZirkowOperations.h"

#include "pipe/PipeMode.h"
#include "portlist/RulesMigration.h"
#include "report/ResultLines.h"
#include "serial/CrashMarkers.h"
#include "serial/Serial.h"
#include "settings/ProductVersion.h"
#include "settings/Settings.h"
#include "ui/HelpBox.h"
#include "ui/MsgForm.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

#include <cstdio>
#include <unistd.h>

namespace {

// The result lines are the outcome; the exit code is always 0.
int RunBatch(TSettings& settings, const TRunState& state) {
  // false tells the editor it is not in pipe mode; the batch runs one operation, then waits for
  // debug terminal 1.
  TWindowlessEditor editor(settings, false);
  TZirkowOperations operations(editor.Shell());
  operations.Execute(state);
  operations.WaitForFirstTerminal();
  return 0;
}

int RunPipeMode(TSettings& settings, TRunState& state, const TParseContext& context) {
  TWindowlessEditor editor(settings, true);
  TZirkowOperations operations(editor.Shell());
  TPipeMode pipeMode(ResultWriter(), state, context, kEditorCommandLine);
  try {
    pipeMode.Start();
  } catch (const EPipeCreation& failure) {
    ReportError(failure.Message());
    return 0;
  }
  pipeMode.Run([&](const TRunState& command) { operations.Execute(command); });
  return 0;
}

// Open failures of ports opened with their errors shown; a port may be opened by an
// identification thread, and the report belongs to the window thread.
void ReportSerialError(const std::string& message) {
  const QString text = QString::fromStdString(message);
  // invokeMethod with a functor on the application object queues the call when it comes from
  // another thread, so ReportError runs in the thread that owns the application object.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [text] { ReportError(text); });
}

}  // namespace

TProgramPlace OwnProgramPlace() {
  const QFileInfo own(QCoreApplication::applicationFilePath());
  return {own.absolutePath(), own.fileName()};
}

void PresentHelp(const QString& helpText) { PresentHelpText(helpText, OwnProgramPlace().Name); }

void PresentSettingsNotices(TSettings& settings, TNoticeWay way) {
  const QString program = OwnProgramPlace().Name;
  for (const QString& notice : settings.TakeNotices()) {
    if (way == TNoticeWay::StandardError) {
      std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(notice));
      continue;
    }
    TMsgForm box;
    box.Show(TMsgForm::kWarning, program, QString(), false, {QObject::tr("OK")}, 0, notice);
  }
}

void ReportCommandLineFailure(const ECommandLineError& error, const TRunState& state) {
  ReportParseFailure(kEditorCommandLine, error, state, ResultWriter());
}

int RunZirkow(const QStringList& arguments, const TInteractiveStart& interactive) {
  const TProgramPlace place = OwnProgramPlace();
  TSettings settings;
  settings.Start(place.Directory, &MigratedSearchRules);
  InstallErrorBox(ResultWriter());
  InitMarkerFolder(kProductVersion);
  SetSerialErrorReporter(ReportSerialError);

  TRunState state;
  const TParseContext context{place.Directory, place.Name, ResultWriter().Redirected(),
                              PresentHelp};
  try {
    ParseCommandLine(arguments, state, context);
  } catch (const ECommandLineError& error) {
    // The mode is not known before the parse succeeds, so the notices go to standard error here.
    PresentSettingsNotices(settings, TNoticeWay::StandardError);
    ReportCommandLineFailure(error, state);
    return 0;
  }
  ResultWriter().SetSwitchSet(state.Switches);
  const TStartMode mode = StartMode(state.Switches);
  PresentSettingsNotices(settings, mode == TStartMode::Interactive ? TNoticeWay::Box
                                                                   : TNoticeWay::StandardError);
  switch (mode) {
    case TStartMode::Pipe: return RunPipeMode(settings, state, context);
    case TStartMode::Batch: return RunBatch(settings, state);
    case TStartMode::Interactive: break;
  }
  return interactive(settings, state, place.Directory);
}
