// Hex and mixed display, timestamps, and the text of lines as shown (copy, finished lines).
#include "screen/Screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace std::string_literals;
using std::chrono::milliseconds;

namespace {

// 2023-11-14 22:13:20.123 UTC; the tests run with TZ=UTC.
const TArrival kT0 = TArrival(std::chrono::seconds(1700000000)) + milliseconds(123);
// The stamp is the arrival time of kT0 as hours:minutes:seconds.milliseconds plus one trailing
// space. The copy test reads the line's text starting at kTimestampWidth, so the stamp fills
// exactly that many columns before the text.
const std::string kStampT0 = "22:13:20.123 ";

// Makes the expected stamps independent of the machine's zone: setenv overwrites any TZ already
// set, and tzset makes the C time functions re-read it before any test formats a time.
class UtcEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
};
// The initializer runs at static initialization, so the environment is registered before the tests
// start; googletest takes ownership of the object and calls its SetUp before the first test.
const auto* const kUtc = ::testing::AddGlobalTestEnvironment(new UtcEnvironment);

// One Write call; its bytes all share the arrival kT0 + AfterMs.
struct TRun {
  std::string Bytes;
  int AfterMs = 0;  // arrival, ms after kT0
};

// One table-driven case: the screen is laid out at 10 lines by Columns, the TM1, mode and
// timestamp switches are set, the runs are written in order, and ShownLines must equal Shown
// exactly, blanks included.
struct TModeCase {
  const char* Name;
  TDisplayMode Mode;
  bool Timestamps;
  int Columns;  // visible columns; wrap "Pane"
  std::vector<TRun> Runs;
  std::vector<std::string> Shown;  // ShownLines afterwards
  bool TM1 = false;
};

// Layout of a full hex line: an 8-digit offset, two spaces, eight bytes of "xx " with one more
// space, eight more bytes with one more space, then the 16 bytes between bars with unprintable
// ones shown as dots. That gives 10 + 25 + 25 = 60 columns before the first bar.
const std::string kHexFirst =
    "00000000  48 65 6c 6c 6f 2c 20 5a  69 72 6b 6f 0d 0a 48 65  |Hello, Zirko..He|";

