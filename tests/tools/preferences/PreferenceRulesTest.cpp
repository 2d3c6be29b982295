/*
 * Checks the rules behind the preference pages. These cover tab-position lists, COM port names,
 * the module directory order and its rows, the startup directory entries, favourite directories
 * and their names, the choice of binding for each control, and the highlighting preview text. Most
 * tests walk a table of cases, with SCOPED_TRACE naming the input so a failure shows which row
 * broke. Tests that need settings build a TSettings on an empty path and change only the values
 * they need.
 */
#include "preferences/BindingRules.h"
#include "preferences/PreferenceRules.h"
#include "preferences/PreviewExample.h"

#include "settings/Settings.h"
#include "tokenizer/tokenizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

// Converts to std::string so gtest prints failing values as readable text.
std::string Std(const QString& text) { return text.toStdString(); }

// One tab-list case: the typed list, the text kept after validation, and the only message
// expected.
struct TTabCase {
  const char* List;
  const char* Kept;
  const char* FirstMessage;  // nullptr: none
};

// The first dropped item alone is reported; blank items are dropped without a word.
const TTabCase kTabCases[] = {
    {"9,5,x,600,12", "9,12", "Tab position (5) must be greater than previous tab position, (9)."},
    {"3,5,7,9,11", "3,5,7,9,11", nullptr},
    {" 9, 12 ,", "9,12", nullptr},
    {"9,,12", "9,12", nullptr},
    {"1,4", "4", "Tab position (1) is out of range.  Valid range is 2 to 512."},
    {"2,512,513", "2,512", "Tab position (513) is out of range.  Valid range is 2 to 512."},
    {"x", "", "'x' is not a valid integer value"},
    {"4,4", "4", "Tab position (4) must be greater than previous tab position, (4)."},
    {"8,3,5,9", "8,9", "Tab position (3) must be greater than previous tab position, (8)."},
    {"0600", "", "Tab position (600) is out of range.  Valid range is 2 to 512."},
    {"9,+05", "9", "Tab position (5) must be greater than previous tab position, (9)."},
    {"", "", nullptr},
};

// Items are taken left to right against the last kept one. "9,5,x,600,12" keeps 9, drops 5 (not
// above 9) and reports it, drops "x" and 600 silently because only the first drop is reported,
// then keeps 12 to give "9,12". Leading zeros and a plus sign still read as numbers: "0600" is 600
// and "+05" is 5.
TEST(TabPositionsTest, KeepsValidItemsAndReportsTheFirstBadOne) {
  for (const TTabCase& c : kTabCases) {
    SCOPED_TRACE(c.List);
    const TTabPositions result = ValidateTabPositions(QString::fromLatin1(c.List));
    EXPECT_EQ(Std(result.Text()), c.Kept);
    if (c.FirstMessage == nullptr)
      EXPECT_FALSE(result.FirstMessage.has_value());
    else
      EXPECT_EQ(Std(result.FirstMessage.value_or("(none)")), c.FirstMessage);
  }
}

// An empty cleaned list would leave the editor without a tab width.
TEST(TabPositionsTest, CleaningFallsBackWhenNothingIsKept) {
  // CleanTabPositions keeps what validation keeps. If nothing is kept it uses the fallback: "x"
  // gives "4,8". A fallback that itself keeps nothing, whether empty or "1" (below 2), gives way
  // to 3,5,7,9,11.
  EXPECT_EQ(Std(CleanTabPositions(u"9,5,x", u"4,8")), "9");
  EXPECT_EQ(Std(CleanTabPositions(u"x", u"4,8")), "4,8");
  EXPECT_EQ(Std(CleanTabPositions(u",,", u"")), "3,5,7,9,11");
  EXPECT_EQ(Std(CleanTabPositions(u"600", u"1")), "3,5,7,9,11");
}

