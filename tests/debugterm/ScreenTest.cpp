/*
 * Checks the TScreen character grid: printable bytes are stored, control codes move or clear,
 * wrapping happens at the pane or page width, the scroll-back is a ring of MaxLines lines, and
 * layout and config changes clamp positions. Selection and its text are covered too. The table
 * cases build a screen from a config, install a bell counter and TM1 mode before Layout, write
 * each run, then check the cursor, the trimmed lines, the optional top and left, the bells, and
 * that no parameter is left pending. Fixtures and single tests cover recycling, clearing and
 * selection.
 */
#include "screen/Screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Text of a line without its trailing blanks.
std::string Trimmed(const TScreen& screen, int line) {
  std::string text(screen.Line(line));
  // On an all-blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole line
  // is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TScreenConfig PageConfig(int width) {
  TScreenConfig config;
  config.Wrap = TWrapMode::Page;
  config.PageWidth = width;
  return config;
}

// The config is taken by value, so the default argument starts from all controls enabled and only
// the one code is switched off.
TScreenConfig Without(TControlCode code, TScreenConfig config = {}) {
  config.SetEnabled(code, false);
  return config;
}

struct TLineText {
  int Line;
  std::string Text;
};

// One table case. Top and Left are -1 when not checked; Bells is the number of bell handler calls
// expected.
struct TCase {
  const char* Name;
  TScreenConfig Config;
  int Lines;    // visible lines
  int Columns;  // visible columns
  std::vector<std::string> Runs;  // written one Write call each
  TCell Cursor;
  std::vector<TLineText> Text;
  bool TM1 = false;
  int Top = -1;   // expected top line, -1 when not checked
  int Left = -1;  // expected left column, -1 when not checked
  int Bells = 0;
};

const std::string k40(40, 'a');
const std::string k32(32, 'b');

