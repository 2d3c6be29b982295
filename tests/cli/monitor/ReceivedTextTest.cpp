// What zirko-monitor writes for received bytes: hex lines, the screen's lines into a pipe,
// the live window on a terminal, and timestamps.

#include <gtest/gtest.h>

#include <string>

#include "monitor/ReceivedText.h"

namespace {

using namespace std::literals;

const TWallClock::time_point kAt = TWallClock::from_time_t(0);

TEST(HexOutput, SixteenBytesToALineAndAPauseShowsThePartLine) {
  THexOutput hex(false);
  EXPECT_EQ(hex.Receive("Hello\r\nHello\r\nHe", kAt),
            "00000000  48 65 6c 6c 6f 0d 0a 48  65 6c 6c 6f 0d 0a 48 65  |Hello..Hello..He|\n");
  EXPECT_EQ(hex.Receive("y", kAt), "");
  EXPECT_EQ(hex.Idle(), "00000010  79                                                |y|\n");
  EXPECT_EQ(hex.Idle(), "");
  EXPECT_EQ(hex.Receive("\x7f\x80 ", kAt).size(), 0u);
  EXPECT_EQ(hex.Finish(), "00000011  7f 80 20                                          |.. |\n");
}

TEST(HexOutput, TimestampIsTheArrivalOfTheLinesFirstByte) {
  THexOutput hex(true);
  const TWallClock::time_point first = kAt + std::chrono::milliseconds(1234);
  EXPECT_EQ(hex.Receive("ab", first), "");
  const std::string line = hex.Receive(std::string(14, 'c'), first + std::chrono::seconds(5));
  EXPECT_EQ(line.rfind(TimestampText(first) + "00000000  61 62 63", 0), 0u) << line;
  EXPECT_EQ(TimestampText(first).size(), 13u);
  EXPECT_EQ(TimestampText(first).substr(5), ":01.234 ");
}

// Into a pipe the window is one line: a line is written once the cursor leaves it, with
// the screen's control characters applied to it first.
TEST(ScreenOutput, LinesIntoAPipe) {
  const struct {
    std::string_view Bytes;
    const char* Written;  // after Receive
    const char* Finished;
  } cases[] = {
      {"Hello\r"sv, "Hello\n", ""},
      {"Hello\r\n"sv, "Hello\n\n", ""},  // CR is a new line, LF one more
      {"abc"sv, "", "abc\n"},
      {"abc\bX\r"sv, "abX\n", ""},
      {"abc\0xy\r"sv, "xy\n", ""},       // clear screen: the window's line
      {"ab\tc\r"sv, "ab      c\n", ""},
      {"12345\x01" "9\r"sv, "92345\n", ""},  // home
      {"abcdef\x0e\x02Z\r"sv, "abZdef\n", ""},  // to column 2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Bytes));
    TScreenOutput screen(1, kScreenLineWidth, false, false);
    EXPECT_EQ(screen.Begin(), "");
    EXPECT_EQ(screen.Receive(c.Bytes, kAt), c.Written);
    EXPECT_EQ(screen.Finish(), c.Finished);
  }
}

// More lines than the screen keeps: every one is written once, in order.
TEST(ScreenOutput, EveryLineOnceHoweverManyCome) {
  TScreenOutput screen(1, kScreenLineWidth, false, false);
  std::string written;
  const int lines = kMaxScrollBackLines + 500;
  for (int i = 0; i < lines; ++i) written += screen.Receive(std::to_string(i) + "\r", kAt);
  written += screen.Finish();
  std::string expected;
  for (int i = 0; i < lines; ++i) expected += std::to_string(i) + "\n";
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
}

TEST(ScreenOutput, TimestampsBeforeLinesWithSomethingOnThem) {
  TScreenOutput screen(1, kScreenLineWidth, false, true);
  const TWallClock::time_point later = kAt + std::chrono::seconds(2);
  EXPECT_EQ(screen.Receive("up", kAt), "");
  EXPECT_EQ(screen.Receive("\r\n", later), TimestampText(kAt) + "up\n\n");
}

// On a terminal: rows are kept below the text, redrawn where they change, and a line that
// scrolls out of the window is written above it.
TEST(ScreenOutput, LiveWindowOnATerminal) {
  TScreenOutput screen(3, 40, true, false);
  EXPECT_EQ(screen.Begin(), "\r\r\n\r\n\033[2A");
  // Row 0 drawn, the cursor left after the text.
  EXPECT_EQ(screen.Receive("Hi", kAt), "\rHi\033[K\r\033[2C");
  // Nothing changed on the screen: only the cursor moves.
  EXPECT_EQ(screen.Receive("\x03", kAt), "\r\033[1C");
  // Four lines in a window of three: the first goes above the window, which is drawn again.
  const std::string scrolled = screen.Receive("\ra\rb\rc", kAt);
  EXPECT_EQ(scrolled.rfind("\r\033[JHi\r\n", 0), 0u) << scrolled;
  EXPECT_NE(scrolled.find("a\r\nb\r\nc"), std::string::npos) << scrolled;
  EXPECT_EQ(screen.Finish(), "\033[2A\r\033[Ja\r\nb\r\nc\r\n");
}

}  // namespace
