/*
 * Checks that each syntax-colouring scheme turns into the right style table. SchemeAttributes
 * gathers a scheme's per-element attributes, from built-in values or, for the custom scheme, from
 * the settings. BuildStyleTable then turns them into per-style entries plus the text, paper,
 * selection and match colours. Each test gets a fresh settings file in its own temporary folder,
 * so settings written in one test never reach another. The custom-scheme tests also pin down the
 * settings string format: two colours, a hex flag byte and a case number, with a default colour
 * taken from the default element.
 */
#include "highlight/StyleTable.h"

#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

constexpr TRgb kBlue{0, 0, 255};
constexpr TRgb kGreen{0, 128, 0};
constexpr TRgb kRed{255, 0, 0};
constexpr TRgb kPurple{128, 0, 128};
constexpr TRgb kGrey{128, 128, 128};
constexpr TRgb kTeal{0, 128, 128};
constexpr TRgb kNavy{0, 0, 128};
constexpr TRgb kLime{0, 255, 0};

// Short names for the case handling stored in each entry's last member, used throughout the
// expected values below.
constexpr auto kNone = THighlightAttributes::kNoChange;
constexpr auto kUpper = THighlightAttributes::kUpper;
constexpr auto kCapital = THighlightAttributes::kCapitalize;

// Builds the expected entry for a built-in scheme: white paper, the two flags after bold cleared,
// and only the foreground, case and bold varying.
TStyleEntry Plain(TRgb foreground, THighlightAttributes::TCase wordCase = kNone,
                  bool bold = false) {
  return {foreground, kWhite, bold, false, false, wordCase};
}

class SchemeTest : public ::testing::Test {
 protected:
  // Without a valid temporary folder the settings path below would name nothing, so the test stops
  // here.
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
  TStyleTable Table(TScheme scheme) {
    // Builds the table anew on each call, so settings written earlier in the same test are picked
    // up.
    return BuildStyleTable(SchemeAttributes(scheme, m_settings));
  }

  QTemporaryDir m_dir;
  // Members initialise in declaration order, so m_dir must stay declared above m_settings for
  // filePath to see a created folder.
  TSettings m_settings{m_dir.filePath("Zirko.ini")};
};

TEST_F(SchemeTest, BuiltInSchemesGiveTheirStyles) {
  const struct {
    TScheme scheme;
    int style;
    TStyleEntry entry;
  } cases[] = {
      {TScheme::Tbasic, 11, Plain(kBlue, kUpper)},        // command
      {TScheme::Tbasic, 2, Plain(kGreen)},                // comment
      {TScheme::Tbasic, 1, Plain(kRed)},                  // string
      {TScheme::Tbasic, 20, Plain(kPurple, kUpper)},      // predefined constant
      {TScheme::Tbasic, 13, Plain(kPurple, kUpper)},      // predefined variable
      {TScheme::Tbasic, 10, Plain(kGrey, kUpper, true)},  // conditional compile
      {TScheme::Tbasic, 8, Plain(kTeal, kUpper, true)},   // editor directive
      {TScheme::Tbasic, 9, Plain(kTeal, kUpper, true)},   // target module
      {TScheme::Tbasic, 16, Plain(kNavy, kUpper)},        // I/O formatter
      {TScheme::Tbasic, 14, Plain(kBlack, kCapital)},     // variable type
      {TScheme::Tbasic, 12, Plain(kBlack, kUpper)},       // declaration
      {TScheme::Tbasic, 4, Plain(kBlack)},                // decimal
      {TScheme::Simple, 2, Plain(kGreen)},
      {TScheme::Simple, 11, Plain(kBlack, kUpper)},
      {TScheme::Simple, 1, Plain(kBlack)},
      {TScheme::Simple, 14, Plain(kBlack, kCapital)},
      {TScheme::PlainText, 11, Plain(kBlack)},
      {TScheme::PlainText, 2, Plain(kBlack)},
      {TScheme::PlainText, 14, Plain(kBlack)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Table(c.scheme).Styles[c.style], c.entry)
        << kSchemeNames[static_cast<int>(c.scheme)] << " style " << c.style;
  }
  // Styles 0, 3 and 7 get no built-in colouring, and the fixed colours are the same for every
  // built-in scheme.
  for (const TScheme scheme : {TScheme::PlainText, TScheme::Simple, TScheme::Tbasic}) {
    const TStyleTable table = Table(scheme);
    for (const int style : {0, 3, 7}) EXPECT_EQ(table.Styles[style], Plain(kBlack)) << style;
    EXPECT_EQ(table.Text, kBlack);
    EXPECT_EQ(table.Paper, kWhite);
    EXPECT_EQ(table.SelectionText, kWhite);
    EXPECT_EQ(table.SelectionBack, kNavy);
    EXPECT_EQ(table.MatchText, kLime);
    EXPECT_EQ(table.MatchBack, kBlack);
  }
}

