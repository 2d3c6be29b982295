#pragma once
// One debug terminal without its window: the port slot it owns, the event thread, echo
// discarding, the receive history with pause and replay, the lamps, what typed keys and
// macro keys send, and the log. The window shows this state and forwards the user's
// actions.

#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "EchoFilter.h"
#include "EventThread.h"
#include "PauseControl.h"
#include "ReceiveHistory.h"
#include "TerminalLog.h"
#include "TerminalSettings.h"
#include "TM1Debug.h"
#include "macros/MacroSender.h"

class TSerial;

enum class TTerminalMode : std::uint8_t { User = 0, SecondGeneration = 1, TM1 = 2 };

enum class TLamp : std::uint8_t { Tx, Rx, Dsr, Cts };
inline constexpr int kLampCount = 4;
enum class TLampColour : std::uint8_t { Hidden, Green, Lime };

inline constexpr const char* kTerminalCaption = "Debug Terminal";
inline constexpr const char* kOutOfMemoryMessage =
    "Not enough memory for Debug Terminal.\rPlease close other applications or add more RAM "
    "memory.";

// "Debug Terminal - [Port COM3 Removed]".
std::string RemovedCaption(std::string_view port);
// "Debug Terminal - [...Reopening COM3...]".
std::string ReopeningCaption(std::string_view port);

// What a terminal's controls allow for its port state and mode.
struct TTerminalControls {
  bool PortList = false;      // DComPort
  bool SettingLists = false;  // baud, parity and data bits with their labels
  bool LineBoxes = false;     // DTRBox and RTSBox
  bool Transmitter = false;   // transmit pane and splitter enabled
  bool TransmitterVisible = false;
  bool Receiver = false;
  bool PauseAndClear = false;
  bool Lamps = false;         // lamps and their labels shown
  bool EchoOff = false;
  bool operator==(const TTerminalControls&) const = default;
};
TTerminalControls ControlsFor(bool portOpen, TTerminalMode mode);

// Guards terminal n's port slot between its event thread and the window thread; whoever
// else writes to the slot while the terminal runs (the final byte of a download) takes it.
// Recursive: an error box shown during a port call lets the window thread come back in.
std::recursive_mutex& TerminalPortLock(int terminal);

// The window side of a session; every call comes in the window thread.
class TTerminalView {
 public:
  virtual ~TTerminalView() = default;
  // Received bytes to pass to the screen (live or replayed), with the time they arrived.
  virtual void ShowReceived(std::string_view bytes, TArrival at) = 0;
  virtual void LampsChanged() = 0;
  virtual void PauseChanged() = 0;
  // The port's device went away while the port was in use.
  virtual void PortLost() = 0;
  // The history could not grow: the window reports it and closes.
  virtual void OutOfMemory() = 0;
  // A piece of a macro's text has been sent; the transmit pane shows it.
  virtual void MacroSent(std::string_view text) = 0;
  // The log started or stopped; when a write failed, `message` says so (the log stopped).
  virtual void LogChanged(const std::string& message) = 0;
};

class TTerminalSession : public QObject, private TEventThread::TClient {
  Q_OBJECT

 public:
  // Terminal 1..4, which is also its port slot. The view may come later (SetView).
  explicit TTerminalSession(int terminal, TTerminalView* view = nullptr,
                            QObject* parent = nullptr);
  ~TTerminalSession() override;

  int Terminal() const { return m_terminal; }
  // The window that shows the session; nullptr while none does.
  void SetView(TTerminalView* view);
  TSerial& Port() const;
  bool PortOpen() const;
  // The port name the slot kept after its device went away; empty otherwise.
  std::string KeptPortName() const;
  // A removal notice for this port concerns this terminal.
  bool UsesPort(std::string_view port) const;
  // An arrival notice for this port reopens this terminal's port.
  bool AwaitsPort(std::string_view port) const;

  void SetMode(TTerminalMode mode, std::string baud, std::optional<TTM1DebugTable> tm1);
  TTerminalMode Mode() const { return m_mode; }
  const std::string& Baud() const { return m_baud; }

