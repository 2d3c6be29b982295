/*
 * Ties one terminal's port slot, event thread and view together: the window calls the public
 * methods, and the event thread reaches the session through the TClient overrides. Most port
 * operations run through PortCall under the terminal's recursive lock, which also guards closing
 * and marking removal; while the port is lent they are skipped. View notices that may arise during
 * a port call or hand-over are queued with invokeMethod, so they reach the view later in the
 * session's thread. Releasing, removing, lending and closing each stop the event thread before the
 * slot changes.
 */
#include "TerminalSession.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "serial/CrashMarkers.h"
#include "serial/PortSlots.h"
#include "serial/Serial.h"

namespace {

// A session no window shows: what would be shown goes nowhere.
class TNoView : public TTerminalView {
 public:
  void ShowReceived(std::string_view, TArrival) override {}
  void LampsChanged() override {}
  void PauseChanged() override {}
  void PortLost() override {}
  void OutOfMemory() override {}
  void MacroSent(std::string_view) override {}
  void LogChanged(const std::string&) override {}
};

// One shared do-nothing view serves every session without a window, so m_view never needs a null
// check.
TTerminalView& NoView() {
  static TNoView view;
  return view;
}

}  // namespace

std::string RemovedCaption(std::string_view port) {
  return std::string(kTerminalCaption) + " - [Port " + std::string(port) + " Removed]";
}

std::string ReopeningCaption(std::string_view port) {
  return std::string(kTerminalCaption) + " - [...Reopening " + std::string(port) + "...]";
}

// TM1 mode turns off everything that would send, plus the port list; e.g. TM1 with an open port
// enables only Receiver, PauseAndClear and Lamps. In User mode with the port closed only PortList,
// TransmitterVisible and EchoOff are on.
TTerminalControls ControlsFor(bool portOpen, TTerminalMode mode) {
  const bool user = mode == TTerminalMode::User;
  const bool tm1 = mode == TTerminalMode::TM1;
  TTerminalControls c;
  c.PortList = user;
  c.SettingLists = portOpen && user;
  c.LineBoxes = portOpen && !tm1;
  c.Transmitter = portOpen && !tm1;
  c.TransmitterVisible = !tm1;
  c.Receiver = portOpen;
  c.PauseAndClear = portOpen;
  c.Lamps = portOpen;
  c.EchoOff = !tm1;
  return c;
}

// One lock per terminal, created on first use and kept for the program's lifetime; terminal n uses
// locks[n - 1], and numbers outside 1..4 throw out_of_range.
std::recursive_mutex& TerminalPortLock(int terminal) {
  static std::array<std::recursive_mutex, kTerminalCount> locks;
  if (terminal < 1 || terminal > kTerminalCount)
    throw std::out_of_range("No debug terminal " + std::to_string(terminal));
  return locks[static_cast<std::size_t>(terminal - 1)];
}

// m_thread gets the slot, its lock and this session as client; it is declared last, so every
// member it may call back into is already built.
TTerminalSession::TTerminalSession(int terminal, TTerminalView* view, QObject* parent)
    : QObject(parent),
      m_terminal(terminal),
      m_view(view ? view : &NoView()),
      m_thread(PortSlot(terminal), TerminalPortLock(terminal), *this) {
  m_pauseTimer.setInterval(kTerminalTickMs);
  m_lampTimer.setInterval(kTerminalTickMs);
  // Single-shot: each Flash restarts it, so Tx and Rx fall back to green one tick after the last
  // activity.
  m_lampTimer.setSingleShot(true);
  connect(&m_pauseTimer, &QTimer::timeout, this, &TTerminalSession::UpdatePause);
  connect(&m_lampTimer, &QTimer::timeout, this, &TTerminalSession::ClearTxRxIndicators);
  m_logTimer.setInterval(kLogFlushMs);
  // A failed periodic flush goes through LogResult, which stops this timer and tells the view
  // later.
  connect(&m_logTimer, &QTimer::timeout, this, [this] { LogResult(m_log.Flush()); });
}

// Stops the event thread while every member it may use still exists.
TTerminalSession::~TTerminalSession() { TerminateThread(); }

void TTerminalSession::SetView(TTerminalView* view) { m_view = view ? view : &NoView(); }

