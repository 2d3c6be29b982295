#pragma once
// The statement compiler: labels, assignments, the block structures and the operand
// operations every instruction compiler uses.

#include <cstdint>

#include "blocks.h"

namespace zirko {

struct TTokenizerContext;

// Compiles every statement left after the declaration passes into the token stream and
// appends the final END; in TBASIC 2.5 a block left open is reported with the span of
// its opening keyword.
void CompileProgram(TTokenizerContext& ctx);

// ---- Flow instructions (dispatched by instructions.cpp) ----

void CompileIf(TTokenizerContext& ctx);
void CompileElseIf(TTokenizerContext& ctx);
void CompileElse(TTokenizerContext& ctx);
void CompileEndIf(TTokenizerContext& ctx);
void CompileFor(TTokenizerContext& ctx);
void CompileNext(TTokenizerContext& ctx);
void CompileDo(TTokenizerContext& ctx);
void CompileLoop(TTokenizerContext& ctx);
void CompileExit(TTokenizerContext& ctx);
void CompileSelect(TTokenizerContext& ctx);
void CompileCase(TTokenizerContext& ctx);
void CompileEndSelect(TTokenizerContext& ctx);
void CompileGoto(TTokenizerContext& ctx);
void CompileGosub(TTokenizerContext& ctx);
void CompileReturn(TTokenizerContext& ctx);
void CompileOn(TTokenizerContext& ctx);

// ---- Operand operations ----
// `depth` is the number of values the interpreter already holds when the argument runs
// (the stack-depth rule); kDepthCarried keeps what the previous argument left.

inline constexpr int kDepthCarried = -1;

// An expression in buffer `slot`: 1..3 hold it while later arguments compile in buffer 0.
void ArgumentTo(TTokenizerContext& ctx, int slot, int depth, bool pin = false);

// An expression written at once: E(x) when withBit, else X(x).
void Push(TTokenizerContext& ctx, int depth, bool withBit = true, bool pin = false);

// A condition written at once as E(condition), depth 0.
void PushCondition(TTokenizerContext& ctx);

// The next element as a variable read / write item in buffer `slot` (0..3); a variable or
// PIN name is required ("135-Expected a variable"); a PIN name writes OUTn.
void VariableTo(TTokenizerContext& ctx, int slot, int depth);
void TargetTo(TTokenizerContext& ctx, int slot, int depth);

// T(v): a write target followed by a 0 bit.
void Store(TTokenizerContext& ctx, int depth);

// Punctuation an instruction requires, each with its own message.
enum class TExpect : std::uint8_t {
  Comma, Equals, To, LeftParen, RightParen, LeftBracket, RightBracket, Question, Backslash,
};
void Expect(TTokenizerContext& ctx, TExpect what);

// Consumes an optional `?` / `\`; true when it was there.
bool OptionalQuestion(TTokenizerContext& ctx);
bool OptionalBackslash(TTokenizerContext& ctx);

// After a bracket-list item: `,` writes 1 and returns true, `]` writes 0 and returns
// false, anything else is "134-Expected ',' or ']'".
bool BracketListSeparator(TTokenizerContext& ctx);

// After a line-list item: `,` writes 1 and returns true, an end of line (left for the
// statement end) writes 0 and returns false, anything else is "130-...".
bool LineListSeparator(TTokenizerContext& ctx);

// The next element must be an end of line or `:` ("129-Expected ':' or end-of-line");
// true when it was a `:` with more of its line after it.
bool ExpectStatementEnd(TTokenizerContext& ctx);

}  // namespace zirko