// The report is the message, a blank line, the field's help paragraph, a blank line, then the
// examples. It uses CR LF breaks and tabs to line the examples up.
TEST(TabPositionsTest, ReportEndsWithTheFieldsHelpAndItsExamples) {
  const QString report = TabErrorReport("Tab position (5) is out of range.");
  EXPECT_TRUE(report.startsWith("Tab position (5) is out of range.\r\n\r\nThe Tab Positions "
                                "field should contain a single value, or a list of "
                                "comma-separated values, indicating the desired tab "
                                "position(s) from left to right.  The allowed range is 2 to "
                                "512.\r\n\r\n"));
  EXPECT_TRUE(report.endsWith(
      "Examples:\r\n\r\n9\t\t- creates tab positions at 9, 17, 25, 33, etc. (8 spaces between "
      "tabs).\r\n2,4,6,14\t- creates tab positions at 2, 4, 6, 14, 22, 30, etc.\r\n\t\t  (8 "
      "spaces between tabs after position 6)."));
}

// One port case: the typed text, the keyword of the setting it is for, and the expected stored
// form.
struct TPortCase {
  const char* Text;
  const char* Keyword;
  const char* Normal;
};

const TPortCase kPortCases[] = {
    {"com 7", "AUTO", "COM7"},
    {"7", "AUTO", "AUTO"},
    {"COM-3", "NONE", "COM3"},
    {"auto", "AUTO", "AUTO"},
    {"none", "NONE", "NONE"},
    {"COM0", "NONE", "NONE"},
    {"COM", "AUTO", "AUTO"},
    {"COM-2147483648", "AUTO", "AUTO"},
    {"COM2147483647", "AUTO", "COM2147483647"},
    {"COM99999999999", "NONE", "COM2147483647"},
    {"  com12  ", "NONE", "COM12"},
    {"", "NONE", "NONE"},
};

// Case, spaces and a hyphen before the number are ignored ("com 7" gives COM7, "COM-3" gives
// COM3). Text with no COM prefix, no number, zero, or an empty string gives the keyword. A number
// too large to hold is clamped to COM2147483647, while "COM-2147483648" falls back to the keyword.
TEST(PortNameTest, NormalisedToComNumberOrTheKeyword) {
  for (const TPortCase& c : kPortCases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Std(NormalisePortName(QString::fromLatin1(c.Text), QString::fromLatin1(c.Keyword))),
              c.Normal);
  }
  // Each port setting has its own keyword: ComPort uses AUTO and DebugComPort3 uses NONE.
  EXPECT_EQ(Std(PortKeyword(TSetting::ComPort)), "AUTO");
  EXPECT_EQ(Std(PortKeyword(TSetting::DebugComPort3)), "NONE");
}

// Only a permutation of 0 to 6 is accepted, with spaces allowed. Any list that is too short, too
// long, repeated, out of range or empty gives the default 0,1,2,3,4,5,6.
TEST(ModuleRowsTest, OrderIsAPermutationOfTheSevenRowsOrTheDefault) {
  const struct {
    const char* Text;
    const char* Order;
  } cases[] = {
      {"6,5,4,3,2,1,0", "6,5,4,3,2,1,0"}, {" 1, 0,2,3,4,5,6", "1,0,2,3,4,5,6"},
      {"2,0", "0,1,2,3,4,5,6"},           {"0,0,1,2,3,4,5", "0,1,2,3,4,5,6"},
      {"9,1,2,3,4,5,6", "0,1,2,3,4,5,6"}, {"0,1,2,3,4,5,6,1", "0,1,2,3,4,5,6"},
      {"", "0,1,2,3,4,5,6"},              {"-1,0,1,2,3,4,5", "0,1,2,3,4,5,6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Std(FormatModuleDirectoryOrder(ModuleDirectoryOrder(QString::fromLatin1(c.Text)))),
              c.Order);
  }
}