TSerial& TTerminalSession::Port() const { return PortSlot(m_terminal); }

bool TTerminalSession::PortOpen() const { return Port().Opened(); }

std::string TTerminalSession::KeptPortName() const {
  // An open slot reports empty; a closed one reports the name it kept, which is the port awaited.
  return PortOpen() ? std::string() : Port().PortName();
}

bool TTerminalSession::UsesPort(std::string_view port) const {
  return PortOpen() && SamePortName(Port().PortName(), port);
}

bool TTerminalSession::AwaitsPort(std::string_view port) const {
  const std::string kept = KeptPortName();
  return !kept.empty() && SamePortName(kept, port);
}

void TTerminalSession::SetMode(TTerminalMode mode, std::string baud,
                               std::optional<TTM1DebugTable> tm1) {
  m_mode = mode;
  m_baud = std::move(baud);
  // Only TM1 mode keeps a table; there an absent one becomes an empty table with EntryCount 0, so
  // m_tm1 always holds a value in TM1 mode.
  m_tm1 = mode == TTerminalMode::TM1 ? std::move(tm1) : std::nullopt;
  if (mode == TTerminalMode::TM1 && !m_tm1) m_tm1.emplace();
}

void TTerminalSession::Initialise() {
  m_echo.Reset();
  ClearHistory();
  m_pause.Reset();
  m_macros.Reset();
  m_view->PauseChanged();
}

template <typename Operation>
bool TTerminalSession::PortCall(Operation&& operation) {
  // While lent, not even the lock is taken.
  if (m_lent) return false;
  // Only EPortRemoved is caught and reported through the queue; any other exception leaves the
  // call.
  try {
    std::lock_guard lock(TerminalPortLock(m_terminal));
    operation(Port());
    return true;
  } catch (const EPortRemoved&) {
    ReportPortLost();
    return false;
  }
}

void TTerminalSession::ReportPortLost() {
  // Queued, so the view hears of the loss only after the current port call and its lock have
  // ended, in the session's thread.
  QMetaObject::invokeMethod(this, [this] { m_view->PortLost(); }, Qt::QueuedConnection);
}

bool TTerminalSession::OpenPort(const TTerminalLine& line) {
  if (m_lent) return false;
  TSerial& port = Port();
  // A closed slot has no event thread; its open shows its own failures.
  if (!port.Opened() && line.Port != kNoPort)
    port.Open(line.Port, line.Baud, line.Parity, line.DataBits, true);
  // Still closed: either no port was chosen or the open failed; the lamps disappear.
  if (!port.Opened()) {
    ShowAllLamps(TLampColour::Hidden);
    return false;
  }
  Configure(line);
  const bool tm1 = m_mode == TTerminalMode::TM1;
  PortCall([&](TSerial& p) {
    // DTR is raised only in TM1 mode; RTS always starts low.
    p.SetDTR(tm1 ? 1 : 0);
    p.SetRTS(0);
  });
  ShowAllLamps(TLampColour::Green);
  // Every lamp is already green, so a pending clear is not needed.
  m_lampTimer.stop();
  // An open terminal port leaves no crash marker behind. Before the thread starts: it may
  // close the port.
  DeleteCrashMarker(port.MarkerFile());
  // The thread gets the TM1 table (nothing outside TM1 mode) and whether the receive pane is laid
  // out yet.
  m_thread.Start(m_tm1, m_laidOut);
  // Read again rather than assumed, since the started thread may already have closed the port.
  return port.Opened();
}

void TTerminalSession::Configure(const TTerminalLine& line) {
  PortCall([&](TSerial& p) { p.Configure(line.Baud, line.Parity, line.DataBits, false); });
}

void TTerminalSession::ReleasePort() {
  m_macros.Reset();
  m_pause.Reset();
  m_pauseTimer.stop();
  m_view->PauseChanged();
  // The thread stops before the slot is closed; a lent port is left to its borrower.
  TerminateThread();
  m_lampTimer.stop();
  if (!m_lent) {
    std::lock_guard lock(TerminalPortLock(m_terminal));
    Port().Close(false);
  }
  ShowAllLamps(TLampColour::Hidden);
}

void TTerminalSession::SetDtr(bool on) {
  PortCall([&](TSerial& p) { p.SetDTR(on ? 1 : 0); });
}

