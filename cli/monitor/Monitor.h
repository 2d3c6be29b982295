#pragma once
// zirko-monitor's terminal session: a debug terminal without its window. It shows what the
// module sends on standard output through a received-text output, logs the bytes, and sends
// what is typed; Ctrl+] ends it, and so does the port going away.

#include <termios.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "ReceivedText.h"
#include "terminal/TerminalSession.h"
#include "terminal/TerminalSettings.h"

inline constexpr char kEndKey = 0x1D;  // Ctrl+]

class TMonitor : public QObject, private TTerminalView {
  Q_OBJECT

 public:
  // logFile: every received byte is appended there; empty for none.
  TMonitor(std::unique_ptr<TReceivedOutput> output, const std::string& logFile);
  ~TMonitor() override;

  // Runs debug terminal `terminal` on the line (its port slot may be open already, as a
  // download leaves it). False when the port cannot be opened; the reason has been written.
  bool Start(int terminal, const TTerminalLine& line, TTerminalMode mode,
             std::optional<TTM1DebugTable> tm1);

 signals:
  // The monitor is done: 0 after Ctrl+], 1 when the port went away.
  void Ended(int status);

 private:
  void ShowReceived(std::string_view bytes, TArrival at) override;
  void LampsChanged() override {}
  void PauseChanged() override {}
  void PortLost() override;
  void OutOfMemory() override;
  void MacroSent(std::string_view) override {}
  void LogChanged(const std::string&) override {}

  void ReadKeys();
  void Log(std::string_view bytes);
  void End(int status);
  void Write(const std::string& text);
  void TakeKeysRaw();
  void RestoreKeys();

  std::unique_ptr<TReceivedOutput> m_output;
  std::unique_ptr<TTerminalSession> m_session;
  std::FILE* m_log = nullptr;
  std::string m_logFile;
  std::unique_ptr<QSocketNotifier> m_keys;
  QTimer m_idle;  // a pause in the data
  std::optional<termios> m_savedKeys;
  bool m_ended = false;
};