// Rows come out in the stored order, each with its model index, short name and directory setting.
// With order 6,0,1,2,… the fourth row is model 2, whose short name is TM2A.
TEST(ModuleRowsTest, RowsFollowTheOrderWithShortNamesAndDirectories) {
  TSettings settings{QString()};
  settings.SetText(TSetting::ModuleDirectoryOrder, "6,0,1,2,3,4,5");
  settings.SetText(TSetting::TM2FDirectory, "/f/");
  const QList<TModuleRow> rows = ModuleRows(settings);
  ASSERT_EQ(rows.size(), kModelCount);
  EXPECT_EQ(rows[0], (TModuleRow{6, "TM2F", "/f/"}));
  EXPECT_EQ(rows[1], (TModuleRow{0, "TM1", ""}));
  EXPECT_EQ(Std(rows[3].ShortName), "TM2A");
}

// After the two fixed entries come "Default <short name> Directory" entries, only for rows with a
// directory and in row order (TM2A before TM1 here), then favourite names in stored order. The
// index lookup ignores case ("work" finds 5) and gives 0 for an unknown name.
TEST(StartupDirectoryTest, EntriesListModuleRowsWithADirectoryThenFavourites) {
  TSettings settings{QString()};
  settings.SetText(TSetting::ModuleDirectoryOrder, "2,1,0,3,4,5,6");
  settings.SetText(TSetting::TM1Directory, "/one/");
  settings.SetText(TSetting::TM2ADirectory, "/a/");
  StoreFavourites(settings, {{"Lamps", "/lamps/"}, {"Work", "/work/"}});
  const QStringList entries = StartupDirectoryEntries(settings);
  EXPECT_EQ(entries, (QStringList{"Last Used", "Set Via Shortcut", "Default TM2A Directory",
                                  "Default TM1 Directory", "Lamps", "Work"}));
  EXPECT_EQ(StartupDirectoryIndex(entries, u"work"), 5);
  EXPECT_EQ(StartupDirectoryIndex(entries, u"Default TM2 Directory"), 0) << "no such entry";
}

// Storing a shorter list clears the numbered settings after it, so a second favourite does not
// linger.
TEST(FavouritesTest, StoredPackedAndReadBack) {
  TSettings settings{QString()};
  const QList<TFavouriteDirectory> favourites{{"A", "/a/"}, {"B", "/b/"}};
  StoreFavourites(settings, favourites);
  EXPECT_EQ(Favourites(settings), favourites);
  StoreFavourites(settings, {{"B", "/b/"}});
  EXPECT_EQ(Std(settings.Text(TSetting::FavoriteDirectory02)), "");
}

