#pragma once
// One serial port on termios: open by COM name, time-out based reads and writes, line
// control, modem status, event waits and the crash marker of the open port.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "SerialConstants.h"

// Raised by the first operation on a port whose device went away while it was open.
class EPortRemoved : public std::runtime_error {
 public:
  explicit EPortRemoved(const std::string& port)
      : std::runtime_error("Serial port " + port + " removed while in use.") {}
};

// The five time-out values in ms, in the order SetTimeouts takes them.
struct TSerialTimeouts {
  std::uint32_t ReadInterval = 0;
  std::uint32_t ReadTotalMultiplier = 0;
  std::uint32_t ReadTotalConstant = 0;
  std::uint32_t WriteTotalMultiplier = 0;
  std::uint32_t WriteTotalConstant = 0;
  bool operator==(const TSerialTimeouts&) const = default;
};

// The device path of a COM name (through port discovery), or an absolute path as it is;
// empty when no source maps the name.
std::string PortDevicePath(const std::string& port);

// Why an open failed, by its LastError: "This port does not exist or is not configured
// properly." for 2, ...
std::string OpenFailureReason(std::uint32_t lastError);
// "Could not open port: COM3.  " + the reason.
std::string OpenFailureMessage(const std::string& port, std::uint32_t lastError);

// Receives open and configuration failures when ShowErrors is set.
using TSerialErrorReporter = std::function<void(const std::string& message)>;
void SetSerialErrorReporter(TSerialErrorReporter reporter);

class TSerial {
 public:
  TSerial() = default;
  ~TSerial();
  TSerial(const TSerial&) = delete;
  TSerial& operator=(const TSerial&) = delete;

  // Port is a COM name ("COM3", resolved by port discovery) or an absolute device path.
  bool Open(const std::string& port, std::string_view baud, std::string_view parity,
            std::string_view dataBits, bool showErrors);
  void Close(bool forgetName);
  void Configure(std::string_view baud, std::string_view parity, std::string_view dataBits,
                 bool createMarker);
  bool SetTimeouts(const TSerialTimeouts& timeouts);

  // 0..255; -1 on time-out; 1000 when not open.
  int ReadByte(std::uint32_t timeoutMs);
  bool WriteByte(std::uint8_t byte, std::uint32_t timeoutMs);
  // Count 1..4096: bytes read into Buffer() within the time-out. Other counts drain the input
  // queue and return the total drained. -1 when not open.
  int ReadBlock(int count, std::uint32_t timeoutMs);
  // False also when the time-out ends before every byte is written.
  bool WriteBlock(const std::uint8_t* data, int count, std::uint32_t timeoutMs);
  int ReadAvailable(std::uint8_t* destination, int maximum);
  // Paced output; NULs are dropped; unsent characters stay in PendingText().
  bool SendText(std::string_view text);
  int InQueueCount();
  // State 1 sets, 0 clears, anything else does nothing. A device without the line (a
  // pseudo-terminal) succeeds without effect.
  bool SetBreak(int state);
  bool SetDTR(int state);
  bool SetRTS(int state);
  // kModemCts | kModemDsr | kModemRing | kModemRlsd; 0 on a device without modem lines.
  std::uint32_t ModemStatus();
  // Waits for one of the kEvent* bits in mask; 0 when CancelEvents ended the wait. A removed
  // port ends it with kEventErr and stays open for the caller's next (locked) call to close.
  std::uint32_t WaitEvent(std::uint32_t mask);
  // Ends a WaitEvent in another thread and discards both queues.
  bool CancelEvents();
  // Opened; raises EPortRemoved (after closing, keeping the name) on a removed port.
  bool CheckOpen();
  void MarkRemoved();

  bool Opened() const { return m_opened; }
  bool Removed() const { return m_removed; }
  bool Reserved() const { return m_reserved; }
  void SetReserved(bool reserved) { m_reserved = reserved; }
  std::string PortName() const;
  std::string DevicePath() const;
  int Handle() const { return m_fd; }
  const std::string& PendingText() const { return m_pendingText; }
  const std::uint8_t* Buffer() const { return m_buffer.data(); }
  TSerialTimeouts Timeouts() const { return m_timeouts; }
  std::uint32_t LastError() const { return m_lastError; }
  bool ShowErrors() const { return m_showErrors; }
  std::string MarkerFile() const;

 private:
  enum class TLineResult { Done, Unsupported, Failed };

  int OpenDevice(const std::string& path);
  void FailOpen(const std::string& port, std::uint32_t code);
  void Report(const std::string& message) const;
  void CreateMarker(const std::string& port);
  void DeleteMarker();
  TLineResult ModemLine(int line, int state);
  bool LineResultOk(TLineResult result);
  int ReadWithin(std::uint8_t* data, int count, std::uint32_t timeoutMs);
  bool WriteWithin(const std::uint8_t* data, int count, std::uint32_t timeoutMs);
  int ReadNow(std::uint8_t* data, int count);
  int Drain();
  void NoteDeviceError(int error);
  bool NoteHangup(short revents);
  std::uint32_t ErrorFlagsSinceLastQuery();
  std::uint32_t ModemEvents(std::uint32_t mask, int& lines);

  std::atomic<bool> m_opened{false};
  std::atomic<bool> m_removed{false};
  std::atomic<bool> m_reserved{false};
  std::atomic<int> m_fd{-1};
  mutable std::mutex m_nameLock;  // PortName is read by other threads choosing a slot
  std::string m_portName;
  std::string m_devicePath;
  std::string m_pendingText;
  std::vector<std::uint8_t> m_buffer;
  TSerialTimeouts m_timeouts;
  std::uint32_t m_lastError = 0;
  bool m_showErrors = false;
  std::string m_markerFile;
  std::atomic<std::uint32_t> m_eventMask{0};
  std::atomic<unsigned> m_cancelCount{0};
  std::atomic<bool> m_txPending = false;  // set by writers, read by the event waiter
  std::vector<int> m_errorCounts;  // last frame/overrun/parity/break/buffer-overrun counters
};