  // Echo state, history (not the screen), pause state and macro state start afresh.
  void Initialise();
  // Opens the slot when it is closed and a port is chosen, then configures it, sets the
  // lines, starts the event thread and drops the port's crash marker. False when the slot
  // stays closed, or while the port is lent.
  bool OpenPort(const TTerminalLine& line);
  void Configure(const TTerminalLine& line);
  // Before another port is opened: pause reset, thread stopped, slot closed keeping its
  // name (a removed port's name stays for its return).
  void ReleasePort();
  void SetDtr(bool on);
  void SetRts(bool on);
  // The port's device was reported removed: the thread stops first, so that its next locked
  // call does not close the port and report the loss as well.
  void MarkRemoved();
  // Closing the terminal: macro, timers, thread, and the slot forgetting its name (unless
  // lent: the borrower gives it back to nobody, which closes it).
  void Close();
  void TerminateThread();
  // The port slot choice borrows the open port from another thread: the event thread stops
  // and nothing here touches the port until the terminal starts again (TakeBackPort).
  void LendPort();
  void TakeBackPort() { m_lent = false; }
  bool PortLent() const { return m_lent; }
  // The receive pane has been laid out; the event thread may read.
  void LaidOut();

  // Typed text, sent unless in TM1 mode; with Echo Off its echo is expected. False when
  // it did not all go out.
  bool Transmit(std::string_view text, bool echoOff);
  // Ctrl+Shift+letter: true when a macro started. Its first piece goes at once, each
  // further one when the port's transmit queue has emptied; the view shows each piece.
  bool PressMacro(const TMacroSet& set, char letter, bool echoOff);
  bool MacroActive() const { return m_macros.Active(); }

  // Appends received bytes, or the lines as shown (LogShownLine), to `path` from now on,
  // across port changes, removals and restarts until StopLog or Close. The message when
  // the file cannot be opened, empty otherwise.
  std::string StartLog(const std::string& path, TLogFormat format);
  void StopLog();
  const TTerminalLog& Log() const { return m_log; }
  // A finished line of the screen, for a log of text as shown.
  void LogShownLine(std::string_view line);
  // The bytes the history still holds, oldest first.
  std::string HistoryBytes() const;

  void PressPause();
  void StopTimers();
  // The history half of clearing the receive pane.
  void ClearHistory();
  const TPauseControl& Pause() const { return m_pause; }
  const TReceiveHistory& History() const { return m_history; }
  bool PauseTimerActive() const { return m_pauseTimer.isActive(); }
  bool LogTimerActive() const { return m_logTimer.isActive(); }
  bool LampTimerActive() const { return m_lampTimer.isActive(); }
  TLampColour Lamp(TLamp lamp) const { return m_lamps[static_cast<std::size_t>(lamp)]; }
  const TEchoFilter& Echo() const { return m_echo; }
  bool ThreadRunning() const { return m_thread.Running(); }

 private:
  // TEventThread::TClient
  void ReceiveStarted() override;
  void Display(std::span<const std::uint8_t> staged) override;
  void LinesChanged(std::uint32_t events, std::uint32_t modemStatus) override;
  void Wake() override;
  void PortLost() override;

  // Runs a port operation under the port lock; a removed port is reported later.
  template <typename Operation>
  bool PortCall(Operation&& operation);
  void ReportPortLost();
  void Show(std::string_view run, TArrival at);
  void SendMacroPiece();
  void LogResult(const std::string& message);
  void SetLamp(TLamp lamp, TLampColour colour);
  void ShowAllLamps(TLampColour colour);
  void Flash(TLamp lamp);
  void ClearTxRxIndicators();
  void UpdatePause();

  int m_terminal;
  TTerminalView* m_view;  // never null
  TTerminalMode m_mode = TTerminalMode::User;
  std::string m_baud;
  std::optional<TTM1DebugTable> m_tm1;
  TEchoFilter m_echo;
  TReceiveHistory m_history;
  TPauseControl m_pause{m_history};
  TMacroSender m_macros;
  std::array<TLampColour, kLampCount> m_lamps{};
  QTimer m_pauseTimer;  // UpdatePause
  QTimer m_lampTimer;   // ClearTxRxIndicators
  QTimer m_logTimer;    // flushes the log
  TTerminalLog m_log;
  bool m_macroEchoOff = false;  // Echo Off when the macro key was pressed
  bool m_laidOut = false;
  bool m_outOfMemory = false;
  bool m_lent = false;
  TEventThread m_thread;
};