void TTerminalSession::SetRts(bool on) {
  PortCall([&](TSerial& p) { p.SetRTS(on ? 1 : 0); });
}

void TTerminalSession::MarkRemoved() {
  if (m_lent) return;  // the borrower meets the removal itself
  m_macros.Reset();
  TerminateThread();
  std::lock_guard lock(TerminalPortLock(m_terminal));
  // The thread may have closed the port already, keeping its name.
  if (Port().Opened()) Port().MarkRemoved();
}

void TTerminalSession::Close() {
  m_macros.Reset();
  // StopLog writes what the log still buffers before the port goes.
  StopLog();
  StopTimers();
  TerminateThread();
  if (m_lent) return;
  std::lock_guard lock(TerminalPortLock(m_terminal));
  Port().Close(true);
}

void TTerminalSession::TerminateThread() { m_thread.Terminate(); }

void TTerminalSession::LendPort() {
  m_macros.Reset();
  TerminateThread();
  // Set only after the thread has stopped; from then on PortCall, OpenPort, ReleasePort,
  // MarkRemoved and Close leave the port alone.
  m_lent = true;
}

void TTerminalSession::LaidOut() {
  // Recorded for threads started later; Release lets a running thread begin reading now.
  m_laidOut = true;
  m_thread.Release();
}

bool TTerminalSession::Transmit(std::string_view text, bool echoOff) {
  if (m_mode == TTerminalMode::TM1 || !PortOpen() || text.empty()) return false;
  // Tx flashes before the send, even when it then fails.
  Flash(TLamp::Tx);
  bool sent = false;
  const bool called = PortCall([&](TSerial& p) { sent = p.SendText(text); });
  if (echoOff) {
    // Only non-NUL characters count as expected echo; e.g. A, NUL, B expects 2 bytes. The echo is
    // expected even when the send did not go out.
    const auto count = std::count_if(text.begin(), text.end(), [](char c) { return c != '\0'; });
    m_echo.Sent(static_cast<int>(count), TEchoFilter::TClock::now());
  }
  // True only when the call reached the port (not lent, not removed) and SendText reported
  // success.
  return called && sent;
}

bool TTerminalSession::PressMacro(const TMacroSet& set, char letter, bool echoOff) {
  if (m_mode == TTerminalMode::TM1 || !PortOpen() || !m_macros.Press(set, letter)) return false;
  // Echo Off is fixed at the press and used for every later piece of this macro.
  m_macroEchoOff = echoOff;
  SendMacroPiece();
  return true;
}

// A piece that does not go out ends the macro: the port cannot take more.
void TTerminalSession::SendMacroPiece() {
  const std::string piece = m_macros.NextPiece();
  // An empty piece sends nothing and is not shown.
  if (piece.empty()) return;
  m_view->MacroSent(piece);
  if (!Transmit(piece, m_macroEchoOff)) m_macros.Reset();
}

std::string TTerminalSession::StartLog(const std::string& path, TLogFormat format) {
  StopLog();
  const std::string message = m_log.Start(path, format);
  if (!message.empty()) return message;
  m_logTimer.start();
  // An empty message tells the view the log has started.
  m_view->LogChanged({});
  return {};
}

void TTerminalSession::StopLog() {
  if (!m_log.Active()) return;
  m_logTimer.stop();
  // The view always hears of the stop; the message is empty unless the final write or the close
  // failed.
  m_view->LogChanged(m_log.Stop());
}

void TTerminalSession::LogShownLine(std::string_view line) {
  // Raw logs are fed in Display; a text log gets lines only from here.
  if (m_log.Format() == TLogFormat::Text) LogResult(m_log.AppendLine(line));
}

// A failed write has stopped the log. Told later: a hand-over may be running, and the
// message may be shown in a box.
void TTerminalSession::LogResult(const std::string& message) {
  if (message.empty()) return;
  // The log has already stopped itself, so its flush timer stops too.
  m_logTimer.stop();
  QMetaObject::invokeMethod(
      this, [this, message] { m_view->LogChanged(message); }, Qt::QueuedConnection);
}

