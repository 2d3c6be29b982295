/*
 * Checks the three reserved-word tables and the code that loads them. Names must be unique across
 * the tables, instruction numbers must equal each word's position in a fixed list, and chosen rows
 * must carry their expected kind and value. Loading for a model and version must give a set symbol
 * count and make given words present or absent. The GetReservedWords tests read the flat list it
 * writes into the record's source buffer, one entry per word: the name, a NUL, then one category
 * byte. They also check how it rejects a model and version that do not fit together. Each test
 * builds its own context or tokenizer, so no state carries from one case to the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "tokenizer/context.h"
#include "tokenizer/models.h"
#include "tokenizer/reserved_words.h"
#include "TokenizerTestSupport.h"

namespace zirko {
namespace {

// A name found in more than one of DirectiveWords, CommonWords and ModelWords fails its insert
// into the set, and the streamed name shows which one it was.
TEST(ReservedWords, NamesAreUniqueAcrossTheThreeTables) {
  std::set<std::string> names;
  for (const auto& w : DirectiveWords()) EXPECT_TRUE(names.insert(w.Name).second) << w.Name;
  for (const auto& w : CommonWords()) EXPECT_TRUE(names.insert(w.Name).second) << w.Name;
  for (const auto& w : ModelWords()) EXPECT_TRUE(names.insert(w.Name).second) << w.Name;
}

TEST(ReservedWords, InstructionNumbersFollowTheirAlphabeticalOrder) {
  // A word's number is its index in this string, so AUXIO must be 0, BRANCH 1 and XOUT 70.
  const std::string order =
      "AUXIO BRANCH BUTTON CASE COUNT COMPARE CONFIGPIN DEBUG DEBUGIN #DEFINE DO DTMFOUT ELSE "
      "ELSEIF END ENDIF ENDSELECT #ERROR EXIT FOR FREQOUT GET GOSUB GOTO HIGH I2CIN I2COUT IF "
      "INPUT IOTERM LCDCMD LCDIN LCDOUT LOOKDOWN LOOKUP LOOP LOW MAINIO NAP NEXT ON OUTPUT "
      "OWIN OWOUT PAUSE POLLIN POLLMODE POLLOUT POLLRUN POLLWAIT PULSIN PULSOUT PUT PWM SLEEP "
      "RANDOM RCTIME READ RETURN REVERSE RUN SELECT SERIN SEROUT SHIFTIN SHIFTOUT STOP STORE "
      "TOGGLE WRITE XOUT";
  std::map<std::string, int> number;
  std::istringstream words(order);
  std::string word;
  for (int i = 0; words >> word; ++i) number[word] = i;
  // A word listed twice would overwrite its map entry and drop the size below 71, which would
  // shift every number after it.
  ASSERT_EQ(number.size(), 71u);

  int checked = 0;
  auto check = [&](const char* name, TElementKind kind, std::uint16_t value) {
    // Only instruction and conditional-directive rows are checked; every other row returns before
    // the count is raised.
    if (kind != ekInstruction && kind != ekCondDirective) return;
    // #IF, #ELSE, ... share the number of their run-time word.
    std::string key = name;
    // The # is dropped only when the full name is not in the list. #DEFINE and #ERROR keep their
    // own numbers, while #IF is looked up as IF and must share IF's number.
    if (!number.count(key) && key[0] == '#') key.erase(0, 1);
    ASSERT_TRUE(number.count(key)) << name;
    EXPECT_EQ(value, number[key]) << name;
    ++checked;
  };
  for (const auto& w : CommonWords()) check(w.Name, w.Kind, w.Value);
  for (const auto& w : ModelWords()) check(w.Name, w.Kind, w.Value);
  // Only CommonWords and ModelWords are walked here, so DirectiveWords rows never add to this
  // count.
  EXPECT_EQ(checked, 71 + 6);  // every instruction, and six # words sharing a number
}

TEST(ReservedWords, ValuesOfDerivedRows) {
  std::map<std::string, std::pair<int, int>> words;
  // Uniqueness is checked in the first test, so no later row can overwrite an entry in this map.
  for (const auto& w : CommonWords()) words[w.Name] = {w.Kind, w.Value};
  const struct {
    const char* Name;
    int Kind;
    int Value;
  } cases[] = {
      {"IN15", ekVariable, 15},     {"OUT0", ekVariable, 16},    {"DIR15", ekVariable, 47},
      {"DIRD", ekVariable, 267},    {"DIRH", ekVariable, 517},   {"B0", ekVariable, 518},
      {"B25", ekVariable, 543},     {"DIRS", ekVariable, 770},   {"W12", ekVariable, 783},
      {"DEC", ekFormatter, 438},    {"DEC5", ekFormatter, 950},  {"HEX4", ekFormatter, 960},
      {"BIN1", ekFormatter, 1022},  {"BIN16", ekFormatter, 782}, {"SDEC", ekFormatter, 1462},
      {"IHEX", ekFormatter, 2496},  {"ISBIN16", ekFormatter, 3854},
      {"HIGHBYTE", ekModifier, 640}, {"HIGHNIB", ekModifier, 384}, {"NIB3", ekModifier, 259},
      {"=<", ekCompare, 27},        {"><", ekCompare, 29},       {"REV", ekBinaryOp, 25},
      {"NOT", ekNot, 2},            {"XOR", ekLogicalOp, 12},    {"SNUM", ekNumFormat, 5382},
      {"LSBPOST", ekConstant, 3},   {"\\", ekBackslash, 0},      {"]", ekRightBracket, 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(words.count(c.Name)) << c.Name;
    EXPECT_EQ(words[c.Name], std::make_pair(c.Kind, c.Value)) << c.Name;
  }
  // IHEX and ISBIN16 are rows, but IDEC must not be one.
  EXPECT_FALSE(words.count("IDEC"));
}

struct TAvailabilityCase {
  int Model;
  std::int32_t Version;
  // Compared with Symbols.Count after loading, so directive words count toward it as well.
  int EntryCount;  // directive words included
  const char* Present;
  const char* Absent;
};

class ReservedWordsAvailability : public ::testing::TestWithParam<TAvailabilityCase> {};

TEST_P(ReservedWordsAvailability, MaskSelectsModelAndVersionWords) {
  const TAvailabilityCase& c = GetParam();
  auto ctx = std::make_unique<TTokenizerContext>();
  // The symbols are cleared first so that the count reflects only what LoadReservedWords adds.
  ClearSymbols(*ctx);
  LoadReservedWords(*ctx, c.Model, c.Version);
  EXPECT_EQ(ctx->Symbols.Count, c.EntryCount);
  std::istringstream present(c.Present), absent(c.Absent);
  std::string word;
  while (present >> word) EXPECT_NE(LookupSymbol(*ctx, word).Kind, ekUndefined) << word;
  while (absent >> word) EXPECT_EQ(LookupSymbol(*ctx, word).Kind, ekUndefined) << word;
}

// For example, TM2 at 2.0 has 365 entries and lacks DO, PIN and #IF, while at 2.5 it has 398
// entries and has them. The TM2F row names no absent words at all.
INSTANTIATE_TEST_SUITE_P(
    Models, ReservedWordsAvailability,
    ::testing::Values(
        TAvailabilityCase{mdTM2, kVersion20, 365, "HIGH DEBUG W12 $ZIRKO", "GET DO PIN #IF"},
        TAvailabilityCase{mdTM2, kVersion25, 398, "DO PIN #IF ELSEIF CRSRXY", "GET LCDOUT"},
        TAvailabilityCase{mdTM2A, kVersion20, 368, "GET PUT RUN", "LCDOUT DO CONFIGPIN"},
        TAvailabilityCase{mdTM2C, kVersion20, 385, "LCDOUT SPSTR AUXIO GET", "CONFIGPIN DO"},
        TAvailabilityCase{mdTM2D, kVersion25, 418, "POLLMODE #SELECT", "CONFIGPIN SCHMITT"},
        TAvailabilityCase{mdTM2F, kVersion25, 424, "CONFIGPIN COMPARE SCHMITT LCDOUT DO", ""}));

TEST(ReservedWords, LoadingForNoModelIsMessage156WithoutSpan) {
  // Models 0 and 8 are both outside the known models.
  for (int model : {0, 8}) {
    auto ctx = std::make_unique<TTokenizerContext>();
    // The span is set to 5+5 first, so the checks below show that the failing load resets it to
    // 0+0 rather than keeping it.
    ctx->Record.ErrorStart = 5;
    ctx->Record.ErrorLength = 5;
    EXPECT_THROW(LoadReservedWords(*ctx, model, kVersion20), ETokenizeError);
    EXPECT_STREQ(ctx->Record.ErrorText, "156-Unknown target module.  $ZIRKO directive not found");
    EXPECT_EQ(ctx->Record.ErrorStart, 0);
    EXPECT_EQ(ctx->Record.ErrorLength, 0);
  }
}

class GetReservedWordsTest : public ::testing::Test {
protected:
  // Name -> category of the list GetReservedWords wrote, in order of appearance.
  std::vector<std::pair<std::string, int>> Listed() const {
    // The entries are walked by position. For "$ZIRKO", seven bytes go to the name and its NUL,
    // then one byte to the category, so pos grows by 8.
    std::vector<std::pair<std::string, int>> words;
    const TTokenizeRecord& record = m_tokenizer.Record();
    int pos = 0;
    while (pos < record.SourceLength) {
      // Building a std::string from a char pointer stops at the NUL that ends the name.
      const std::string name(reinterpret_cast<const char*>(record.Source + pos));
      pos += static_cast<int>(name.size()) + 1;
      words.emplace_back(name, record.Source[pos++]);
    }
    // pos must land exactly on SourceLength, and the byte there must be 0, so that no trailing
    // partial entry is left.
    EXPECT_EQ(pos, record.SourceLength);
    EXPECT_EQ(record.Source[record.SourceLength], 0);
    return words;
  }

  std::map<std::string, int> ListedMap() const {
    // The order of Listed is lost here, and a name listed twice would keep its later category.
    std::map<std::string, int> map;
    for (const auto& [name, category] : Listed()) map[name] = category;
    return map;
  }

  TTokenizer m_tokenizer;
};

TEST_F(GetReservedWordsTest, ListsTheWordsOfTheModelAndVersionFromTheDirectives) {
  // Tokenize reads the two directives into Model and Version, and GetReservedWords then lists the
  // words for that pair.
  test::LoadText(m_tokenizer.Record(), "'{$ZIRKO TM2A}\n'{$TBASIC 2.5}\nHIGH 1\n");
  ASSERT_TRUE(m_tokenizer.Tokenize(true, true, false));
  ASSERT_TRUE(m_tokenizer.GetReservedWords());
  EXPECT_EQ(m_tokenizer.Record().Model, mdTM2A);
  EXPECT_EQ(m_tokenizer.Record().Version, kVersion25);

  const auto words = Listed();
  // TM2A at 2.5 lists 401 entries, which is the 368 of TM2A at 2.0 plus the 2.5 words. The ten
  // entries before IN0 are the directive rows.
  ASSERT_EQ(words.size(), 401u);
  EXPECT_EQ(words.front().first, "$ZIRKO");
  EXPECT_EQ(words[10].first, "IN0");
  const auto map = ListedMap();
  for (const char* name : {"GET", "PUT", "RUN", "DO", "LOOP", "#IF"}) {
    EXPECT_TRUE(map.count(name)) << name;
  }
  EXPECT_FALSE(map.count("LCDOUT"));
  EXPECT_FALSE(map.count("CONFIGPIN"));
}

TEST_F(GetReservedWordsTest, CategoriesAreFolded) {
  TTokenizeRecord& record = m_tokenizer.Record();
  // Model and Version are set directly, so no scan is needed before GetReservedWords.
  record.Model = mdTM2F;
  record.Version = kVersion25;
  ASSERT_TRUE(m_tokenizer.GetReservedWords());
  const auto map = ListedMap();
  // Different element kinds fold into one category. Instructions such as HIGH share 3 with DATA,
  // STEP, TO, THEN, WHILE and UNTIL, and both parentheses share 18.
  const std::pair<const char*, int> cases[] = {
      {"$TBASIC", 0}, {"TM2F", 1}, {"#IF", 2}, {"#THEN", 2}, {"HIGH", 3}, {"DATA", 3},
      {"STEP", 3},    {"TO", 3},   {"THEN", 3}, {"WHILE", 3}, {"UNTIL", 3}, {"CON", 4},
      {"PIN", 4},     {"VAR", 4},  {"B0", 5},   {"WORD", 6}, {"BIT3", 7},  {"NUM", 8},
      {"ASC", 8},     {"DEC", 8},  {"REP", 8},  {"SKIP", 8}, {"SPSTR", 8}, {"STR", 8},
      {"WAIT", 8},    {"WAITSTR", 8}, {"=", 9}, {"AND", 9},  {"NOT", 9},   {"*/", 10},
      {"SQR", 11},    {"CLS", 12}, {".", 13},   {"?", 15},    {"\\", 16},
      {"@", 17},      {"(", 18},   {")", 18},   {"[", 19},   {"]", 19},
  };
  for (const auto& [name, category] : cases) {
    ASSERT_TRUE(map.count(name)) << name;
    EXPECT_EQ(map.at(name), category) << name;
  }
}

