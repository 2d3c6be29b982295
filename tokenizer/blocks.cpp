/*
 * Keeps the block stack in the context's statement state. PushBlock and PopBlock move NestCount
 * and keep OpenBlocks, counted per family, in step with the entries, so callers can test a
 * family's limit before they push. FillPending and FillSlots resolve a block's reserved address
 * fields through WriteAddressAt and then zero them, so each field is written once.
 * CompileCaseItems turns a CASE line into one condition: it rewinds the element cursor to the
 * SELECT expression and parses it again for each item, joining range bounds with AND and items
 * with OR.
 */
#include "blocks.h"

#include "context.h"
#include "expressions.h"

namespace zirko {

// ---- Block stack ----

TBlockFamily BlockFamily(std::uint8_t kind) {
  // IsIf covers all six IF states, so each of them counts as bfIf; any kind past nkDo, nkSelect
  // included, falls through to bfSelect.
  if (IsIf(kind)) return bfIf;
  if (kind == nkFor) return bfFor;
  if (kind == nkDo) return bfDo;
  return bfSelect;
}

void ClearBlocks(TTokenizerContext& ctx) {
  TStatementState& state = ctx.Statements;
  state.NestCount = 0;
  for (int& count : state.OpenBlocks) count = 0;
}

int OpenBlocks(const TTokenizerContext& ctx, TBlockFamily family) {
  return ctx.Statements.OpenBlocks[family];
}

void PushBlock(TTokenizerContext& ctx, const TNestEntry& entry) {
  TStatementState& state = ctx.Statements;
  // Callers keep each family below kMaxOpenBlocks, so NestCount stays within Nest (16 × 4 = 64
  // entries).
  state.Nest[state.NestCount++] = entry;
  ++state.OpenBlocks[BlockFamily(entry.Kind)];
}

void PopBlock(TTokenizerContext& ctx) {
  TStatementState& state = ctx.Statements;
  // Needs NestCount > 0: the index is decremented first, then the family of the removed entry's
  // kind loses one.
  --state.OpenBlocks[BlockFamily(state.Nest[--state.NestCount].Kind)];
}

TNestEntry* InnermostBlock(TTokenizerContext& ctx) {
  TStatementState& state = ctx.Statements;
  return state.NestCount > 0 ? &state.Nest[state.NestCount - 1] : nullptr;
}

void FillPending(TTokenizerContext& ctx, TNestEntry& entry) {
  // Zero means no field, since bit 0 holds the start address, so it is skipped rather than
  // written.
  if (entry.Pending != 0) WriteAddressAt(ctx, entry.Pending);
  entry.Pending = 0;
}

void FillSlots(TTokenizerContext& ctx, TNestEntry& entry) {
  for (std::uint16_t& slot : entry.Slots) {
    if (slot != 0) WriteAddressAt(ctx, slot);
    slot = 0;
  }
}

// ---- CASE items ----

namespace {

// Whether the CASE item at the cursor is a range (value TO value).
bool RangeFollows(TTokenizerContext& ctx) {
  // The scan stops at TO, a comma or the line end, and ReturnTo rewinds so the item is compiled
  // from its first element.
  const TReadMark mark = MarkRead(ctx);
  TElement element = NextElement(ctx);
  while (element.Kind != ekTo && element.Kind != ekComma && !IsLineEnd(element)) {
    element = NextElement(ctx);
  }
  ReturnTo(ctx, mark);
  return element.Kind == ekTo;
}

// The SELECT expression parsed again with the item at `item` spliced in after `op`.
void SpliceCaseItem(TTokenizerContext& ctx, TNestEntry& select, int item, TOperator op,
                    bool condCompile) {
  select.CaseOp = op;
  // Moving the cursor back to ExprStart parses the selector again; CaseLimit and CaseOp hand the
  // item's element index and the comparison to ParseExpression.
  ctx.Elements.Cursor = select.ExprStart;
  TParseMode mode;
  mode.Condition = true;
  mode.CondCompile = condCompile;
  mode.CaseLimit = item;
  mode.CaseOp = static_cast<TOperator>(select.CaseOp);
  ParseExpression(ctx, mode);
}

// value: selector = value; op value: selector op value; low TO high: (selector >= low)
// (selector <= high) AND.
void CompileCaseItem(TTokenizerContext& ctx, TNestEntry& select, bool condCompile) {
  const int item = PeekIndex(ctx);
  if (!RangeFollows(ctx)) {
    SpliceCaseItem(ctx, select, item, opEqual, condCompile);
    return;
  }
  SpliceCaseItem(ctx, select, item, opGreaterEqual, condCompile);
  // Steps past TO so that PeekIndex yields the high value's element index.
  NextElement(ctx);
  SpliceCaseItem(ctx, select, PeekIndex(ctx), opLessEqual, condCompile);
  // Example: CASE 1 TO 5 becomes (selector >= 1) (selector <= 5) AND, in postfix order.
  EmitOperator(ctx, opAnd);
}

}  // namespace

void CompileCaseItems(TTokenizerContext& ctx, TNestEntry& select, bool condCompile) {
  CompileCaseItem(ctx, select, condCompile);
  for (;;) {
    const TElement next = NextElement(ctx);
    if (IsLineEnd(next)) break;
    if (next.Kind != ekComma) RaiseError(ctx, TMessage::ExpectedCommaOrStatementEnd);
    CompileCaseItem(ctx, select, condCompile);
    // Example: CASE 1, 3 TO 4 gives the condition of 1, then the range's AND, then OR.
    EmitOperator(ctx, opOr);
  }
  // The line end was consumed by the loop; it is put back so the caller sees it.
  BackElement(ctx);
}

}  // namespace zirko
