/*
 * Moves an editor's result writer onto a pipe link for one pipe session. The constructor saves the
 * writer's handles, and Start opens the link and points the writer at it. Run reads commands until
 * its loop ends, and the destructor closes the link and restores the saved handles. Each command
 * is parsed into the shared run state before the operation runs on it.
 */
#include "EditorPipeMode.h"

#include "ReceivePipedCommands.h"

#include "core/EditorMessages.h"

#include <utility>

TEditorPipeMode::TEditorPipeMode(TResultWriter& writer, TRunState& state, TParseContext context)
    : m_writer(writer),
      m_state(state),
      m_context(std::move(context)),
      m_savedOutput(writer.OutputHandle()),
      m_savedInput(writer.InputHandle()) {}

TEditorPipeMode::~TEditorPipeMode() {
  m_link.Close();
  m_writer.SetHandles(m_savedOutput, m_savedInput);
}

void TEditorPipeMode::Start() {
  EndWithParent();
  TPipeStart start = StartPipeMaster(m_state.FileName);
  if (start.Failure != TPipeStartFailure::None)
    throw EPipeCreation(QString::fromLatin1(kPipeStartMessages[static_cast<int>(start.Failure)]));
  m_link = std::move(start.Link);
  m_writer.SetHandles(m_link.ReplyHandle(), m_link.CommandHandle());
  m_state.PipeMode = true;
}

void TEditorPipeMode::Run(const TPipeOperation& operation) {
  const auto tooLong = [this] {
    m_writer.WriteResultLine(TResultTag::Error, EditorMessage(TEditorMessage::CommandTooLong));
  };
  RunPipeCommands(
      m_link.CommandHandle(), [&](const QStringList& words) { return Handle(words, operation); },
      tooLong);
  m_link.Close();
}

bool TEditorPipeMode::Handle(const QStringList& words, const TPipeOperation& operation) {
  m_context.OutputRedirected = m_writer.Redirected();
  try {
    ParseCommandLine(words, m_state, m_context);
  } catch (const ECommandLineError& error) {
    // The command's switches are applied before the error is reported, so the report follows them.
    // Only a file-not-found failure returns true.
    m_writer.SetSwitchSet(m_state.Switches);
    m_writer.ReportError(TopLevelMessage(error));
    return error.Failure() == TCommandLineFailure::FileNotFound;
  }
  m_writer.SetSwitchSet(m_state.Switches);
  operation(m_state);
  return true;
}
