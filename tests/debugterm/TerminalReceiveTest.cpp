/*
 * Checks the receive history, a ring of fixed-size blocks indexed by a running byte offset,
 * together with the pause control and the echo filter. The pause control shows received runs live
 * while running, stores them in the history while paused, and replays them one block per tick once
 * resumed. The echo filter counts bytes expected back from sent text inside a time window. Feed
 * drives TPauseControl::Receive, which both appends to the history and calls the show callback, so
 * history.End() always gives the offset of the next pattern byte.
 */
#include "terminal/EchoFilter.h"
#include "terminal/PauseControl.h"
#include "terminal/ReceiveHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// kRing is the byte capacity once every block is allocated; the run sizes below show 2048-byte
// blocks.
constexpr std::uint64_t kBlock = kHistoryBlockSize;
constexpr std::uint64_t kRing = kBlock * kHistoryMaxBlocks;

// Bytes whose value tells their position, so that misplaced runs show.
std::vector<std::uint8_t> Pattern(std::uint64_t from, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  // 251 is prime and does not divide the 2048-byte block size, so a run copied to the wrong offset
  // differs from PatternText at that offset.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>((from + i) % 251);
  return bytes;
}

std::string PatternText(std::uint64_t from, std::size_t count) {
  const auto bytes = Pattern(from, count);
  return std::string(bytes.begin(), bytes.end());
}

// Appends count pattern bytes in chunks as a port would deliver them.
void Feed(TPauseControl& pause, TReceiveHistory& history, std::uint64_t count,
          std::string* shown, TArrival at = {}) {
  while (count > 0) {
    // Chunks of at most 1500 bytes cross block ends, so Receive must split them; 3100 bytes go in
    // as 1500, 1500 and 100.
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count, 1500));
    ASSERT_TRUE(pause.Receive(Pattern(history.End(), chunk), at, [&](std::string_view run,
                                                                     TArrival) {
      if (shown) *shown += run;
    }));
    count -= chunk;
  }
}

std::string AllHeld(const TReceiveHistory& history) {
  std::string text;
  // RunFrom returns the bytes from at up to the end of at's block or to End, and sets next to
  // where it stopped; the loop starts at 0 even after recycling, and the expected texts show that
  // only held bytes come back.
  for (std::uint64_t at = 0, next = 0; at < history.End(); at = next)
    text += history.RunFrom(at, next);
  return text;
}

TEST(ReceiveHistory, CopiesRunsUpToEachBlocksEnd) {
  TReceiveHistory history;
  std::vector<std::size_t> runs;
  const auto note = [&](std::string_view run) { runs.push_back(run.size()); };
  ASSERT_TRUE(history.Append(Pattern(0, 3000), note));
  ASSERT_TRUE(history.Append(Pattern(3000, 100), note));
  // 3000 bytes split at the 2048 block end into 2048 and 952; the next 100 fit in the second
  // block, since 3100 is below 4096.
  EXPECT_EQ(runs, (std::vector<std::size_t>{2048, 952, 100}));
  EXPECT_EQ(history.End(), 3100u);
  EXPECT_EQ(AllHeld(history), PatternText(0, 3100));

  std::uint64_t next = 0;
  // A run from 10 stops at the block end: 2048 - 10 = 2038 bytes, with next = 2048.
  EXPECT_EQ(history.RunFrom(10, next), PatternText(10, 2038));
  EXPECT_EQ(next, kBlock);
  EXPECT_EQ(history.RunFrom(next, next), PatternText(2048, 1052));
  EXPECT_EQ(next, 3100u);
}