// Padding in the expected text keeps the bar at column 60. For example, 3 bytes take "61 62 ff" (8
// chars) plus 42 blanks, which is 50 = 25 + 25. In HexPauseStartsALine, "c" arrives 100 ms after
// "ab", which is not over the pause, so it joins the line. "d" arrives 101 ms after "c" and starts
// offset 3, stamped .123 + .201 = .324. In TextTimestampBeforeALeadingTab, the tab after the
// 13-column stamp goes to stop 16, leaving three blanks.
const TModeCase kModeCases[] = {
    // Hex: the columns of hexdump -C, a partial line updated in place.
    {"HexFullLine", TDisplayMode::Hex, false, 100, {{"Hello, Zirko\r\nHe"}}, {kHexFirst}},
    {"HexPartialSecondLine", TDisplayMode::Hex, false, 100,
     {{"Hello, Zirko\r\nHello, "}, {"Zirko!\x00\x7f"s}},
     {kHexFirst,
      "00000010  6c 6c 6f 2c 20 5a 69 72  6b 6f 21 00 7f           |llo, Zirko!..|"}},
    {"HexGrowsInPlace", TDisplayMode::Hex, false, 100, {{"a"}, {"b"}, {"\xff"}},
     {"00000000  61 62 ff" + std::string(42, ' ') + "|ab.|"}},
    {"HexActsOnNoControlCharacter", TDisplayMode::Hex, false, 100, {{"\x00\x02\x05\x0c\r"s}},
     {"00000000  00 02 05 0c 0d" + std::string(36, ' ') + "|.....|"}},
    {"HexDoesNotWrapInANarrowPane", TDisplayMode::Hex, false, 20, {{std::string(17, 'x')}},
     {"00000000  78 78 78 78 78 78 78 78  78 78 78 78 78 78 78 78  |xxxxxxxxxxxxxxxx|",
      "00000010  78                                                |x|"}},
    // Hex with timestamps: every line stamped; a pause over 100 ms ends a line early.
    {"HexStampsEachLine", TDisplayMode::Hex, true, 100, {{std::string(18, 'y')}},
     {kStampT0 + "00000000  79 79 79 79 79 79 79 79  79 79 79 79 79 79 79 79  " +
          "|yyyyyyyyyyyyyyyy|",
      kStampT0 + "00000010  79 79" + std::string(45, ' ') + "|yy|"}},
    {"HexPauseStartsALine", TDisplayMode::Hex, true, 100,
     {{"ab"}, {"c", 100}, {"d", 201}},
     {kStampT0 + "00000000  61 62 63" + std::string(42, ' ') + "|abc|",
      "22:13:20.324 00000003  64" + std::string(48, ' ') + "|d|"}},
    // Mixed: control characters shown, never acted on; lines end after LF or a lone CR.
    {"MixedCrLf", TDisplayMode::Mixed, false, 100, {{"ab\r\ncd"}}, {"ab␍␊", "cd"}},
    {"MixedLoneCr", TDisplayMode::Mixed, false, 100, {{"ab\r"}, {"cd\r"}}, {"ab␍", "cd␍"}},
    {"MixedCrThenLfInTheNextRun", TDisplayMode::Mixed, false, 100, {{"ab\r"}, {"\ncd"}},
     {"ab␍␊", "cd"}},
    {"MixedNoParameters", TDisplayMode::Mixed, false, 100, {{"\x02\x05X\x00\x7f\tb"s}},
     {"␂␅X␀␡␉b"}},
    {"MixedWrapsAndEndsOnce", TDisplayMode::Mixed, false, 4, {{"abcd\r\nef"}},
     {"abcd", "␍␊", "ef"}},
    {"MixedTimestamps", TDisplayMode::Mixed, true, 100, {{"ab\r\n"}, {"cd\r", 7}},
     {kStampT0 + "ab␍␊", "22:13:20.130 cd␍"}},
    // Text with timestamps: the first character after a CR stamps its line with its run's
    // arrival; empty lines and the lines LF adds stay unstamped.
    {"TextTimestampsAfterCr", TDisplayMode::Text, true, 100, {{"ab\r"}, {"cd", 5000}},
     {kStampT0 + "ab", "22:13:25.123 cd"}},
    {"TextTimestampsSkipEmptyLines", TDisplayMode::Text, true, 100, {{"a\r\rb\r\nc"}},
     {kStampT0 + "a", "", kStampT0 + "b", "", kStampT0 + "c"}},
    {"TextTimestampsNotOnWrappedLines", TDisplayMode::Text, true, 16, {{"abcdef"}},
     {kStampT0 + "abc", "def"}},
    {"TextTimestampsNotAfterPositioning", TDisplayMode::Text, true, 100,
     {{"ab\r\x01X\r\x06Y"}}, {"X" + kStampT0.substr(1) + "ab", "", "Y"}},
    {"TextTimestampBeforeALeadingTab", TDisplayMode::Text, true, 100, {{"a\r\x07\tb"}},
     {kStampT0 + "a", kStampT0 + "   b"}, false},
    {"TextTimestampsOffAsBefore", TDisplayMode::Text, false, 100, {{"ab\rcd"}}, {"ab", "cd"}},
    {"TM1LineFeedStartsAStampedLine", TDisplayMode::Text, true, 100, {{"ab\ncd"}},
     {kStampT0 + "ab", kStampT0 + "cd"}, true},
};

// Lets googletest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const TModeCase& c, std::ostream* out) { *out << c.Name; }

class ScreenModeCase : public ::testing::TestWithParam<TModeCase> {};