const TCase kCases[] = {
    {"PaneWrapsThe41stCharacter", {}, 10, 40, {k40 + "Z"}, {1, 1}, {{0, k40}, {1, "Z"}}},
    {"PageWrapsThe33rdCharacter", PageConfig(32), 10, 80, {k32 + "Z"}, {1, 1},
     {{0, k32}, {1, "Z"}}},
    {"PaneWrapIncludesLeftColumn", PageConfig(60), 5, 20, {std::string(59, 'c')}, {0, 59},
     {{0, std::string(59, 'c')}}, false, 0, 40},
    {"MoveToColumnThenVisibleLine", {}, 10, 40, {"\x02\x05\x03X"}, {3, 6}, {{3, "     X"}}},
    {"MoveToLineCountsFromTopLine", {}, 10, 40,
     {std::string(30, '\r'), std::string("\x02\x05\x03X")}, {24, 6},
     {{24, "     X"}}, false, 21},
    {"MoveToValuesTakenModulo", PageConfig(32), 7, 40, {"\x02\xC8\xC8X"}, {4, 9},
     {{4, "        X"}}},
    {"MoveToModuloPaneColumns", {}, 10, 30, {"\x02\xC8\xC8X"}, {0, 21},
     {{0, std::string(20, ' ') + "X"}}},
    {"ControlByteTakenAsParameter", {}, 10, 40, {"abc\x02\x01\x0DX"}, {3, 2},
     {{0, "abc"}, {3, " X"}}},
    {"MoveToXAndMoveToY", {}, 10, 40, {"\x0E\x07\x0F\x02X"}, {2, 8}, {{2, "       X"}}},
    {"LineFeedKeepsColumn", {}, 10, 40, {"abcdefg\n"}, {1, 7}, {{0, "abcdefg"}}},
    {"TM1LineFeedAtColumn0DoesNothing", {}, 10, 40, {"\n"}, {0, 0}, {}, true},
    {"TM1LineFeedAtColumn7", {}, 10, 40, {"abcdefg\n"}, {1, 0}, {{0, "abcdefg"}}, true},
    {"CarriageReturnStartsNextLine", {}, 10, 40, {"ab\rc"}, {1, 1}, {{0, "ab"}, {1, "c"}}},
    {"BellRings", {}, 10, 40, {"a\x07" "b"}, {0, 2}, {{0, "ab"}}, false, -1, -1, 1},
    {"BellOffHasNoEffect", Without(TControlCode::Bell), 10, 40, {"a\x07" "b"}, {0, 2},
     {{0, "ab"}}},
    {"LeftFromColumn0GoesToLineAbove", {}, 10, 40, {"ab\r\x03"}, {0, 39}, {{0, "ab"}}},
    {"LeftInPageModeUsesWidth", PageConfig(32), 10, 80, {"ab\r\x03"}, {0, 31}, {}},
    {"LeftStopsAtOrigin", {}, 10, 40, {"\x03\x03"}, {0, 0}, {}},
    {"BackspaceBlanks", {}, 10, 40, {"abc\x08"}, {0, 2}, {{0, "ab"}}},
    {"BackspaceAcrossLineEnd", {}, 10, 40, {k40 + "\x08"}, {0, 39},
     {{0, std::string(39, 'a')}}},
    {"RightWrapsAtWidth", {}, 10, 40, {"\x0E\x27\x04X"}, {1, 1}, {{1, "X"}}},
    {"UpKeepsColumn", {}, 10, 40, {"\r\rab\x05X"}, {1, 3}, {{1, "  X"}, {2, "ab"}}},
    {"UpOnLine0GoesToColumn0", {}, 10, 40, {"abc\x05X"}, {0, 1}, {{0, "Xbc"}}},
    {"DownKeepsColumn", {}, 10, 40, {"ab\x06X"}, {1, 3}, {{0, "ab"}, {1, "  X"}}},
    {"TabToNextStop", {}, 10, 40, {"ab\tX"}, {0, 9}, {{0, "ab      X"}}},
    {"TabWrapsAtWidth", PageConfig(32), 10, 80, {"\x0E\x1A\tX"}, {1, 1}, {{1, "X"}}},
    {"ClearRightFromCursor", {}, 10, 40, {"abcdef\x0E\x02\x0B"}, {0, 2}, {{0, "ab"}}},
    {"ClearDownToLastVisibleLine", {}, 3, 40, {"a\rb\rc\x01\x06\x0C"}, {1, 0},
     {{0, "a"}, {1, ""}, {2, ""}}},
    {"ClearScreenBlanksVisibleLinesOnly", {}, 3, 40, {"a\rb\rc\rd\re", "\x00X"s}, {2, 1},
     {{0, "a"}, {1, "b"}, {2, "X"}, {3, ""}, {4, ""}}, false, 2},
    {"HomeGoesToTopLine", {}, 3, 40, {"a\rb\rc\rd", "\x01X"}, {1, 1},
     {{1, "X"}, {3, "d"}}, false, 1},
    {"FollowsCursorDown", {}, 4, 40, {"1\r2\r3\r4\r5\r6"}, {5, 1}, {{5, "6"}}, false, 2},
    {"FollowsCursorRight", PageConfig(80), 4, 10, {std::string(25, 'x')}, {0, 25}, {},
     false, 0, 16},
    {"FollowsCursorBackLeft", PageConfig(80), 4, 10, {std::string(25, 'x') + "\r"}, {1, 0},
     {}, false, 0, 0},
    {"PrintableBelowSpaceIsStored", {}, 10, 40, {"\x10\x1F"}, {0, 2}, {{0, "\x10\x1F"}}},
};

void PrintTo(const TCase& c, std::ostream* out) { *out << c.Name; }

class ScreenCase : public ::testing::TestWithParam<TCase> {};

