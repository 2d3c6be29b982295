/*
 * Tests the tokenizer's expression parser on TM2C 2.5 sources. Each case scans a source, parses
 * one expression into buffer 0, and then checks one of three things: the bits that buffer flushes
 * to the token stream, the value the condition evaluator computes from it, or the message number
 * and span of the ETokenizeError it raises. The fixture owns one TTokenizer and reaches its
 * context and record through accessors. Scan must run before a parse, and ItemBits is read only
 * after a parse has filled the buffer. The stack, buffer and operator-stack limits are probed at
 * their exact edges, and #CASE items are compiled as conditional compilation compiles them.
 */
#include <gtest/gtest.h>

#include <string>

#include "tokenizer/context.h"
#include "tokenizer/expressions.h"
#include "tokenizer/models.h"
#include "tokenizer/scanner.h"
#include "tokenizer/statements.h"
#include "StreamText.h"
#include "TokenizerTestSupport.h"

namespace zirko {
namespace {

using test::ConstantItem;
using test::Packed;

// kPlain leaves every field at its default. kCondition and kCondCompile differ only in their third
// field, and kCondCompile is the mode under which the 188, 189 and 195 messages and the evaluator
// cases are checked.
constexpr TParseMode kPlain{};
constexpr TParseMode kCondition{true, false, false, 0, opEqual};
constexpr TParseMode kCondCompile{true, false, true, 0, opEqual};

// Item bits of common operands and operators.
const std::string kB0 = "110010 00110";  // read of byte 6
// Bytes 7 and 8 use the same read form as kB0, so kB0, kB1 and kB2 are the items of B0, B1 and B2
// in ItemStreams.
const std::string kB1 = "110010 00111";
const std::string kB2 = "110010 01000";
// Op and K prefix the 1 bit that precedes every item after the first, so neither can open an
// expression; that is why kB0 appears bare as a first item and with " 1 " before it elsewhere.
std::string Op(int code) { return " 1 " + test::BitText(6, static_cast<unsigned>(code)); }
std::string K(unsigned value) { return " 1 " + ConstantItem(value); }

// Holds one tokenizer for the whole test, so each Scan must reset its symbols and elements before
// reuse.
class ExpressionTest : public ::testing::Test {
protected:
  TTokenizerContext& Ctx() { return m_tokenizer.Context(); }
  TTokenizeRecord& Record() { return m_tokenizer.Record(); }

  // Scans a TM2C 2.5 source, with $ZIRKO naming the model, and parses one expression from
  // its start into buffer 0.
  bool Parse(const std::string& source, const TParseMode& mode, int depth = 0) {
    // Scan rewinds the cursor to element 0, so the expression always starts at the first element
    // of the source.
    Scan(source);
    ClearExpression(Ctx());
    // Depth is set after ClearExpression so a case can pretend values already occupy the
    // interpreter's stack, as StackDepthLimit does.
    Ctx().Expressions.Depth = depth;
    try {
      ParseExpression(Ctx(), mode);
      return true;
    } catch (const ETokenizeError&) {
      return false;
    }
  }

  void Scan(const std::string& source) {
    test::LoadText(Record(), source, mdTM2C);
    Record().Version = kVersion25;
    Ctx().LanguageFlag = true;
    // The symbols are cleared and refilled with the TM2C 2.5 reserved words on every scan, so
    // names from an earlier case cannot carry over; $ZIRKO is then set to mdTM2C, which the
    // evaluator compares with TM2C and TM2D.
    ClearSymbols(Ctx());
    LoadReservedWords(Ctx(), mdTM2C, kVersion25);
    SetSymbolValue(Ctx(), "$ZIRKO", mdTM2C);
    // Two scan passes run in this order, the first with false and the second with true; the cursor
    // is rewound afterwards so parsing starts at element 0.
    ScanSource(Ctx(), false);
    ScanSource(Ctx(), true);
    Ctx().Elements.Cursor = 0;
  }