TEST_P(ScreenModeCase, ShowsLines) {
  const TModeCase& c = GetParam();
  TScreen screen;
  // The visible columns are set before writing because every case wraps at the pane width; hex
  // lines are exempt from this wrap.
  screen.Layout(10, c.Columns);
  screen.SetTM1Mode(c.TM1);
  screen.SetDisplayMode(c.Mode);
  screen.SetTimestamps(c.Timestamps);
  for (const TRun& run : c.Runs) screen.Write(run.Bytes, kT0 + milliseconds(run.AfterMs));
  EXPECT_EQ(screen.ShownLines(), c.Shown);
}

// The case name becomes the test name, so each Name must be unique and contain only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Screen, ScreenModeCase, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ScreenModes, HexLinesScrollIntoViewWithoutMovingLeft) {
  TScreen screen;
  screen.Layout(3, 30);
  screen.SetDisplayMode(TDisplayMode::Hex);
  screen.Write(std::string(16 * 5 + 1, 'h'));
  EXPECT_EQ(screen.Cursor(), (TCell{5, 0}));
  EXPECT_EQ(screen.TopLine(), 3);
  EXPECT_EQ(screen.Widest(), 78);  // up to the closing bar of a full line
  // After the horizontal scroll, a further hex write must not pull the view back left to follow
  // the cursor.
  screen.SetLeftColumn(20);
  screen.Write("h");
  EXPECT_EQ(screen.LeftColumn(), 20);
}

// A change of mode or of timestamps finishes the line in progress; the hex offset counts
// every byte written since the screen was cleared.
TEST(ScreenModes, ChangesTakeEffectOnANewLine) {
  TScreen screen;
  screen.Layout(10, 100);
  // The trailing control byte leaves a parameter pending; the mode change below must drop it as
  // well as finish "abc".
  screen.Write("abc\x02"s, kT0);
  screen.SetDisplayMode(TDisplayMode::Hex);
  EXPECT_EQ(screen.Pending(), TPendingParameter::None);
  // The offset is 4 because "abc" and the control byte all count toward it.
  screen.Write("d", kT0);
  screen.SetTimestamps(true);
  screen.Write("e", kT0);
  screen.SetDisplayMode(TDisplayMode::Mixed);
  screen.Write("f\r", kT0);
  screen.SetDisplayMode(TDisplayMode::Text);
  screen.Write("g", kT0);
  const std::vector<std::string> expected = {
      "abc",
      "00000004  64" + std::string(48, ' ') + "|d|",
      kStampT0 + "00000005  65" + std::string(48, ' ') + "|e|",
      kStampT0 + "f␍",
      kStampT0 + "g"};
  // Each mode or stamp change starts a new line. Once timestamps are on, every later line carries
  // kStampT0 because all writes use the same arrival.
  EXPECT_EQ(screen.ShownLines(), expected);

  // Clear resets the hex offset as well, so "z" is shown at offset 0.
  screen.Clear();
  screen.SetDisplayMode(TDisplayMode::Hex);
  screen.SetTimestamps(false);
  screen.Write("z");
  EXPECT_EQ(screen.ShownLines(),
            std::vector<std::string>{"00000000  7a" + std::string(48, ' ') + "|z|"});
}

