#pragma once
// What the pot scaling tool needs of the shell: a TM1 found on the serial ports with the
// shell's progress window up, through the editor core's scan and module choice as Run finds
// its module, and that window's model for the download's indicator.

#include "identify/PortSlotChoice.h"

#include <optional>
#include <string>

class TEditorShell;
class TProgressModel;

struct TFoundModule {
  std::string Port;
  std::string VersionText;
};

class TPotScalingHost {
 public:
  explicit TPotScalingHost(TEditorShell& shell);

  // Scans the ComPort preference's port (the search list for "AUTO") and chooses a TM1,
  // whatever the project's model; nothing when none was chosen, which has been reported.
  std::optional<TFoundModule> FindTM1();
  // The progress window's model, for the download's indicator.
  TProgressModel& Progress();
  // The download has ended: the progress window goes.
  void Done();
  // The debug terminals, whose port a download may borrow and hands back.
  const TTerminalHooks& Terminals() const { return m_terminals; }

 private:
  TEditorShell& m_shell;
  TTerminalHooks m_terminals;
};