// Refused names are the reserved entry names and any name already used by a favourite, compared
// without regard to case or surrounding spaces. A name with a bar is refused, since a stored
// favourite is "name|path". A blank name is refused too. "Default TM2G Directory" and "Default TM3
// Directory" are accepted because those short names are not in the module rows.
TEST(FavouritesTest, NamesReservedTakenBlankOrWithABarAreRefused) {
  const QList<TFavouriteDirectory> favourites{{"Lamps", "/lamps/"}};
  const char* const taken = "is already in use.  Please create another name.";
  const struct {
    const char* Name;
    const char* Refusal;  // nullptr: accepted; else a part of the message
  } cases[] = {
      {"Work", nullptr},
      {"last used", taken},
      {"SET VIA SHORTCUT", taken},
      {"default tm2f directory", taken},
      {"Default TM2G Directory", nullptr},
      {" lamps ", taken},
      {"default tm1 directory", taken},
      {"Default TM3 Directory", nullptr},
      {"a|b", "may not contain the character '|'.  Please create another name."},
      {"   ", "Please enter a name"},
      {"", "Please enter a name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::optional<QString> refusal =
        FavouriteNameRefusal(QString::fromLatin1(c.Name), favourites);
    if (c.Refusal == nullptr)
      EXPECT_FALSE(refusal.has_value()) << Std(refusal.value_or(""));
    else
      EXPECT_TRUE(refusal && refusal->contains(QString::fromLatin1(c.Refusal)));
  }
  // The full message quotes the name as typed.
  EXPECT_EQ(Std(*FavouriteNameRefusal(u"Last Used", favourites)),
            "The name, 'Last Used' is already in use.  Please create another name.");
}

// With tag 10, the control class and setting kind choose the binding. A drop-down with tag 11 and
// a text setting gets PortName. Tags 0 and 12, and a kind that does not fit the control (a check
// box or spin box with text), give None.
TEST(BindingRulesTest, ControlClassTagAndKindChooseTheBinding) {
  using C = TControlClass;
  using K = TSettingKind;
  const struct {
    C Control;
    int Tag;
    K Kind;
    TBinding Binding;
  } cases[] = {
      {C::CheckBox, 10, K::Boolean, TBinding::Ticked},
      {C::RadioButton, 10, K::Boolean, TBinding::Ticked},
      {C::Swatch, 10, K::Integer, TBinding::Colour},
      {C::DropDown, 10, K::Integer, TBinding::ItemIndex},
      {C::DropDown, 11, K::Text, TBinding::PortName},
      {C::DropDown, 10, K::Text, TBinding::ItemText},
      {C::Edit, 10, K::Text, TBinding::Text},
      {C::SpinBox, 10, K::Integer, TBinding::Number},
      {C::SpinBox, 10, K::Text, TBinding::None},
      {C::CheckBox, 0, K::Boolean, TBinding::None},
      {C::Edit, 12, K::Text, TBinding::None},
      {C::CheckBox, 10, K::Text, TBinding::None},
      {C::Other, 10, K::Text, TBinding::None},
  };
  // The enum class has no gtest printer, so the control is printed as its number.
  for (const auto& c : cases)
    EXPECT_EQ(BindingOf(c.Control, c.Tag, c.Kind), c.Binding)
        << static_cast<int>(c.Control) << " tag " << c.Tag;
}

// The preview page must highlight as a program of its model: it compiles as it stands.
TEST(PreviewExampleTest, CompilesAndSelectsLinesFourAndFive) {
  const QString text = PreviewExampleText();
  const QStringList lines = text.split('\n');
  EXPECT_EQ(lines.mid(0, 5),
            (QStringList{"' {$ZIRKO TM2}", "' {$TBASIC 2.5}", "' TBASIC Syntax Highlighting Example.",
                         "' Use this program along with the Editor Appearance tab of Preferences to",
                         "' see how changes to syntax highlighting settings affect the display."}));
  const TTextRange selection = PreviewSelection();
  EXPECT_EQ(text.mid(selection.Start, selection.Length), lines[3] + "\n" + lines[4]);
  const TTextRange match = PreviewMatch();
  EXPECT_EQ(Std(text.mid(match.Start, match.Length)), "Preferences");

  // The Latin-1 bytes are copied into the record's source buffer, and the model is set to 0 before
  // tokenizing. Tokenize must succeed and set the model to 2, matching the TM2 directive on the
  // first line.
  auto tokenizer = std::make_unique<zirko::TTokenizer>();
  zirko::TTokenizeRecord& record = tokenizer->Record();
  const QByteArray bytes = text.toLatin1();
  std::memcpy(record.Source, bytes.constData(), bytes.size());
  record.SourceLength = static_cast<std::int32_t>(bytes.size());
  record.Model = 0;
  ASSERT_TRUE(tokenizer->Tokenize(false, true, false)) << record.ErrorText;
  EXPECT_EQ(record.Model, 2) << "TM2";
  // The example must still hold each of these constructs.
  for (const char* word : {"#SELECT", "#CASE TM2F", " VAR Bit", " VAR Nib", " VAR Byte",
                           " VAR Word", "%1010", "$0F", "LOWBYTE", " DEC ", " AND "})
    EXPECT_TRUE(text.contains(QString::fromLatin1(word))) << word;
}

}  // namespace
