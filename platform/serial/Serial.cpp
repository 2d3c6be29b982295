/*
 * Drives one serial port through a non-blocking termios descriptor: Open resolves the name to a
 * device path, creates the crash marker, opens the device for exclusive use and configures it, and
 * Close undoes these steps. Reads and writes loop over non-blocking read and write calls and wait
 * in poll until a millisecond deadline, so no call waits much past its time-out. An error that
 * means the device went away only sets the removed flag; the next public call runs CheckOpen,
 * which closes the port and throws EPortRemoved. WaitEvent polls in short slices and watches a
 * counter that CancelEvents raises from another thread.
 */
#include "Serial.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "CrashMarkers.h"
#include "SerialLine.h"
#include "ports/PortDiscovery.h"

namespace {

// Reasons of a failed open, after "Could not open port: " + port + ".  ".
constexpr const char* kReasonMissing = "This port does not exist or is not configured properly.";
constexpr const char* kReasonBusy =
    "Access Denied.\r\nThis port may already be in use by another device.";
constexpr const char* kReasonPermission =
    "Permission denied.\r\nYou may need to be a member of the dialout group to use this port.";
constexpr const char* kReasonUnknown = "Reason is unknown.";
constexpr const char* kNoControlBlock = "Unable to build data control block for serial port.";
constexpr const char* kNoConfiguration = "Unable to set configuration on serial port.";

// A function-local static, so the reporter exists before SetSerialErrorReporter is called; it
// stays empty until then, and Report then does nothing.
TSerialErrorReporter& ErrorReporter() {
  static TSerialErrorReporter reporter;
  return reporter;
}

// Milliseconds on CLOCK_MONOTONIC.
long long NowMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // Example: tv_sec 5 and tv_nsec 250000000 give 5250 ms.
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

int RemainingMs(long long deadline) {
  // Clamped at 0 so that a passed deadline makes poll return at once; a negative time-out would
  // make poll wait forever.
  return static_cast<int>(std::max(0LL, deadline - NowMs()));
}

// poll() for one fd, retried on EINTR until the deadline; returns revents, 0 on time-out.
short PollUntil(int fd, short events, long long deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    // The remaining time is computed again on each pass, so an EINTR retry never stretches the
    // wait past the deadline.
    const int n = ::poll(&p, 1, RemainingMs(deadline));
    if (n > 0) return p.revents;
    if (n == 0) return 0;
    // Any other poll failure comes back as POLLERR, which the callers' hangup checks treat like a
    // hangup and so mark the port removed.
    if (errno != EINTR) return POLLERR;
  }
}

bool IsDeviceGone(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

// No such ioctl on this device (a pseudo-terminal has no modem lines).
bool IsUnsupported(int error) { return error == ENOTTY || error == EINVAL || error == ENOSYS; }

// LastError of a failed open: the Windows codes that have their own reason, else errno.
std::uint32_t OpenErrorCode(int error) {
  // ENOENT, EIO, ENXIO and ENODEV all map to 2, which selects the "does not exist" reason.
  if (error == ENOENT || IsDeviceGone(error)) return kErrorFileNotFound;
  // EBUSY comes from the TIOCEXCL lock of another opener, EWOULDBLOCK from another process's
  // flock; both map to 5, the "in use" reason.
  if (error == EBUSY || error == EWOULDBLOCK) return kErrorAccessDenied;
  // Other errors pass through as errno, so EACCES or EPERM reach the dialout-group reason in
  // OpenFailureReason.
  return static_cast<std::uint32_t>(error);
}

bool IsYoungDevice(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Age from the node's status-change time; example: a node changed 1.2 s ago gives 1200, below
  // 3000, so it counts as young.
  const long long ageMs = (now.tv_sec - st.st_ctim.tv_sec) * 1000LL +
                          (now.tv_nsec - st.st_ctim.tv_nsec) / 1'000'000;
  return ageMs < kOpenRetryDeviceAgeMs;
}

}  // namespace

