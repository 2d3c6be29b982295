/*
 * Checks the constant evaluator in three modes: unknown names may be deferred, everything must
 * resolve, or conditional compilation. Each case scans its text, adds the define SEVEN = 7 and
 * runs EvaluateConstant inside the pass harness, whose outcome carries a message number and span.
 * Value cases compare the 16-bit result, the resolved flag and the element left under the cursor.
 * Error cases compare the message number and the source span.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tokenizer/constant_eval.h"
#include "PassTestSupport.h"

namespace zirko {
namespace {

// kMayDefer passes false for both flags of EvaluateConstant, and each of the other two modes sets
// one flag.
enum TMode { kMayDefer, kMustResolve, kCondCompile };

struct TValueCase {
  const char* Source;  // the expression is followed by the element named in Next
  TMode Mode;
  int Value;
  bool Resolved;
  TElementKind Next;  // the element left under the cursor
};

struct TErrorCase {
  const char* Source;
  TMode Mode;
  int Message;
  int Start;
  int Length;
};

class ConstantEvalTest : public test::PassTest {
protected:
  // AddDefine runs after Scan, so SEVEN is present for every case. The result lands in m_result,
  // and the returned outcome holds the message number and span, with Message 0 on success.
  test::TOutcome Evaluate(const char* source, TMode mode) {
    Scan(source);
    AddDefine("SEVEN", 7);
    return Run([&] {
      m_result = EvaluateConstant(Ctx(), mode == kMustResolve, mode == kCondCompile);
    });
  }

  void AddDefine(const char* name, std::uint16_t value) {
    TSymbolEntry entry;
    entry.Name = MakeSymbolName(name);
    entry.Kind = ekDefine;
    entry.Value = value;
    AddSymbol(Ctx(), entry);
  }

  TConstantResult m_result;
};

// Operators have no precedence: "2 + 3 * 4" is (2 + 3) * 4 = 20, and "255 & 15 | 256 ^ 1" goes 15,
// then 271, then 270. Results wrap modulo 65536, so 7 - 9 gives 65534 and 300 * 300 = 90000 gives
// 24464, while shifts of 16 or more give 0. The expected values imply that CR reads as 13 and TM2C
// as 5. In conditional compilation an undefined name reads as 0, so "never + 1" is 1.
TEST_F(ConstantEvalTest, OperatorsApplyLeftToRightIn16Bits) {
  const std::vector<TValueCase> cases = {
      {"0", kMustResolve, 0, true, ekEndOfLine},
      {"65535", kMustResolve, 65535, true, ekEndOfLine},
      {"2 + 3 * 4", kMustResolve, 20, true, ekEndOfLine},
      {"10 / 3", kMustResolve, 3, true, ekEndOfLine},
      {"7 - 9", kMustResolve, 65534, true, ekEndOfLine},
      {"-5", kMustResolve, 65531, true, ekEndOfLine},
      {"3 * -2", kMustResolve, 65530, true, ekEndOfLine},
      {"300 * 300", kMustResolve, 24464, true, ekEndOfLine},
      {"255 & 15 | 256 ^ 1", kMustResolve, 270, true, ekEndOfLine},
      {"1 << 15", kMustResolve, 32768, true, ekEndOfLine},
      {"1 << 20", kMustResolve, 0, true, ekEndOfLine},
      {"65535 >> 16", kMustResolve, 0, true, ekEndOfLine},
      {"65535 >> 300", kMustResolve, 0, true, ekEndOfLine},
      {"CR + 1", kMustResolve, 14, true, ekEndOfLine},
      {"TM2C + 1", kMustResolve, 6, true, ekEndOfLine},
      {"5 MIN 3", kMustResolve, 5, true, ekBinaryOp},
      {"5 , 3", kMustResolve, 5, true, ekComma},
      {"4 (2)", kMustResolve, 4, true, ekLeftParen},
      {"5 AND 3", kMustResolve, 5, true, ekLogicalOp},
      {"x + 1", kMayDefer, 2, false, ekEndOfLine},
      {"2 * x - 1", kMayDefer, 1, false, ekEndOfLine},
      {"never + 1", kCondCompile, 1, true, ekEndOfLine},
      {"SEVEN * 2", kCondCompile, 14, true, ekEndOfLine},
      {"-SEVEN", kCondCompile, 65529, true, ekEndOfLine},
  };
  // Evaluation stops in front of MIN, a comma, a left parenthesis or AND and leaves that element
  // under the cursor.
  for (const TValueCase& c : cases) {
    SCOPED_TRACE(c.Source);
    const test::TOutcome outcome = Evaluate(c.Source, c.Mode);
    ASSERT_EQ(outcome.Message, 0) << Record().ErrorText;
    EXPECT_EQ(m_result.Value, c.Value);
    EXPECT_EQ(m_result.Resolved, c.Resolved);
    EXPECT_EQ(NextElement(Ctx()).Kind, c.Next);
  }
}

// Spans point at the offending element: the 0 divisor at offset 5, the undefined x, or the second
// minus of "- -5". For "5 +" the span is zero-length at offset 3, where the text runs out. A
// define such as SEVEN is refused unless compiling conditionally, and in that mode a name declared
// further down gets its own message.
TEST_F(ConstantEvalTest, Errors) {
  const std::vector<TErrorCase> cases = {
      {"10 / 0", kMustResolve, 113, 5, 1},
      {"10 / 0", kCondCompile, 113, 5, 1},
      {"x + 1", kMustResolve, 110, 0, 1},
      {"1 + x", kMustResolve, 110, 4, 1},
      {"ABS 5", kMustResolve, 112, 0, 3},
      {"B0", kMustResolve, 112, 0, 2},
      {"(1)", kMayDefer, 112, 0, 1},
      {"- -5", kMustResolve, 112, 2, 1},
      {"5 +", kMustResolve, 112, 3, 0},
      {"SEVEN", kMustResolve, 112, 0, 5},
      {"ABS 5", kCondCompile, 188, 0, 3},
      {"MIN 5", kCondCompile, 188, 0, 3},
      {"B0", kCondCompile, 225, 0, 2},
      {"(1)", kCondCompile, 225, 0, 1},
      {"later + 1\nlater CON 5", kCondCompile, 195, 0, 5},
      {"1 + later\nlater VAR BYTE", kCondCompile, 195, 4, 5},
  };
  for (const TErrorCase& c : cases) {
    SCOPED_TRACE(c.Source);
    const test::TOutcome outcome = Evaluate(c.Source, c.Mode);
    EXPECT_EQ(outcome.Message, c.Message) << Record().ErrorText;
    EXPECT_EQ(outcome.Start, c.Start);
    EXPECT_EQ(outcome.Length, c.Length);
  }
}

}  // namespace
}  // namespace zirko
