#pragma once
// The four debug terminal places: opening, restarting and closing terminals, port
// notices, focus moves between terminals, and the port slot hand-over.

#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <map>
#include <memory>

#include "TerminalSession.h"
#include "TerminalShell.h"
#include "identify/PortSlotChoice.h"

class TDebugForm;

// The registry of the four terminal windows; each window talks back to it only through
// TTerminalOwner.
class TDebugTerminals : public QObject, private TTerminalOwner {
  Q_OBJECT

 public:
  // The search list may be null (the port list then offers only "NONE").
  TDebugTerminals(TSettings& settings, TPortMetrics* ports, TMacroSet& macros,
                  TTerminalShell& shell, QObject* parent = nullptr);
  ~TDebugTerminals() override;

  // Index 0: the first free place; n: terminal n. An existing terminal restarts with its
  // own mode and baud; otherwise, for index 0 or the first free number, a terminal is
  // created there and started in `mode` at the baud of `model` (1..7 for TM1..TM2F).
  // Index -1 only asks. Returns the first free number, 0 when all four are in use.
  int OpenTerminal(int index, TTerminalMode mode, int model, bool bringToFront);
  TDebugForm* Terminal(int terminal) const;
  // The controller of terminal n; nullptr when it does not exist.
  TTerminalSession* Session(int terminal) const;
  bool CanOpenMore() const { return FirstFree() != 0; }
  // Shows and focuses terminal n.
  void GiveDebugFocus(int terminal);
  // F12: the next open terminal after `terminal`, after the last one the main window.
  void FocusNext(int terminal);
  // kind 0 arrival, 1 removal, of a port ID such as "COM3".
  void PortEvent(int kind, const QString& port);
  // Closes every terminal (the main window is closing).
  void CloseAll();
  // What the port slot choice needs of these terminals; valid while they exist.
  TTerminalHooks Hooks();

  // Any thread.
  bool Exists(int terminal) const;
  // The first free terminal number, 0 when all four are in use.
  int FirstFree() const;
  // Any thread; returns once terminal n's event thread has stopped (and, for a borrower in
  // another thread, the terminal keeps off its port), so that the port can be lent and
  // reconfigured.
  void LendPort(int terminal);
  // Any thread; terminal n takes its lent port back and reopens it with its own settings. A
  // terminal closed meanwhile leaves the port to nobody: it is closed.
  void HandBack(int terminal);

  TTerminalShell& Shell() const { return m_services.Shell; }

 private:
  // TTerminalOwner
  void FocusNextTerminal(int terminal) override { FocusNext(terminal); }
  void OpenNewTerminal() override;

  void Closed(int terminal);
  bool InWindowThread() const;

  TTerminalServices m_services;
  std::array<std::unique_ptr<TTerminalSession>, kTerminalCount> m_sessions;
  std::array<TDebugForm*, kTerminalCount> m_forms{};
  // The sessions of closed windows, kept until their deferred deletion has run.
  std::map<QObject*, std::unique_ptr<TTerminalSession>> m_retired;
  std::atomic<unsigned> m_existing{0};  // bit n-1 for terminal n; read by other threads
};
