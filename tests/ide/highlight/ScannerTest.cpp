/*
 * Tests the line scanner and the reserved-word table it consults, without any editor. ScanLine
 * cuts one line into TTokenRun pieces and gives each a style, either from its token kind or from a
 * TReservedWords lookup. Describe prints runs and expected pieces in the same bracketed form, so a
 * mismatch shows both. The table is filled by Add, by Fill from a packed list of names, or by
 * RefreshReservedWords from the tokenizer for a page's model, and when RefreshReservedWords fails
 * it leaves the table as it was.
 */
#include "highlight/LineScanner.h"
#include "highlight/ReservedWords.h"

#include "tokenizer/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Pieces of a line with the style each must get; together they make up the line.
using TPieces = std::vector<std::pair<std::string, int>>;

// Prints each run as its text in brackets followed by its style number, for example "[goto]11 ".
std::string Describe(const std::string& line, const std::vector<TTokenRun>& runs) {
  std::string text;
  for (const TTokenRun& run : runs)
    text += "[" + line.substr(run.Start, run.Length) + "]" + std::to_string(run.Style) + " ";
  return text;
}

std::string Describe(const TPieces& pieces) {
  std::string text;
  for (const auto& [piece, style] : pieces)
    text += "[" + piece + "]" + std::to_string(style) + " ";
  return text;
}

// The table mixes letter cases: "high" is added in lower case and still matches "Goto"-style
// lookups in any case, since lookups ignore case.
TReservedWords SampleWords() {
  TReservedWords words;
  words.Add("GOTO", static_cast<TTextStyle>(11));
  words.Add("high", static_cast<TTextStyle>(11));
  words.Add("$ZIRKO", kEditorDirectiveStyle);
  words.Add("#SELECT", static_cast<TTextStyle>(10));
  words.Add("WORD", static_cast<TTextStyle>(14));
  return words;
}

TEST(ScanLineTest, CutsEachTokenKind) {
  // Hex after "$" stops at the first non-hex letter, so "$1fg" splits at "g". A "$" or "%" without
  // digits takes the default style, and neighbouring default characters join one run, as "$ " and
  // "+(" show. A number stops where letters begin, as in "12abc". Bytes above 0x7F join a word, so
  // neither word with such bytes is reserved, and line ends form a run of their own.
  const TPieces cases[] = {
      {{"' {$ZIRKO TM2} goto", 2}},
      {{"\"a 'b\"", 1}, {" ", 0}, {"x", 3}},
      {{"\"unterminated goto", 1}},
      {{"goto", 11}, {" ", 0}, {"x1_y", 3}, {" ", 0}, {"Goto", 11}},
      {{"_x1", 3}, {"=", 0}, {"Word", 14}},
      {{"$1F", 5}},
      {{"$1f", 5}, {"g", 3}},
      {{"$zirko", 8}, {"=", 0}, {"TM2", 3}},
      {{"$", 0}},
      {{"$ ", 0}, {"1", 4}},
      {{"$", 0}, {"xyz", 3}},
      {{"%10", 6}, {"2", 4}},
      {{"%", 0}},
      {{"%", 0}, {"2", 4}},
      {{"#select", 10}, {" ", 0}, {"$zirko", 8}},
      {{"#", 3}},
      {{"12", 4}, {"abc", 3}},
      {{"x", 3}, {"=", 0}, {"y", 3}, {"+(", 0}, {"1", 4}, {")", 0}},
      {{"gr\xFC\xDF" "e", 3}, {" ", 0}, {"goto", 11}},
      {{"\xE9goto", 3}},
      {{"goto\xC3\xA9", 3}, {" ", 0}, {"high", 11}},
      {{"goto", 11}, {"\r\n", 0}},
      {{"' comment", 2}, {"\r\n", 0}},
      {{"\"open", 1}, {"\r\n", 0}},
      {{"gotogoto", 3}},
  };
  const TReservedWords words = SampleWords();
  // The runs vector is reused for every line, because ScanLine replaces whatever the vector held,
  // as the next test also checks.
  std::vector<TTokenRun> runs;
  for (const TPieces& pieces : cases) {
    std::string line;
    for (const auto& piece : pieces) line += piece.first;
    ScanLine(line, words, runs);
    EXPECT_EQ(Describe(line, runs), Describe(pieces)) << line;
  }
}

TEST(ScanLineTest, EmptyLineHasNoRuns) {
  // A run is planted first, so the test shows that ScanLine empties the vector instead of leaving
  // old runs in it.
  std::vector<TTokenRun> runs{{0, 1, kWordStyle}};
  ScanLine("", SampleWords(), runs);
  EXPECT_TRUE(runs.empty());
}

TEST(ReservedWordsTest, LooksUpInAnyCaseUpToThirtyTwoCharacters) {
  TReservedWords words;
  const std::string longest(32, 'A');
  words.Add(longest, kWordStyle);
  // At 33 characters this word is not stored, so Count is 2 and a lookup of it fails.
  words.Add(longest + "B", kWordStyle);
  words.Add("Pause", static_cast<TTextStyle>(11));
  EXPECT_EQ(words.Count(), 2);
  EXPECT_EQ(words.Lookup("pAUSE"), static_cast<TTextStyle>(11));
  // Lookup ignores case, so 32 lower-case a's find the upper-case entry.
  EXPECT_EQ(words.Lookup(std::string(32, 'a')), kWordStyle);
  EXPECT_FALSE(words.Lookup(longest + "B"));
  EXPECT_FALSE(words.Lookup("PAUS"));
  EXPECT_FALSE(words.Lookup(""));
}

