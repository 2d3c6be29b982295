#include "ZirkowOperations.h"

#include "shell/EditorShell.h"

#include "ui/DisplayPlatform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace {

constexpr int kUserWaitSliceMs = 100;  // between checks for a window the user closes

}  // namespace

TZirkowOperations::TZirkowOperations(TEditorShell& shell) : m_shell(shell) {}

void TZirkowOperations::Execute(const TRunState& state) {
  if (!state.ForcedPort.isEmpty()) m_shell.Core().SetForcedPort(state.ForcedPort);
  switch (Operation(state.Switches)) {
    case TOperation::Tokenize: Tokenize(state); break;
    case TOperation::Identify: Identify(state); break;
    case TOperation::Download: Download(state); break;
    case TOperation::None: break;
  }
}

// A file that cannot be opened has been reported by the opening, which ends the command.
void TZirkowOperations::Tokenize(const TRunState& state) {
  TEditorCore& core = m_shell.Core();
  if (!core.OpenFile(state.FileName, false)) return;
  core.TokenizeOperation(core.Pages().Active());
}

// Without /NoPrompts the user closes the progress window that shows what was found.
void TZirkowOperations::Identify(const TRunState& state) {
  m_shell.Core().Identify();
  if (state.Switches & kSwitchNoPrompts) return;
  while (m_shell.ProgressShown()) {
    QCoreApplication::processEvents();
    QThread::msleep(kUserWaitSliceMs);
  }
}

void TZirkowOperations::Download(const TRunState& state) {
  TEditorCore& core = m_shell.Core();
  if (!core.OpenFile(state.FileName, false)) return;
  core.Run();
  core.CloseEveryPageSilently();
}

void TZirkowOperations::WaitForFirstTerminal() {
  if (DialogsUnattended()) return;
  while (m_shell.TerminalOpen(1))
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, kUserWaitSliceMs);
}
