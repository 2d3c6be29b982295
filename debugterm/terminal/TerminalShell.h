#pragma once
// What a terminal window needs besides its session: the program around it (the shell), the
// registry that owns it, and the settings, port list and macro keys they share.

#include "TerminalSession.h"

class QWidget;
class TMacroSet;
class TPortMetrics;
class TSettings;

// What the terminals need from the main window.
class TTerminalShell {
 public:
  virtual ~TTerminalShell() = default;
  // The Debug menu and toolbar show which terminals exist; "New..." and "New Debug" are
  // enabled while a place is free.
  virtual void TerminalsChanged() {}
  // F9.
  virtual void Run() {}
  // Ctrl+grave, and F12 after the last terminal.
  virtual void FocusMainWindow() {}
  virtual bool PipeMode() const { return false; }
  // "&Macros...": the Macro Keys window, modal over the terminal.
  virtual void ShowMacroKeys(QWidget* terminal) {}
  // The DEBUG table of the last TM1 compile, for a terminal started in TM1 mode.
  virtual TTM1DebugTable TM1DebugTable() const { return {}; }
};

// What a terminal window asks of the registry that owns it.
class TTerminalOwner {
 public:
  virtual ~TTerminalOwner() = default;
  // F12: the next open terminal after `terminal`, after the last one the main window.
  virtual void FocusNextTerminal(int terminal) = 0;
  // F11: a new terminal in the first free place.
  virtual void OpenNewTerminal() = 0;
};

// The search list may be null (the port list then offers only "NONE").
struct TTerminalServices {
  TSettings& Settings;
  TPortMetrics* Ports;
  TMacroSet& Macros;
  TTerminalShell& Shell;
  TTerminalOwner& Owner;
};