TEST(ReceiveHistory, RecyclesTheOldestBlockAfterOneMiB) {
  TReceiveHistory history;
  TPauseControl pause(history);
  Feed(pause, history, kRing + 3000, nullptr);
  EXPECT_EQ(history.AllocatedBlocks(), kHistoryMaxBlocks);
  // Block 513 holds the newest bytes in the slot of block 1, and block 0's slot took
  // block 512: blocks 2..513 are held.
  EXPECT_EQ(history.Oldest(), 2 * kBlock);
  // The held span is kRing + 3000 - 4096 bytes, starting at offset 4096.
  EXPECT_EQ(AllHeld(history), PatternText(2 * kBlock, kRing + 3000 - 2 * kBlock));

  history.Clear();
  EXPECT_EQ(history.End(), 0u);
  EXPECT_EQ(history.Oldest(), 0u);
  // After Clear, offsets restart at zero while the allocated blocks stay.
  ASSERT_TRUE(history.Append(Pattern(0, 10), nullptr));
  EXPECT_EQ(AllHeld(history), PatternText(0, 10));
  EXPECT_EQ(history.AllocatedBlocks(), kHistoryMaxBlocks);  // kept for reuse
}

class PauseControl : public ::testing::Test {
 protected:
  void Receive(std::uint64_t count, TArrival at = {}) {
    Feed(m_pause, m_history, count, &m_shown, at);
  }
  void Tick() {
    m_pause.Tick([&](std::string_view run, TArrival at) {
      m_shown += run;
      // Each replayed run's size and arrival are recorded, so tests can check how the replay was
      // cut.
      m_replayed.push_back({run.size(), at});
    });
  }

  struct TShownRun {
    std::size_t Size;
    TArrival At;
    bool operator==(const TShownRun&) const = default;
  };

  TReceiveHistory m_history;
  // m_pause takes m_history, so m_history must be declared first, because members are built in
  // declaration order.
  TPauseControl m_pause{m_history};
  std::string m_shown;
  std::vector<TShownRun> m_replayed;
};

TEST_F(PauseControl, PauseStoresAndResumeReplaysOneBlockPerTick) {
  Receive(100);
  EXPECT_EQ(m_shown, PatternText(0, 100));
  EXPECT_TRUE(m_pause.ClearEnabled());

  m_pause.Press();
  EXPECT_EQ(m_pause.State(), TPauseState::Paused);
  EXPECT_EQ(m_pause.Caption(), "Resume");
  EXPECT_FALSE(m_pause.ClearEnabled());
  EXPECT_TRUE(m_pause.TimerWanted());
  Receive(5000);
  EXPECT_EQ(m_shown.size(), 100u);

  m_pause.Press();
  EXPECT_EQ(m_pause.State(), TPauseState::Resuming);
  EXPECT_EQ(m_pause.Caption(), "Resuming");
  EXPECT_FALSE(m_pause.ButtonEnabled());
  Receive(200);  // arrives during the replay: replayed in turn, not shown live
  EXPECT_EQ(m_shown.size(), 100u);

  // The replay starts at 100, the first byte not shown live, and each tick stops at a block end;
  // the total of 100 + 5000 + 200 = 5300 lies in the third block, so the third tick reaches End
  // and the state returns to Running.
  Tick();  // 100..2048
  Tick();  // 2048..4096
  EXPECT_EQ(m_pause.State(), TPauseState::Resuming);
  Tick();  // 4096..5300, the block being written: done
  EXPECT_EQ(m_replayed.size(), 3u);
  EXPECT_EQ(m_shown, PatternText(0, 5300));
  EXPECT_EQ(m_pause.State(), TPauseState::Running);
  EXPECT_EQ(m_pause.Caption(), "&Pause");
  EXPECT_TRUE(m_pause.ButtonEnabled());
  EXPECT_TRUE(m_pause.ClearEnabled());
  EXPECT_FALSE(m_pause.TimerWanted());

  Receive(10);
  EXPECT_EQ(m_shown, PatternText(0, 5310));
}

TEST_F(PauseControl, CaptionBlinksWhilePaused) {
  m_pause.Press();
  std::string captions;
  for (int tick = 0; tick < 26; ++tick) {
    Tick();
    captions += m_pause.Caption().empty() ? '-' : 'R';
  }
  // The counter starts at 10: "Resume" until it runs out, then 3 empty, then 10 "Resume".
  EXPECT_EQ(captions, "RRRRRRRRR---RRRRRRRRRR---R");
}

