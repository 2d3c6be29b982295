#pragma once
// The block stack that the statement compiler and conditional compilation share: open IF,
// FOR, DO and SELECT blocks (and #IF, #SELECT), their pending address fields, and the
// items of a CASE or #CASE line.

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
enum TNestKind : std::uint8_t {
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

// The six states of an IF, single-line or block.
inline bool IsIf(std::uint8_t kind) { return kind <= nkBlockIf; }

// Families whose open blocks are counted (and limited) separately.
enum TBlockFamily : std::uint8_t { bfIf, bfFor, bfDo, bfSelect };

// One open block. Positions are bit positions of reserved 14-bit address fields; 0 means
// none (no field can start at bit 0, which holds the start address).
struct TNestEntry {
  std::uint8_t Kind = nkBlockIf;      // TNestKind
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
  int OpenBlocks[kBlockFamilyCount] = {};  // by TBlockFamily
  bool ProgramStarted = false;             // the start address has been written
};

TBlockFamily BlockFamily(std::uint8_t kind);

// Empties the block stack and its depth counters.
void ClearBlocks(TTokenizerContext& ctx);

// Number of open blocks of a family.
int OpenBlocks(const TTokenizerContext& ctx, TBlockFamily family);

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

}  // namespace zirko