TEST_P(ScreenCase, WritesAndMovesCursor) {
  const TCase& c = GetParam();
  TScreen screen(c.Config);
  int bells = 0;
  // The handler is installed before anything is written, so a bell in the first run is counted.
  screen.SetBellHandler([&bells] { ++bells; });
  screen.SetTM1Mode(c.TM1);
  screen.Layout(c.Lines, c.Columns);
  for (const std::string& run : c.Runs) screen.Write(run);

  EXPECT_EQ(screen.Cursor(), c.Cursor)
      << "cursor at line " << screen.Cursor().Line << " column " << screen.Cursor().Column;
  for (const TLineText& expected : c.Text) {
    ASSERT_LT(expected.Line, screen.LineCount());
    EXPECT_EQ(Trimmed(screen, expected.Line), expected.Text) << "line " << expected.Line;
  }
  if (c.Top >= 0) {
    EXPECT_EQ(screen.TopLine(), c.Top);
  }
  if (c.Left >= 0) {
    EXPECT_EQ(screen.LeftColumn(), c.Left);
  }
  EXPECT_EQ(bells, c.Bells);
  // Every case ends on a complete sequence, so a leftover parameter would show that a byte was
  // consumed wrongly.
  EXPECT_EQ(screen.Pending(), TPendingParameter::None);
}

INSTANTIATE_TEST_SUITE_P(Screen, ScreenCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Screen, ControlCharacterSwitchedOffIsDropped) {
  // Each byte value equal to a control code's index is written with only that code switched off;
  // it must then be neither stored nor acted on, so "d" follows "abc" directly.
  for (int code = 0; code < kControlCodeCount; ++code) {
    TScreen screen(Without(static_cast<TControlCode>(code)));
    int bells = 0;
    screen.SetBellHandler([&bells] { ++bells; });
    screen.Layout(10, 40);
    screen.Write("abc"s + static_cast<char>(code) + "d");
    EXPECT_EQ(Trimmed(screen, 0), "abcd") << "code " << code;
    EXPECT_EQ(screen.Cursor(), (TCell{0, 4})) << "code " << code;
    EXPECT_EQ(screen.Pending(), TPendingParameter::None) << "code " << code;
    EXPECT_EQ(bells, 0) << "code " << code;
  }
}

TEST(Screen, PendingParameterStates) {
  TScreen screen;
  screen.Layout(10, 40);
  screen.Write("\x02");
  EXPECT_EQ(screen.Pending(), TPendingParameter::ColumnThenLine);
  screen.Write("\x05");
  EXPECT_EQ(screen.Pending(), TPendingParameter::Line);
  screen.Write("\x03\x0E");
  EXPECT_EQ(screen.Pending(), TPendingParameter::Column);
  screen.Write("\x0F\x0F");
  EXPECT_EQ(screen.Pending(), TPendingParameter::Line);
  EXPECT_EQ(screen.Cursor(), (TCell{3, 15}));
}

// Lines "L0", "L1", ... one per line, no line break after the last.
std::string NumberedLines(int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i) {
    if (i > first) text += '\r';
    text += "L" + std::to_string(i);
  }
  return text;
}

TEST(Screen, ScrollBackRecyclesOldestLine) {
  TScreenConfig config;
  config.MaxLines = 5;
  TScreen screen(config);
  screen.Layout(3, 40);
  screen.Write(NumberedLines(0, 5));
  ASSERT_EQ(screen.LineCount(), 5);
  EXPECT_EQ(Trimmed(screen, 0), "L0");

  // The sixth line needs a slot, so the oldest line, L0, is recycled and every index moves up by
  // one.
  screen.Write("\rL5");
  EXPECT_EQ(screen.LineCount(), 5);
  EXPECT_EQ(Trimmed(screen, 0), "L1");
  EXPECT_EQ(Trimmed(screen, 4), "L5");
  EXPECT_EQ(screen.Cursor(), (TCell{4, 2}));

  // Many times around the ring in one run keeps the order.
  screen.Write("\r" + NumberedLines(6, 17));
  for (int line = 0; line < 5; ++line)
    EXPECT_EQ(Trimmed(screen, line), "L" + std::to_string(18 + line)) << "line " << line;
  EXPECT_EQ(screen.TopLine(), 2);
  EXPECT_EQ(screen.MaxTopLine(), 2);
}

