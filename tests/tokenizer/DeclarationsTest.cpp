/*
 * Runs CompileDeclarations over scanned source and checks the symbols, variable layout, EEPROM
 * image and error spans it leaves. Declare scans under a language version, 2.5 by default, and
 * runs the pass in the harness. ExpectSymbols and ExpectErrors walk case tables, reading a symbol
 * back or comparing the message number and span. Variable symbol values are packed with Var, so
 * one integer carries both the size class and the index within it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tokenizer/declarations.h"
#include "PassTestSupport.h"

namespace zirko {
namespace {

struct TSymbolCase {
  const char* Source;
  const char* Name;   // symbol to read back after the passes
  TElementKind Kind;
  int Value;
};

struct TErrorCase {
  const char* Source;
  int Message;
  int Start;   // -1: span not checked
  int Length;
};

// Lets gtest print a case by its source text.
std::ostream& operator<<(std::ostream& out, const TSymbolCase& c) { return out << c.Source; }
std::ostream& operator<<(std::ostream& out, const TErrorCase& c) { return out << c.Source; }

class DeclarationTest : public test::PassTest {
protected:
  test::TOutcome Declare(std::string_view text, std::int32_t version = kVersion25) {
    Scan(text, version);
    return Run([&] { CompileDeclarations(Ctx()); });
  }

  // An ASSERT failure returns from this helper, so the cases after a failing one are not run.
  void ExpectSymbols(const std::vector<TSymbolCase>& cases) {
    for (const TSymbolCase& c : cases) {
      SCOPED_TRACE(c.Source);
      const test::TOutcome outcome = Declare(c.Source);
      ASSERT_EQ(outcome.Message, 0) << Record().ErrorText;
      const TLookupResult found = Symbol(c.Name);
      EXPECT_EQ(found.Kind, c.Kind);
      EXPECT_EQ(found.Value, c.Value);
    }
  }

  void ExpectErrors(const std::vector<TErrorCase>& cases) {
    for (const TErrorCase& c : cases) {
      SCOPED_TRACE(c.Source);
      const test::TOutcome outcome = Declare(c.Source);
      EXPECT_EQ(outcome.Message, c.Message) << Record().ErrorText;
      if (c.Start < 0) continue;
      EXPECT_EQ(outcome.Start, c.Start);
      EXPECT_EQ(outcome.Length, c.Length);
    }
  }
};

// Packs the size class into the high byte and an index, counted in units of that size, into the
// low byte. Var(szWord, 3) is (szWord << 8) | 3.
constexpr int Var(int size, int index) { return (size << 8) | index; }

// Allocation goes by size, not by source order, so both orders give one layout. The first word
// handed out is 3, covering bytes 6 and 7, so bytes continue at 8. Nibble 18 is the low half of
// byte 9, and bit 76 follows nibble 18's bits 72 to 75.
TEST_F(DeclarationTest, VariablesAreAllocatedWordsFirstThenBytesNibblesBits) {
  for (const char* source : {"t VAR BIT\nn VAR NIB\nb VAR BYTE\nw VAR WORD",
                             "w VAR WORD\nb VAR BYTE\nn VAR NIB\nt VAR BIT"}) {
    SCOPED_TRACE(source);
    ASSERT_EQ(Declare(source).Message, 0) << Record().ErrorText;
    EXPECT_EQ(Symbol("W").Value, Var(szWord, 3));
    EXPECT_EQ(Symbol("B").Value, Var(szByte, 8));
    EXPECT_EQ(Symbol("N").Value, Var(szNib, 18));
    EXPECT_EQ(Symbol("T").Value, Var(szBit, 76));
    EXPECT_EQ(Symbol("T").Kind, ekVariable);
    for (int size = szBit; size <= szWord; ++size) EXPECT_EQ(Record().VarCounts[size], 1);
  }
}

// An array takes count consecutive slots. BYTE(3) fills bytes 6 to 8, so b lands on 9. WORD(2)
// plus BYTE(5) fill bytes 6 to 14, so the nibble goes to 30, the low half of byte 15. The count
// may be a constant, and VarCounts counts elements, so the last case gives 4 + 1 = 5 bits.
TEST_F(DeclarationTest, ArraysTakeTheirCountInSourceOrder) {
  ExpectSymbols({
      {"a VAR BYTE(3)\nb VAR BYTE", "B", ekVariable, Var(szByte, 9)},
      {"a VAR WORD(2)\nb VAR BYTE(5)\nc VAR NIB", "C", ekVariable, Var(szNib, 30)},
      {"n CON 4\na VAR BIT(n)\nb VAR BIT", "B", ekVariable, Var(szBit, 52)},
  });
  EXPECT_EQ(Record().VarCounts[szBit], 5);
}

// Each case exactly fills bytes 6 to 31: 13 words from word 3, 26 bytes from byte 6, 52 nibbles
// from 12, or 208 bits from 48 to bit 255.
TEST_F(DeclarationTest, VariableSpaceLimits) {
  ExpectSymbols({
      {"a VAR WORD(13)", "A", ekVariable, Var(szWord, 3)},
      {"a VAR BYTE(26)", "A", ekVariable, Var(szByte, 6)},
      {"a VAR NIB(52)", "A", ekVariable, Var(szNib, 12)},
      {"a VAR BIT(208)", "A", ekVariable, Var(szBit, 48)},
  });
}

// One slot more than fits is reported at the closing parenthesis of the count, and a zero count
// gets its own message there. With BIT(201) before a BYTE, the byte still takes byte 6 and the
// bits start at 56, so 56 + 201 passes 256. That error lands on the later BYTE, since space is
// placed only after all declarations are read. A reserved word such as HIGH and a repeated name
// share one message.
TEST_F(DeclarationTest, VariableSpaceErrors) {
  std::string fourteenWords;
  for (int i = 0; i < 14; ++i) fourteenWords += "v" + std::to_string(i) + " VAR WORD\n";
  const int lastWord = static_cast<int>(fourteenWords.rfind("WORD"));
  ExpectErrors({
      {"a VAR WORD(14)", 126, 13, 1},
      {"a VAR BYTE(27)", 126, 13, 1},
      {"a VAR NIB(53)", 126, 12, 1},
      {"a VAR BIT(209)", 126, 13, 1},
      {"a VAR BYTE(256)", 126, 14, 1},
      {"a VAR BYTE(0)", 125, 12, 1},
      {"a VAR BIT(201)\nb VAR BYTE", 126, 21, 4},
      {fourteenWords.c_str(), 126, lastWord, 4},
      {"a VAR BYTE(n)", 110, 11, 1},
      {"a VAR BYTE(3", 120, -1, 0},
      {"a VAR BYTE 3", 129, 11, 1},
      {"a VAR 5", 135, 6, 1},
      {"HIGH VAR BYTE", 123, 0, 4},
      {"a VAR BYTE\na VAR WORD", 123, 11, 1},
  });
}

// W0 maps to word 3, so W3 is word 6, and modifiers narrow in place. W3.HIGHBYTE is byte 13 of
// bytes 12 and 13, W0.NIB3 is nibble 15 of 12 to 15, and W1.HIGHBYTE.BIT7 is 9 * 8 + 7 = 79.
// W12.BIT15 is the last bit, 255. Declared variables chain the same way: w on bytes 6 and 7 gives
// x = byte 7 and y = 7 * 8 + 2 = 58.
TEST_F(DeclarationTest, AliasesApplyModifiers) {
  ExpectSymbols({
      {"x VAR W3", "X", ekVariable, Var(szWord, 6)},
      {"x VAR W3.HIGHBYTE", "X", ekVariable, Var(szByte, 13)},
      {"x VAR W0.NIB3", "X", ekVariable, Var(szNib, 15)},
      {"x VAR W0.HIGHNIB", "X", ekVariable, Var(szNib, 15)},
      {"x VAR W1.HIGHBYTE.BIT7", "X", ekVariable, Var(szBit, 79)},
      {"x VAR INB.HIGHBIT", "X", ekVariable, Var(szBit, 7)},
      {"x VAR B1.LOWNIB", "X", ekVariable, Var(szNib, 14)},
      {"x VAR W12.BIT15", "X", ekVariable, Var(szBit, 255)},
      {"w VAR WORD\nx VAR w.HIGHBYTE", "X", ekVariable, Var(szByte, 7)},
      {"w VAR WORD\nx VAR w.BYTE1\ny VAR x.BIT2", "Y", ekVariable, Var(szBit, 58)},
  });
}

// Modifiers are checked against what they apply to: BIT9 exceeds a byte, BYTE1 does not fit in a
// byte, and a nibble of a nibble is refused. After IN3 no modifier is allowed, reported at the
// dot. An alias target must be declared above the alias, or its name is undefined.
TEST_F(DeclarationTest, ModifierErrors) {
  ExpectErrors({
      {"x VAR B0.BIT9", 140, 9, 4},
      {"x VAR W0.NIB4", 137, 9, 4},  // NIB4 is no modifier
      {"x VAR B0.BYTE1", 139, 9, 5},
      {"x VAR B0.NIB0.NIB1", 139, 14, 4},
      {"x VAR IN3.BIT0", 138, 9, 1},
      {"x VAR W0.", 137, -1, 0},
      {"x VAR later.B0\nlater VAR WORD", 137, 12, 2},
      {"x VAR nowhere", 110, 6, 7},
      {"x VAR later.LOWBYTE\nlater VAR WORD", 110, 6, 5},  // targets resolve in source order
      {"x VAR W0 5", 129, 9, 1},
  });
}

// A constant may use a later constant, data label or pin, as in "a CON b + 1" with b = 2 giving 3.
// Values wrap to 16 bits, so -5 is 65531.
TEST_F(DeclarationTest, ConstantsResolveForwardReferencesOnce) {
  ExpectSymbols({
      {"a CON 2 + 3 * 4", "A", ekConstant, 20},
      {"a CON -5", "A", ekConstant, 65531},
      {"a CON b + 1\nb CON 2", "A", ekConstant, 3},
      {"a CON tbl + 1\ntbl DATA @5, 9", "A", ekConstant, 6},
      {"p PIN 15", "P", ekPinSymbol, 15},
      {"p PIN n\nn CON 3", "P", ekPinSymbol, 3},
      {"a CON p * 2\np PIN 4", "A", ekConstant, 8},
  });
}

// The a, b, c chain fails at b: a forward reference resolves only one step deep. A variable such
// as B0 is no constant operand. Pin numbers stop at 15, and the span covers the whole pin
// expression, six characters for "10 + 6".
TEST_F(DeclarationTest, ConstantAndPinErrors) {
  ExpectErrors({
      {"a CON b\nb CON c\nc CON 1", 110, 6, 1},
      {"HIGH CON 5", 123, 0, 4},
      {"B0 CON 5", 123, 0, 2},
      {"x CON 1\nx CON 2", 123, 8, 1},
      {"x CON 10 / 0", 113, 11, 1},
      {"x CON 5 6", 129, 8, 1},
      {"x CON B0", 112, 6, 2},
      {"p PIN 16", 175, 6, 2},
      {"p PIN 10 + 6", 175, 6, 6},
      {"p PIN 16 : HIGH p", 175, 6, 2},
  });
}

// Under version 2.0 PIN is no declaring word, so the line stays as statement elements and P
// remains undefined.
TEST_F(DeclarationTest, PinIsNoDeclarationInVersion20) {
  ASSERT_EQ(Declare("p PIN 3\n", kVersion20).Message, 0);
  EXPECT_EQ(Symbol("P").Kind, ekUndefined);
  EXPECT_EQ(Remaining(), "p PIN 3 |");
}

// Declarations vanish and statements stay, with | marking each end of line left in Remaining. A
// declaration after a colon takes its own line end with it, joining the rest with LOW 2. A colon
// that follows a declaration goes with that declaration.
TEST_F(DeclarationTest, DeclarationsLeaveOnlyStatements) {
  const struct {
    const char* Source;
    const char* Remaining;
  } cases[] = {
      {"x CON 5 : HIGH x\ny VAR BYTE\nLOW 2", "HIGH x | LOW 2 |"},
      {"HIGH 1 : x CON 5\nLOW 2", "HIGH 1 : LOW 2 |"},
      {"tbl DATA 1, 2\nEND", "END |"},
      {"DATA\nEND", "END |"},
      {"a VAR W0.LOWBYTE\nb VAR a.BIT1\nc PIN 3\nEND", "END |"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    ASSERT_EQ(Declare(c.Source).Message, 0) << Record().ErrorText;
    EXPECT_EQ(Remaining(), c.Remaining);
  }
}

// Each case lists the image from address 0 with one flag per byte: 2 where a value was written, 1
// where a bare count only reserved space, 0 where nothing went. Words are stored low byte first,
// so 1000 gives 232, 3 and 258 gives 2, 1. A byte item keeps only its low 8 bits, so 300 gives 44.
// A zero count writes nothing, and @ moves the address that later DATA lines continue from.
TEST_F(DeclarationTest, DataWritesBytesFlagsAndLabels) {
  const struct {
    const char* Source;
    std::vector<int> Bytes;  // image from address 0
    std::vector<int> Flags;
  } cases[] = {
      {"DATA WORD 1000", {232, 3}, {2, 2}},
      {"DATA \"AB\", 7", {65, 66, 7}, {2, 2, 2}},
      {"DATA 7(3)", {7, 7, 7, 0}, {2, 2, 2, 0}},
      {"DATA WORD 258(2)", {2, 1, 2, 1}, {2, 2, 2, 2}},
      {"DATA (3), 9", {0, 0, 0, 9}, {1, 1, 1, 2}},
      {"DATA WORD (1), 9", {0, 0, 9}, {1, 1, 2}},
      {"DATA 1, 0(0), 2", {1, 2}, {2, 2}},
      {"DATA @3, 5\nDATA 6", {0, 0, 0, 5, 6}, {0, 0, 0, 2, 2}},
      {"DATA lbl\nlbl DATA 7", {1, 7}, {2, 2}},
      {"DATA 300", {44}, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    ASSERT_EQ(Declare(c.Source).Message, 0) << Record().ErrorText;
    for (std::size_t i = 0; i < c.Bytes.size(); ++i) {
      EXPECT_EQ(Record().EEPROM[i], c.Bytes[i]) << "address " << i;
      EXPECT_EQ(Record().EEPROMFlags[i], c.Flags[i]) << "address " << i;
    }
  }
}

// A label takes the address of the next item even when its own line has none, so c in the fourth
// case is 1. In the fifth, WORD 5 takes addresses 0 and 1, so c gets 2 and the reserved (4) puts d
// at 6.
TEST_F(DeclarationTest, DataLabelsTakeTheAddressOfTheirFirstItem) {
  ExpectSymbols({
      {"a DATA 1, 2\nb DATA 3", "B", ekConstant, 2},
      {"DATA @10, 1\nc DATA 2", "C", ekConstant, 11},
      {"c DATA @10, 1", "C", ekConstant, 10},
      {"DATA 1\nc DATA\nDATA 2", "C", ekConstant, 1},
      {"DATA WORD 5\nc DATA (4)\nd DATA 1", "D", ekConstant, 6},
      {"c DATA @n, 1\nn CON 2000", "C", ekConstant, 2000},
  });
}

// The image runs from address 0 to 2047. An overflow is reported at the first item that would pass
// the end, such as the second byte after @2047 or the WORD after it. Writing where an earlier DATA
// already wrote or reserved gives another message, at the overlapping item.
TEST_F(DeclarationTest, DataErrors) {
  ExpectErrors({
      {"DATA @2048", 114, 6, 4},
      {"DATA @2047, 1, 2", 114, 15, 1},
      {"DATA @2040, 0(9)", 114, 15, 1},
      {"DATA @2047, WORD 1", 114, 17, 1},
      {"DATA 0(65535)", 114, 12, 1},
      {"DATA 1\nDATA @0, 2", 115, 16, 1},
      {"DATA (2)\nDATA @1, (1)", 115, 20, 1},
      {"DATA 1 2", 130, 7, 1},
      {"DATA @x, 1", 110, 6, 1},
      {"DATA 1(x)", 110, 7, 1},
      {"DATA 1(2", 120, -1, 0},
      {"DATA x\n", 110, 5, 1},
      {"HIGH DATA 1", 123, 0, 4},
      {"a DATA 1\na DATA 2", 123, 9, 1},
  });
}

}  // namespace
}  // namespace zirko
