/*
 * Decodes a TM1 byte stream in two phases. WaitTM1Sync waits for kTM1SyncCount consecutive sync
 * bytes and then for the mark that follows, with one deadline covering both phases. ReadTM1Report
 * requires the report mark, reads kTM1ReportSize bytes under a fresh deadline and copies the kept
 * positions into the caller's report. Every loop asks the abandon function before each read and
 * fails on any value outside -1..255.
 */
#include "TM1Reports.h"

#include <chrono>

#include "IdentifyConstants.h"
#include "ModuleFacts.h"

namespace {

using TClock = std::chrono::steady_clock;

// Position i of a TTM1Report holds raw byte kKeptReportBytes[i]; the assertion ties the last kept
// position to the report's final byte.
constexpr std::array<int, kTM1ReportKept> kKeptReportBytes = {
    6, 8, 9, 10, 11, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
static_assert(kKeptReportBytes.back() == kTM1ReportSize - 1);

constexpr int kTimedOut = -1;

bool NotAByte(int value) { return value > 0xFF || value < kTimedOut; }

bool Abandoned(const TTM1Abandon& abandon) { return abandon && abandon(); }

class TDeadline {
 public:
  explicit TDeadline(int limitMs) : m_end(TClock::now() + std::chrono::milliseconds(limitMs)) {}
  bool Passed() const { return TClock::now() > m_end; }

 private:
  TClock::time_point m_end;
};

// Phase one: 17 F0h in a row; any other byte or a time-out starts the count again.
bool WaitSyncRun(const TTM1ByteSource& read, const TDeadline& deadline,
                 const TTM1Abandon& abandon) {
  // Only real bytes use up the budget. A time-out costs nothing but still resets count, because -1
  // is not the sync byte, and waiting is bounded by the deadline.
  int budget = kTM1SyncByteBudget;
  int count = kTM1SyncCount;
  while (!Abandoned(abandon)) {
    const int byte = read(kTM1SyncReadTimeoutMs);
    if (NotAByte(byte) || (byte != kTimedOut && --budget == 0)) return false;
    if (deadline.Passed()) return false;
    if (byte != kTM1SyncByte)
      count = kTM1SyncCount;
    else if (--count == 0)
      return true;
  }
  return false;
}

// Phase two: the mark after the run; time-outs and further F0h are skipped.
std::optional<TTM1SyncMark> WaitSyncMark(const TTM1ByteSource& read, const TDeadline& deadline,
                                         const TTM1Abandon& abandon) {
  // F0h and time-outs are skipped here, but F0h still uses up the mark budget.
  int count = kTM1SyncMarkBudget;
  while (!Abandoned(abandon)) {
    const int byte = read(kTM1SyncReadTimeoutMs);
    if (NotAByte(byte) || (byte != kTimedOut && --count == 0)) return std::nullopt;
    if (deadline.Passed()) return std::nullopt;
    if (byte == kTimedOut || byte == kTM1SyncByte) continue;
    if (byte == kTM1ReportMark) return TTM1SyncMark::Report;
    if (byte == kTM1ResetMark) return TTM1SyncMark::Reset;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<TTM1SyncMark> WaitTM1Sync(const TTM1ByteSource& read, int limitMs,
                                        const TTM1Abandon& abandon) {
  const TDeadline deadline(limitMs);
  if (!WaitSyncRun(read, deadline, abandon)) return std::nullopt;
  return WaitSyncMark(read, deadline, abandon);
}

bool ReadTM1Report(const TTM1ByteSource& read, TTM1Report& report,
                   const TTM1Abandon& abandon) {
  if (WaitTM1Sync(read, kTM1SyncLimitMs, abandon) != TTM1SyncMark::Report) return false;
  const TDeadline deadline(kTM1ReportLimitMs);
  // Bytes are read into a local buffer first, so report stays unchanged unless every byte arrives
  // in time.
  std::array<std::uint8_t, kTM1ReportSize> raw{};
  for (std::uint8_t& byte : raw) {
    if (Abandoned(abandon)) return false;
    const int value = read(kTM1ReportByteTimeoutMs);
    if (value == kTimedOut || NotAByte(value) || deadline.Passed()) return false;
    byte = static_cast<std::uint8_t>(value);
  }
  for (std::size_t i = 0; i < report.size(); ++i)
    report[i] = raw[static_cast<std::size_t>(kKeptReportBytes[i])];
  return true;
}
