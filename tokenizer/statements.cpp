#include "statements.h"

#include <iterator>

#include "context.h"
#include "instructions.h"

namespace zirko {
namespace {

constexpr int kGosubNumberBits = 8;

bool IsLineIf(std::uint8_t kind) { return kind <= nkLineIfAfterThen; }

bool IsInstruction(const TElement& element, TInstruction instruction) {
  return element.Kind == ekInstruction && element.Value == instruction;
}

int BitPointer(const TTokenizerContext& ctx) { return ctx.Stream.BitPointer; }

bool AtEndOfList(TTokenizerContext& ctx) {
  return PeekIndex(ctx) >= ctx.Elements.EndMark;
}

void SetDepth(TTokenizerContext& ctx, int depth) {
  if (depth != kDepthCarried) ctx.Expressions.Depth = depth;
}

// Buffer 0 gets one expression, nothing is written.
void CompileExpression(TTokenizerContext& ctx, int depth, bool pin) {
  SetDepth(ctx, depth);
  CompileArgument(ctx, 0, pin);
}

// ---- Blocks ----

[[noreturn]] void RaiseWrongNesting(TTokenizerContext& ctx, const TNestEntry& innermost) {
  static constexpr TMessage kExpectedClose[kBlockFamilyCount] = {
      TMessage::ExpectedEndIf, TMessage::ExpectedNext, TMessage::ExpectedLoop,
      TMessage::ExpectedEndSelect};
  RaiseError(ctx, kExpectedClose[BlockFamily(innermost.Kind)]);
}

// The innermost block, which a closing or middle keyword requires to be of `family`;
// `noneOpen` when no block of the family is open at all.
TNestEntry& RequireInnermost(TTokenizerContext& ctx, TBlockFamily family, TMessage noneOpen) {
  if (OpenBlocks(ctx, family) == 0) RaiseError(ctx, noneOpen);
  TNestEntry& innermost = *InnermostBlock(ctx);
  if (BlockFamily(innermost.Kind) != family) RaiseWrongNesting(ctx, innermost);
  return innermost;
}

void RequireRoom(TTokenizerContext& ctx, TBlockFamily family, TMessage limit) {
  if (OpenBlocks(ctx, family) >= kMaxOpenBlocks) RaiseError(ctx, limit);
}

// C(9) with its field reserved in a free slot of the block (the first `limit` slots).
void JumpToBlockEnd(TTokenizerContext& ctx, TNestEntry& entry, int limit, TMessage full) {
  int slot = 0;
  while (slot < limit && entry.Slots[slot] != 0) ++slot;
  if (slot == limit) RaiseError(ctx, full);
  WriteCommand(ctx, cmGoto);
  entry.Slots[slot] = static_cast<std::uint16_t>(ReserveAddress(ctx));
}

// After E(condition): C(13) A(body) C(9) A(else); the body follows at once. Returns the
// position of the else field.
std::uint16_t WriteConditionalBranch(TTokenizerContext& ctx) {
  WriteCommand(ctx, cmIf);
  const int body = ReserveAddress(ctx);
  WriteCommand(ctx, cmGoto);
  const int otherwise = ReserveAddress(ctx);
  WriteAddressAt(ctx, body);
  return static_cast<std::uint16_t>(otherwise);
}

// ---- Statements ----

void StartProgram(TTokenizerContext& ctx) {
  if (ctx.Statements.ProgramStarted) return;
  WriteStartAddress(ctx);
  ctx.Statements.ProgramStarted = true;
}

void CompileAssignment(TTokenizerContext& ctx) {
  TargetTo(ctx, 1, 1);
  Expect(ctx, TExpect::Equals);
  Push(ctx, 0);
  Flush(ctx, 1, true);
  WriteCommand(ctx, cmAssign);
}

// In 2.5 a label is followed by `:`, unless it ends the source.
void DefineLabel(TTokenizerContext& ctx, const TElement& name) {
  TSymbolEntry entry;
  entry.Name = ElementName(ctx.Record, name);
  entry.Kind = ekLabel;
  entry.Value = static_cast<std::uint16_t>(BitPointer(ctx));
  AddSymbol(ctx, entry);
  if (!ctx.LanguageFlag) return;
  const TElement next = NextElement(ctx);
  const bool colon = IsLineEnd(next) && next.Value != kLineEndValue;
  if (!colon && !(IsLineEnd(next) && AtEndOfList(ctx))) {
    RaiseError(ctx, TMessage::LabelMissingColon);
  }
  BackElement(ctx);
}

void CompileStatement(TTokenizerContext& ctx) {
  const TElement first = NextElement(ctx);
  if (IsLineEnd(first)) {
    // An empty statement (a program without statements scans to one line end, and `:`
    // may follow `:`) ends at once.
    BackElement(ctx);
    return;
  }
  if (first.Kind == ekLabel) RaiseError(ctx, TMessage::LabelAlreadyDefined);
  if (first.Kind == ekUndefined) {
    DefineLabel(ctx, first);
    return;
  }
  StartProgram(ctx);
  if (first.Kind == ekVariable || first.Kind == ekPinSymbol) {
    BackElement(ctx);
    CompileAssignment(ctx);
  } else if (first.Kind == ekInstruction) {
    CompileInstruction(ctx, static_cast<TInstruction>(first.Value));
  } else {
    RaiseError(ctx, TMessage::ExpectedLabelVariableInstruction);
  }
}

void CloseBlock(TTokenizerContext& ctx, TNestEntry& entry) {
  FillSlots(ctx, entry);
  FillPending(ctx, entry);
  PopBlock(ctx);
}

// A single-line IF runs to its line end: the statement after THEN or ELSE is on the same
// line, `:` separates its statements, ELSE or ELSEIF may follow the THEN part.
void EndStatement(TTokenizerContext& ctx) {
  TNestEntry* innermost = InnermostBlock(ctx);
  if (innermost == nullptr || !IsLineIf(innermost->Kind)) {
    ExpectStatementEnd(ctx);
    return;
  }
  if (innermost->Kind == nkLineIfAfterThen || innermost->Kind == nkLineIfAfterElse) {
    --innermost->Kind;
    return;
  }
  if (innermost->Kind == nkLineIfThen) {
    const TElement next = PeekElement(ctx);
    if (IsInstruction(next, inElse) || IsInstruction(next, inElseIf)) return;
  }
  if (ExpectStatementEnd(ctx)) return;
  // The line end closes every single-line IF it ends, nested ones included.
  while ((innermost = InnermostBlock(ctx)) != nullptr && IsLineIf(innermost->Kind)) {
    CloseBlock(ctx, *innermost);
  }
}

// 2.5: the innermost block still open is reported at its opening keyword.
void ReportOpenBlock(TTokenizerContext& ctx) {
  static constexpr TMessage kUnclosed[kBlockFamilyCount] = {
      TMessage::IfWithoutEndIf, TMessage::ForWithoutNext, TMessage::DoWithoutLoop,
      TMessage::SelectWithoutEndSelect};
  const TNestEntry* innermost = InnermostBlock(ctx);
  if (innermost == nullptr) return;
  const TElement& opening = ctx.Elements.Items[innermost->StartElement];
  RaiseErrorAt(ctx, kUnclosed[BlockFamily(innermost->Kind)], opening.Start, opening.Length);
}

// ---- IF ----

void ExpectThen(TTokenizerContext& ctx) {
  if (NextElement(ctx).Kind != ekThen) RaiseError(ctx, TMessage::ExpectedThen);
}

// 2.5: THEN followed by a label, a new name, or GOTO, one element and the line end.
bool LabelFormFollows(TTokenizerContext& ctx) {
  const TReadMark mark = MarkRead(ctx);
  TElement element = NextElement(ctx);
  while (element.Kind != ekThen && !IsLineEnd(element)) element = NextElement(ctx);
  bool labelForm = false;
  if (element.Kind == ekThen) {
    const TElement target = NextElement(ctx);
    if (target.Kind == ekLabel || target.Kind == ekUndefined) {
      labelForm = true;
    } else if (IsInstruction(target, inGoto)) {
      NextElement(ctx);
      labelForm = IsLineEnd(NextElement(ctx));
    }
  }
  ReturnTo(ctx, mark);
  return labelForm;
}

// E(condition) C(13) L(label).
void CompileLabelIf(TTokenizerContext& ctx) {
  PushCondition(ctx);
  WriteCommand(ctx, cmIf);
  ExpectThen(ctx);
  if (ctx.LanguageFlag && IsInstruction(PeekElement(ctx), inGoto)) NextElement(ctx);
  LabelReference(ctx);
}

// E(condition) C(13) A(then part) C(9) A(next branch); a line end after THEN makes it a
// block IF.
void CompileIfHead(TTokenizerContext& ctx, TNestEntry& entry) {
  PushCondition(ctx);
  ExpectThen(ctx);
  entry.Kind = IsLineEnd(PeekElement(ctx)) ? nkBlockIf : nkLineIfAfterThen;
  entry.Pending = WriteConditionalBranch(ctx);
}

}  // namespace

// ---- Program ----

void CompileProgram(TTokenizerContext& ctx) {
  ctx.Elements.Cursor = 0;
  ClearBlocks(ctx);
  ctx.Record.DebugFlag = 0;
  ctx.Statements.ProgramStarted = false;
  BeginProgram(ctx);
  while (!AtEndOfList(ctx)) {
    CompileStatement(ctx);
    EndStatement(ctx);
  }
  if (ctx.Statements.ProgramStarted) WriteCommand(ctx, cmEnd);
  if (ctx.LanguageFlag) ReportOpenBlock(ctx);
}

// ---- IF / ELSEIF / ELSE / ENDIF ----

void CompileIf(TTokenizerContext& ctx) {
  RequireRoom(ctx, bfIf, TMessage::TooManyNestedIfs);
  if (!ctx.LanguageFlag || LabelFormFollows(ctx)) {
    CompileLabelIf(ctx);
    return;
  }
  TNestEntry entry;
  entry.StartElement = static_cast<std::uint16_t>(LastElementIndex(ctx));
  CompileIfHead(ctx, entry);
  PushBlock(ctx, entry);
}

void CompileElseIf(TTokenizerContext& ctx) {
  TNestEntry& innermost = RequireInnermost(ctx, bfIf, TMessage::ElseIfWithoutIf);
  if (innermost.Kind == nkBlockIfElse || innermost.Kind == nkLineIfElse) {
    RaiseError(ctx, TMessage::ElseIfAfterElse);
  }
  JumpToBlockEnd(ctx, innermost, kMaxBlockSlots, TMessage::TooManyElseIfs);
  FillPending(ctx, innermost);
  TNestEntry entry = innermost;
  PopBlock(ctx);
  CompileIfHead(ctx, entry);
  PushBlock(ctx, entry);
}

void CompileElse(TTokenizerContext& ctx) {
  TNestEntry& innermost = RequireInnermost(ctx, bfIf, TMessage::ElseWithoutIf);
  if (innermost.Kind == nkBlockIfElse) RaiseError(ctx, TMessage::ExpectedEndIf);
  if (innermost.Kind != nkBlockIf && innermost.Kind != nkLineIfThen) {
    RaiseError(ctx, TMessage::ExpectedEndOfLine);
  }
  WriteCommand(ctx, cmGoto);
  const int jump = ReserveAddress(ctx);
  FillPending(ctx, innermost);
  innermost.Pending = static_cast<std::uint16_t>(jump);
  --innermost.Kind;
}

void CompileEndIf(TTokenizerContext& ctx) {
  CloseBlock(ctx, RequireInnermost(ctx, bfIf, TMessage::EndIfWithoutIf));
}

// ---- FOR / NEXT ----

// FOR variable = start TO end {STEP step}: the assignment now, the rest at NEXT.
void CompileFor(TTokenizerContext& ctx) {
  RequireRoom(ctx, bfFor, TMessage::TooManyNestedFors);
  TNestEntry entry;
  entry.Kind = nkFor;
  entry.StartElement = static_cast<std::uint16_t>(LastElementIndex(ctx));
  CompileAssignment(ctx);
  entry.LoopAddress = static_cast<std::uint16_t>(BitPointer(ctx));
  PushBlock(ctx, entry);
  Expect(ctx, TExpect::To);
  CompileExpression(ctx, 0, false);
  const TElement next = NextElement(ctx);
  if (next.Kind == ekStep) {
    CompileExpression(ctx, 0, false);
  } else if (IsLineEnd(next)) {
    BackElement(ctx);
  } else {
    RaiseError(ctx, TMessage::ExpectedStepOrStatementEnd);
  }
}

// E(end) E(start) C(14) X(variable) E(step) 0 X(variable written) 0 A(loop body), compiled
// from the FOR statement's elements.
void CompileNext(TTokenizerContext& ctx) {
  TNestEntry& loop = RequireInnermost(ctx, bfFor, TMessage::NextWithoutFor);
  const int resume = ctx.Elements.Cursor;
  ctx.Elements.Cursor = loop.StartElement + 1;
  const int variable = PeekIndex(ctx);
  VariableTo(ctx, 1, 2);
  ctx.Elements.Cursor = variable;
  TargetTo(ctx, 2, 3);
  Expect(ctx, TExpect::Equals);
  ArgumentTo(ctx, 3, 1);
  Expect(ctx, TExpect::To);
  Push(ctx, 0);
  Flush(ctx, 3, true);
  WriteCommand(ctx, cmNext);
  Flush(ctx, 1, false);
  if (NextElement(ctx).Kind == ekStep) {
    Push(ctx, 3);
  } else {
    PushConstant(ctx, 1, true);
  }
  WriteBits(ctx, 1, 0);
  Flush(ctx, 2, false);
  WriteBits(ctx, 1, 0);
  WriteAddress(ctx, loop.LoopAddress);
  FillSlots(ctx, loop);
  PopBlock(ctx);
  ctx.Elements.Cursor = resume;
}

// ---- DO / LOOP / EXIT ----

namespace {

// WHILE or UNTIL ("166-..." otherwise); true for UNTIL.
bool ReadLoopWord(TTokenizerContext& ctx) {
  const TElement word = NextElement(ctx);
  if (word.Kind != ekWhile && word.Kind != ekUntil) {
    RaiseError(ctx, TMessage::ExpectedWhileOrUntil);
  }
  return word.Kind == ekUntil;
}

}  // namespace

// DO WHILE c: E(c) C(13) A(body) C(9) A(exit); DO UNTIL c: E(c) C(13) A(exit).
void CompileDo(TTokenizerContext& ctx) {
  RequireRoom(ctx, bfDo, TMessage::TooManyNestedDos);
  TNestEntry entry;
  entry.Kind = nkDo;
  entry.StartElement = static_cast<std::uint16_t>(LastElementIndex(ctx));
  entry.LoopAddress = static_cast<std::uint16_t>(BitPointer(ctx));
  if (!IsLineEnd(PeekElement(ctx))) {
    const bool until = ReadLoopWord(ctx);
    PushCondition(ctx);
    if (until) {
      WriteCommand(ctx, cmIf);
      entry.Pending = static_cast<std::uint16_t>(ReserveAddress(ctx));
    } else {
      entry.Pending = WriteConditionalBranch(ctx);
    }
  }
  PushBlock(ctx, entry);
}

// LOOP: C(9) A(start); LOOP WHILE c: E(c) C(13) A(start); LOOP UNTIL c: E(c) C(13)
// A(exit) C(9) A(start).
void CompileLoop(TTokenizerContext& ctx) {
  TNestEntry& loop = RequireInnermost(ctx, bfDo, TMessage::LoopWithoutDo);
  if (IsLineEnd(PeekElement(ctx))) {
    WriteCommand(ctx, cmGoto);
    WriteAddress(ctx, loop.LoopAddress);
    FillPending(ctx, loop);
  } else {
    const bool until = ReadLoopWord(ctx);
    if (loop.Pending != 0) RaiseError(ctx, TMessage::ConditionAfterDoAndLoop);
    PushCondition(ctx);
    WriteCommand(ctx, cmIf);
    if (until) {
      const int exit = ReserveAddress(ctx);
      WriteCommand(ctx, cmGoto);
      WriteAddress(ctx, loop.LoopAddress);
      WriteAddressAt(ctx, exit);
    } else {
      WriteAddress(ctx, loop.LoopAddress);
    }
  }
  FillSlots(ctx, loop);
  PopBlock(ctx);
}

void CompileExit(TTokenizerContext& ctx) {
  TStatementState& state = ctx.Statements;
  for (int i = state.NestCount - 1; i >= 0; --i) {
    TNestEntry& entry = state.Nest[i];
    if (entry.Kind == nkFor || entry.Kind == nkDo) {
      JumpToBlockEnd(ctx, entry, kMaxBlockSlots, TMessage::TooManyExits);
      return;
    }
  }
  RaiseError(ctx, TMessage::ExitOutsideLoop);
}

// ---- SELECT / CASE / ENDSELECT ----

// Validates the expression; every CASE compiles it again with its items.
void CompileSelect(TTokenizerContext& ctx) {
  RequireRoom(ctx, bfSelect, TMessage::TooManyNestedSelects);
  TNestEntry entry;
  entry.Kind = nkSelect;
  entry.StartElement = static_cast<std::uint16_t>(LastElementIndex(ctx));
  entry.ExprStart = static_cast<std::uint16_t>(PeekIndex(ctx));
  CompileExpression(ctx, 0, false);
  if (!IsLineEnd(NextElement(ctx))) RaiseError(ctx, TMessage::ExpectedStatementEnd);
  const int lineEnd = LastElementIndex(ctx);
  if (!IsInstruction(NextElement(ctx), inCase)) RaiseError(ctx, TMessage::ExpectedCase);
  ctx.Elements.Cursor = lineEnd;
  PushBlock(ctx, entry);
}

namespace {

// No statement since the previous CASE: only its jump to the next CASE was written.
void RequireCaseStatements(TTokenizerContext& ctx, const TNestEntry& select) {
  if (BitPointer(ctx) == select.Pending + kAddressBits) {
    RaiseError(ctx, TMessage::ExpectedCaseStatements);
  }
}

}  // namespace

// E(items) C(13) A(body) C(9) A(next CASE); a later CASE first ends the previous body.
void CompileCase(TTokenizerContext& ctx) {
  TNestEntry& select = RequireInnermost(ctx, bfSelect, TMessage::CaseWithoutSelect);
  if (select.Pending != 0) {
    RequireCaseStatements(ctx, select);
    JumpToBlockEnd(ctx, select, kMaxCaseSlots, TMessage::TooManyCases);
    FillPending(ctx, select);
  }
  if (IsInstruction(PeekElement(ctx), inElse)) {
    NextElement(ctx);
    return;
  }
  ClearExpression(ctx);
  ctx.Expressions.Depth = 0;
  CompileCaseItems(ctx, select, false);
  Flush(ctx, 0, true);
  select.Pending = WriteConditionalBranch(ctx);
}

void CompileEndSelect(TTokenizerContext& ctx) {
  TNestEntry& select = RequireInnermost(ctx, bfSelect, TMessage::EndSelectWithoutSelect);
  RequireCaseStatements(ctx, select);
  CloseBlock(ctx, select);
}

// ---- GOTO / GOSUB / RETURN / ON ----

void CompileGoto(TTokenizerContext& ctx) {
  WriteCommand(ctx, cmGoto);
  LabelReference(ctx);
}

// C(10) n L(label); the address after it becomes GOSUB n's return address.
void CompileGosub(TTokenizerContext& ctx) {
  const int number = NextGosubNumber(ctx);
  WriteCommand(ctx, cmGosub);
  WriteBits(ctx, kGosubNumberBits, static_cast<unsigned>(number));
  LabelReference(ctx);
  WriteGosubReturn(ctx, number);
}

void CompileReturn(TTokenizerContext& ctx) { WriteCommand(ctx, cmReturn); }

// ON offset GOTO: E(offset) C(15) and the labels. ON offset GOSUB: a GOSUB to the BRANCH
// right after it, the BRANCH, then a RETURN for an offset out of range.
void CompileOn(TTokenizerContext& ctx) {
  CompileExpression(ctx, 0, false);
  const TElement word = NextElement(ctx);
  const bool gosub = IsInstruction(word, inGosub);
  if (!gosub && !IsInstruction(word, inGoto)) RaiseError(ctx, TMessage::ExpectedGotoOrGosub);
  int number = 0;
  if (gosub) {
    number = NextGosubNumber(ctx);
    WriteCommand(ctx, cmGosub);
    WriteBits(ctx, kGosubNumberBits, static_cast<unsigned>(number));
    WriteAddress(ctx, BitPointer(ctx) + kAddressBits);
  }
  Flush(ctx, 0, true);
  WriteCommand(ctx, cmBranch);
  do {
    LabelReference(ctx);
  } while (LineListSeparator(ctx));
  if (gosub) {
    WriteCommand(ctx, cmReturn);
    WriteGosubReturn(ctx, number);
  }
}

// ---- Operand operations ----

void ArgumentTo(TTokenizerContext& ctx, int slot, int depth, bool pin) {
  SetDepth(ctx, depth);
  CompileArgument(ctx, slot, pin);
}

void Push(TTokenizerContext& ctx, int depth, bool withBit, bool pin) {
  CompileExpression(ctx, depth, pin);
  Flush(ctx, 0, withBit);
}

void PushCondition(TTokenizerContext& ctx) {
  ctx.Expressions.Depth = 0;
  ClearExpression(ctx);
  TParseMode mode;
  mode.Condition = true;
  ParseExpression(ctx, mode);
  Flush(ctx, 0, true);
}

void VariableTo(TTokenizerContext& ctx, int slot, int depth) {
  SetDepth(ctx, depth);
  CompileTarget(ctx, false);
  CopyBuffer(ctx, 0, slot);
}

void TargetTo(TTokenizerContext& ctx, int slot, int depth) {
  SetDepth(ctx, depth);
  CompileTarget(ctx, true);
  CopyBuffer(ctx, 0, slot);
}

void Store(TTokenizerContext& ctx, int depth) {
  TargetTo(ctx, 0, depth);
  Flush(ctx, 0, false);
  WriteBits(ctx, 1, 0);
}

namespace {

struct TExpectation {
  TElementKind Kind;
  int Value;  // required Value, or -1 for any
  TMessage Message;
};

// In TExpect order.
constexpr TExpectation kExpectations[] = {
    {ekComma, -1, TMessage::ExpectedComma},
    {ekCompare, opEqual, TMessage::ExpectedEquals},
    {ekTo, -1, TMessage::ExpectedTo},
    {ekLeftParen, -1, TMessage::ExpectedLeftParen},
    {ekRightParen, -1, TMessage::ExpectedRightParen},
    {ekLeftBracket, -1, TMessage::ExpectedLeftBracket},
    {ekRightBracket, -1, TMessage::ExpectedRightBracket},
    {ekQuestion, -1, TMessage::ExpectedQuestion},
    {ekBackslash, -1, TMessage::ExpectedBackslash},
};
static_assert(std::size(kExpectations) == static_cast<std::size_t>(TExpect::Backslash) + 1,
              "one expectation per TExpect");

bool Matches(const TElement& element, const TExpectation& expectation) {
  return element.Kind == expectation.Kind &&
         (expectation.Value < 0 || element.Value == expectation.Value);
}

bool Optional(TTokenizerContext& ctx, TExpect what) {
  if (!Matches(PeekElement(ctx), kExpectations[static_cast<int>(what)])) return false;
  NextElement(ctx);
  return true;
}

}  // namespace

void Expect(TTokenizerContext& ctx, TExpect what) {
  const TExpectation& expectation = kExpectations[static_cast<int>(what)];
  if (!Matches(NextElement(ctx), expectation)) RaiseError(ctx, expectation.Message);
}

bool OptionalQuestion(TTokenizerContext& ctx) { return Optional(ctx, TExpect::Question); }

bool OptionalBackslash(TTokenizerContext& ctx) { return Optional(ctx, TExpect::Backslash); }

bool BracketListSeparator(TTokenizerContext& ctx) {
  const TElement element = NextElement(ctx);
  if (element.Kind != ekComma && element.Kind != ekRightBracket) {
    RaiseError(ctx, TMessage::ExpectedCommaOrRightBracket);
  }
  const bool more = element.Kind == ekComma;
  WriteBits(ctx, 1, more ? 1 : 0);
  return more;
}

bool LineListSeparator(TTokenizerContext& ctx) {
  const TElement element = NextElement(ctx);
  if (IsLineEnd(element)) {
    BackElement(ctx);
  } else if (element.Kind != ekComma) {
    RaiseError(ctx, TMessage::ExpectedCommaOrStatementEnd);
  }
  const bool more = element.Kind == ekComma;
  WriteBits(ctx, 1, more ? 1 : 0);
  return more;
}

bool ExpectStatementEnd(TTokenizerContext& ctx) {
  const TElement element = NextElement(ctx);
  if (!IsLineEnd(element)) RaiseError(ctx, TMessage::ExpectedStatementEnd);
  return element.Value == kColonValue;
}

}  // namespace zirko