TEST(Screen, ScrollBackCapacityChanges) {
  TScreenConfig config;
  config.MaxLines = 8;
  TScreen screen(config);
  screen.Layout(3, 40);
  screen.Write(NumberedLines(0, 12));  // ring wrapped: holds L4..L11

  config.MaxLines = 4;
  // Shrinking keeps the newest lines, and the cursor moves with its line from index 7 to index 3,
  // after the three characters of "L11".
  screen.SetConfig(config);
  ASSERT_EQ(screen.LineCount(), 4);
  EXPECT_EQ(Trimmed(screen, 0), "L8");
  EXPECT_EQ(Trimmed(screen, 3), "L11");
  EXPECT_EQ(screen.Cursor(), (TCell{3, 3}));
  EXPECT_LE(screen.TopLine(), screen.MaxTopLine());

  // A pane taller than the scroll-back still gets a full screen of lines.
  screen.Layout(6, 40);
  EXPECT_EQ(screen.LineCount(), 6);
  EXPECT_EQ(Trimmed(screen, 0), "L8");
  screen.Write("\rA\rB\rC");
  EXPECT_EQ(screen.LineCount(), 6);
  EXPECT_EQ(Trimmed(screen, 0), "L9");
  EXPECT_EQ(Trimmed(screen, 3), "A");
  EXPECT_EQ(Trimmed(screen, 5), "C");
}

TEST(Screen, LayoutClampsScrollPositions) {
  TScreen screen(PageConfig(80));
  screen.Layout(4, 10);
  screen.Write(std::string(50, 'x') + "\r\r\r\r\r\r\r\r");
  screen.SetLeftColumn(40);
  EXPECT_EQ(screen.LeftColumn(), 40);
  EXPECT_EQ(screen.TopLine(), 5);

  // Nine lines fit in 20, so the top becomes 0. The text is 50 columns wide, so the left column is
  // limited to 50 - 45 = 5.
  screen.Layout(20, 45);
  EXPECT_EQ(screen.TopLine(), 0);
  EXPECT_EQ(screen.LeftColumn(), 5);
  EXPECT_EQ(screen.LineCount(), 20);
  // SetTopLine clamps to the range 0 to MaxTopLine, which is 0 here.
  screen.SetTopLine(-3);
  EXPECT_EQ(screen.TopLine(), 0);
  screen.SetTopLine(1000);
  EXPECT_EQ(screen.TopLine(), 0);
}

TEST(Screen, ClearLeavesOneBlankScreenful) {
  TScreen screen;
  screen.Layout(5, 40);
  // The trailing codes leave a column parameter pending, so Clear must reset that state as well as
  // the lines, cursor, top, widest and selection.
  screen.Write(NumberedLines(0, 20) + "\x02\x03");
  screen.StartSelection({0, 0});
  screen.ExtendSelection({2, 2});
  screen.Clear();
  EXPECT_EQ(screen.LineCount(), 5);
  for (int line = 0; line < 5; ++line) EXPECT_EQ(Trimmed(screen, line), "");
  EXPECT_EQ(screen.Cursor(), TCell{});
  EXPECT_EQ(screen.TopLine(), 0);
  EXPECT_EQ(screen.Widest(), 0);
  EXPECT_FALSE(screen.HasSelection());
  screen.Write("A");  // the pending column was dropped too
  EXPECT_EQ(Trimmed(screen, 0), "A");
}

TEST(Screen, UnusableSettingsAreBroughtIntoRange) {
  // Every value here is out of range, and writing starts before any Layout, so the screen must
  // cope with zero visible lines and columns.
  TScreenConfig config = PageConfig(0);
  config.TabWidth = 0;
  config.MaxLines = -4;
  TScreen screen(config);
  screen.Write("ab\t\x02\xFF\xFF" + std::string(300, 'x'));  // before any layout
  screen.Layout(0, 0);
  screen.Write("\x03\x08\x0E\x09\x0F\x09\r\n\x0C\x00"s);
  // The page width and tab width are raised to 1. One line remains even after a zero-line layout
  // and the clear codes.
  EXPECT_EQ(screen.LineCount(), 1);
  EXPECT_EQ(screen.Config().PageWidth, 1);
  EXPECT_EQ(screen.Config().TabWidth, 1);

  config = PageConfig(1000);
  screen.SetConfig(config);
  screen.Write(std::string(200, 'y'));
  EXPECT_EQ(Trimmed(screen, 0), std::string(kScreenLineWidth, 'y'));
}

