#include "condcomp.h"

#include <cstring>

#include "blocks.h"
#include "constant_eval.h"
#include "context.h"

namespace zirko {
namespace {

constexpr std::uint16_t kDefineWithoutValue = 0xFFFF;
constexpr std::uint16_t kMaxCharacterCode = 255;

// A #IF keeps its skip flag in LoopAddress: set while the current branch is not taken.
constexpr std::uint16_t kBranchSkipped = 1;

// A #SELECT keeps its state in LoopAddress.
enum TSelectState : std::uint16_t {
  ssCaseTaken,     // the current #CASE is the one selected
  ssNoneTaken,     // no #CASE selected yet
  ssTakenEarlier,  // an earlier #CASE was selected
};

bool IsCondIf(const TNestEntry& entry) {
  return entry.Kind == nkBlockIf || entry.Kind == nkBlockIfElse;
}

bool IsWord(const TElement& element, TElementKind kind, TInstruction word) {
  return element.Kind == kind && element.Value == word;
}

bool BranchTaken(const TNestEntry& entry) {
  if (IsCondIf(entry)) return entry.LoopAddress != kBranchSkipped;
  return entry.LoopAddress == ssCaseTaken;
}

// Whether the cursor is inside a branch that will be removed. Every open block counts,
// not only the innermost: a taken inner branch of an outer branch not taken is removed.
bool InRemovedBranch(const TTokenizerContext& ctx) {
  const TStatementState& blocks = ctx.Statements;
  for (int i = 0; i < blocks.NestCount; ++i) {
    if (!BranchTaken(blocks.Nest[i])) return true;
  }
  return false;
}

std::uint16_t Index(int index) { return static_cast<std::uint16_t>(index); }

// Moves past the rest of a statement whose branch will be blanked anyway.
void SkipStatement(TTokenizerContext& ctx) { NextStoredLineEnd(ctx); }

// A condition in conditional-compile mode into an empty buffer 0.
void CompileCondCondition(TTokenizerContext& ctx) {
  ClearExpression(ctx);
  ctx.Expressions.Depth = 0;
  ParseExpression(ctx, {.Condition = true, .CondCompile = true});
}

// The innermost block, which must be a #IF (`noneOpen` when no #IF is open at all).
TNestEntry& InnermostCondIf(TTokenizerContext& ctx, TMessage noneOpen) {
  if (OpenBlocks(ctx, bfIf) == 0) RaiseError(ctx, noneOpen);
  TNestEntry& innermost = *InnermostBlock(ctx);
  if (!IsCondIf(innermost)) RaiseError(ctx, TMessage::ExpectedDeclarationOrCondEndSelect);
  return innermost;
}

// The innermost block, which must be a #SELECT (`noneOpen` when none is open at all).
TNestEntry& InnermostCondSelect(TTokenizerContext& ctx, TMessage noneOpen) {
  if (OpenBlocks(ctx, bfSelect) == 0) RaiseError(ctx, noneOpen);
  TNestEntry& innermost = *InnermostBlock(ctx);
  if (IsCondIf(innermost)) RaiseError(ctx, TMessage::ExpectedDeclarationOrCondEndIf);
  return innermost;
}

// ---- #IF / #ELSE / #ENDIF ----

void CondIf(TTokenizerContext& ctx, int ifIndex) {
  if (OpenBlocks(ctx, bfIf) >= kMaxOpenBlocks) {
    RaiseError(ctx, TMessage::TooManyNestedCondIfs);
  }
  TNestEntry entry;
  entry.Kind = nkBlockIf;
  entry.StartElement = Index(ifIndex);
  CompileCondCondition(ctx);
  if (NextElement(ctx).Kind != ekCondThen) RaiseError(ctx, TMessage::ExpectedCondThen);
  const int thenIndex = LastElementIndex(ctx);
  BlankStatement(ctx, ifIndex, thenIndex);
  entry.LoopAddress = EvaluateCondition(ctx) == 0 ? kBranchSkipped : 0;
  entry.Pending = Index(thenIndex + 1);
  PushBlock(ctx, entry);
}

// Blanks the branch that the #ELSE or #ENDIF at `index` ends when it is not taken, and
// only that word when it is.
void EndIfBranch(TTokenizerContext& ctx, const TNestEntry& entry, int index) {
  const int first = BranchTaken(entry) ? index : entry.Pending;
  BlankStatement(ctx, first, index);
}

void CondElse(TTokenizerContext& ctx, int elseIndex) {
  TNestEntry& entry = InnermostCondIf(ctx, TMessage::CondElseWithoutIf);
  if (entry.Kind == nkBlockIfElse) RaiseError(ctx, TMessage::ExpectedCondEndIf);
  entry.Kind = nkBlockIfElse;
  EndIfBranch(ctx, entry, elseIndex);
  entry.LoopAddress ^= kBranchSkipped;
  entry.Pending = Index(elseIndex + 1);
}

void CondEndIf(TTokenizerContext& ctx, int endIfIndex) {
  const TNestEntry& entry = InnermostCondIf(ctx, TMessage::CondEndIfWithoutIf);
  EndIfBranch(ctx, entry, endIfIndex);
  PopBlock(ctx);
}

// ---- #DEFINE / #ERROR ----

// #DEFINE name {= condition}: a new name or a redefinition; 65535 without a value.
void CondDefine(TTokenizerContext& ctx, int defineIndex) {
  if (InRemovedBranch(ctx)) {
    SkipStatement(ctx);
    return;
  }
  const TElement name = NextElement(ctx);
  const TSymbolName symbol = ElementName(ctx.Record, name);
  if (name.Kind == ekUndefined && LookupSymbol(ctx, symbol.View()).Declared) {
    RaiseError(ctx, TMessage::SymbolAlreadyDefined);
  }
  if (name.Kind != ekUndefined && name.Kind != ekDefine) {
    RaiseError(ctx, TMessage::ExpectedUserSymbol);
  }
  std::uint16_t value = kDefineWithoutValue;
  const TElement next = NextElement(ctx);
  if (!IsLineEnd(next)) {
    if (next.Kind != ekCompare || next.Value != opEqual) {
      RaiseError(ctx, TMessage::ExpectedEquals);
    }
    CompileCondCondition(ctx);
    value = EvaluateCondition(ctx);
  }
  if (name.Kind == ekDefine) {
    SetSymbolValue(ctx, symbol.View(), value);
  } else {
    AddSymbol(ctx, {.Name = symbol, .Kind = ekDefine, .Value = value});
  }
  if (!IsLineEnd(next) && !IsLineEnd(NextElement(ctx))) {
    RaiseError(ctx, TMessage::ExpectedStatementEnd);
  }
  BlankElements(ctx, defineIndex, LastElementIndex(ctx));
}

// #ERROR constant {, constant}: fails the compile with "199-" and those characters, over
// the span from #ERROR to the line end or comment.
void CondError(TTokenizerContext& ctx, int errorIndex) {
  if (InRemovedBranch(ctx)) {
    SkipStatement(ctx);
    return;
  }
  char* text = ctx.CondCompile.UserMessage;
  const char* prefix = MessageText(TMessage::UserMessagePrefix);
  int length = static_cast<int>(std::strlen(prefix));
  std::memcpy(text, prefix, static_cast<std::size_t>(length));
  TElement element = NextElement(ctx);
  while (!IsLineEnd(element)) {
    // A code of 0 would end the text early; above 255 it is no character.
    if (element.Kind != ekConstant || element.Value == 0 ||
        element.Value > kMaxCharacterCode) {
      RaiseError(ctx, TMessage::ExpectedCharacterValue);
    }
    text[length++] = static_cast<char>(element.Value);
    element = NextElement(ctx);
    if (element.Kind == ekComma) {
      element = NextElement(ctx);
    } else if (!IsLineEnd(element)) {
      RaiseError(ctx, TMessage::ExpectedCommaOrStatementEnd);
    }
  }
  text[length] = '\0';
  const int start = ctx.Elements.Items[errorIndex].Start;
  ctx.Record.ErrorStart = start;
  ctx.Record.ErrorLength = element.Start - start;
  ctx.Record.ErrorText = text;
  throw ETokenizeError(text);
}

// ---- #SELECT / #CASE / #ENDSELECT ----

// #SELECT expression: validated here, parsed again with the items of every #CASE.
void CondSelect(TTokenizerContext& ctx, int selectIndex) {
  if (OpenBlocks(ctx, bfSelect) >= kMaxOpenBlocks) {
    RaiseError(ctx, TMessage::TooManyNestedCondSelects);
  }
  TNestEntry entry;
  entry.Kind = nkSelect;
  entry.StartElement = Index(selectIndex);
  entry.ExprStart = Index(ctx.Elements.Cursor);
  entry.LoopAddress = ssNoneTaken;
  EvaluateConstant(ctx, true, true);
  if (!IsLineEnd(NextElement(ctx))) RaiseError(ctx, TMessage::ExpectedStatementEnd);
  if (!IsWord(NextElement(ctx), ekCondDirective, inCase)) {
    RaiseError(ctx, TMessage::ExpectedCondCase);
  }
  BackElement(ctx);
  PushBlock(ctx, entry);
}

// Whether the items of the #CASE at the cursor hold, up to its line end (consumed).
bool CaseMatches(TTokenizerContext& ctx, TNestEntry& select) {
  const TElement first = NextElement(ctx);
  if (IsWord(first, ekInstruction, inElse)) RaiseError(ctx, TMessage::ExpectedCondElse);
  if (IsWord(first, ekCondDirective, inElse)) {
    if (!IsLineEnd(NextElement(ctx))) RaiseError(ctx, TMessage::ExpectedCommaOrStatementEnd);
    return true;
  }
  BackElement(ctx);
  ClearExpression(ctx);
  ctx.Expressions.Depth = 0;
  CompileCaseItems(ctx, select, true);
  const bool matches = EvaluateCondition(ctx) != 0;
  NextElement(ctx);
  return matches;
}

void CondCase(TTokenizerContext& ctx, int caseIndex) {
  TNestEntry& select = InnermostCondSelect(ctx, TMessage::CondCaseWithoutSelect);
  if (select.LoopAddress == ssCaseTaken) {
    select.Slots[0] = Index(caseIndex);
    select.LoopAddress = ssTakenEarlier;
  }
  if (CaseMatches(ctx, select) && select.LoopAddress == ssNoneTaken) {
    select.LoopAddress = ssCaseTaken;
    select.Pending = Index(LastElementIndex(ctx));
  }
}

// Keeps only the body of the selected #CASE, or nothing when none was selected.
void CondEndSelect(TTokenizerContext& ctx, int endIndex) {
  TNestEntry& select = InnermostCondSelect(ctx, TMessage::CondEndSelectWithoutSelect);
  if (select.LoopAddress == ssCaseTaken) select.Slots[0] = Index(endIndex);
  if (select.Slots[0] != 0) {
    BlankStatement(ctx, select.StartElement, select.Pending);
    BlankStatement(ctx, select.Slots[0], endIndex);
  } else {
    BlankStatement(ctx, select.StartElement, endIndex);
  }
  PopBlock(ctx);
}

void Dispatch(TTokenizerContext& ctx, const TElement& word) {
  const int index = LastElementIndex(ctx);
  switch (word.Value) {
    case inIf: CondIf(ctx, index); break;
    case inElse: CondElse(ctx, index); break;
    case inEndIf: CondEndIf(ctx, index); break;
    case inCondDefine: CondDefine(ctx, index); break;
    case inCondError: CondError(ctx, index); break;
    case inSelect: CondSelect(ctx, index); break;
    case inCase: CondCase(ctx, index); break;
    case inEndSelect: CondEndSelect(ctx, index); break;
    default: break;
  }
}

// 2.5: a block still open is reported at its opening word.
void ReportOpenBlock(TTokenizerContext& ctx) {
  const TNestEntry* innermost = InnermostBlock(ctx);
  if (!ctx.LanguageFlag || innermost == nullptr) return;
  const TElement& opening = ctx.Elements.Items[innermost->StartElement];
  RaiseErrorAt(ctx,
               IsCondIf(*innermost) ? TMessage::CondIfWithoutEndIf
                                    : TMessage::CondSelectWithoutEndSelect,
               opening.Start, opening.Length);
}

}  // namespace

void ConditionalCompile(TTokenizerContext& ctx) {
  ClearBlocks(ctx);
  ctx.Elements.Cursor = 0;
  for (;;) {
    const TElement element = NextStoredElementOfKind(ctx, ekCondDirective);
    if (LastElementIndex(ctx) >= ctx.Elements.EndMark) break;
    if (element.Kind == ekCondDirective) Dispatch(ctx, element);
  }
  ReportOpenBlock(ctx);
}

}  // namespace zirko