std::string PortDevicePath(const std::string& port) {
  // Absolute paths bypass port discovery.
  if (port.starts_with("/")) return port;
  try {
    // An unknown name and a discovery error both give "", which Open treats as ENOENT.
    return DevicePathOfPort(port).value_or(std::string());
  } catch (const EPortDiscovery&) {
    return {};
  }
}

std::string OpenFailureReason(std::uint32_t lastError) {
  if (lastError == kErrorFileNotFound) return kReasonMissing;
  if (lastError == kErrorAccessDenied) return kReasonBusy;
  if (lastError == static_cast<std::uint32_t>(EACCES) ||
      lastError == static_cast<std::uint32_t>(EPERM))
    return kReasonPermission;
  return kReasonUnknown;
}

std::string OpenFailureMessage(const std::string& port, std::uint32_t lastError) {
  return "Could not open port: " + port + ".  " + OpenFailureReason(lastError);
}

void SetSerialErrorReporter(TSerialErrorReporter reporter) {
  ErrorReporter() = std::move(reporter);
}

// Close(true) releases the descriptor, the buffer, the marker and the name.
TSerial::~TSerial() { Close(true); }

std::string TSerial::PortName() const {
  std::lock_guard lock(m_nameLock);
  return m_portName;
}

std::string TSerial::DevicePath() const {
  std::lock_guard lock(m_nameLock);
  return m_devicePath;
}

std::string TSerial::MarkerFile() const { return m_markerFile; }

void TSerial::Report(const std::string& message) const {
  // Messages go out only when the last Open asked for errors and a reporter has been set.
  if (m_showErrors && ErrorReporter()) ErrorReporter()(message);
}

// Owns only a marker it created: another object's marker for the same port is left alone.
void TSerial::CreateMarker(const std::string& port) {
  const std::string path = CreateCrashMarker(port);
  // An empty path means markers are off or the file already belongs to someone else; in both cases
  // the current marker is kept.
  if (path.empty() || path == m_markerFile) return;
  // The previous marker is deleted first, so an object owns at most one marker.
  DeleteMarker();
  m_markerFile = path;
}

void TSerial::DeleteMarker() {
  DeleteCrashMarker(m_markerFile);
  m_markerFile.clear();
}

bool TSerial::Open(const std::string& port, std::string_view baud, std::string_view parity,
                   std::string_view dataBits, bool showErrors) {
  // LastError and ShowErrors are set even when the call is refused because the port is already
  // open.
  m_lastError = 0;
  m_showErrors = showErrors;
  // A second Open on an open object fails without touching the port and without a report.
  if (m_opened) return false;
  // The marker exists before the device is opened and is deleted on each failure path, so it
  // covers the whole time the device may be held.
  CreateMarker(port);
  m_removed = false;

  const std::string path = PortDevicePath(port);
  // A missing path is encoded like OpenDevice's -errno result, so it reaches FailOpen as code 2.
  const int fd = path.empty() ? -ENOENT : OpenDevice(path);
  if (fd < 0) {
    FailOpen(port, OpenErrorCode(-fd));
    return false;
  }
  termios t{};
  // tcgetattr fails on anything that is not a terminal, so a non-serial path is rejected here.
  if (::tcgetattr(fd, &t) != 0) {
    m_lastError = errno;
    Report(kNoControlBlock);
    ::close(fd);
    DeleteMarker();
    m_reserved = false;
    return false;
  }
  m_fd = fd;
  {
    std::lock_guard lock(m_nameLock);
    m_portName = port;
    m_devicePath = path;
  }
  m_opened = true;
  m_reserved = false;
  // createMarker is false because the marker was made at the start of Open.
  Configure(baud, parity, dataBits, false);
  // The buffer exists only while the port is open; Close frees it.
  m_buffer.assign(kSerialBufferSize, 0);
  m_errorCounts.clear();
  // Clearing the counters and querying once sets the baseline, so the first InQueueCount reports
  // only line errors that came after Open.
  ErrorFlagsSinceLastQuery();
  SetTimeouts({});
  return true;
}

