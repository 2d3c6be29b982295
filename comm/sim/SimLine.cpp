/*
 * Serves a pseudo-terminal as a serial device. Open creates the master end and sets it raw. Run
 * then loops: it checks whether a program holds the port side, reads what arrived, lets the module
 * act byte by byte through Advance, writes the answers with Flush and sleeps in Wait. Input and
 * output bytes carry times and share one line timeline in m_lineFree, so pacing serialises both
 * directions. TSimAnnouncement separately writes the simulator's port line into the ports folder
 * under a lock and removes it on Withdraw.
 */
#include "SimLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "ports/PortsDirectory.h"

namespace {

// ByteTime uses this: at 9600 baud a byte takes 10 / 9600 s, about 1.04 ms.
constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
constexpr std::chrono::milliseconds kClosedPollInterval{2};  // re-check for an opened port
constexpr int kReadChunk = 4096;  // bytes

struct TBaudCode {
  speed_t Code;
  int Baud;
};
constexpr TBaudCode kBauds[] = {
    {B50, 50},       {B75, 75},       {B110, 110},       {B134, 134},     {B150, 150},
    {B200, 200},     {B300, 300},     {B600, 600},       {B1200, 1200},   {B1800, 1800},
    {B2400, 2400},   {B4800, 4800},   {B9600, 9600},     {B19200, 19200}, {B38400, 38400},
    {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
};

// A rate missing from the table falls back to 9600.
speed_t SpeedCode(int baud) {
  for (const TBaudCode& b : kBauds)
    if (b.Baud == baud) return b.Code;
  return B9600;
}

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

TSimLine::TSimLine(const TSimOptions& options, TSimModule& module)
    : m_options(options), m_module(module) {}

TSimLine::~TSimLine() { Close(); }

bool TSimLine::Open(std::string& error) {
  m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
    error = ErrnoText("cannot create a pseudo-terminal");
    return false;
  }
  char name[128];
  if (ptsname_r(m_master, name, sizeof name) != 0) {
    error = ErrnoText("cannot name the pseudo-terminal");
    return false;
  }
  m_devicePath = name;
  // Raw from the start, so nothing is echoed by the terminal layer before the port is opened.
  // A TM1 starts at 9600 so that it stays quiet until the port is set to its 4800 baud.
  termios t{};
  tcgetattr(m_master, &t);
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  int baud = m_options.Model == TModuleModel::TM1 ? 9600 : FactsOf(m_options.Model).Baud;
  cfsetispeed(&t, SpeedCode(baud));
  cfsetospeed(&t, SpeedCode(baud));
  if (tcsetattr(m_master, TCSANOW, &t) != 0) {
    error = ErrnoText("cannot set the pseudo-terminal raw");
    return false;
  }
  return true;
}

void TSimLine::Close() {
  if (m_master >= 0) close(m_master);
  m_master = -1;
}

// The master reads the settings of the port side of the pair.
int TSimLine::LineBaud() const {
  termios t{};
  // Gives 0 when the settings cannot be read or the speed is not in the table; ByteTime then
  // applies no pacing.
  if (tcgetattr(m_master, &t) != 0) return 0;
  speed_t code = cfgetospeed(&t);
  for (const TBaudCode& b : kBauds)
    if (b.Code == code) return b.Baud;
  return 0;
}

TSimClock::duration TSimLine::ByteTime(int lineBaud) const {
  // At a line of 4800 baud: 1e10 / 4800 = 2,083,333 ns per byte. A rate of 0 or less gives zero,
  // so every due byte is handled at once.
  int baud = m_options.PaceAtLineBaud ? lineBaud : m_options.PaceBaud;
  if (baud <= 0) return TSimClock::duration::zero();
  return std::chrono::duration_cast<TSimClock::duration>(
      std::chrono::nanoseconds(1'000'000'000LL * kBitsPerByte / baud));
}

// The master sees a hang-up while no process holds the port open.
void TSimLine::CheckLineState(TSimClock::time_point now) {
  pollfd p{m_master, POLLIN, 0};
  poll(&p, 1, 0);
  bool open = !(p.revents & POLLHUP);
  // Acts only on a change, so the module hears of each open and each close once.
  if (open == m_slaveOpen) return;
  m_slaveOpen = open;
  if (open) {
    m_module.LineOpened(now);
  } else {
    // Answers queued for the closed port are dropped, so the next program to open it does not
    // receive them.
    m_out.clear();
    m_module.LineClosed();
  }
}

void TSimLine::ReadInput(TSimClock::time_point now) {
  std::uint8_t buffer[kReadChunk];
  for (;;) {
    ssize_t n = read(m_master, buffer, sizeof buffer);
    // The master is non-blocking, so this loops until read returns 0 or an error and takes all
    // waiting input. Every byte of one call gets the same arrival time.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i) m_in.push_back({buffer[i], now});
    m_received.insert(m_received.end(), buffer, buffer + n);
  }
}

void TSimLine::Queue(const TSimBytes& bytes, TSimClock::time_point at) {
  for (std::uint8_t b : bytes) m_out.push_back({b, at});
}

// One byte at a time on the line, in or out, each taking a byte time when paced; answers
// go before further input. Returns when the next byte will be done.
TSimClock::time_point TSimLine::Advance(TSimClock::time_point now) {
  int baud = LineBaud();
  TSimClock::duration byteTime = ByteTime(baud);
  TSimBytes produced;
  // Timed output is queued stamped now, before the loop orders it against input.
  m_module.Tick(now, baud, produced);
  Queue(produced, now);
  for (;;) {
    constexpr auto kNever = TSimClock::time_point::max();
    // A byte can start only once the line is free and the byte is due.
    auto outStart = m_out.empty() ? kNever : std::max(m_lineFree, m_out.front().At);
    auto inStart = m_in.empty() ? kNever : std::max(m_lineFree, m_in.front().At);
    if (outStart == kNever && inStart == kNever) return kNever;
    // On a tie output goes first, which keeps answers ahead of further input.
    bool sending = outStart <= inStart;
    auto done = (sending ? outStart : inStart) + byteTime;
    // An unfinished byte stays queued; its end time tells Run when to wake.
    if (done > now) return done;
    // Example: at 1 ms a byte, with two input bytes arrived at t and the line free at t, the first
    // ends at t+1 ms and the second at t+2 ms.
    m_lineFree = done;
    if (sending) {
      m_writeBuffer.push_back(m_out.front().Byte);
      m_out.pop_front();
      continue;
    }
    std::uint8_t byte = m_in.front().Byte;
    m_in.pop_front();
    produced.clear();
    m_module.Receive(byte, baud, done, produced);
    // The answer is stamped with the end of the byte that caused it, so it takes its turn on the
    // line after that byte.
    Queue(produced, done);
    if (m_module.Vanished()) return kNever;
  }
}

// Bytes that find no listener are lost, as on a line with nobody at the other end.
void TSimLine::Flush() {
  if (m_writeBuffer.empty()) return;
  std::size_t written = 0;
  // Only bytes actually written are added to m_sent. The rest of the buffer, for example when
  // nobody holds the port, is discarded.
  while (m_slaveOpen && written < m_writeBuffer.size()) {
    ssize_t n = write(m_master, m_writeBuffer.data() + written, m_writeBuffer.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  m_sent.insert(m_sent.end(), m_writeBuffer.begin(), m_writeBuffer.begin() + written);
  m_writeBuffer.clear();
}

void TSimLine::Wait(TSimClock::time_point until) {
  auto now = TSimClock::now();
  // With nobody on the port, ppoll watches no descriptor, so the sleep is capped at
  // kClosedPollInterval to notice a new opener soon.
  auto limit = m_slaveOpen ? until : std::min(until, now + kClosedPollInterval);
  timespec timeout{};
  // The maximum time point means nothing is scheduled: wait for input with no timeout.
  bool forever = limit == TSimClock::time_point::max();
  if (!forever) {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::max(limit - now, TSimClock::duration::zero()))
                  .count();
    timeout.tv_sec = ns / 1'000'000'000;
    timeout.tv_nsec = ns % 1'000'000'000;
  }
  // The empty mask lets any signal end the wait, so a set stop flag is seen promptly.
  sigset_t unblocked;
  sigemptyset(&unblocked);
  pollfd p{m_master, POLLIN, 0};
  // While nobody holds the port the hang-up is permanent, so only sleep.
  ppoll(&p, m_slaveOpen ? 1 : 0, forever ? nullptr : &timeout, &unblocked);
}

void TSimLine::Run(const volatile std::sig_atomic_t& stop,
                   const std::function<void()>& afterEvents) {
  // m_slaveOpen starts true, so CheckLineState reports no open at first; the module is told here
  // instead.
  m_module.LineOpened(TSimClock::now());
  std::size_t eventsSeen = m_module.Events().size();
  while (!stop) {
    auto now = TSimClock::now();
    CheckLineState(now);
    ReadInput(now);
    auto next = Advance(now);
    Flush();
    // The counts are compared, so afterEvents runs at most once a loop, however many events were
    // added.
    if (m_module.Events().size() != eventsSeen) {
      eventsSeen = m_module.Events().size();
      afterEvents();
    }
    if (m_module.Vanished()) return;
    // Sleeps until the earlier of the next line byte and the module's next timed output.
    Wait(std::min(next, m_module.NextTick()));
  }
}

namespace {

// COM numbers announced by other simulators.
std::set<int> AnnouncedNumbers(const std::filesystem::path& dir) {
  // Reads the first word of each .port file; a word "COM" followed by a number adds that number. A
  // folder that cannot be read yields an empty set.
  std::set<int> numbers;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().extension() != ".port") continue;
    std::ifstream in(entry.path());
    std::string first;
    in >> first;
    if (first.size() > 3 && first.compare(0, 3, "COM") == 0)
      numbers.insert(std::atoi(first.c_str() + 3));
  }
  return numbers;
}

}  // namespace

bool TSimAnnouncement::Announce(const TSimOptions& options, const std::string& devicePath,
                                std::string& error) {
  // A positive ComNumber is used as given, with no check for clashes. Only 0 searches upward from
  // kFirstSimComNumber.
  int number = options.ComNumber > 0 ? options.ComNumber : kFirstSimComNumber;
  auto setLine = [&] {
    m_portName = "COM" + std::to_string(number);
    m_line = m_portName + " " + devicePath + " " + options.Description;
  };
  // PortmapOnly fills only the name and the line. Without a file, Withdraw has nothing to remove.
  if (options.PortmapOnly) {
    setLine();
    return true;
  }
  std::filesystem::path dir = PortsDirectory();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot create " + dir.string() + ": " + ec.message();
    return false;
  }
  // Limits the parent folder to its owner; the result is not checked.
  chmod(dir.parent_path().c_str(), 0700);
  // The lock keeps simulators started together from taking the same number.
  int lock = open((dir / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // If the lock file cannot be opened, the search goes on without the lock.
  if (lock >= 0) flock(lock, LOCK_EX);
  if (options.ComNumber == 0) {
    std::set<int> taken = AnnouncedNumbers(dir);
    while (taken.count(number)) ++number;
  }
  setLine();
  std::string base = "zirko-sim-" + std::to_string(getpid());
  // The line is written under a hidden temporary name and renamed, so readers see either no file
  // or the complete line. The lock is held until after the rename, so the next simulator sees this
  // number as taken.
  std::filesystem::path temporary = dir / ("." + base + ".tmp");
  m_file = (dir / (base + ".port")).string();
  {
    std::ofstream out(temporary);
    out << m_line << "\n";
  }
  std::filesystem::rename(temporary, m_file, ec);
  if (lock >= 0) close(lock);
  if (ec) {
    error = "cannot write " + m_file + ": " + ec.message();
    // Clearing m_file keeps Withdraw from removing a file that was never put in place.
    m_file.clear();
    return false;
  }
  return true;
}

void TSimAnnouncement::Withdraw() {
  if (m_file.empty()) return;
  std::remove(m_file.c_str());
  m_file.clear();
}
