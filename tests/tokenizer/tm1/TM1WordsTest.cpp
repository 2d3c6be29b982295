// Reserved words, the symbol area and the kinds handed to the highlighter.

#include <string>
#include <vector>

#include "TM1TestSupport.h"

namespace zirko::tm1::test {
namespace {

// Copies the entries that TTM1SymbolList walks into a vector so tests can index them by position.
std::vector<TTM1Symbol> Symbols(const TTM1Record& record) {
  std::vector<TTM1Symbol> symbols;
  for (const TTM1Symbol& symbol : TTM1SymbolList(record)) symbols.push_back(symbol);
  return symbols;
}

// ReservedWords alone fills a record with the 147 fixed entries. Instruction values are opcodes
// (END is 31, the kEnd field), and variable values are the support header's codes (B0 is 0x22).
// Kind is the highlighter number per type, and types without an entry get theirs from KindOfType.
TEST(TM1Words, ReservedWordsInTableOrderWithTranslatedKinds) {
  TTM1Record record;
  ASSERT_TRUE(ReservedWords(record));
  const auto symbols = Symbols(record);
  ASSERT_EQ(symbols.size(), 147u);

  struct TExpected {
    int Index;
    std::string Name;
    TTM1Type Type;
    std::uint16_t Value;
    std::uint8_t Kind;
  };
  const std::vector<TExpected> expected = {
      {0, "HIGH", TTM1Type::Instruction, 0, 3},
      {31, "END", TTM1Type::Instruction, 31, 3},
      {32, "REM", TTM1Type::Rem, 0, 47},
      {33, "SYMBOL", TTM1Type::Symbol, 0, 4},
      {36, "MIN", TTM1Type::Min, 0, 10},
      {38, "AND", TTM1Type::And, 0, 38},
      {40, "THEN", TTM1Type::Then, 0, 25},
      {42, "STEP", TTM1Type::Step, 0, 23},
      {43, "<>", TTM1Type::NotEqual, 0, 9},
      {49, "=-", TTM1Type::AssignNegative, 0, 11},
      {55, "=", TTM1Type::Equal, 0, 9},
      {65, "#", TTM1Type::Hash, 0, 31},
      {66, "(", TTM1Type::LeftParen, 0, 18},
      {67, ")", TTM1Type::RightParen, 0, 40},
      {68, ",", TTM1Type::Comma, 0, 14},
      {69, ":", TTM1Type::Colon, 0, 47},
      {70, "PORT", TTM1Type::Variable, 0x30, 5},
      {80, "B0", TTM1Type::Variable, 0x22, 5},
      {125, "BIT15", TTM1Type::Variable, 0x1F, 5},
      {126, "T2400", TTM1Type::Constant, 0, 12},
      {141, "ON300", TTM1Type::Constant, 15, 12},
      {142, "CLS", TTM1Type::DebugControl, 1, 12},
      {144, "$", TTM1Type::DebugFormat, 0x2401, 31},
      {146, "@", TTM1Type::DebugFormat, 3, 31},
  };
  for (const TExpected& e : expected) {
    SCOPED_TRACE(e.Name);
    const TTM1Symbol& symbol = symbols[e.Index];
    EXPECT_EQ(symbol.Name, e.Name);
    EXPECT_EQ(symbol.Type, e.Type);
    EXPECT_EQ(symbol.Value, e.Value);
    EXPECT_EQ(symbol.Kind, e.Kind);
  }
  EXPECT_EQ(KindOfType(TTM1Type::Label), 43);
  EXPECT_EQ(KindOfType(TTM1Type::Undefined), 47);
  EXPECT_EQ(KindOfType(TTM1Type::EndOfLine), 47);
}

TEST(TM1Words, EntriesChainByTheSumOfTheirCharacters) {
  TTM1Record record;
  ReservedWords(record);
  for (const TTM1Symbol& symbol : TTM1SymbolList(record)) {
    int sum = 0;
    for (char c : symbol.Name) sum += static_cast<unsigned char>(c);
    // The area starts with 16-bit little-endian chain heads, indexed by the low byte of the name's
    // character sum. "B0" sums to 66 + 48 = 114, so its head is at byte 228. Each entry holds the
    // next link, then the zero-ended name at offset 2, and a link of 0 ends the chain.
    const int head = 2 * (sum & 0xFF);
    int entry = Read16(record.SymbolArea + head);
    bool found = false;
    // The guard stops a looping chain from hanging the test.
    for (int guard = 0; entry != 0 && guard < 200; ++guard) {
      const char* name = reinterpret_cast<const char*>(record.SymbolArea + entry + 2);
      if (symbol.Name == name) found = true;
      entry = Read16(record.SymbolArea + entry);
    }
    EXPECT_TRUE(found) << symbol.Name;
  }
}

TEST(TM1Words, LabelsAndSymbolsFollowTheReservedWords) {
  // User names follow the 147 reserved words in source order. The label start gets 19, the bit
  // address of the HIGH that follows it, and speed gets the W3 code 0x38.
  const auto record = Compile("SYMBOL speed = W3\nSYMBOL limit = 500\nstart: HIGH 1\nGOTO start");
  ASSERT_TRUE(record->Succeeded) << record->ErrorText;
  const auto symbols = Symbols(*record);
  ASSERT_EQ(symbols.size(), 150u);
  EXPECT_EQ(symbols[147].Name, "speed");
  EXPECT_EQ(symbols[147].Type, TTM1Type::Variable);
  EXPECT_EQ(symbols[147].Value, 0x38);
  EXPECT_EQ(symbols[148].Name, "limit");
  EXPECT_EQ(symbols[148].Type, TTM1Type::Constant);
  EXPECT_EQ(symbols[148].Value, 500);
  EXPECT_EQ(symbols[149].Name, "start");
  EXPECT_EQ(symbols[149].Type, TTM1Type::Label);
  EXPECT_EQ(symbols[149].Value, 19);
  EXPECT_EQ(symbols[149].Kind, 43);
}

}  // namespace
}  // namespace zirko::tm1::test
