#include "highlight/CaseChanges.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

TEST(FormCaseTest, FormsEachCase) {
  const struct {
    const char* word;
    THighlightAttributes::TCase wordCase;
    const char* formed;
  } cases[] = {
      {"goto", THighlightAttributes::kUpper, "GOTO"},
      {"GoTo", THighlightAttributes::kLower, "goto"},
      {"wORD", THighlightAttributes::kCapitalize, "Word"},
      {"$zIRKO", THighlightAttributes::kCapitalize, "$Zirko"},
      {"#endif", THighlightAttributes::kUpper, "#ENDIF"},
      {"in12", THighlightAttributes::kUpper, "IN12"},
      {"gOtO", THighlightAttributes::kNoChange, "gOtO"},
      {"\xE9t\xE9", THighlightAttributes::kUpper, "\xE9T\xE9"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormCase(c.word, c.wordCase), c.formed) << c.word;
}

TEST(CaseQueueTest, ChangeStillFitsOnlyTheSameWordOnWordBoundaries) {
  const int document = 0;
  const TCaseChange change{&document, 3, 2, "GOTO"};
  const struct {
    const char* line;
    bool fits;
  } cases[] = {
      {"  goto 5", true},
      {"  goto", true},
      {"  Goto\tx", true},
      {"  GOTO 5", false},   // already in its case
      {"   goto 5", false},  // moved
      {"  gosub 5", false},  // other letters
      {"  gotox", false},    // glued to a longer word
      {" xgoto", false},
      {" _goto", false},
      {"  got", false},      // line too short
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeStillFits(change, c.line), c.fits) << c.line;
}

TEST(CaseQueueTest, TakesOneDocumentsChangesInOrderAndDropsTheRest) {
  const int first = 0;
  const int second = 0;
  TCaseQueue queue;
  queue.Add({&first, 1, 0, "GOTO"});
  queue.Add({&second, 1, 0, "HIGH"});
  queue.Add({&first, 0, 4, "END"});
  queue.Add({&first, 1, 0, "GOTO"});
  const std::vector<TCaseChange> taken = queue.TakeFor(&first);
  EXPECT_EQ(taken, (std::vector<TCaseChange>{{&first, 1, 0, "GOTO"}, {&first, 0, 4, "END"}}));
  EXPECT_TRUE(queue.Empty());
  EXPECT_TRUE(queue.TakeFor(&second).empty());
}

TEST(RestoredLinesTest, FollowsInsertedAndRemovedLinesUntilEditedAgain) {
  struct TStep {
    int line;
    int linesAdded;
    bool byUndo;
    std::initializer_list<int> restored;  // afterwards, among lines 0..9
  };
  const TStep steps[] = {
      {3, 0, true, {3}},         // undo restores line 3
      {1, 2, false, {5}},        // two lines typed above it
      {5, 1, true, {5, 6}},      // an undone deletion brings back a line break
      {2, -2, false, {3, 4}},    // lines 3 and 4 removed by the user: 5, 6 move up
      {3, 0, false, {4}},        // the user edits line 3 again
      {0, -3, false, {1}},       // three line breaks removed from line 0 on: 4 moves to 1
  };
  TRestoredLines lines;
  int number = 0;
  for (const TStep& step : steps) {
    lines.TextChanged(step.line, step.linesAdded, step.byUndo);
    std::vector<int> restored;
    for (int line = 0; line < 10; ++line)
      if (lines.Contains(line)) restored.push_back(line);
    EXPECT_EQ(restored, std::vector<int>(step.restored)) << "step " << number;
    ++number;
  }
}

}  // namespace
