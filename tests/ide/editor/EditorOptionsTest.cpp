// Editor options from the settings and the Tab key's target columns.

#include "editor/EditorOptions.h"

#include "settings/Settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using TStops = std::vector<int>;

// Positions are 1-based and become 0-based columns. Entries that are not numbers, do not rise
// above the previous stop or pass 512 are dropped, so "9,5,x,600,12" keeps 9 as 8 and 12 as 11.
// Position 1 would be column 0, so "1" leaves no stop and, like an empty list, falls back to
// {2,4,6,8,10}.
TEST(EditorOptionsTest, TabPositionsBecomeColumnsSkippingWhatIsNoStop) {
  const TStops fallback{2, 4, 6, 8, 10};
  const struct {
    const char* List;
    TStops Stops;
  } cases[] = {
      {"3,5,7,9,11", {2, 4, 6, 8, 10}},
      {"9", {8}},
      {"2,4,6,14", {1, 3, 5, 13}},
      {"9,5,x,600,12", {8, 11}},
      {" 4 , 8 ", {3, 7}},
      {"512,513", {511}},
      {"1", fallback},
      {"", fallback},
      {"x,y", fallback},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseTabStops(QString(c.List)), c.Stops) << c.List;
}

// The target is the first stop right of the column. Past the last stop the last gap repeats, and a
// single stop is measured from column 0. With {1,3,5,13}, 13 goes to 21 and 22 goes to 29; with
// {8}, 20 goes to 24.
TEST(EditorOptionsTest, FixedTabsRepeatTheLastIntervalBeyondTheLastStop) {
  const struct {
    const char* List;
    int Column;
    int Target;
  } cases[] = {
      {"3,5,7,9,11", 0, 2}, {"3,5,7,9,11", 2, 4},  {"3,5,7,9,11", 9, 10},
      {"3,5,7,9,11", 10, 12}, {"3,5,7,9,11", 13, 14}, {"9", 0, 8},
      {"9", 8, 16},         {"9", 20, 24},         {"2,4,6,14", 6, 13},
      {"2,4,6,14", 13, 21}, {"2,4,6,14", 22, 29},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextFixedTab(ParseTabStops(QString(c.List)), c.Column), c.Target)
        << c.List << " from " << c.Column;
}

// A tab counts to the next multiple of TabWidth, so in "\tA\tB" at width 4 the words sit at 4 and
// 8. -1 means no word starts right of the column before the line ends at CR LF.
TEST(EditorOptionsTest, SmartTabsFindTheNextWordStartOfALine) {
  const struct {
    const char* Line;
    int Column;
    int TabWidth;
    int Target;
  } cases[] = {
      {"  IF x THEN", 0, 2, 2}, {"  IF x THEN", 2, 2, 5}, {"  IF x THEN", 5, 2, 7},
      {"  IF x THEN", 7, 2, -1}, {"\tA\tB", 0, 4, 4},     {"\tA\tB", 4, 4, 8},
      {"A B\r\nC", 2, 2, -1},    {"", 0, 2, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextWordStart(c.Line, c.Column, c.TabWidth), c.Target)
        << c.Line << " from " << c.Column;
}

TEST(EditorOptionsTest, TabTypeChoosesBetweenSmartAndFixedTargets) {
  const QByteArray above = "    IF x";  // words start at 4 and 7
  const struct {
    TTabType Type;
    bool TabCharacter;
    int Column;
    int Target;
  } cases[] = {
      {TTabType::Smart, false, 0, 4},          {TTabType::Smart, false, 9, 10},
      {TTabType::Fixed, false, 0, 2},          {TTabType::Fixed, false, 9, 14},
      {TTabType::FixedPlusSmart, false, 0, 4}, {TTabType::FixedPlusSmart, false, 9, 14},
      {TTabType::Smart, true, 0, 2},
  };
  TEditorOptions options;
  // Stops "3,9" become {2,8}, so Fixed from 9 repeats the gap of 6 to reach 14. Smart finds no
  // word right of 9 on the line above and gives 10 instead. FixedPlusSmart prefers the word start
  // and falls back to the fixed stop, and the tab character makes Smart give the fixed 2.
  options.TabStops = ParseTabStops(u"3,9");
  for (const auto& c : cases) {
    options.TabType = c.Type;
    options.UseTabCharacter = c.TabCharacter;
    EXPECT_EQ(TabTarget(options, above, c.Column), c.Target)
        << static_cast<int>(c.Type) << (c.TabCharacter ? " tabs" : " spaces") << " from "
        << c.Column;
  }
}

// Settings that were never written give the default options. TabType 2 reads as Fixed, while 7
// gives FixedPlusSmart and an unreadable size gives 10.
TEST(EditorOptionsTest, OptionsFollowTheSettings) {
  QTemporaryDir dir;
  TSettings settings(dir.filePath("Zirko.ini"));
  EXPECT_EQ(TEditorOptions::FromSettings(settings), TEditorOptions{});

  settings.SetText(TSetting::FtSize, "14");
  settings.SetText(TSetting::Tabs, "9,17");
  settings.SetInteger(TSetting::TabType, 2);
  settings.SetBoolean(TSetting::UseTabCharacter, true);
  settings.SetBoolean(TSetting::AutoIndent, false);
  settings.SetBoolean(TSetting::BackspaceAutoUnindents, false);
  settings.SetBoolean(TSetting::ShowBookmarks, false);
  settings.SetBoolean(TSetting::ShowLineNumbers, true);
  settings.SetBoolean(TSetting::OverwriteCursor, false);
  const TEditorOptions options = TEditorOptions::FromSettings(settings);
  EXPECT_EQ(options.FontFamily, "Courier New");
  EXPECT_EQ(options.FontSize, 14);
  EXPECT_EQ(options.TabStops, (TStops{8, 16}));
  EXPECT_EQ(options.TabWidth(), 8);
  EXPECT_EQ(options.TabType, TTabType::Fixed);
  EXPECT_TRUE(options.UseTabCharacter);
  EXPECT_FALSE(options.AutoIndent);
  EXPECT_FALSE(options.BackspaceUnindents);
  EXPECT_FALSE(options.ShowBookmarks);
  EXPECT_TRUE(options.ShowLineNumbers);
  EXPECT_FALSE(options.OverwriteCursor);

  settings.SetText(TSetting::FtSize, "big");
  settings.SetInteger(TSetting::TabType, 7);
  EXPECT_EQ(TEditorOptions::FromSettings(settings).FontSize, 10);
  EXPECT_EQ(TEditorOptions::FromSettings(settings).TabType, TTabType::FixedPlusSmart);
}

}  // namespace