  // Buffer 0 as written to the token stream.
  std::string ItemBits() {
    // The stream pointer is reset and the EEPROM and its flags are zeroed before the flush, so the
    // bits read back come only from buffer 0 and not from an earlier case.
    ResetStream(Ctx());
    std::fill(std::begin(Record().EEPROM), std::end(Record().EEPROM), 0);
    std::fill(std::begin(Record().EEPROMFlags), std::end(Record().EEPROMFlags), 0);
    Flush(Ctx(), 0, false);
    // Reads from bit 0 up to the stream's bit pointer, which is exactly what Flush just wrote.
    return test::ProgramBits(Record(), 0, Ctx().Stream.BitPointer);
  }

  // Gives "message at start+length", the form of every expected failure string in this file.
  std::string Failure() {
    return std::to_string(test::MessageNumber(Record())) + " at " +
           std::to_string(Record().ErrorStart) + "+" + std::to_string(Record().ErrorLength);
  }

  TTokenizer m_tokenizer;
};

// Each constant must flush to its listed bits, evaluate back to the same value and leave Depth at
// 1, one value on the stack. For example, 5 flushes to "100010 1 01" and reads back as 5; the
// cases cover both ends of the 0 to 65535 range.
TEST_F(ExpressionTest, ConstantsEncodeAndDecodeUnchanged) {
  const struct {
    unsigned Value;
    const char* Bits;
  } cases[] = {
      {0, "100000 1"},       {1, "100000 0"},           {2, "100001 0"},
      {3, "100001 1 1"},     {4, "100010 0"},           {5, "100010 1 01"},
      {255, "100111 1 1111111"}, {256, "101000 0"}, {65535, "101111 1 111111111111111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    ASSERT_TRUE(Parse(std::to_string(c.Value) + "\n", kPlain)) << Failure();
    EXPECT_EQ(ItemBits(), Packed(c.Bits));
    EXPECT_EQ(EvaluateCondition(Ctx()), c.Value);
    EXPECT_EQ(Ctx().Expressions.Depth, 1);
  }
}

// Each source is followed by " THEN\n", so the parser must stop at a word that cannot continue the
// expression. Items come out with operands before their operator, as in "B1 + 1", which gives B1,
// then the constant 1, then code 15.
TEST_F(ExpressionTest, ItemStreams) {
  const struct {
    const char* Source;
    TParseMode Mode;
    std::string Bits;
  } cases[] = {
      {"B1 + 1", kPlain, kB1 + K(1) + Op(15)},
      // no precedence: left to right, parentheses group
      {"B0 + B1 * B2", kPlain, kB0 + " 1 " + kB1 + Op(15) + " 1 " + kB2 + Op(18)},
      {"B0 + (B1 * B2)", kPlain, kB0 + " 1 " + kB1 + " 1 " + kB2 + Op(18) + Op(15)},
      {"B0 - 1", kPlain, kB0 + K(1) + Op(16)},
      {"-5", kPlain, ConstantItem(5) + Op(3)},
      {"ABS -5", kPlain, ConstantItem(5) + Op(3) + Op(1)},
      {"B0 + -B1", kPlain, kB0 + " 1 " + kB1 + Op(3) + Op(15)},
      {"~B0 * 2", kPlain, kB0 + Op(2) + K(2) + Op(18)},
      // indexed read: the index items, then code 48 + BYTE + 4 and B0's index
      {"B0(B1 + 1)", kPlain, kB1 + K(1) + Op(15) + " 1 110110 00110"},
      {"INS + INA + IN3", kPlain,
       "110011 0000 1 110001 000000" + Op(15) + " 1 110000 00000011" + Op(15)},
      {"W3.HIGHBYTE", kPlain, "110010 01101"},
      {"B0 = 1 AND B1 = 2", kCondition,
       kB0 + K(1) + Op(28) + " 1 " + kB1 + K(2) + Op(28) + Op(10)},
      {"(B0 = 1) AND (B1 = 2)", kCondition,
       kB0 + K(1) + Op(28) + " 1 " + kB1 + K(2) + Op(28) + Op(10)},
      // NOT covers everything up to the next logical operator at its level
      {"NOT B0 = 1 AND B1 = 2", kCondition,
       kB0 + K(1) + Op(28) + Op(2) + " 1 " + kB1 + K(2) + Op(28) + Op(10)},
      {"NOT (B0 = 1 OR B1 = 2)", kCondition,
       kB0 + K(1) + Op(28) + " 1 " + kB1 + K(2) + Op(28) + Op(11) + Op(2)},
      {"B0 = 1 OR B1", kCondition, kB0 + K(1) + Op(28) + " 1 " + kB1 + Op(11)},
      {"B0 = 1 OR B1 = 2 XOR B2 <> 3", kCondition,
       kB0 + K(1) + Op(28) + " 1 " + kB1 + K(2) + Op(28) + Op(11) + " 1 " + kB2 + K(3) +
           Op(29) + Op(12)},
      // comparisons bind more loosely than arithmetic
      {"B0 + 1 >= B1 * 2", kCondition,
       kB0 + K(1) + Op(15) + " 1 " + kB1 + K(2) + Op(18) + Op(26)},
      {"NOT B0", kCondition, kB0 + Op(2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    ASSERT_TRUE(Parse(std::string(c.Source) + " THEN\n", c.Mode)) << Failure();
    EXPECT_EQ(ItemBits(), Packed(c.Bits));
    // A THEN left unread proves the parser consumed exactly the expression and nothing after it.
    EXPECT_EQ(PeekElement(Ctx()).Kind, ekThen);  // the cursor stops before THEN
  }
}

// A stray right parenthesis ends the expression without an error. The parser leaves it unread for
// the calling statement, in plain and condition modes alike.
TEST_F(ExpressionTest, UnmatchedRightParenthesisIsLeftForTheCaller) {
  ASSERT_TRUE(Parse("B0 + 1) * 2\n", kPlain)) << Failure();
  EXPECT_EQ(ItemBits(), Packed(kB0 + K(1) + Op(15)));
  EXPECT_EQ(PeekElement(Ctx()).Kind, ekRightParen);
  ASSERT_TRUE(Parse("(B0 = 1)) THEN\n", kCondition)) << Failure();
  EXPECT_EQ(ItemBits(), Packed(kB0 + K(1) + Op(28)));
  EXPECT_EQ(PeekElement(Ctx()).Kind, ekRightParen);
}

// Each case must fail with the listed message and span, counted from the start of the source. For
// example, "B0 B1" fails at 3+2, the span of B1, the operand that cannot follow another operand.
TEST_F(ExpressionTest, Errors) {
  const struct {
    const char* Source;
    TParseMode Mode;
    const char* Expected;
  } cases[] = {
      {"B0 +\n", kPlain, "141 at 4+1"},
      {"* 2\n", kPlain, "141 at 0+1"},
      {"1 + HIGH\n", kPlain, "141 at 4+4"},
      {"NOT B0\n", kPlain, "141 at 0+3"},
      {"B0 B1\n", kPlain, "142 at 3+2"},
      {"B0 + 1 (2)\n", kPlain, "142 at 7+1"},
      {"B0 = 1\n", kPlain, "142 at 3+1"},
      {"B0 AND B1\n", kPlain, "142 at 3+3"},
      {"(B0 + 1\n", kPlain, "142 at 7+1"},
      {"B0 = (1\n", kCondition, "142 at 7+1"},
      {"FOO + 1\n", kPlain, "110 at 0+3"},
      {"B0 + FOO\n", kPlain, "110 at 5+3"},
      {"B0 FOO\n", kPlain, "110 at 3+3"},
      {"B0(1\n", kPlain, "120 at 4+1"},
      {"B0.BIT9\n", kPlain, "140 at 3+4"},
      {"$ZIRKO\n", kPlain, "141 at 0+6"},
      {"1 MIN 2\n", kCondCompile, "189 at 2+3"},
      {"1 // 2\n", kCondCompile, "189 at 2+2"},
      {"SQR 4\n", kCondCompile, "189 at 0+3"},
      {"* 2\n", kCondCompile, "188 at 0+1"},
      {"HIGH\n", kCondCompile, "188 at 0+4"},
      {"B0 = 1\n", kCondCompile, "195 at 0+2"},
      {"X + 1\nX CON 5\n", kCondCompile, "195 at 0+1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    EXPECT_FALSE(Parse(c.Source, c.Mode));
    EXPECT_EQ(Failure(), c.Expected);
  }
}

// 1 +( ... 1 ... ): every nested constant stays on the stack until the closing parentheses.
std::string NestedSums(int constants) {
  std::string source;
  for (int i = 1; i < constants; ++i) source += "1+(";
  source += "1" + std::string(static_cast<std::size_t>(constants - 1), ')');
  return source + "\n";
}

// The starting depth plus the values live at the peak may reach eight but not nine; beyond that
// the parse fails with 144. For example, depth 5 with NestedSums(3) reaches 8 and fits, while
// NestedSums(4) reaches 9 and fails.
TEST_F(ExpressionTest, StackDepthLimit) {
  const struct {
    std::string Source;
    int Depth;
    bool Fits;
  } cases[] = {
      {NestedSums(8), 0, true},
      {NestedSums(9), 0, false},
      {NestedSums(3), 5, true},  // five values already on the stack leave room for three
      {NestedSums(4), 5, false},
      {"SQR 1\n", 6, true},      // SQR and ATN need one free entry
      {"SQR 1\n", 7, false},
      {"1 ATN 1\n", 5, true},
      {"1 ATN 1\n", 6, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source + " at depth " + std::to_string(c.Depth));
    EXPECT_EQ(Parse(c.Source, kPlain, c.Depth), c.Fits) << Failure();
    if (!c.Fits) {
      EXPECT_EQ(test::MessageNumber(Record()), 144);
    }
  }
}

// 1, then `ones` times +1 (15 bits each) and `threes` times +3 (16 bits each).
std::string LongSum(int ones, int threes) {
  std::string source = "1";
  for (int i = 0; i < ones; ++i) source += "+1";
  for (int i = 0; i < threes; ++i) source += "+3";
  return source + "\n";
}

// The opening constant 1 takes 7 bits. So LongSum(24, 8) needs 7 + 24·15 + 8·16 = 495 bits,
// exactly the limit, while LongSum(23, 9) swaps one +1 for a +3, needs 496 and fails with 144.
TEST_F(ExpressionTest, BufferHoldsAtMost495Bits) {
  ASSERT_TRUE(Parse(LongSum(24, 8), kPlain)) << Failure();
  EXPECT_EQ(Ctx().Expressions.Buffers[0].BitCount, 495);
  EXPECT_EQ(ItemBits().size(), 495u);
  EXPECT_FALSE(Parse(LongSum(23, 9), kPlain));
  EXPECT_EQ(test::MessageNumber(Record()), 144);
}

// 255 nested parentheses fit and 256 fail, with the same message 144 as the stack and buffer
// limits.
TEST_F(ExpressionTest, OperatorStackHolds255Entries) {
  // parenthesised(2) gives "((1))\n".
  const auto parenthesised = [](int depth) {
    const std::size_t n = static_cast<std::size_t>(depth);
    return std::string(n, '(') + "1" + std::string(n, ')') + "\n";
  };
  EXPECT_TRUE(Parse(parenthesised(255), kPlain)) << Failure();
  EXPECT_FALSE(Parse(parenthesised(256), kPlain));
  EXPECT_EQ(test::MessageNumber(Record()), 144);
}

// Values wrap to 16 bits: 3 - 5 gives 65534, 65535 + 1 gives 0, 1 << 33 gives 2 because 33 mod 32
// is 1, a true comparison gives 65535, and an undeclared name evaluates to 0.
TEST_F(ExpressionTest, ConditionEvaluator) {
  const struct {
    const char* Source;
    unsigned Value;
  } cases[] = {
      {"1 + 2 * 3", 9},  // left to right
      {"6 & 3 | 8 ^ 1", 11},
      {"10 / 3", 3},
      {"3 - 5", 65534},
      {"65535 + 1", 0},
      {"-1", 65535},
      {"1 << 20", 0},
      {"1 << 33", 2},  // shift counts modulo 32
      {"256 >> 4", 16},
      {"NOT 0", 65535},
      {"5 > 3 AND 2 = 2", 65535},
      {"5 < 3 OR 0", 0},
      {"5 >= 5 AND 4 <= 3", 0},
      {"NOT 5 <> 5 XOR 0", 65535},
      {"$ZIRKO = TM2C", 65535},
      {"$ZIRKO = TM2D", 0},
      {"UNDECLARED_NAME", 0},
      {"(2 + 3) * (4 - 1)", 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    ASSERT_TRUE(Parse(std::string(c.Source) + "\n", kCondCompile)) << Failure();
    EXPECT_EQ(EvaluateCondition(Ctx()), c.Value);
  }
}

// The parse accepts 10 / (2 - 2); only the evaluation throws, reporting message 113.
TEST_F(ExpressionTest, ConditionEvaluatorDivisionByZero) {
  ASSERT_TRUE(Parse("10 / (2 - 2)\n", kCondCompile)) << Failure();
  EXPECT_THROW(EvaluateCondition(Ctx()), ETokenizeError);
  EXPECT_EQ(test::MessageNumber(Record()), 113);
}

// The items of a #CASE line against a #SELECT on $ZIRKO (TM2C here), evaluated as the
// conditional compilation evaluates them.
TEST_F(ExpressionTest, ConditionalCompileCaseItems) {
  const struct {
    const char* Items;
    const char* Expected;  // the condition's value, or the message
  } cases[] = {
      {"TM2C", "65535"},        {"TM2A", "0"},          {"TM2, TM2C", "65535"},
      {"TM2A TO TM2D", "65535"}, {"TM2D TO TM2F", "0"}, {"> TM2B", "65535"},
      {"<= TM2A", "0"},         {"1 + 4", "65535"},     {"TM2, 2 TO 3, >= 7", "0"},
      {"1 MIN 5", "189 at 2+3"}, {"B0", "195 at 0+2"},  {"1 AND 2", "142 at 2+3"},
      {"1 HIGH", "130 at 2+4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Items);
    const std::string selector = "$ZIRKO\n";
    Scan(selector + c.Items + "\n");
    TNestEntry select;
    select.Kind = nkSelect;
    select.ExprStart = 0;
    // Element 0 is $ZIRKO and element 1 its line end, so cursor 2 is the first item of the #CASE
    // line, while ExprStart 0 points the select back at $ZIRKO.
    Ctx().Elements.Cursor = 2;
    ClearExpression(Ctx());
    Ctx().Expressions.Depth = 0;
    try {
      CompileCaseItems(Ctx(), select, true);
      EXPECT_EQ(std::to_string(EvaluateCondition(Ctx())), c.Expected);
      // The items must consume their whole line, leaving only its line end.
      EXPECT_EQ(NextElement(Ctx()).Kind, ekEndOfLine);
    } catch (const ETokenizeError&) {
      // Spans count from the start of the whole text, so the 7 characters of "$ZIRKO\n" are
      // subtracted. For example, MIN in "1 MIN 5" starts at 9 and is reported at 2.
      Record().ErrorStart -= static_cast<std::int32_t>(selector.size());
      EXPECT_EQ(Failure(), c.Expected);
    }
  }
}

}  // namespace
}  // namespace zirko