// Matching is case-sensitive: only "Pane" gives Pane, and any other text, including empty text,
// gives Page.
TEST(Screen, WrapModeFromSettingText) {
  EXPECT_EQ(WrapModeFromText("Pane"), TWrapMode::Pane);
  EXPECT_EQ(WrapModeFromText("Page"), TWrapMode::Page);
  EXPECT_EQ(WrapModeFromText("pane"), TWrapMode::Page);
  EXPECT_EQ(WrapModeFromText(""), TWrapMode::Page);
}

class ScreenSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    m_screen.Layout(10, 40);
    m_screen.Write("hello world   \rsecond line\rthird  \rfourth");
  }
  TScreen m_screen;
};

TEST_F(ScreenSelection, ThreeLinesGiveTwoSeparatorsWithoutTrailingBlanks) {
  m_screen.StartSelection({0, 6});
  // Column 40 is past the text; the result has separators between lines and no trailing break.
  m_screen.ExtendSelection({2, 40});
  EXPECT_EQ(m_screen.SelectionText(), "world\r\nsecond line\r\nthird");
}

TEST_F(ScreenSelection, PartOfOneLineEndsWithLineBreak) {
  m_screen.StartSelection({1, 7});
  m_screen.ExtendSelection({1, 9});
  // A selection within one line still ends with CR LF.
  EXPECT_EQ(m_screen.SelectionText(), "li\r\n");
}

TEST_F(ScreenSelection, EndBeforeAnchorSwaps) {
  m_screen.StartSelection({3, 3});
  m_screen.ExtendSelection({1, 7});
  EXPECT_EQ(m_screen.SelectionStart(), (TCell{1, 7}));
  EXPECT_EQ(m_screen.SelectionEnd(), (TCell{3, 3}));
  EXPECT_EQ(m_screen.SelectionText(), "line\r\nthird\r\nfou");
  // A middle or first line is selected to kScreenLineWidth. A line outside the selection gives {0,
  // 0}.
  EXPECT_EQ(m_screen.SelectedColumns(1), (std::pair{7, kScreenLineWidth}));
  EXPECT_EQ(m_screen.SelectedColumns(2), (std::pair{0, kScreenLineWidth}));
  EXPECT_EQ(m_screen.SelectedColumns(3), (std::pair{0, 3}));
  EXPECT_EQ(m_screen.SelectedColumns(0), (std::pair{0, 0}));
}

TEST_F(ScreenSelection, TakeClearsAndNoSelectionGivesNothing) {
  m_screen.StartSelection({0, 0});
  m_screen.ExtendSelection({0, 5});
  // TakeSelection returns the text and clears the selection; the anchor stays where it was.
  EXPECT_EQ(m_screen.TakeSelection(), "hello\r\n");
  EXPECT_FALSE(m_screen.HasSelection());
  EXPECT_EQ(m_screen.SelectionStart(), (TCell{0, 0}));
  EXPECT_EQ(m_screen.TakeSelection(), "");
}

TEST_F(ScreenSelection, CellsAreClampedToTheScreen) {
  m_screen.StartSelection({-4, -4});
  m_screen.ExtendSelection({500, 500});
  EXPECT_EQ(m_screen.SelectionStart(), (TCell{0, 0}));
  // The end column may equal kScreenLineWidth, one past the last cell, so a selection can reach
  // the end of a line.
  EXPECT_EQ(m_screen.SelectionEnd(), (TCell{m_screen.LineCount() - 1, kScreenLineWidth}));
}

TEST(Screen, SelectionMovesWithRecycledLines) {
  TScreenConfig config;
  config.MaxLines = 4;
  TScreen screen(config);
  screen.Layout(2, 40);
  screen.Write(NumberedLines(0, 4));
  screen.StartSelection({2, 0});
  screen.ExtendSelection({3, 2});
  // Recycling L0 shifts the selected lines up to 1 and 2, yet they still cover L2 and L3.
  screen.Write("\rL4");
  EXPECT_EQ(screen.SelectionText(), "L2\r\nL3");
}

}  // namespace