// Opens for exclusive use; returns the fd or -errno. A node that has just appeared may still
// be root-only until udev has set its permissions, so such an open is retried briefly.
int TSerial::OpenDevice(const std::string& path) {
  const long long retryUntil = NowMs() + kOpenRetryTotalMs;
  int fd;
  // O_NONBLOCK keeps open from waiting for carrier and every later read or write from blocking;
  // waiting is done by poll. O_NOCTTY keeps the port from becoming the controlling terminal.
  while ((fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) < 0) {
    const int error = errno;
    if (error == EINTR) continue;
    // Only EACCES on a node younger than 3 s is retried, every 50 ms for at most 1.5 s, about 30
    // attempts.
    if (error != EACCES || NowMs() >= retryUntil || !IsYoungDevice(path)) return -error;
    std::this_thread::sleep_for(std::chrono::milliseconds(kOpenRetryStepMs));
  }
  // flock makes a second opener that also uses flock fail with EWOULDBLOCK, which is reported as
  // busy.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    return -error;
  }
  // TIOCEXCL makes later opens by other users fail with EBUSY; a device without the ioctl (ENOTTY)
  // is still accepted.
  if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
    const int error = errno;
    ::close(fd);
    return -error;
  }
  return fd;
}

void TSerial::FailOpen(const std::string& port, std::uint32_t code) {
  m_lastError = code;
  DeleteMarker();
  Report(OpenFailureMessage(port, code));
  m_reserved = false;
}

void TSerial::Close(bool forgetName) {
  if (m_opened) {
    // The descriptor is swapped to -1 before it is closed, so a WaitEvent in another thread sees
    // -1 on its next slice and returns 0.
    const int fd = m_fd.exchange(-1);
    m_opened = false;
    if (fd >= 0) ::close(fd);
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    DeleteMarker();
  }
  // Close(false) on a removed port keeps the name so the owner can still tell which port vanished;
  // otherwise the name is cleared.
  if (forgetName || !m_removed) {
    std::lock_guard lock(m_nameLock);
    m_portName.clear();
    m_devicePath.clear();
  }
  // The removed flag survives Close(false) so Removed() still reports it; only Close(true) resets
  // it.
  if (forgetName) m_removed = false;
}

void TSerial::Configure(std::string_view baud, std::string_view parity,
                        std::string_view dataBits, bool createMarker) {
  if (!CheckOpen()) return;
  termios t{};
  if (::tcgetattr(m_fd, &t) != 0) {
    Report(kNoConfiguration);
    return;
  }
  // A nonzero result is a rate that tcsetattr cannot carry and SetCustomBaud has to set
  // afterwards.
  const long long customRate = ApplyLineSettings(t, baud, parity, dataBits);
  if (::tcsetattr(m_fd, TCSANOW, &t) != 0 || (customRate && !SetCustomBaud(m_fd, customRate)))
    Report(kNoConfiguration);
  // DTR and RTS are dropped on each configuration; their results are ignored.
  ModemLine(TIOCM_DTR, 0);
  ModemLine(TIOCM_RTS, 0);
  if (createMarker) CreateMarker(PortName());
}

bool TSerial::SetTimeouts(const TSerialTimeouts& timeouts) {
  m_timeouts = timeouts;
  // The values are only stored and returned by Timeouts(); the result is the open state, and the
  // call can throw EPortRemoved.
  return CheckOpen();
}

bool TSerial::CheckOpen() {
  // Removal found by a read, write or wait is acted on here, in the calling thread: the port is
  // closed with its name kept and the exception raised.
  if (m_opened && m_removed) {
    const std::string port = PortName();
    Close(false);
    throw EPortRemoved(port);
  }
  return m_opened;
}

// A closed port is never flagged, because the flag copies the open state.
void TSerial::MarkRemoved() { m_removed = m_opened.load(); }

// A read or write error that means the device went away marks the port removed.
void TSerial::NoteDeviceError(int error) {
  if (IsDeviceGone(error)) MarkRemoved();
}

bool TSerial::NoteHangup(short revents) {
  if (!(revents & (POLLHUP | POLLERR | POLLNVAL))) return false;
  MarkRemoved();
  return true;
}

