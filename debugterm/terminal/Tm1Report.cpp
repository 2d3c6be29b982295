/*
 * Reads TM1 reports from a caller's byte source. WaitTm1Sync looks for a run of sync bytes and
 * then a mark, both under one deadline. ReadTm1Report, once it gets a report mark, reads the raw
 * report under a fresh deadline and then copies out the kept bytes. The cancel callback is checked
 * before every read.
 */
#include "Tm1Report.h"

#include <array>
#include <chrono>

#include "ModuleFacts.h"

namespace {

using TClock = std::chrono::steady_clock;

// Raw report bytes kept, in order.
constexpr std::array<int, kTm1ReportBytes> kKeptReportBytes = {
    6, 8, 9, 10, 11, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
// The kept bytes end with the raw report's last byte, so no table entry can index past the raw
// array.
static_assert(kKeptReportBytes.back() == kTM1ReportSize - 1);

constexpr int kTimedOut = -1;

// A port read that returns no byte value at all (the port is not open).
bool NotAByte(int value) { return value > 0xFF || value < kTimedOut; }

class TDeadline {
 public:
  explicit TDeadline(int limitMs) : m_end(TClock::now() + std::chrono::milliseconds(limitMs)) {}
  bool Passed() const { return TClock::now() > m_end; }

 private:
  TClock::time_point m_end;
};

// Phase one: 17 F0h bytes in a row; any other byte or a time-out starts the count again.
bool WaitSyncRun(const TTm1ByteSource& read, const TDeadline& deadline,
                 const TTm1Cancelled& cancelled) {
  int budget = kTm1SyncBudget;
  int count = kTM1SyncCount;
  while (!cancelled()) {
    const int byte = read(kTm1SyncByteTimeoutMs);
    // Only bytes that actually arrive count against the budget. The byte that uses the budget up
    // fails the wait even when it would have completed the run.
    if (NotAByte(byte) || (byte != kTimedOut && --budget == 0)) return false;
    if (deadline.Passed()) return false;
    if (byte != kTM1SyncByte) {
      count = kTM1SyncCount;
    } else if (--count == 0) {
      return true;
    }
  }
  return false;
}

// Phase two: the mark after the run; time-outs and further F0h bytes are skipped.
std::optional<TTm1SyncMark> WaitSyncMark(const TTm1ByteSource& read, const TDeadline& deadline,
                                         const TTm1Cancelled& cancelled) {
  int count = kTm1SyncTailCount;
  while (!cancelled()) {
    const int byte = read(kTm1SyncByteTimeoutMs);
    // This count limits how many bytes other than time-outs may arrive, and further sync bytes
    // count too.
    if (NotAByte(byte) || (byte != kTimedOut && --count == 0)) return std::nullopt;
    if (deadline.Passed()) return std::nullopt;
    if (byte == kTimedOut || byte == kTM1SyncByte) continue;
    if (byte == kTM1ReportMark) return TTm1SyncMark::Report;
    if (byte == kTM1ResetMark) return TTm1SyncMark::Reset;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<TTm1SyncMark> WaitTm1Sync(const TTm1ByteSource& read, int limitMs,
                                        const TTm1Cancelled& cancelled) {
  // One deadline covers both phases, so limitMs bounds the whole sync, not each phase separately.
  const TDeadline deadline(limitMs);
  if (!WaitSyncRun(read, deadline, cancelled)) return std::nullopt;
  return WaitSyncMark(read, deadline, cancelled);
}

bool ReadTm1Report(const TTm1ByteSource& read, TTm1Report& report,
                   const TTm1Cancelled& cancelled) {
  // A reset mark fails here just as a missing sync does.
  if (WaitTm1Sync(read, kTm1SyncLimitMs, cancelled) != TTm1SyncMark::Report) return false;
  const TDeadline deadline(kTm1ReportLimitMs);
  std::array<std::uint8_t, kTM1ReportSize> raw{};
  for (std::uint8_t& byte : raw) {
    if (cancelled()) return false;
    const int value = read(kTm1ReportByteTimeoutMs);
    // Unlike the sync, a single time-out inside the report ends the read.
    if (value == kTimedOut || NotAByte(value) || deadline.Passed()) return false;
    byte = static_cast<std::uint8_t>(value);
  }
  // The report is written only after every raw byte has arrived, so a failed read leaves it as it
  // was. For example, report[0] takes raw byte 6 and report[1] takes raw byte 8, so raw byte 7 is
  // dropped.
  for (std::size_t i = 0; i < report.size(); ++i)
    report[i] = raw[static_cast<std::size_t>(kKeptReportBytes[i])];
  return true;
}