TEST(ScreenModes, SymbolsAndStampsAreCopiedAsShown) {
  TScreen screen;
  screen.Layout(10, 100);
  screen.SetDisplayMode(TDisplayMode::Mixed);
  screen.SetTimestamps(true);
  // In Mixed mode, CR, LF and the byte 0x10 are stored as the raw bytes but drawn as symbol cells.
  screen.Write("ab\r\ncd\x10\xe9", kT0);
  // Column kTimestampWidth + 2 holds the CR, which follows "ab", so it is a symbol. The column
  // before it holds 'b', which is not.
  EXPECT_TRUE(screen.IsSymbol(0, kTimestampWidth + 2));
  EXPECT_FALSE(screen.IsSymbol(0, kTimestampWidth + 1));
  EXPECT_EQ(screen.Line(0).substr(kTimestampWidth, 4), "ab\r\n");
  // Column 9 falls inside the stamp "22:13:20.123 ", so the copied text starts with "123 ".
  // Symbols and stamps are copied as they are shown, not as the raw bytes.
  screen.StartSelection({0, 9});
  screen.ExtendSelection({1, kTimestampWidth + 4});
  EXPECT_EQ(screen.SelectionText(), "123 ab␍␊\r\n" + kStampT0 + "cd␐é");
  // AllText joins lines with CR LF and has no break after the last line.
  EXPECT_EQ(screen.AllText(), kStampT0 + "ab␍␊\r\n" + kStampT0 + "cd␐é");

  // Text display keeps a stored byte below 32 as that byte.
  screen.Clear();
  screen.SetDisplayMode(TDisplayMode::Text);
  // The two CRs leave an empty line, which gets no stamp, as the expected AllText shows.
  screen.Write("\x10x\r\rend", kT0);
  EXPECT_FALSE(screen.IsSymbol(0, kTimestampWidth));
  EXPECT_EQ(screen.AllText(), kStampT0 + "\x10x\r\n\r\n" + kStampT0 + "end");
}

// MaxLines 4 with two visible lines forces recycling while lines are written, and each recycled
// line must still have been passed to the sink exactly once.
TEST(ScreenModes, FinishedLinesGoToTheSinkOnce) {
  TScreenConfig config;
  config.MaxLines = 4;
  TScreen screen(config);
  screen.Layout(2, 40);
  // "before" is finished before any sink is set, so it is never passed on.
  screen.Write("before\r");
  std::vector<std::string> lines;
  screen.SetLineSink([&lines](std::string_view line) { lines.emplace_back(line); });
  // A line is passed on when the cursor first leaves it downwards, not again after a change.
  screen.Write("one\rtwo\x05!\rTWO\rthree\rfour\rfive\rsix\rpartial", kT0);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "TWO", "three", "four", "five", "six"}));

  lines.clear();
  screen.SetDisplayMode(TDisplayMode::Hex);
  // Switching modes finishes the text line in progress, so it reaches the sink immediately.
  EXPECT_EQ(lines, std::vector<std::string>{"partial"});
  // The 20 bytes complete one 16-byte hex line, which is passed; the remaining 4 stay as a partial
  // line.
  screen.Write(std::string(20, 'q'));
  ASSERT_EQ(lines.size(), 2u);
  // Characters 8 and 9 are the two spaces after the offset, followed by the first bytes' hex.
  EXPECT_EQ(lines[1].substr(8, 10), "  71 71 71");

  lines.clear();
  screen.SetLineSink(nullptr);
  // The 12 bytes that complete the partial line finish it while no sink is set; 4 bytes are left
  // over.
  screen.Write(std::string(16, 'q'));
  screen.SetLineSink([&lines](std::string_view line) { lines.emplace_back(line); });
  // 12 of these bytes complete the next line, which is the only one passed.
  screen.Write(std::string(16, 'r'));
  EXPECT_EQ(lines.size(), 1u) << "lines finished without a sink are not passed on later";
}

// DisplayModeFromText accepts "mixed" in lower case; an empty or unknown name falls back to Text.
// DisplayModeText returns the capitalised name.
TEST(ScreenModes, DisplayModeNames) {
  const struct {
    const char* Text;
    TDisplayMode Mode;
  } cases[] = {{"Text", TDisplayMode::Text}, {"Hex", TDisplayMode::Hex},
               {"mixed", TDisplayMode::Mixed}, {"", TDisplayMode::Text},
               {"Hexadecimal", TDisplayMode::Text}};
  for (const auto& c : cases) EXPECT_EQ(DisplayModeFromText(c.Text), c.Mode) << c.Text;
  EXPECT_STREQ(DisplayModeText(TDisplayMode::Mixed), "Mixed");
}

}  // namespace