// Non-blocking read of what is queued; -1 on an error.
int TSerial::ReadNow(std::uint8_t* data, int count) {
  for (;;) {
    const ssize_t n = ::read(m_fd, data, static_cast<size_t>(count));
    if (n > 0) return static_cast<int>(n);
    if (n == 0) return 0;
    if (errno == EINTR) continue;
    // EAGAIN on the non-blocking descriptor just means the input queue is empty.
    if (errno == EAGAIN) return 0;
    NoteDeviceError(errno);
    return -1;
  }
}

// Reads until count bytes came or the time-out ended; returns how many came.
int TSerial::ReadWithin(std::uint8_t* data, int count, std::uint32_t timeoutMs) {
  const long long deadline = NowMs() + timeoutMs;
  int total = 0;
  while (total < count) {
    // Queued bytes are taken first and poll waits only for the rest; example: count 4 with 3
    // queued reads 3, then waits for 1 until the deadline.
    const int n = ReadNow(data + total, count - total);
    if (n < 0) break;
    total += n;
    if (total == count) break;
    const short revents = PollUntil(m_fd, POLLIN, deadline);
    // POLLIN is masked off, so only hangup, error or invalid flags end the wait as a removal.
    if (revents == 0 || NoteHangup(revents & ~POLLIN)) break;
  }
  return total;
}

bool TSerial::WriteWithin(const std::uint8_t* data, int count, std::uint32_t timeoutMs) {
  const long long deadline = NowMs() + timeoutMs;
  int total = 0;
  while (total < count) {
    const ssize_t n = ::write(m_fd, data + total, static_cast<size_t>(count - total));
    if (n > 0) {
      total += static_cast<int>(n);
      // Marks that output is queued, so WaitEvent can later report kEventTxEmpty once the queue
      // has drained.
      m_txPending = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      NoteDeviceError(errno);
      return false;
    }
    const short revents = PollUntil(m_fd, POLLOUT, deadline);
    // A full output queue waits for room until the deadline; time-out or hangup ends the write
    // with false.
    if (revents == 0 || NoteHangup(revents)) return false;
  }
  return true;
}

int TSerial::ReadByte(std::uint32_t timeoutMs) {
  // 1000 lies outside 0..255 and differs from the -1 of a time-out.
  if (!CheckOpen()) return 1000;
  SetTimeouts({0, 0, timeoutMs, 0, 0});
  std::uint8_t byte = 0;
  return ReadWithin(&byte, 1, timeoutMs) == 1 ? byte : -1;
}

bool TSerial::WriteByte(std::uint8_t byte, std::uint32_t timeoutMs) {
  return WriteBlock(&byte, 1, timeoutMs);
}

int TSerial::ReadBlock(int count, std::uint32_t timeoutMs) {
  if (!CheckOpen()) return -1;
  // Example: a count of 0 or 5000 drains the input queue instead of reading.
  if (count < 1 || count > kMaxBlockCount) return Drain();
  SetTimeouts({0, 0, timeoutMs, 0, 0});
  return ReadWithin(m_buffer.data(), count, timeoutMs);
}

int TSerial::Drain() {
  SetTimeouts({kMaxDword, 0, 0, 0, 0});
  int total = 0;
  for (;;) {
    const int queued = InQueueCount();
    if (queued <= 0) break;
    // At most 4096 bytes per round go into the 4097-byte buffer; the loop stops when nothing is
    // queued or a read yields nothing.
    const int n = ReadNow(m_buffer.data(), std::min(queued, kMaxBlockCount));
    if (n <= 0) break;
    total += n;
  }
  return total;
}

bool TSerial::WriteBlock(const std::uint8_t* data, int count, std::uint32_t timeoutMs) {
  if (!CheckOpen()) return false;
  SetTimeouts({0, 0, 0, 0, timeoutMs});
  // A negative count fails; a count of 0 succeeds without writing.
  return count >= 0 && WriteWithin(data, count, timeoutMs);
}