TEST(ReservedWordsTest, FillKeepsListedCategoriesAndFirstCharacters) {
  // name, 0, category ... 0; the category byte may itself be 0.
  const std::string list = std::string("$ZIRKO\0\0", 8) + "TM2" + '\0' + '\1' + "(" + '\0' +
                           '\22' + "CR" + '\0' + '\14' + "NUMX" + '\0' + '\15' + "#IF" +
                           '\0' + '\2' + "9X" + '\0' + '\3' + '\0';
  TReservedWords words;
  words.Add("OLD", kWordStyle);
  words.Fill({reinterpret_cast<const std::uint8_t*>(list.data()), list.size()});
  // Four of the seven listed entries are kept, and "OLD", added before Fill, is gone, so Fill
  // replaces the table instead of adding to it.
  EXPECT_EQ(words.Count(), 4);
  EXPECT_EQ(words.Lookup("$zirko"), kEditorDirectiveStyle);
  EXPECT_EQ(words.Lookup("tm2"), static_cast<TTextStyle>(9));
  EXPECT_EQ(words.Lookup("cr"), kLastReservedStyle);
  EXPECT_EQ(words.Lookup("#if"), static_cast<TTextStyle>(10));
  EXPECT_FALSE(words.Lookup("("));
  EXPECT_FALSE(words.Lookup("NUMX"));
  EXPECT_FALSE(words.Lookup("9X"));
  EXPECT_FALSE(words.Lookup("OLD"));
}

class RefreshTest : public ::testing::Test {
 protected:
  bool Refresh(const std::string& text, TPageFacts facts = {}, bool highlightOn = true) {
    // Rebuilds m_words from the tokenizer for the page's text and facts, and returns whether the
    // rebuild succeeded.
    return RefreshReservedWords(m_tokenizer, m_words, text, highlightOn, facts);
  }
  std::string StylesOf(const std::string& line) {
    std::vector<TTokenRun> runs;
    ScanLine(line, m_words, runs);
    return Describe(line, runs);
  }

  zirko::TTokenizer m_tokenizer;
  TReservedWords m_words;
};

TEST_F(RefreshTest, FillsTheWordsOfThePagesModelFromTheTokenizer) {
  ASSERT_TRUE(Refresh("' {$ZIRKO TM2}\r\nhigh 5\r\n"));
  EXPECT_EQ(StylesOf("goto main"), "[goto]11 [ ]0 [main]3 ");
  // Under this header's model "configpin" is an ordinary word with style 3.
  EXPECT_EQ(StylesOf("configpin 1"), "[configpin]3 [ ]0 [1]4 ");
  EXPECT_EQ(StylesOf("x var word"), "[x]3 [ ]0 [var]12 [ ]0 [word]14 ");
  EXPECT_EQ(m_words.Lookup("$zirko"), kEditorDirectiveStyle);
  EXPECT_EQ(m_words.Lookup("TM2F"), static_cast<TTextStyle>(9));

  // Refreshing with another model in the header rebuilds the table, and "configpin" becomes
  // reserved.
  ASSERT_TRUE(Refresh("' {$ZIRKO TM2F}\r\n"));
  EXPECT_EQ(StylesOf("configpin 1"), "[configpin]11 [ ]0 [1]4 ");
}

TEST_F(RefreshTest, AfterTheDirectivePassTakesTheEditorsModelAndVersion) {
  TPageFacts facts;
  facts.DirectivesRan = true;
  facts.Model = 4;  // TM2B, from the file's extension: the text has no directive
  facts.Version = zirko::kVersion25;
  // The text has no directive, yet the refresh succeeds, because DirectivesRan lets the model and
  // version in the facts decide.
  ASSERT_TRUE(Refresh("high 5\r\n", facts));
  EXPECT_TRUE(m_words.Lookup("DO"));
  EXPECT_FALSE(m_words.Lookup("CONFIGPIN"));
}

TEST_F(RefreshTest, FailureKeepsTheTable) {
  ASSERT_TRUE(Refresh("' {$ZIRKO TM2}\r\n"));
  const int count = m_words.Count();
  const TPageFacts tm1With25{true, 1, zirko::kVersion25};
  const struct {
    std::string text;
    TPageFacts facts;
    bool highlightOn;
  } failures[] = {
      {"high 5\r\n", {}, true},                                 // no model directive
      {"' {$ZIRKO TM2}\r\n' {$TBASIC 2.4}\r\n", {}, true},      // the scan fails
      {"' {$ZIRKO TM2}\r\n", {}, false},                        // highlighting off
      {"", tm1With25, true},                                    // the tokenizer refuses
      {"' {$ZIRKO TM2}" + std::string(70000, ' '), {}, true},  // too long for the tokenizer
  };
  // Each failure returns false, and both the count and the "GOTO" entry from the first refresh
  // stay as they were.
  for (const auto& [text, facts, highlightOn] : failures) {
    EXPECT_FALSE(Refresh(text, facts, highlightOn)) << text.substr(0, 40);
    EXPECT_EQ(m_words.Count(), count) << text.substr(0, 40);
    EXPECT_TRUE(m_words.Lookup("GOTO"));
  }
}

}  // namespace
