/*
 * Runs one pipe-mode session for a driven program. It swaps the result writer's handles for the
 * pipe ends for as long as the object lives, parses each received command with the program's
 * command line and runs the caller's operation on it. It restores the original handles on
 * destruction. Start must succeed before Run.
 */
#include "PipeMode.h"

#include "ReceivePipedCommands.h"

#include <utility>

TPipeMode::TPipeMode(TResultWriter& writer, TRunState& state, TParseContext context,
                     const TCommandLineSpec& commandLine,
                     const TPipeMessages& messages)
    : m_writer(writer),
      m_state(state),
      m_context(std::move(context)),
      m_commandLine(commandLine),
      m_messages(messages),
      m_savedOutput(writer.OutputHandle()),
      m_savedInput(writer.InputHandle()) {}

TPipeMode::~TPipeMode() {
  // Closing comes before the handles are restored, so the master sees end of file on its input no
  // matter how the session ended.
  m_link.Close();
  m_writer.SetHandles(m_savedOutput, m_savedInput);
}

void TPipeMode::Start() {
  // EndWithParent runs before the master is spawned.
  EndWithParent();
  TPipeStart start = StartPipeMaster(m_state.FileName);
  if (start.Failure == TPipeStartFailure::CreatePipes)
    throw EPipeCreation(QString::fromLatin1(m_messages.CreatePipes));
  if (start.Failure == TPipeStartFailure::StartMaster)
    throw EPipeCreation(QString::fromLatin1(m_messages.StartMaster));
  m_link = std::move(start.Link);
  m_writer.SetHandles(m_link.ReplyHandle(), m_link.CommandHandle());
  m_state.PipeMode = true;
}

void TPipeMode::Run(const TPipeOperation& operation) {
  const auto tooLong = [this] {
    m_writer.WriteResultLine(TResultTag::Error, QString::fromLatin1(m_messages.CommandTooLong));
  };
  RunPipeCommands(
      m_link.CommandHandle(), [&](const QStringList& words) { return Handle(words, operation); },
      tooLong);
  m_link.Close();
}

bool TPipeMode::Handle(const QStringList& words, const TPipeOperation& operation) {
  // This is refreshed for every command, because a command can run while the writer is redirected.
  m_context.OutputRedirected = m_writer.Redirected();
  try {
    ParseCommandLine(m_commandLine, words, m_state, m_context);
  } catch (const ECommandLineError& error) {
    ReportParseFailure(m_commandLine, error, m_state, m_writer);
    // A missing file is reported and the loop goes on; any other parse failure ends pipe mode.
    return error.Failure() == TCommandLineFailure::FileNotFound;
  }
  m_writer.SetSwitchSet(m_commandLine.WriterSwitchSet(m_state.Switches));
  operation(m_state);
  return true;
}