int TSerial::ReadAvailable(std::uint8_t* destination, int maximum) {
  if (!CheckOpen()) return 0;
  SetTimeouts({kMaxDword, 0, 0, 0, 0});
  // maximum is clamped to 0..4096, and a read error returns 0 instead of -1.
  return std::max(0, ReadNow(destination, std::clamp(maximum, 0, kMaxBlockCount)));
}

// Writes one character at a time while the output queue has room. A character that does not
// go out after every attempt is dropped by the next call; the rest waits in PendingText.
bool TSerial::SendText(std::string_view text) {
  if (!CheckOpen()) return false;
  std::string sending;
  int attempts = 0;
  SetTimeouts({});
  m_pendingText += text;
  size_t taken = 0;
  // One character is handled per pass; the loop stops at the first character that could not be
  // sent, which is already counted in taken.
  while (taken < m_pendingText.size() && sending.empty() && !m_removed) {
    if (m_pendingText[taken] != '\0') sending = m_pendingText[taken];
    ++taken;
    attempts = 0;
    while (attempts < kSendTextAttempts && !sending.empty() && !m_removed) {
      int queued = 0;
      // A failed queue query counts as an empty queue.
      if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0) queued = 0;
      const auto byte = static_cast<std::uint8_t>(sending.front());
      // While the output queue is at the limit an attempt is spent without writing or waiting, so
      // ten attempts can pass at once.
      if (queued < kSendTextQueueLimit && WriteWithin(&byte, 1, kSendTextAttemptWaitMs))
        sending.clear();
      ++attempts;
    }
  }
  // Everything up to and including a character that failed is removed; the rest stays pending for
  // the next call.
  m_pendingText.erase(0, taken);
  // True only when all pending text went out and no character needed every attempt; empty pending
  // text with empty input gives true.
  return m_pendingText.empty() && sending.empty() && attempts < kSendTextAttempts;
}

int TSerial::InQueueCount() {
  if (!CheckOpen()) return 0;
  // LastError is overwritten with the kComm flags on each call.
  m_lastError = ErrorFlagsSinceLastQuery();
  int queued = 0;
  if (::ioctl(m_fd, TIOCINQ, &queued) != 0) {
    NoteDeviceError(errno);
    return 0;
  }
  return queued;
}

// Line errors counted by the driver since the last query, as kComm* flags.
std::uint32_t TSerial::ErrorFlagsSinceLastQuery() {
  serial_icounter_struct c{};
  if (::ioctl(m_fd, TIOCGICOUNT, &c) != 0) return 0;
  const std::vector<int> counts = {c.buf_overrun, c.overrun, c.parity, c.frame, c.brk};
  static constexpr std::array<std::uint32_t, 5> kFlags = {kCommRxOver, kCommOverrun,
                                                          kCommRxParity, kCommFrame, kCommBreak};
  std::uint32_t flags = 0;
  // The first query after Open finds no stored counts and reports nothing; afterwards, example:
  // parity going from 3 to 4 sets kCommRxParity.
  for (size_t i = 0; i < counts.size() && i < m_errorCounts.size(); ++i)
    if (counts[i] != m_errorCounts[i]) flags |= kFlags[i];
  m_errorCounts = counts;
  return flags;
}

TSerial::TLineResult TSerial::ModemLine(int line, int state) {
  // TIOCMBIS sets and TIOCMBIC clears the modem bits in line.
  const int result = ::ioctl(m_fd, state ? TIOCMBIS : TIOCMBIC, &line);
  if (result == 0) return TLineResult::Done;
  return IsUnsupported(errno) ? TLineResult::Unsupported : TLineResult::Failed;
}

bool TSerial::LineResultOk(TLineResult result) {
  // errno still holds the failed ioctl's error, since nothing runs between the ioctl and this
  // check.
  if (result == TLineResult::Failed) NoteDeviceError(errno);
  return result != TLineResult::Failed;
}

