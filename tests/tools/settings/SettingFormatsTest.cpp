/*
 * Checks the text forms settings are stored in. These are zero-padded number lists, window
 * placements read from such a list, favourite directories written as name and path around a bar,
 * and highlight attributes written as four comma-separated fields. Each form is formatted, parsed
 * back, and parsed from malformed text, which must give a default or no value rather than a
 * partial one.
 */
#include "settings/SettingFormats.h"

#include <gtest/gtest.h>

namespace {

// Each number is padded to four digits after its sign (-12 gives "-0012"), and 12345 keeps all
// five. A field is read from at most five characters, so "123456" reads as 12345. An index past
// the end, or an empty list, reads as 0.
TEST(NumberListTest, FormatsZeroPaddedAndReadsFieldsOfFiveCharacters) {
  const std::int32_t numbers[] = {120, -12, 0, 12345, 2};
  EXPECT_EQ(FormatNumberList(numbers), "0120,-0012,0000,12345,0002");
  const QString list = "0120,-0012,0000,12345,0002";
  EXPECT_EQ(NumberListField(list, 0), 120);
  EXPECT_EQ(NumberListField(list, 1), -12);
  EXPECT_EQ(NumberListField(list, 3), 12345);
  EXPECT_EQ(NumberListField(list, 4), 2);
  EXPECT_EQ(NumberListField(list, 5), 0);
  EXPECT_EQ(NumberListField(u"", 2), 0);
  EXPECT_EQ(NumberListField(u"1,123456", 1), 12345);
}

TEST(WindowPlacementTest, RoundTrips) {
  // The fifth field is the window state; 2 reads back as kMaximized.
  const TWindowPlacement placement = TWindowPlacement::Parse(u"0100,0050,0900,0650,0002");
  EXPECT_EQ(placement, (TWindowPlacement{100, 50, 900, 650, TWindowPlacement::kMaximized}));
  EXPECT_TRUE(placement.Stored());
  EXPECT_EQ(placement.Format(), "0100,0050,0900,0650,0002");
  const TWindowPlacement offScreen{-12, -1, 3, 4000, 0};
  EXPECT_EQ(offScreen.Format(), "-0012,-0001,0003,4000,0000");
  EXPECT_EQ(TWindowPlacement::Parse(offScreen.Format()), offScreen);
  // An all-zero placement counts as never stored, and text that does not parse gives a
  // default-constructed placement.
  EXPECT_FALSE(TWindowPlacement::Parse(u"0000,0000,0000,0000,0000").Stored());
  EXPECT_EQ(TWindowPlacement::Parse(u"garbage"), TWindowPlacement{});
}

// Format adds a trailing slash only when the path lacks one ("/" stays "/"). Parse splits at the
// first bar and keeps the path as written, so "A|b|c" gives name A and path "b|c". An empty string
// or one with no bar gives nullopt.
TEST(FavouriteDirectoryTest, NameBarAndPathWithTrailingSlash) {
  const TFavouriteDirectory favourite{"Work", "/home/me/tbasic"};
  EXPECT_EQ(favourite.Format(), "Work|/home/me/tbasic/");
  EXPECT_EQ(TFavouriteDirectory::Parse(favourite.Format()),
            (TFavouriteDirectory{"Work", "/home/me/tbasic/"}));
  EXPECT_EQ((TFavouriteDirectory{"Root", "/"}).Format(), "Root|/");
  EXPECT_EQ(TFavouriteDirectory::Parse(u"A|b|c"), (TFavouriteDirectory{"A", "b|c"}));
  EXPECT_EQ(TFavouriteDirectory::Parse(u""), std::nullopt);
  EXPECT_EQ(TFavouriteDirectory::Parse(u"no bar"), std::nullopt);
}

// The four fields are: foreground and background, each as "$" with seven hex digits, where
// $1000000 means the default colour; the style flags as "$" with two hex digits; and a case digit
// from 0 to 3. Parse accepts lower-case hex and rejects a colour above $1000000, flags over two
// digits, case 4, a missing "$", empty or non-hex digits, and any count other than four fields.
TEST(HighlightAttributesTest, FormatsAndParsesTheFourFields) {
  using A = THighlightAttributes;
  const struct {
    const char* text;
    std::optional<A> attributes;
  } cases[] = {
      {"$1000000,$1000000,$00,0", A{}},
      {"$0000000,$0FFFFFF,$00,0", A{0, 0xFFFFFF, 0, A::kNoChange}},
      {"$000FF00,$0000000,$15,3", A{0xFF00, 0, A::kBold | A::kItalic | A::kUnderline,
                                    A::kCapitalize}},
      {"$0ffffff,$0800000,$04,1", A{0xFFFFFF, 0x800000, A::kItalic, A::kUpper}},
      {"$1000001,$0,$00,0", std::nullopt},
      {"$0,$0,$100,0", std::nullopt},
      {"$0,$0,$00,4", std::nullopt},
      {"0,$0,$00,0", std::nullopt},
      {"$0,$0,$00", std::nullopt},
      {"$0,$0,$00,0,0", std::nullopt},
      {"$,$0,$00,0", std::nullopt},
      {"$xyz,$0,$00,0", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(A::Parse(QString(c.text)), c.attributes) << c.text;
  const A marked{0xFFFFFF, 0x800000, 0, A::kNoChange};
  EXPECT_EQ(marked.Format(), "$0FFFFFF,$0800000,$00,0");
  const A styled{0xAB, A::kUseDefaultColour, A::kBold | A::kUnderline, A::kLower};
  // 0xAB is padded to seven digits, bold with underline writes $11, and kLower writes 2. Format
  // uses upper-case hex.
  EXPECT_EQ(styled.Format(), "$00000AB,$1000000,$11,2");
  EXPECT_EQ(A::Parse(styled.Format()), styled);
}

}  // namespace
