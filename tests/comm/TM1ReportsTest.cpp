// TM1 syncs and reports read from scripted bytes: the sync rules, the kept report bytes,
// and abandoning a read.

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <vector>

#include "identify/TM1Reports.h"

namespace {

// Bytes of a port; a time-out once they are used up, and then the read is abandoned.
class TByteScript {
 public:
  // Each Read hands out the next scripted value, which may be -1 for a time-out; the time limit is
  // ignored. Once the script is used up, Read returns -1 and sets Dry, which the tests pass as the
  // abandon check.
  explicit TByteScript(std::vector<int> bytes) : m_bytes(bytes.begin(), bytes.end()) {}
  int Read(std::uint32_t) {
    if (m_bytes.empty()) {
      m_dry = true;
      return -1;
    }
    const int byte = m_bytes.front();
    m_bytes.pop_front();
    return byte;
  }
  bool Dry() const { return m_dry; }
  std::size_t Left() const { return m_bytes.size(); }

 private:
  std::deque<int> m_bytes;
  bool m_dry = false;
};

std::vector<int> Repeat(int byte, int count) { return std::vector<int>(count, byte); }

// Concatenates the parts in order.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Raw report bytes 40h + position, as the simulator sends them.
std::vector<int> RawReport() {
  std::vector<int> raw;
  for (int i = 0; i < 32; ++i) raw.push_back(0x40 + i);
  return raw;
}

// Raw bytes 6, 8..11 and 16..31 of RawReport.
TTM1Report KeptBytes() {
  // Of 32 raw bytes 21 are kept: raw byte 6 (46h) at 0, raw 8 to 11 at 1 to 4, and raw 16 to 31 at
  // 5 to 20.
  TTM1Report report{};
  report[0] = 0x46;
  for (int i = 0; i < 4; ++i) report[1 + i] = static_cast<std::uint8_t>(0x48 + i);
  for (int i = 0; i < 16; ++i) report[5 + i] = static_cast<std::uint8_t>(0x50 + i);
  return report;
}

TEST(TM1Reports, ReadsTheKeptBytesAfterASync) {
  struct TCase {
    const char* Name;
    std::vector<int> Stream;
    bool Ok;
  };
  // As these cases show, a time-out after 19 sync bytes still lets the mark be found, while one
  // after only 10 means 7 more are not enough. 128 noise bytes exhaust the read's budget. A value
  // of 1000 lies outside the byte range and fails at once.
  const TCase cases[] = {
      {"clean", Join({Repeat(0xF0, 17), {0x5A}, RawReport()}), true},
      {"noise first", Join({{0x12, 0xF0, 0x33}, Repeat(0xF0, 17), {0x5A}, RawReport()}), true},
      {"more F0 and a time-out before the mark",
       Join({Repeat(0xF0, 19), {-1, 0xF0}, {0x5A}, RawReport()}), true},
      {"run broken by a time-out", Join({Repeat(0xF0, 10), {-1}, Repeat(0xF0, 7), {0x5A}}),
       false},
      {"reset mark", Join({Repeat(0xF0, 17), {0xA5, 0x14}}), false},
      {"wrong mark", Join({Repeat(0xF0, 17), {0x33}, RawReport()}), false},
      {"budget used up", Join({Repeat(0x11, 128), Repeat(0xF0, 17), {0x5A}, RawReport()}),
       false},
      {"report cut short", Join({Repeat(0xF0, 17), {0x5A}, Repeat(0x40, 31)}), false},
      {"port not open", {1000}, false},
  };
  for (const TCase& c : cases) {
    TByteScript script(c.Stream);
    TTM1Report report{};
    // The third argument is the abandon check; here it is true once the script has run dry.
    const bool ok = ReadTM1Report([&](std::uint32_t t) { return script.Read(t); }, report,
                                  [&] { return script.Dry(); });
    EXPECT_EQ(ok, c.Ok) << c.Name;
    if (ok) {
      EXPECT_EQ(report, KeptBytes()) << c.Name;
    }
  }
}

// The mark after the sync run decides the result: 5Ah gives Report and A5h gives Reset.
TEST(TM1Reports, SyncTellsAReportFromAResetAndStopsAtItsMark) {
  for (const auto& [mark, expected] :
       {std::pair{0x5A, TTM1SyncMark::Report}, std::pair{0xA5, TTM1SyncMark::Reset}}) {
    TByteScript script(Join({Repeat(0xF0, 17), {mark, 0x14}}));
    EXPECT_EQ(WaitTM1Sync([&](std::uint32_t t) { return script.Read(t); }, 5000), expected);
    EXPECT_EQ(script.Left(), 1u) << "the byte after the mark is the caller's";
  }
}

// The reader never runs out of F0h, so only the abandon check can end the read; exactly 5 reads
// show it is checked after each one.
TEST(TM1Reports, AbandoningEndsTheRead) {
  int reads = 0;
  TTM1Report report{};
  const bool ok = ReadTM1Report([&](std::uint32_t) { return ++reads, 0xF0; }, report,
                                [&] { return reads >= 5; });
  EXPECT_FALSE(ok);
  EXPECT_EQ(reads, 5);
}

}  // namespace