bool TSerial::SetBreak(int state) {
  // Only 0 and 1 are accepted; other states return false before any ioctl.
  if (!CheckOpen() || (state != 0 && state != 1)) return false;
  if (::ioctl(m_fd, state ? TIOCSBRK : TIOCCBRK) == 0) return true;
  return LineResultOk(IsUnsupported(errno) ? TLineResult::Unsupported : TLineResult::Failed);
}

bool TSerial::SetDTR(int state) {
  if (!CheckOpen() || (state != 0 && state != 1)) return false;
  return LineResultOk(ModemLine(TIOCM_DTR, state));
}

bool TSerial::SetRTS(int state) {
  if (!CheckOpen() || (state != 0 && state != 1)) return false;
  return LineResultOk(ModemLine(TIOCM_RTS, state));
}

std::uint32_t TSerial::ModemStatus() {
  if (!CheckOpen()) return 0;
  int lines = 0;
  if (::ioctl(m_fd, TIOCMGET, &lines) != 0) return 0;
  return (lines & TIOCM_CTS ? kModemCts : 0) | (lines & TIOCM_DSR ? kModemDsr : 0) |
         (lines & TIOCM_RI ? kModemRing : 0) | (lines & TIOCM_CD ? kModemRlsd : 0);
}

// Modem line changes since lines was taken, limited to mask; lines is updated.
std::uint32_t TSerial::ModemEvents(std::uint32_t mask, int& lines) {
  int now = 0;
  if (::ioctl(m_fd, TIOCMGET, &now) != 0) return 0;
  // Example: CTS set before and clear now leaves CTS in changed and yields kEventCts.
  const int changed = now ^ lines;
  lines = now;
  const std::uint32_t events =
      ((changed & TIOCM_CTS) ? kEventCts : 0) | ((changed & TIOCM_DSR) ? kEventDsr : 0) |
      ((changed & TIOCM_CD) ? kEventRlsd : 0) |
      ((changed & TIOCM_RI) && !(now & TIOCM_RI) ? kEventRing : 0);
  return events & mask;
}

// Waits in slices of at most 10 ms so that CancelEvents from another thread ends it promptly.
// Unlike the other calls it does not close a removed port: it runs without the port lock of
// its caller, whose next call (under that lock) closes the port and raises EPortRemoved.
std::uint32_t TSerial::WaitEvent(std::uint32_t mask) {
  if (!m_opened) return 0;
  // A removed port returns at once without being closed here.
  if (m_removed) return kEventErr & mask;
  m_eventMask = mask;
  // Any CancelEvents after this snapshot changes the counter and ends the loop.
  const unsigned cancelCount = m_cancelCount;
  int lines = 0;
  ::ioctl(m_fd, TIOCMGET, &lines);
  while (m_cancelCount == cancelCount && m_eventMask != 0) {
    if (m_removed) return kEventErr & mask;
    // m_fd is read once per slice, since Close may set it to -1 at any time.
    const int fd = m_fd;
    if (fd < 0) return 0;
    std::uint32_t events = 0;
    // Without kEventRxChar no events are asked for, so poll only sleeps the slice while still
    // reporting hangup and error flags.
    const short wanted = (mask & kEventRxChar) ? POLLIN : 0;
    const short revents = PollUntil(fd, wanted, NowMs() + kEventPollSliceMs);
    if (NoteHangup(revents & ~POLLIN)) return (kEventErr & mask);
    if ((revents & POLLIN) && (mask & kEventRxChar)) events |= kEventRxChar;
    events |= ModemEvents(mask, lines);
    // kEventTxEmpty needs a write since the last report, so an idle port never reports it.
    if ((mask & kEventTxEmpty) && m_txPending) {
      int queued = 0;
      if (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued == 0) {
        m_txPending = false;
        events |= kEventTxEmpty;
      }
    }
    if (events) return events;
  }
  return 0;
}

bool TSerial::CancelEvents() {
  if (!CheckOpen()) return false;
  // Clearing the mask also ends the wait loop, as a second stop condition next to the counter.
  m_eventMask = 0;
  ++m_cancelCount;
  // TCIOFLUSH discards both the input and the output queue.
  return ::tcflush(m_fd, TCIOFLUSH) == 0;
}