std::string TTerminalSession::HistoryBytes() const {
  std::string bytes;
  // Each RunFrom call sets next to where the following run starts, and the loop ends once next
  // reaches End; an empty history gives an empty string.
  for (std::uint64_t at = m_history.Oldest(), next = 0; at < m_history.End(); at = next)
    bytes += m_history.RunFrom(at, next);
  return bytes;
}

void TTerminalSession::PressPause() {
  m_pause.Press();
  // The tick timer runs only while the pause control asks for it; the view is told of every press.
  if (m_pause.TimerWanted())
    m_pauseTimer.start();
  else
    m_pauseTimer.stop();
  m_view->PauseChanged();
}

void TTerminalSession::UpdatePause() {
  // A tick may pass held runs on to the view through Show.
  m_pause.Tick([this](std::string_view run, TArrival at) { Show(run, at); });
  if (!m_pause.TimerWanted()) m_pauseTimer.stop();
  m_view->PauseChanged();
}

void TTerminalSession::StopTimers() {
  m_pauseTimer.stop();
  m_lampTimer.stop();
}

void TTerminalSession::ClearHistory() { m_history.Clear(); }

void TTerminalSession::Show(std::string_view run, TArrival at) {
  m_view->ShowReceived(run, at);
}

void TTerminalSession::SetLamp(TLamp lamp, TLampColour colour) {
  m_lamps[static_cast<std::size_t>(lamp)] = colour;
}

void TTerminalSession::ShowAllLamps(TLampColour colour) {
  m_lamps.fill(colour);
  m_view->LampsChanged();
}

void TTerminalSession::Flash(TLamp lamp) {
  SetLamp(lamp, TLampColour::Lime);
  m_lampTimer.start();
  m_view->LampsChanged();
}

void TTerminalSession::ClearTxRxIndicators() {
  // A closed port's lamps stay hidden.
  if (!PortOpen()) return;
  SetLamp(TLamp::Tx, TLampColour::Green);
  SetLamp(TLamp::Rx, TLampColour::Green);
  m_view->LampsChanged();
}

void TTerminalSession::ReceiveStarted() {
  Flash(TLamp::Rx);
  // TM1 mode sends nothing, so no echo is awaited.
  if (m_mode == TTerminalMode::TM1) return;
  bool came = true;
  // came stays true when the call was refused, so the lamp timer restarts only when DiscardFrom
  // ran and returned false.
  PortCall([&](TSerial& p) { came = m_echo.DiscardFrom(p, TEchoFilter::TClock::now()); });
  if (!came) m_lampTimer.start();
}

void TTerminalSession::Display(std::span<const std::uint8_t> staged) {
  // A raw log records every staged byte, before the pause control and whether or not it is paused.
  if (m_log.Active() && m_log.Format() == TLogFormat::Raw)
    LogResult(m_log.Append({reinterpret_cast<const char*>(staged.data()), staged.size()}));
  const TArrival now = std::chrono::system_clock::now();
  const auto show = [this](std::string_view run, TArrival at) { Show(run, at); };
  // False from Receive means the history could not grow; the view is told of it only once, and
  // later.
  if (m_pause.Receive(staged, now, show) || m_outOfMemory) return;
  m_outOfMemory = true;
  QMetaObject::invokeMethod(this, [this] { m_view->OutOfMemory(); }, Qt::QueuedConnection);
}

void TTerminalSession::LinesChanged(std::uint32_t events, std::uint32_t modemStatus) {
  // Lime marks a line that is on, green one that is off.
  const auto colour = [](bool on) { return on ? TLampColour::Lime : TLampColour::Green; };
  if (events & kEventCts) SetLamp(TLamp::Cts, colour(modemStatus & kModemCts));
  if (events & kEventDsr) SetLamp(TLamp::Dsr, colour(modemStatus & kModemDsr));
  // Tx-empty restarts the lamp timer so Tx turns back to green a tick later, and sends the next
  // piece of a running macro.
  if (events & kEventTxEmpty) m_lampTimer.start();
  m_view->LampsChanged();
  if ((events & kEventTxEmpty) && m_macros.Active()) SendMacroPiece();
}

void TTerminalSession::Wake() {
  // The hand-over runs later in the session's thread, not in the caller's.
  QMetaObject::invokeMethod(this, [this] { m_thread.RunHandOver(); }, Qt::QueuedConnection);
}

void TTerminalSession::PortLost() { ReportPortLost(); }
