/*
 * Connects a terminal session to standard input and output for zirko-monitor. Start opens the log,
 * makes the monitor the session's view, opens the port, switches the keyboard to raw mode and
 * watches standard input, then writes the output's Begin text. Received bytes go from ShowReceived
 * to the log and to the output's Receive, then to standard output, and each receive restarts a 200
 * ms single-shot timer that writes the output's Idle text. Typed bytes go to the session, and End
 * runs once to close the session, restore the keyboard and emit Ended.
 */
#include "Monitor.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "identify/OpenFailure.h"
#include "serial/PortSlots.h"
#include "serial/Serial.h"

namespace {

constexpr int kIdleMs = 200;  // without data this long, a part line is shown
constexpr std::size_t kKeyBuffer = 256;

}  // namespace

TMonitor::TMonitor(std::unique_ptr<TReceivedOutput> output, const std::string& logFile)
    : m_output(std::move(output)), m_logFile(logFile) {
  m_idle.setSingleShot(true);
  m_idle.setInterval(kIdleMs);
  // The timer is single-shot and restarted on every receive, so Idle runs once per pause: a 5-byte
  // hex line is shown 200 ms after its last byte.
  connect(&m_idle, &QTimer::timeout, this, [this] { Write(m_output->Idle()); });
}

TMonitor::~TMonitor() {
  // End sets m_ended after closing the session, so the session is closed here only when End never
  // ran.
  if (m_session && !m_ended) m_session->Close();
  RestoreKeys();
  if (m_log) std::fclose(m_log);
}

bool TMonitor::Start(int terminal, const TTerminalLine& line, TTerminalMode mode,
                     std::optional<TTM1DebugTable> tm1) {
  // A log that cannot be opened is reported but does not stop the start; m_log stays null, so Log
  // does nothing.
  if (!m_logFile.empty() && !(m_log = std::fopen(m_logFile.c_str(), "ab")))
    std::fprintf(stderr, "zirko-monitor: cannot log to %s: %s\n", m_logFile.c_str(),
                 std::strerror(errno));
  m_session = std::make_unique<TTerminalSession>(terminal, static_cast<TTerminalView*>(this));
  m_session->SetMode(mode, line.Baud, std::move(tm1));
  m_session->Initialise();
  // On failure the keys are not raw yet and no notifier exists, so returning needs no undoing; the
  // reason comes from the port slot's last error.
  if (!m_session->OpenPort(line)) {
    const TOpenFailure failure = DescribeOpenFailure(line.Port, PortSlot(terminal).LastError());
    std::fprintf(stderr, "zirko-monitor: cannot open %s: %s\n%s", line.Port.c_str(),
                 OpenFailureText(failure).c_str(),
                 OpenFailureExplanation(line.Port, failure).c_str());
    return false;
  }
  TakeKeysRaw();
  m_keys = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
  connect(m_keys.get(), &QSocketNotifier::activated, this, &TMonitor::ReadKeys);
  Write(m_output->Begin());
  m_session->LaidOut();
  return true;
}

void TMonitor::ShowReceived(std::string_view bytes, TArrival at) {
  Log(bytes);
  Write(m_output->Receive(bytes, at));
  m_idle.start();
}

void TMonitor::Log(std::string_view bytes) {
  if (!m_log) return;
  // The flush after each piece keeps the log complete up to the last receive. On any failure
  // logging stops for good, but the monitor goes on.
  if (std::fwrite(bytes.data(), 1, bytes.size(), m_log) != bytes.size() || std::fflush(m_log)) {
    std::fprintf(stderr, "zirko-monitor: logging to %s stopped: %s\n", m_logFile.c_str(),
                 std::strerror(errno));
    std::fclose(m_log);
    m_log = nullptr;
  }
}

void TMonitor::Write(const std::string& text) {
  if (text.empty()) return;
  // The flush makes a part line or a cursor move appear at once instead of waiting for a line
  // break.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// Typed bytes go to the module as the debug terminal sends them; Ctrl+] ends the monitor.
// At the end of the input the monitor goes on.
void TMonitor::ReadKeys() {
  char keys[kKeyBuffer];
  const ssize_t got = ::read(STDIN_FILENO, keys, sizeof keys);
  if (got <= 0) {
    // End of input (0) or a real error disables the notifier so a closed standard input stops
    // waking the loop; EINTR leaves it armed for the next read.
    if (got == 0 || errno != EINTR) m_keys->setEnabled(false);
    return;
  }
  const std::string_view typed(keys, static_cast<std::size_t>(got));
  // The bytes before Ctrl+] are still sent and those after it dropped: "ab\x1Dc" sends "ab" and
  // ends with status 0. Without Ctrl+], npos makes substr take everything.
  const std::size_t end = typed.find(kEndKey);
  m_session->Transmit(typed.substr(0, end), false);
  if (end != std::string_view::npos) End(0);
}

void TMonitor::PortLost() {
  // Finish is written and the keys restored before the message, so the error text lands on a
  // normal terminal.
  Write(m_output->Finish());
  RestoreKeys();
  std::fprintf(stderr, "zirko-monitor: %s\n", EPortRemoved(m_session->KeptPortName()).what());
  End(1);
}

void TMonitor::OutOfMemory() {
  std::fprintf(stderr, "zirko-monitor: the receive history cannot grow\n");
  End(1);
}

void TMonitor::End(int status) {
  // A second End, such as Ctrl+] read after the port was lost, does nothing.
  if (m_ended) return;
  m_ended = true;
  // Only a normal end writes Finish here; PortLost has already written it, and OutOfMemory writes
  // none.
  if (status == 0) Write(m_output->Finish());
  if (m_keys) m_keys->setEnabled(false);
  m_session->Close();
  RestoreKeys();
  emit Ended(status);
}

// Keys come one by one and unseen, as to a terminal program; output keeps its line breaks.
void TMonitor::TakeKeysRaw() {
  termios keys{};
  // When input is a pipe or file nothing is saved, so RestoreKeys has nothing to do.
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &keys) != 0) return;
  m_savedKeys = keys;
  // ISIG off lets Ctrl+C reach the module as a byte; ICANON off with VMIN 1 and VTIME 0 makes a
  // read return as soon as one byte is there. IXON off passes Ctrl+S and Ctrl+Q, and with ICRNL
  // and INLCR off, CR and LF go as typed.
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  keys.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &keys);
}

void TMonitor::RestoreKeys() {
  if (!m_savedKeys) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &*m_savedKeys);
  // The reset makes the restore happen once, although End, PortLost and the destructor all call
  // it.
  m_savedKeys.reset();
}