TEST_F(GetReservedWordsTest, ChecksTheVersionAgainstTheModel) {
  const struct {
    int Model;
    std::int32_t Version;
    int Message;
  } cases[] = {
      {mdTM2, 240, 187}, {mdTM1, kVersion25, 231}, {mdTM2C, kVersion10, 232},
      {mdNone, kVersion20, 156}, {mdTM2, kVersion10, 232},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    TTokenizeRecord& record = m_tokenizer.Record();
    record.Model = static_cast<std::uint8_t>(c.Model);
    record.Version = c.Version;
    // A nonzero span is set before each call so that the reset to 0+0 on failure can be seen.
    record.ErrorStart = 3;
    record.ErrorLength = 3;
    EXPECT_FALSE(m_tokenizer.GetReservedWords());
    EXPECT_EQ(record.Succeeded, 0);
    EXPECT_EQ(test::MessageNumber(record), c.Message);
    EXPECT_EQ(record.ErrorStart, 0);
    EXPECT_EQ(record.ErrorLength, 0);
    // A rejected pair leaves the record's Model as it was set.
    EXPECT_EQ(record.Model, c.Model);
  }
}

TEST_F(GetReservedWordsTest, TM1ListsTheFirstGenerationWords) {
  TTokenizeRecord& record = m_tokenizer.Record();
  record.Model = mdTM1;
  record.Version = kVersion10;
  ASSERT_TRUE(m_tokenizer.GetReservedWords());
  const auto words = Listed();
  // TM1 lists the directive rows plus 147 words, and later words such as DO and SHIFTOUT are not
  // among them.
  EXPECT_EQ(words.size(), static_cast<std::size_t>(kDirectiveWordCount + 147));
  const auto map = ListedMap();
  EXPECT_EQ(map.at("$ZIRKO"), 0);
  EXPECT_EQ(map.at("POT"), 3);
  EXPECT_EQ(map.at("SOUND"), 3);
  EXPECT_EQ(map.at("W0"), 5);
  EXPECT_FALSE(map.count("DO"));
  EXPECT_FALSE(map.count("SHIFTOUT"));
}

}  // namespace
}  // namespace zirko
