/*
 * Checks the symbol table and the declared-name list kept in a TTokenizerContext, using AddSymbol,
 * AddDeclaredName, LookupSymbol, SetSymbolValue and the clear calls. SetUp empties both tables, so
 * every test starts with no entries. The fixture's Add passes each name through MakeSymbolName
 * before storing it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tokenizer/context.h"
#include "tokenizer/reserved_words.h"

namespace zirko {
namespace {

class SymbolsTest : public ::testing::Test {
protected:
  void SetUp() override { ClearSymbolTables(*m_ctx); }

  // The entry is built by hand, and its name is normalized the way the last test pins down:
  // upper-cased and cut to 32 characters.
  void Add(const std::string& name, TElementKind kind, std::uint16_t value) {
    TSymbolEntry entry;
    entry.Name = MakeSymbolName(name);
    entry.Kind = kind;
    entry.Value = value;
    AddSymbol(*m_ctx, entry);
  }

  // Distinct names: "N0", "N1", ...
  static std::string Numbered(int i) { return "N" + std::to_string(i); }

  std::unique_ptr<TTokenizerContext> m_ctx = std::make_unique<TTokenizerContext>();
};

// A second Add of the same name does not replace the first: lookup still returns the first entry's
// kind and value.
TEST_F(SymbolsTest, LookupFindsTheOldestEntryOfAName) {
  Add("COUNTER", ekConstant, 1);
  Add("COUNTER", ekVariable, 2);
  const TLookupResult found = LookupSymbol(*m_ctx, "COUNTER");
  EXPECT_EQ(found.Kind, ekConstant);
  EXPECT_EQ(found.Value, 1);
}

TEST_F(SymbolsTest, NamesOnOneChainStayApart) {
  // Same character sum, same chain.
  Add("AB", ekConstant, 1);
  Add("BA", ekConstant, 2);
  // 'C' + '@' is 67 + 64 = 131, the same as 'A' + 'B' = 65 + 66, so lookup must compare whole
  // names. "AC" sums to 132 and is simply absent.
  Add("C@", ekConstant, 3);
  EXPECT_EQ(LookupSymbol(*m_ctx, "AB").Value, 1);
  EXPECT_EQ(LookupSymbol(*m_ctx, "BA").Value, 2);
  EXPECT_EQ(LookupSymbol(*m_ctx, "C@").Value, 3);
  EXPECT_EQ(LookupSymbol(*m_ctx, "AC").Kind, ekUndefined);
}

// Declared is true only for a listed name that has no symbol entry. Such a name reads as undefined
// with value 0, and once it is added as a symbol Declared reads false.
TEST_F(SymbolsTest, MissingNameIsUndefinedAndDeclaredWhenListed) {
  AddDeclaredName(*m_ctx, "LATER");
  const TLookupResult later = LookupSymbol(*m_ctx, "LATER");
  EXPECT_EQ(later.Kind, ekUndefined);
  EXPECT_EQ(later.Value, 0);
  EXPECT_TRUE(later.Declared);
  EXPECT_FALSE(LookupSymbol(*m_ctx, "NEVER").Declared);

  Add("LATER", ekConstant, 9);
  EXPECT_FALSE(LookupSymbol(*m_ctx, "LATER").Declared);
}

// Setting a name that has no entry creates nothing, which Count = 1 confirms.
TEST_F(SymbolsTest, SetValueChangesOnlyExistingEntries) {
  Add("X", ekConstant, 1);
  SetSymbolValue(*m_ctx, "X", 42);
  SetSymbolValue(*m_ctx, "Y", 42);
  EXPECT_EQ(LookupSymbol(*m_ctx, "X").Value, 42);
  EXPECT_EQ(LookupSymbol(*m_ctx, "Y").Kind, ekUndefined);
  EXPECT_EQ(m_ctx->Symbols.Count, 1);
}

TEST_F(SymbolsTest, TableHolds1024EntriesAndRefusesThe1025th) {
  ClearSymbols(*m_ctx);  // the ten directive words count
  // The loop starts at the directive-word count because those words already take slots. This
  // brings the table to exactly kSymbolCapacity entries.
  for (int i = kDirectiveWordCount; i < kSymbolCapacity; ++i) Add(Numbered(i), ekConstant, 0);
  EXPECT_EQ(LookupSymbol(*m_ctx, Numbered(kSymbolCapacity - 1)).Kind, ekConstant);
  try {
    Add("ONEMORE", ekConstant, 0);
    FAIL() << "no error";
  } catch (const ETokenizeError&) {
    EXPECT_STREQ(m_ctx->Record.ErrorText, "128-Symbol table full");
  }
}

TEST_F(SymbolsTest, DeclaredNamesHold1024DistinctNames) {
  for (int i = 0; i < kDeclaredNameCapacity; ++i) AddDeclaredName(*m_ctx, Numbered(i));
  AddDeclaredName(*m_ctx, Numbered(0));  // a name declared twice takes no second entry
  // The list is exactly full here, so the next distinct name fails with the same message as the
  // full symbol table.
  EXPECT_THROW(AddDeclaredName(*m_ctx, "ONEMORE"), ETokenizeError);
  EXPECT_STREQ(m_ctx->Record.ErrorText, "128-Symbol table full");
}

TEST_F(SymbolsTest, ClearEmptiesBothTables) {
  Add("X", ekConstant, 1);
  AddDeclaredName(*m_ctx, "Y");
  ClearSymbolTables(*m_ctx);
  EXPECT_EQ(LookupSymbol(*m_ctx, "X").Kind, ekUndefined);
  EXPECT_FALSE(LookupSymbol(*m_ctx, "Y").Declared);
}

TEST(SymbolName, IsUpperCasedAndAtMost32Characters) {
  EXPECT_EQ(MakeSymbolName("loop_1").View(), "LOOP_1");
  EXPECT_EQ(MakeSymbolName(std::string(40, 'a')).View(), std::string(32, 'A'));
}

}  // namespace
}  // namespace zirko