TEST_F(SchemeTest, CustomSchemeReadsItsSettingsWithDefaultColourFromTheDefaultElement) {
  // Fields are foreground, background, hex flag byte, case number; a colour is $0 plus six hex
  // digits with red in the lowest byte, while $1000000 means use the default colour.
  m_settings.SetText(TSetting::SynDefault, "$0FFFFFF,$0000000,$01,0");  // white on black, bold
  // Foreground inherits white from the default element; $00000FF is red because red sits in the
  // low byte; $05 sets bold and the next flag; case 2 is lower.
  m_settings.SetText(TSetting::SynComment, "$1000000,$00000FF,$05,2");
  // $0123456 reads as red 0x56, green 0x34, blue 0x12; $10 sets only the third flag; case 3 is
  // capitalise.
  m_settings.SetText(TSetting::SynCommand, "$0123456,$1000000,$10,3");
  m_settings.SetText(TSetting::SynSelectionMarkedBlock, "$1000000,$1000000,$00,0");
  m_settings.SetText(TSetting::SynConstantString, "not attributes");
  // The value 3 selects the custom scheme, as the assertion below confirms before the table is
  // built.
  m_settings.SetInteger(TSetting::SynScheme, 3);
  ASSERT_EQ(SelectedScheme(m_settings), TScheme::Custom);
  const TStyleTable table = Table(TScheme::Custom);

  EXPECT_EQ(table.Styles[2], (TStyleEntry{kWhite, kRed, true, true, false,
                                          THighlightAttributes::kLower}));
  EXPECT_EQ(table.Styles[11], (TStyleEntry{TRgb{0x56, 0x34, 0x12}, kBlack, false, false, true,
                                           kCapital}));
  EXPECT_EQ(table.Styles[1], (TStyleEntry{kWhite, kBlack}));  // corrupt: its default
  EXPECT_EQ(table.Styles[0], (TStyleEntry{kWhite, kBlack}));
  // Styles 3 and 7 take the default element's bold as well as its colours, unlike styles 0 and 5.
  EXPECT_EQ(table.Styles[3], (TStyleEntry{kWhite, kBlack, true}));
  EXPECT_EQ(table.Styles[7], (TStyleEntry{kWhite, kBlack, true}));
  EXPECT_EQ(table.Styles[5], (TStyleEntry{kWhite, kBlack}));  // Default colours
  EXPECT_EQ(table.Text, kWhite);
  EXPECT_EQ(table.Paper, kBlack);
  EXPECT_EQ(table.SelectionText, kWhite);
  EXPECT_EQ(table.SelectionBack, kBlack);
}

TEST_F(SchemeTest, DefaultElementSayingDefaultFallsBackToBlackOnWhite) {
  // With the default element itself saying "default", there is nothing left to inherit, so black
  // on white is used.
  m_settings.SetText(TSetting::SynDefault, "$1000000,$1000000,$00,0");
  m_settings.SetText(TSetting::SynComment, "$1000000,$1000000,$00,0");
  const TStyleTable table = Table(TScheme::Custom);
  EXPECT_EQ(table.Styles[2], Plain(kBlack));
  EXPECT_EQ(table.Paper, kWhite);
}

TEST_F(SchemeTest, SchemeChoiceAndCustomEditing) {
  // Each of these scheme numbers is outside what SelectedScheme recognises and reads as Tbasic.
  for (const int value : {-1, 4, 99}) {
    m_settings.SetInteger(TSetting::SynScheme, value);
    EXPECT_EQ(SelectedScheme(m_settings), TScheme::Tbasic) << value;
  }
  // 0x000FFFF has red and green at full, so it is yellow; it is written back as $000FFFF with flag
  // $01 and case 1 for upper.
  const THighlightAttributes yellowBold{0x000FFFF, THighlightAttributes::kUseDefaultColour,
                                        THighlightAttributes::kBold, kUpper};
  SetCustomElement(m_settings, TSyntaxElement::VariableType, yellowBold);
  EXPECT_EQ(m_settings.Text(TSetting::SynVariableType), "$000FFFF,$1000000,$01,1");
  EXPECT_EQ(CustomElement(m_settings, TSyntaxElement::VariableType), yellowBold);

  // Copying writes every element of the built-in scheme into the settings and switches the
  // selection to custom.
  CopySchemeToCustom(m_settings, TScheme::Tbasic);
  EXPECT_EQ(SelectedScheme(m_settings), TScheme::Custom);
  // Tbasic's blue command has blue in the high byte, hence $0FF0000.
  EXPECT_EQ(m_settings.Text(TSetting::SynCommand), "$0FF0000,$1000000,$00,1");
  // Tbasic's black variable type is written as a default colour rather than as $0000000, with case
  // 3 for capitalise.
  EXPECT_EQ(m_settings.Text(TSetting::SynVariableType), "$1000000,$1000000,$00,3");
  EXPECT_EQ(SchemeAttributes(TScheme::Custom, m_settings),
            SchemeAttributes(TScheme::Tbasic, m_settings));
}

}  // namespace
