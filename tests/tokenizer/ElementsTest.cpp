#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tokenizer/context.h"
#include "tokenizer/models.h"
#include "TokenizerTestSupport.h"

namespace zirko {
namespace {

// "FOO = 1\nBAR\n" scans to FOO(0) =(1) 1(2) EOL(3) BAR(4) EOL(5).
class ElementReading : public ::testing::Test {
protected:
  void SetUp() override { test::ScanProgram(*m_ctx, "FOO = 1\nBAR\n", mdTM2, kVersion20); }

  void ExpectSpan(int start, int length) {
    EXPECT_EQ(m_ctx->Record.ErrorStart, start);
    EXPECT_EQ(m_ctx->Record.ErrorLength, length);
  }

  std::unique_ptr<TTokenizerContext> m_ctx = std::make_unique<TTokenizerContext>();
};

TEST_F(ElementReading, NextSetsTheErrorSpanAndSkipsBlankedElements) {
  BlankElements(*m_ctx, 1, 2);
  EXPECT_EQ(NextElement(*m_ctx).Kind, ekUndefined);
  ExpectSpan(0, 3);
  const TElement end = NextElement(*m_ctx);
  EXPECT_EQ(end.Kind, ekEndOfLine);
  EXPECT_EQ(LastElementIndex(*m_ctx), 3);
  ExpectSpan(7, 1);
}

TEST_F(ElementReading, NamesResolveWhenReadNotWhenScanned) {
  TSymbolEntry entry;
  entry.Name = MakeSymbolName("foo");
  entry.Kind = ekConstant;
  entry.Value = 77;
  AddSymbol(*m_ctx, entry);
  const TElement foo = NextElement(*m_ctx);
  EXPECT_EQ(foo.Kind, ekConstant);
  EXPECT_EQ(foo.Value, 77);
  EXPECT_EQ(m_ctx->Elements.Items[0].Kind, ekUndefined);
}

// Reads remember their lookups; whatever the table gains, changes or loses in between is
// still seen by the next read.
TEST_F(ElementReading, EveryReadSeesTheTableAsItIsNow) {
  EXPECT_EQ(NextElement(*m_ctx).Kind, ekUndefined);
  BackElement(*m_ctx);
  AddSymbol(*m_ctx, {.Name = MakeSymbolName("FOO"), .Kind = ekConstant, .Value = 77});
  EXPECT_EQ(NextElement(*m_ctx).Value, 77);
  BackElement(*m_ctx);
  SetSymbolValue(*m_ctx, "FOO", 78);
  AddSymbol(*m_ctx, {.Name = MakeSymbolName("FOO"), .Kind = ekVariable, .Value = 5});
  TElement foo = NextElement(*m_ctx);  // the oldest entry of the name
  EXPECT_EQ(foo.Kind, ekConstant);
  EXPECT_EQ(foo.Value, 78);
  BackElement(*m_ctx);
  ClearSymbolTables(*m_ctx);
  EXPECT_EQ(NextElement(*m_ctx).Kind, ekUndefined);
  BackElement(*m_ctx);
  AddSymbol(*m_ctx, {.Name = MakeSymbolName("FOO"), .Kind = ekVariable, .Value = 5});
  foo = NextElement(*m_ctx);
  EXPECT_EQ(foo.Kind, ekVariable);
  EXPECT_EQ(foo.Value, 5);
}

TEST_F(ElementReading, PeekKeepsCursorAndSpan) {
  NextElement(*m_ctx);
  const TElement peeked = PeekElement(*m_ctx);
  EXPECT_EQ(peeked.Kind, ekCompare);
  ExpectSpan(0, 3);
  EXPECT_EQ(NextElement(*m_ctx).Kind, ekCompare);
  ExpectSpan(4, 1);
}

TEST_F(ElementReading, EndOfListRepeatsAndEachReadCanBeUndone) {
  for (int i = 0; i < 6; ++i) NextElement(*m_ctx);
  ExpectSpan(11, 1);
  for (int i = 0; i < 3; ++i) {
    const TElement end = NextElement(*m_ctx);
    EXPECT_EQ(end.Kind, ekEndOfLine);
    EXPECT_EQ(end.Length, 0);
  }
  ExpectSpan(11, 1);  // reading past the end concerns no new element
  EXPECT_EQ(PeekElement(*m_ctx).Kind, ekEndOfLine);
  for (int i = 0; i < 3; ++i) BackElement(*m_ctx);
  BackElement(*m_ctx);
  EXPECT_EQ(NextElement(*m_ctx).Start, 11);  // the last line end again
}

TEST_F(ElementReading, BackAtTheStartStaysThere) {
  BackElement(*m_ctx);
  EXPECT_EQ(NextElement(*m_ctx).Start, 0);
}

// Skipping to a line end jumps from one scanned line end to the next; it must end exactly
// where reading element by element ends, over blanked line ends and at the end of the list.
TEST(SkipToLineEnd, EndsWhereReadingElementByElementEnds) {
  auto ctx = std::make_unique<TTokenizerContext>();
  test::ScanProgram(*ctx, "A B\nC\nD E\nF\n", mdTM2, kVersion20);  // A B | C | D E | F |
  BlankElements(*ctx, 2, 2);  // the first line end
  BlankElements(*ctx, 6, 9);  // from E on: nothing left to end the line
  auto state = [&](const TElement& e) {
    return std::to_string(e.Kind) + "@" + std::to_string(e.Start) + " cursor " +
           std::to_string(ctx->Elements.Cursor) + " span " +
           std::to_string(ctx->Record.ErrorStart) + "+" + std::to_string(ctx->Record.ErrorLength);
  };
  for (int start = 0; start <= ctx->Elements.EndMark + 1; ++start) {
    ctx->Elements.Cursor = start;
    ctx->Record.ErrorStart = ctx->Record.ErrorLength = 99;
    const std::string jumped = state(NextStoredLineEnd(*ctx));
    ctx->Elements.Cursor = start;
    ctx->Record.ErrorStart = ctx->Record.ErrorLength = 99;
    TElement read;
    do {
      read = NextStoredElement(*ctx);
    } while (read.Kind != ekEndOfLine);
    EXPECT_EQ(jumped, state(read)) << "from element " << start;
  }
}

struct TBlankCase {
  const char* Source;
  int First;
  int Last;
  const char* Remaining;  // kinds of the elements not blanked
};

class BlankStatementCase : public ::testing::TestWithParam<TBlankCase> {};

// Blanking a whole statement takes its line end too, so no empty statement is left.
TEST_P(BlankStatementCase, RemovesTheLineEndOnlyOfAnEmptiedStatement) {
  const TBlankCase& c = GetParam();
  auto ctx = std::make_unique<TTokenizerContext>();
  test::ScanProgram(*ctx, c.Source, mdTM2, kVersion20);
  BlankStatement(*ctx, c.First, c.Last);
  std::string remaining;
  for (int i = 0; i < ctx->Elements.EndMark; ++i) {
    if (ctx->Elements.Items[i].Kind == ekDeleted) continue;
    remaining += (remaining.empty() ? "" : " ") + std::to_string(ctx->Elements.Items[i].Kind);
  }
  EXPECT_EQ(remaining, c.Remaining) << c.Source;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlankStatementCase,
    ::testing::Values(
        TBlankCase{"A B\nC", 0, 1, "46 47"},          // at the list start
        TBlankCase{"A\nB C\nD", 2, 3, "46 47 46 47"},  // after a line end
        TBlankCase{"A B\nC", 1, 1, "46 47 46 47"},     // the statement keeps A
        TBlankCase{"A:B\nC", 2, 2, "46 47 46 47"},     // after a colon
        TBlankCase{"A B C\nD", 2, 1, "46 46 46 47 46 47"},  // last below first
        TBlankCase{"A\nB C D\nE", 3, 4, "46 47 46 47 46 47"}));

TEST(BlankStatementAfterBlanked, LooksBackOverBlankedElements) {
  auto ctx = std::make_unique<TTokenizerContext>();
  test::ScanProgram(*ctx, "A\nB C D\nE", mdTM2, kVersion20);
  BlankElements(*ctx, 2, 2);  // B
  BlankStatement(*ctx, 3, 4);  // C D: only blanked elements back to the line end
  EXPECT_EQ(ctx->Elements.Items[5].Kind, ekDeleted);
}

}  // namespace
}  // namespace zirko
