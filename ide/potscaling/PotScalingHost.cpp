/*
 * Finds a TM1 for the pot scaling tool through the shell. The progress window is shown, then the
 * editor core scans and chooses a module. The chosen row's port and version text are read back
 * from the progress model.
 */
#include "PotScalingHost.h"

#include "core/EditorCore.h"
#include "progress/ProgressForm.h"
#include "progress/ProgressModel.h"
#include "settings/Settings.h"
#include "shell/EditorShell.h"

TPotScalingHost::TPotScalingHost(TEditorShell& shell)
    : m_shell(shell), m_terminals(shell.Terminals().Hooks()) {}

TProgressModel& TPotScalingHost::Progress() { return m_shell.Progress(); }

void TPotScalingHost::Done() { m_shell.Progress().RequestClose(); }

std::optional<TFoundModule> TPotScalingHost::FindTM1() {
  m_shell.ProgressForm().ShowFor(true, false, {}, true, false);
  const QString target = m_shell.Settings().Text(TSetting::ComPort);
  TEditorCore& core = m_shell.Core();
  // A row below zero means no module was chosen, and a failed scan also gives -1, so both cases
  // close the window in the same branch.
  const int row = core.Scan(kTM1, target) ? core.ChooseModule(kTM1, target, true).Row : -1;
  if (row < 0) {
    Done();
    return std::nullopt;
  }
  const TProgressModel& progress = m_shell.Progress();
  return TFoundModule{progress.PortId(row).toStdString(),
                      progress.Cell(row, TProgressColumn::Version).toStdString()};
}
