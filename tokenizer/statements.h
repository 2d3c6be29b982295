#pragma once
// The statement compiler: labels, assignments, the block structures and the operand
// operations every instruction compiler uses.

#include <cstdint>

namespace zirko {

struct TTokenizerContext;

inline constexpr int kMaxBlockSlots = 16;   // pending end-address fields of one block
inline constexpr int kMaxCaseSlots = 15;    // CASE-end jumps of one SELECT (16 CASEs)
inline constexpr int kMaxOpenBlocks = 16;   // open blocks of one family
inline constexpr int kBlockFamilyCount = 4;  // IF, FOR, DO, SELECT
inline constexpr int kMaxNestEntries = kMaxOpenBlocks * kBlockFamilyCount;

// Kind of an open block. 0..5 are the states of an IF; conditional compilation uses
// nkBlockIf / nkBlockIfElse for #IF and nkSelect for #SELECT.
enum ENestKind : std::uint8_t {
  nkLineIfElse,       // single-line IF in its ELSE part
  nkLineIfAfterElse,  // single-line IF just after ELSE
  nkLineIfThen,       // single-line IF in its THEN part
  nkLineIfAfterThen,  // single-line IF just after THEN
  nkBlockIfElse,      // block IF after ELSE
  nkBlockIf,          // block IF (THEN ended its line)
  nkFor,
  nkDo,
  nkSelect,
};

// Families whose open blocks are counted (and limited) separately.
enum EBlockFamily : std::uint8_t { bfIf, bfFor, bfDo, bfSelect };

// One open block. Positions are bit positions of reserved 14-bit address fields; 0 means
// none (no field can start at bit 0, which holds the start address).
struct TNestEntry {
  std::uint8_t Kind = nkBlockIf;      // ENestKind
  std::uint16_t StartElement = 0;     // element index of the opening keyword
  std::uint16_t ExprStart = 0;        // SELECT: first element of its expression
  std::uint8_t CaseOp = 0;            // SELECT: comparison the current CASE item uses
  std::uint16_t LoopAddress = 0;      // FOR: loop body; DO: loop start (bit addresses)
  std::uint16_t Pending = 0;          // IF: next branch; DO: exit of DO WHILE/UNTIL;
                                      // SELECT: next CASE
  std::uint16_t Slots[kMaxBlockSlots] = {};  // fields that get the block's end address
};

struct TStatementState {
  TNestEntry Nest[kMaxNestEntries];
  int NestCount = 0;
  int OpenBlocks[kBlockFamilyCount] = {};  // by EBlockFamily
  bool ProgramStarted = false;             // the start address has been written
};

// Compiles every statement left after the declaration passes into the token stream and
// appends the final END; in TBASIC 2.5 a block left open is reported with the span of
// its opening keyword.
void CompileProgram(TTokenizerContext& ctx);

// ---- Block stack (shared with conditional compilation) ----

EBlockFamily BlockFamily(std::uint8_t kind);

// Empties the block stack and its depth counters.
void ClearBlocks(TTokenizerContext& ctx);

// Number of open blocks of a family.
int OpenBlocks(const TTokenizerContext& ctx, EBlockFamily family);

// Pushes a block and counts it in its family; callers check their limit first.
void PushBlock(TTokenizerContext& ctx, const TNestEntry& entry);

// Removes the innermost block.
void PopBlock(TTokenizerContext& ctx);

// The innermost open block, nullptr when none is open.
TNestEntry* InnermostBlock(TTokenizerContext& ctx);

// Writes the current bit pointer into the block's Pending field / into every used Slot,
// and clears them.
void FillPending(TTokenizerContext& ctx, TNestEntry& entry);
void FillSlots(TTokenizerContext& ctx, TNestEntry& entry);

// Compiles the items of a CASE (or #CASE) line into buffer 0 as one condition: the
// SELECT expression of `select` is parsed again for every item with the item spliced in
// (value, comparison and value, or value TO value), items joined by OR. Stops before the
// line end; anything else after an item is "130-Expected ',', end-of-line, or ':'".
void CompileCaseItems(TTokenizerContext& ctx, TNestEntry& select, bool condCompile);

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
enum class EExpect : std::uint8_t {
  Comma, Equals, To, LeftParen, RightParen, LeftBracket, RightBracket, Question, Backslash,
};
void Expect(TTokenizerContext& ctx, EExpect what);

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