TEST_F(PauseControl, ResumeAfterMoreThanTheHistoryReplaysOnlyTheRing) {
  Receive(10);
  m_pause.Press();
  // Storing kRing + 5000 bytes while paused recycles the earliest blocks, so the replay starts at
  // Oldest and yields one run per held block.
  Receive(kRing + 5000);
  m_pause.Press();
  m_shown.clear();
  while (m_pause.State() == TPauseState::Resuming) Tick();
  EXPECT_EQ(m_replayed.size(), static_cast<std::size_t>(kHistoryMaxBlocks));
  EXPECT_EQ(m_shown.size(), m_history.End() - m_history.Oldest());
  EXPECT_EQ(m_shown, PatternText(m_history.Oldest(), m_shown.size()));
}

TEST_F(PauseControl, ResumeWithNothingStoredEndsAtTheFirstTick) {
  m_pause.Press();
  // Resuming with nothing stored finds the replay start already at End, so the first tick ends it
  // without calling the callback.
  m_pause.Press();
  Tick();
  EXPECT_EQ(m_pause.State(), TPauseState::Running);
  EXPECT_TRUE(m_replayed.empty());
}

// Replayed bytes carry the time they arrived, so that timestamps show when they came.
TEST_F(PauseControl, ReplayKeepsEachRunsArrival) {
  const TArrival t0{std::chrono::seconds(1000)};
  const auto at = [t0](int ms) { return t0 + std::chrono::milliseconds(ms); };
  Receive(10, at(0));
  m_pause.Press();
  Receive(1000, at(10));
  Receive(1000, at(20));  // crosses into the second block
  Receive(500, at(20));
  Receive(5, at(30));
  // Runs are cut at block ends and wherever the arrival changes: 1038 = 2048 - 1010 and 462 = 2510
  // - 2048, while the two 20 ms receives inside one block merge into a single run.
  m_pause.Press();
  while (m_pause.State() == TPauseState::Resuming) Tick();
  // Blocks end at 2048; 10..1009 came at 10 ms, 1010..2509 at 20 ms, 2510..2514 at 30 ms.
  const std::vector<TShownRun> expected = {
      {1000, at(10)}, {1038, at(20)}, {462, at(20)}, {5, at(30)}};
  EXPECT_EQ(m_replayed, expected);
  EXPECT_EQ(m_shown, PatternText(0, 2515));
}

TEST(EchoFilter, ExpectsEchoesForTwoHundredFortyMilliseconds) {
  using std::chrono::milliseconds;
  const TEchoFilter::TClock::time_point t0{std::chrono::seconds(100)};
  struct TCase {
    int AfterMs;
    int Expected;
  };
  // The window is 240 ms from the last Sent, and the earlier send still counts, which gives 2 + 1
  // = 3 up to 239 ms; at 240 ms the whole count is dropped.
  for (const TCase c : {TCase{0, 3}, TCase{239, 3}, TCase{240, 0}, TCase{1000, 0}}) {
    TEchoFilter echo;
    echo.Sent(2, t0 - milliseconds(500));
    echo.Sent(1, t0);  // the last send restarts the window
    EXPECT_EQ(echo.Expected(t0 + milliseconds(c.AfterMs)), c.Expected) << c.AfterMs << " ms";
    EXPECT_EQ(echo.Count(), c.Expected) << "a late expectation is dropped";
  }

  TEchoFilter echo;
  echo.Sent(3, t0);
  // Discarded subtracts what arrived: 3 - 2 = 1, and discarding 5 more stops at 0 instead of going
  // negative.
  echo.Discarded(2);
  EXPECT_EQ(echo.Expected(t0), 1);
  echo.Discarded(5);
  EXPECT_EQ(echo.Count(), 0);
}

}  // namespace
