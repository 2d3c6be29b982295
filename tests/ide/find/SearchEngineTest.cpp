/*
 * Runs the search functions against one real QsciScintilla per test. Find locates a match from an
 * origin and in a direction, ReplaceAll and ReplaceSelection edit the text, and the scope
 * functions keep a block that searches are confined to. The fixture's View resets that single view
 * before every case, so no row sees text, selection, undo history or block left by an earlier row.
 * Positions are byte offsets, and each TMatch holds a start and an end.
 */
#include "find/SearchEngine.h"

#include "highlight/ScintillaText.h"

#include "TestApplication.h"

#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <memory>
#include <optional>

namespace {

using S = QsciScintillaBase;

struct TSelection {
  int Anchor = 0;
  int Caret = 0;
};

// An aggregate with every flag off, so each row sets only the flags it needs by designated
// initializer; the conversion hands them to TSearchOptions in this order.
struct TOptionsOf {
  bool WholeWords = false, MatchCase = false, Wildcards = false, FromCursor = false,
       SelectionOnly = false, Backward = false;
  operator TSearchOptions() const {
    return {WholeWords, MatchCase, Wildcards, FromCursor, SelectionOnly, Backward};
  }
};

class SearchEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application from test::App is set up before the widget is created.
    test::App();
    m_owned = std::make_unique<QsciScintilla>();
  }

  QsciScintilla& View(const char* text, TSelection selection = {},
                      std::optional<TMatch> scope = std::nullopt) {
    QsciScintilla& view = *m_owned;
    view.setText(text);
    // Clearing the modified flag and the undo history makes isModified, and the single undo in the
    // replace test, reflect only the current case's edit.
    view.setModified(false);
    scintilla::Send(view, S::SCI_EMPTYUNDOBUFFER);
    // The block is kept on the view itself, so it is cleared before an optional new one is set.
    search::ClearScope(view);
    if (scope) search::SetScope(view, scope->Start, scope->End);
    // The order is anchor then caret, so a selection such as {13, 9} leaves the caret at 9, where
    // a backward search from the cursor starts.
    scintilla::Send(view, S::SCI_SETSEL, selection.Anchor, selection.Caret);
    return view;
  }

  std::unique_ptr<QsciScintilla> m_owned;
};

TEST_F(SearchEngineTest, FindsByOriginDirectionAndMatchRules) {
  // Without FromCursor the caret is ignored: a forward search starts at the top and a backward one
  // at the bottom. In the block rows the block 5..10 holds the second line and its line break, so
  // a match there is 5..9, and a caret outside the block starts the search at the block's start.
  // The "^" rows show an empty match at the caret being stepped over to the next line start, at 2.
  const struct {
    const char* what;
    const char* text;
    const char* pattern;
    TOptionsOf options;
    TSelection selection;
    std::optional<TMatch> scope;
    std::optional<TMatch> match;
  } cases[] = {
      {"from the top", "a goto b goto", "goto", {}, {13, 13}, {}, TMatch{2, 6}},
      {"from the cursor", "a goto b goto", "goto", {.FromCursor = true}, {2, 6}, {},
       TMatch{9, 13}},
      {"no more", "a goto b goto", "goto", {.FromCursor = true}, {9, 13}, {}, std::nullopt},
      {"from the bottom", "a goto b goto", "goto", {.Backward = true}, {0, 0}, {}, TMatch{9, 13}},
      {"backward from the cursor", "a goto b goto", "goto",
       {.FromCursor = true, .Backward = true}, {13, 9}, {}, TMatch{2, 6}},
      {"part of a word", "gotox goto", "goto", {}, {}, {}, TMatch{0, 4}},
      {"whole words", "gotox goto", "goto", {.WholeWords = true}, {}, {}, TMatch{6, 10}},
      {"any case", "GOTO goto", "goto", {}, {}, {}, TMatch{0, 4}},
      {"case", "GOTO goto", "goto", {.MatchCase = true}, {}, {}, TMatch{5, 9}},
      {"wildcards", "x12 y345", "[0-9]+", {.Wildcards = true}, {}, {}, TMatch{1, 3}},
      {"wildcards backward", "x12 y345", "[0-9]+", {.Wildcards = true, .Backward = true}, {},
       {}, TMatch{5, 8}},
      {"plain text is not an expression", "x12 y345", "[0-9]+", {}, {}, {}, std::nullopt},
      {"invalid expression", "a([b", "([", {.Wildcards = true}, {}, {}, std::nullopt},
      {"the block's first", "goto\ngoto\ngoto\n", "goto", {.SelectionOnly = true}, {5, 10},
       TMatch{5, 10}, TMatch{5, 9}},
      {"the block selected", "goto\ngoto\ngoto\n", "goto",
       {.FromCursor = true, .SelectionOnly = true}, {5, 10}, TMatch{5, 10}, TMatch{5, 9}},
      {"nothing past the block", "goto\ngoto\ngoto\n", "goto",
       {.FromCursor = true, .SelectionOnly = true}, {5, 9}, TMatch{5, 10}, std::nullopt},
      {"cursor outside the block", "goto\ngoto\ngoto\n", "goto",
       {.FromCursor = true, .SelectionOnly = true}, {0, 0}, TMatch{5, 10}, TMatch{5, 9}},
      {"backward in the block", "goto\ngoto goto\ngoto\n", "goto",
       {.SelectionOnly = true, .Backward = true}, {}, TMatch{5, 15}, TMatch{10, 14}},
      {"the selection becomes the block", "goto\ngoto\ngoto\n", "goto",
       {.SelectionOnly = true}, {5, 10}, std::nullopt, TMatch{5, 9}},
      {"an empty match at the cursor is passed", "a\nb", "^",
       {.Wildcards = true, .FromCursor = true}, {0, 0}, {}, TMatch{2, 2}},
      {"an empty match from the top", "a\nb", "^", {.Wildcards = true}, {}, {}, TMatch{0, 0}},
  };
  for (const auto& c : cases) {
    QsciScintilla& view = View(c.text, c.selection, c.scope);
    EXPECT_EQ(search::Find(view, c.pattern, c.options), c.match) << c.what;
  }
}

