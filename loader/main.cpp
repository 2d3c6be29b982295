// The loader program ZirkoLoader: downloads the programs of one object code record (embedded
// in its own file or read from a file) into a module, once per start or once per command of
// a pipe master.

#include "intro/LoaderWindows.h"
#include "run/LoaderCommandLine.h"
#include "run/LoaderMessages.h"
#include "run/LoaderRun.h"

#include "objcode/LoaderBundle.h"
#include "pipe/DrivenProgram.h"
#include "pipe/PipeMode.h"
#include "portlist/PortMetrics.h"
#include "profile/CommProfile.h"
#include "progress/ProgressModel.h"
#include "report/ResultLines.h"
#include "ui/HelpBox.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

constexpr TPipeMessages kLoaderPipeMessages{kMsgPipesFailed, kMsgMasterFailed,
                                             kMsgCommandTooLong};

// No crash markers, no settings file: the serial side speaks the loader's profile, the port
// search uses the default rules.
int RunLoader(const QStringList& arguments) {
  SelectCommProfile(kLoaderCommProfile);
  TResultWriter& writer = ResultWriter();
  writer.SetLineRule(kLoaderLineRule);
  InstallLoaderErrorBox(writer);
  const QFileInfo own(QCoreApplication::applicationFilePath());
  const TParseContext context{own.absolutePath(), own.fileName(), writer.Redirected(),
                              [&own](const QString& help) {
                                PresentHelpText(help, own.fileName());
                              }};
  TRunState state;
  try {
    ParseCommandLine(kLoaderCommandLine, arguments, state, context);
  } catch (const ECommandLineError& error) {
    ReportParseFailure(kLoaderCommandLine, error, state, writer);
    return 0;
  }
  writer.SetSwitchSet(kLoaderCommandLine.WriterSwitchSet(state.Switches));

  TPortMetrics searchList;
  searchList.SetRules(kDefaultPortRules);
  TProgressModel progress;
  TWindowLoaderPrompts prompts(progress, searchList);
  TLoaderRun run(writer, prompts, searchList, progress, QString::fromLatin1(kOwnExecutable));
  if (!(state.Switches & kLoaderPipe)) {
    run.Execute(state);
    return 0;
  }
  TPipeMode pipeMode(writer, state, context, kLoaderCommandLine, kLoaderPipeMessages);
  try {
    pipeMode.Start();
  } catch (const EPipeCreation& failure) {
    writer.ReportError(failure.Message());
    return 0;
  }
  pipeMode.Run([&run](const TRunState& command) { run.Execute(command); });
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return RunDrivenProgram(argc, argv, &RunLoader); }
