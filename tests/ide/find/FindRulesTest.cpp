/*
 * Checks the find dialog's rules without any editor: how TFindHistory orders, limits and stores
 * its entries through TSettings, which buttons FindButtonStates enables for each mix of inputs,
 * the exact message and caption texts, and how PlanPlacement keeps a found match clear of the
 * dialog window. Each table-driven test streams its row into the failure message so that a failing
 * row can be told apart.
 */
#include "find/FindHistory.h"
#include "find/FindRules.h"
#include "find/MatchPlacement.h"

#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TEST(FindHistoryTest, MostRecentFirstWithoutDuplicatesUpToTen) {
  TFindHistory history(TSetting::Find01);
  // Eleven uses go into a ten-entry history, so text1 is pushed off the end, leaving text11 first
  // and text2 last.
  for (int i = 1; i <= 11; ++i) history.Use("text" + QString::number(i));
  EXPECT_EQ(history.Items().size(), 10);
  EXPECT_EQ(history.Items().first(), "text11");
  EXPECT_EQ(history.Items().last(), "text2");  // the oldest dropped out
  // Using an entry that is already present moves it to the front instead of adding a copy, and the
  // empty text is ignored, so the size stays at ten.
  history.Use("text5");
  history.Use("");
  EXPECT_EQ(history.Items().size(), 10);
  EXPECT_EQ(history.Items().first(), "text5");
  EXPECT_EQ(history.Items().count("text5"), 1);
  history.Use("Text5");  // another case is another text
  EXPECT_EQ(history.Items().mid(0, 2), (QStringList{"Text5", "text5"}));
}

TEST(FindHistoryTest, PersistsInItsTenSettings) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TSettings settings(dir.filePath("Zirko.ini"));
  settings.SetText(TSetting::Replace01, "old");
  // Replace02 stays empty, so loading stops after Replace01 and never reads the entry behind the
  // gap.
  settings.SetText(TSetting::Replace03, "after a gap");
  TFindHistory replaces(TSetting::Replace01);
  replaces.Load(settings);
  EXPECT_EQ(replaces.Items(), QStringList{"old"});

  TFindHistory finds(TSetting::Find01);
  finds.Use("goto");
  finds.Use("high");
  // Saving first clears the changed flag, so the check after Store shows that Store itself marks
  // the settings changed.
  ASSERT_TRUE(settings.Save());
  ASSERT_FALSE(settings.Changed());
  finds.Store(settings);
  EXPECT_TRUE(settings.Changed());
  EXPECT_EQ(settings.Text(TSetting::Find01), "high");
  EXPECT_EQ(settings.Text(TSetting::Find02), "goto");
  // Slots past the last entry are written as empty text.
  EXPECT_EQ(settings.Text(TSetting::Find03), "");
  TFindHistory loaded(TSetting::Find01);
  loaded.Load(settings);
  EXPECT_EQ(loaded.Items(), finds.Items());
}

TEST(FindRulesTest, ButtonStates) {
  constexpr auto kPlain = TReplaceMode::Plain;
  constexpr auto kAndFind = TReplaceMode::ReplaceAndFind;
  // In these rows Find follows only a non-empty find text. Replace also needs a replace text, a
  // writable page, and either a selected match or Replace/Find mode. Replace All needs both texts
  // and a writable page.
  const struct {
    TFindButtonInputs inputs;  // find empty, replace empty, match selected, mode, read-only
    TFindButtonStates states;  // Find, Replace, Replace All
  } cases[] = {
      {{true, true, false, kPlain, false}, {false, false, false}},
      {{true, false, true, kAndFind, false}, {false, false, false}},
      {{false, true, true, kPlain, false}, {true, false, false}},
      {{false, false, false, kPlain, false}, {true, false, true}},
      {{false, false, true, kPlain, false}, {true, true, true}},
      {{false, false, false, kAndFind, false}, {true, true, true}},
      {{false, false, true, kAndFind, true}, {true, false, false}},
  };
  for (const auto& c : cases) {
    const TFindButtonStates states = FindButtonStates(c.inputs);
    EXPECT_EQ(states, c.states) << c.inputs.FindEmpty << c.inputs.ReplaceEmpty
                                << c.inputs.MatchSelected << static_cast<int>(c.inputs.Mode)
                                << c.inputs.ReadOnly;
  }
}

TEST(FindRulesTest, MessagesAndCaptions) {
  EXPECT_EQ(NotFoundMessage("goto"), "Search string 'goto' not found.");
  EXPECT_EQ(NoMoreMessage("goto"), "No more occurrences of 'goto' were found.");
  EXPECT_EQ(ReplacedMessage(3, "goto", "GOSUB", false),
            "Replaced 3 occurrences of 'goto' with 'GOSUB'.");
  EXPECT_EQ(ReplacedMessage(1, "a", "", true),
            "Replaced 1 occurrences of 'a' with '' in the selected region.");
  EXPECT_STREQ(kFindNextCaption, "&Find Next");
  EXPECT_STREQ(kReplaceFindCaption, "&Replace/Find");
}

TEST(MatchPlacementTest, ScrollsTheMatchAwayOrMovesTheWindowDown) {
  // A 20-pixel line; the view's text area spans y 0..599 of an 800 x 1000 screen.
  const auto placement = [](QRect window, int matchTop, int first, int lastFirst) {
    TMatchPlacement p;
    p.Window = window;
    p.Match = QRect(100, matchTop, 60, 60);  // the match line with one line above and below
    p.Viewport = QRect(0, 0, 800, 600);
    p.LineHeight = 20;
    p.FirstVisibleLine = first;
    p.LastFirstLine = lastFirst;
    p.Screen = QRect(0, 0, 800, 1000);
    return p;
  };
  const struct {
    const char* what;
    TMatchPlacement placement;
    // An empty plan means nothing moves. Either the window already clears the match, or, as in the
    // last row, the text cannot scroll and a window moved below the match at 860 would end past
    // the screen's 1000.
    TPlacementPlan plan;
  } cases[] = {
      {"apart", placement(QRect(400, 300, 300, 200), 100, 10, 50), {}},
      {"scroll the match above", placement(QRect(0, 300, 300, 200), 320, 10, 50), {4, 0}},
      {"end of the text: below", placement(QRect(0, 100, 300, 200), 120, 10, 10), {-9, 0}},
      {"top of the view: below", placement(QRect(0, 40, 300, 200), 60, 10, 50), {-9, 0}},
      {"start of the text: move", placement(QRect(0, 40, 300, 100), 60, 0, 50), {0, 80}},
      {"no room below", placement(QRect(0, 780, 300, 200), 800, 0, 0), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlanPlacement(c.placement), c.plan) << c.what;
}

}  // namespace