TEST_F(SearchEngineTest, ReplaceAllOnceEveryOccurrenceAsOneUndoStep) {
  // In "the replacement holds the match" each of the three a's is replaced once, giving 3 and not
  // an endless run, because inserted text is not searched again. In "empty matches" there are
  // empty matches before "a" and at the end, but none counted right after the "x" match, so "axb"
  // becomes "yayby" with 3 replacements.
  const struct {
    const char* what;
    const char* text;
    const char* pattern;
    const char* replacement;
    TOptionsOf options;
    std::optional<TMatch> scope;
    int count;
    const char* result;
  } cases[] = {
      {"plain", "a goto b Goto", "goto", "GOSUB", {}, {}, 2, "a GOSUB b GOSUB"},
      {"none", "a b", "x", "y", {}, {}, 0, "a b"},
      {"whole words", "goto gotox", "goto", "GOSUB", {.WholeWords = true}, {}, 1,
       "GOSUB gotox"},
      {"growth", "aXa", "a", "aa", {}, {}, 2, "aaXaa"},
      {"the replacement holds the match", "aaa", "a", "aa", {}, {}, 3, "aaaaaa"},
      {"empty matches", "axb", "x*", "y", {.Wildcards = true}, {}, 3, "yayby"},
      {"line starts", "a\nb\nc", "^", "#", {.Wildcards = true}, {}, 3, "#a\n#b\n#c"},
      {"groups", "x12 y345", "([a-z])([0-9]+)", "\\2\\1", {.Wildcards = true}, {}, 2,
       "12x 345y"},
      {"invalid expression", "a([b", "([", "x", {.Wildcards = true}, {}, 0, "a([b"},
      {"in the block only", "a a\na a\na a", "a", "aa", {.SelectionOnly = true},
       TMatch{4, 7}, 2, "a a\naa aa\na a"},
  };
  for (const auto& c : cases) {
    QsciScintilla& view = View(c.text, {}, c.scope);
    EXPECT_EQ(search::ReplaceAll(view, c.pattern, c.replacement, c.options), c.count)
        << c.what;
    EXPECT_EQ(view.text(), c.result) << c.what;
    EXPECT_EQ(view.isModified(), c.count > 0) << c.what;
    // In the block row two a's each grow by one character, so the block 4..7 widens to 4..9.
    if (c.scope) {
      EXPECT_EQ(search::Scope(view), (TMatch{4, 9})) << c.what;
    }
    // A single undo restores the whole original text, so all the replacements of one call form one
    // undo step.
    view.undo();
    EXPECT_EQ(view.text(), c.text) << c.what;
  }
}

TEST_F(SearchEngineTest, ReplacesOnlyASelectedMatch) {
  QsciScintilla& view = View("a goto b goto", {2, 6});
  EXPECT_TRUE(search::SelectionIsMatch(view, "goto", {}));
  EXPECT_FALSE(search::SelectionIsMatch(view, "got", {}));
  EXPECT_TRUE(search::ReplaceSelection(view, "goto", "GOSUB", {}));
  EXPECT_EQ(view.text(), "a GOSUB b goto");
  // The caret lands after the inserted "GOSUB": 2 + 5 = 7.
  EXPECT_EQ(scintilla::Caret(view), 7);
  EXPECT_FALSE(search::ReplaceSelection(view, "goto", "GOSUB", {}));  // nothing selected
  EXPECT_EQ(view.text(), "a GOSUB b goto");

  // View reuses the same widget, so the reference taken above still points at the reset view.
  View("a goto b goto", {2, 6});
  view.setReadOnly(true);
  EXPECT_FALSE(search::ReplaceSelection(view, "goto", "GOSUB", {}));
  EXPECT_EQ(search::ReplaceAll(view, "goto", "GOSUB", {}), 0);
  EXPECT_EQ(view.text(), "a goto b goto");
  EXPECT_FALSE(view.isModified());
  view.setReadOnly(false);
}

TEST_F(SearchEngineTest, TheBlockFollowsEdits) {
  QsciScintilla& view = View("x goto\ngoto\n", {}, TMatch{7, 11});
  view.SendScintilla(S::SCI_INSERTTEXT, 0UL, "inserted ");
  // Inserting the 9 characters "inserted " before the block shifts both of its ends, so 7..11
  // becomes 16..20.
  EXPECT_EQ(search::Scope(view), (TMatch{16, 20}));
  search::ClearScope(view);
  EXPECT_EQ(search::Scope(view), std::nullopt);
}

}  // namespace
