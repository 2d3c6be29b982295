/*
 * Turns PIN, CON, DATA and VAR statements into symbol-table entries, EEPROM bytes and RAM
 * addresses. WalkStatements finds each statement that carries a kind's keyword and hands it to
 * that kind's declarer. The declarer reads the name into the shared pending entry and adds the
 * entry once its value is known. Every kind runs in two passes: the first lets names not yet
 * defined through and leaves those statements in place, and the second requires every name. DATA
 * stores bytes and VAR allocates RAM only in their second pass, using state the first pass kept in
 * ctx.Declarations.
 */
#include "declarations.h"

#include "constant_eval.h"
#include "context.h"
#include "reserved_words.h"

namespace zirko {
namespace {

constexpr int kMaxPin = 15;
constexpr int kMaxArrayCount = 255;               // elements of one VAR array
constexpr std::uint8_t kHighestUnit = 0x80;       // modifier index bit: the last unit
constexpr std::uint8_t kIndexMask = 0xFF;
constexpr int kSizeShift = 8;                     // variable value = size shl 8 or index
constexpr int kSizeBits[kVarSizeCount] = {1, 4, 8, 16};  // bits of BIT, NIB, BYTE, WORD

bool IsSecond(TDeclarationPass pass) { return pass == TDeclarationPass::Second; }

// Example: size 2, index 5 gives 2 << 8 | 5 = 517.
std::uint16_t VariableValue(int size, int index) {
  return static_cast<std::uint16_t>((size << kSizeShift) | index);
}

bool IsEndOfLine(const TElement& element) { return element.Kind == ekEndOfLine; }

void SkipToStatementEnd(TTokenizerContext& ctx) { NextStoredLineEnd(ctx); }

// Requires the end of the statement; returns the index of the last element before it.
int DeclarationEnd(TTokenizerContext& ctx) {
  if (!IsEndOfLine(NextElement(ctx))) RaiseError(ctx, TMessage::ExpectedStatementEnd);
  // LastElementIndex is the end-of-line just read, so minus 1 is the statement's last element, the
  // last index handed to BlankStatement.
  return LastElementIndex(ctx) - 1;
}

void RequireRightParen(TTokenizerContext& ctx) {
  if (NextElement(ctx).Kind != ekRightParen) RaiseError(ctx, TMessage::ExpectedRightParen);
}

// Calls declare(first) for every statement that declares with `keyword`: its second
// element is the keyword, or (keywordMayLead) its first one is. The cursor is back on the
// first element; declare reads through the statement's end.
template <typename TDeclare>
void WalkStatements(TTokenizerContext& ctx, TElementKind keyword, bool keywordMayLead,
                    TDeclare declare) {
  ctx.Elements.Cursor = 0;
  while (ctx.Elements.Cursor < ctx.Elements.EndMark) {
    const TElement first = NextStoredElement(ctx);
    if (IsEndOfLine(first)) continue;
    const int firstIndex = LastElementIndex(ctx);
    // DATA without a label starts with the keyword itself, so no second element is read.
    if (!(keywordMayLead && first.Kind == keyword)) {
      const TElement second = NextStoredElement(ctx);
      // A one-element line cannot be a declaration.
      if (IsEndOfLine(second)) continue;
      if (second.Kind != keyword) {
        SkipToStatementEnd(ctx);
        continue;
      }
    }
    // Rewinding lets the declarer read the name, or the leading DATA keyword, first.
    ctx.Elements.Cursor = firstIndex;
    declare(firstIndex);
  }
}

// Reads the name being declared into the pending symbol; a name already in the table,
// reserved words included, is "123-Symbol is already defined".
void ReadPendingName(TTokenizerContext& ctx) {
  const TElement element = NextElement(ctx);
  if (element.Kind != ekUndefined) RaiseError(ctx, TMessage::SymbolAlreadyDefined);
  // The capacity check runs before the pending entry is filled, so a full table fails on the name,
  // before any value is evaluated.
  if (ctx.Symbols.Count >= kSymbolCapacity) RaiseError(ctx, TMessage::SymbolTableFull);
  ctx.Declarations.Pending = TSymbolEntry{};
  ctx.Declarations.Pending.Name = ElementName(ctx.Record, element);
}

void AddPending(TTokenizerContext& ctx, TElementKind kind, std::uint16_t value) {
  ctx.Declarations.Pending.Kind = kind;
  ctx.Declarations.Pending.Value = value;
  AddSymbol(ctx, ctx.Declarations.Pending);
}

// name PIN value / name CON value.
void DeclareValue(TTokenizerContext& ctx, TDeclarationPass pass, TElementKind kind,
                  int first) {
  ReadPendingName(ctx);
  // Skips the PIN or CON keyword.
  NextElement(ctx);
  // Kept only for its start, the left edge of the pin range error span.
  const TElement valueStart = PeekElement(ctx);
  const TConstantResult result = EvaluateConstant(ctx, IsSecond(pass), false);
  // Reached only in the first pass, because the second raises on an undefined name: nothing is
  // added and the statement stays for the second pass.
  if (!result.Resolved) {
    DeclarationEnd(ctx);
    return;
  }
  if (kind == ekPinSymbol && result.Value > kMaxPin) {
    // The span runs from the value's first element to the end of the element read last, e.g. start
    // 20 through an element ending at 27 gives length 7.
    const int end = ctx.Record.ErrorStart + ctx.Record.ErrorLength;
    RaiseErrorAt(ctx, TMessage::PinOutOfRange, valueStart.Start, end - valueStart.Start);
  }
  AddPending(ctx, kind, result.Value);
  // DeclarationEnd runs before the blanking and raises if anything follows the value.
  BlankStatement(ctx, first, DeclarationEnd(ctx));
}

// DATA -----------------------------------------------------------------------------------

void DefinePendingLabel(TTokenizerContext& ctx) {
  TDeclarationState& state = ctx.Declarations;
  // A label takes the address of the first item after it, and is added only once.
  if (!state.LabelPending) return;
  state.LabelPending = false;
  AddPending(ctx, ekConstant, static_cast<std::uint16_t>(state.DataAddress));
}

void RequireDataAddress(TTokenizerContext& ctx, int address) {
  if (address >= kEepromSize) RaiseError(ctx, TMessage::LocationOutOfRange);
}

// One byte at the address pointer; the second pass stores it with its flag and span.
void WriteDataByte(TTokenizerContext& ctx, TDeclarationPass pass, std::uint8_t byte,
                   bool defined) {
  const int address = ctx.Declarations.DataAddress;
  // Checked in both passes, so running past the EEPROM raises even in the first pass, which stores
  // nothing.
  RequireDataAddress(ctx, address);
  if (IsSecond(pass)) {
    TTokenizeRecord& record = ctx.Record;
    const std::uint8_t use = record.EEPROMFlags[address] & kByteUseMask;
    // A byte already taken by earlier DATA, defined or reserved, raises.
    if (use == kByteReservedData || use == kByteData) {
      RaiseError(ctx, TMessage::LocationContainsData);
    }
    record.EEPROMFlags[address] = defined ? kByteData : kByteReservedData;
    // Reserved bytes are flagged and stored as 0.
    record.EEPROM[address] = defined ? byte : 0;
    ctx.Stream.DataSpans[address] = {static_cast<std::uint16_t>(record.ErrorStart),
                                     static_cast<std::uint16_t>(record.ErrorLength)};
  }
  // Both passes advance the pointer alike, so labels added in the first pass already hold their
  // final addresses.
  ++ctx.Declarations.DataAddress;
}

// `@` address: moves the address pointer.
void DataAddressItem(TTokenizerContext& ctx) {
  NextElement(ctx);
  // Must resolve in both passes because it decides where every later label and byte falls.
  const TConstantResult address = EvaluateConstant(ctx, true, false);
  RequireDataAddress(ctx, address.Value);
  ctx.Declarations.DataAddress = address.Value;
  // A label before @ takes the new address: Tbl DATA @16, 1 gives Tbl = 16.
  DefinePendingLabel(ctx);
}

// {WORD} value {(count)} or {WORD} (count): defined or reserved data, count times.
void DataValueItem(TTokenizerContext& ctx, TDeclarationPass pass) {
  DefinePendingLabel(ctx);
  const TElement size = PeekElement(ctx);
  const bool word = size.Kind == ekSize && size.Value == szWord;
  if (word) NextElement(ctx);
  // A ( right here means no value, only a count: reserved bytes.
  const bool defined = PeekElement(ctx).Kind != ekLeftParen;
  std::uint16_t value = 0;
  // The value may use a name not yet defined in the first pass, which writes nothing, but the
  // count below must resolve because it moves every later address.
  if (defined) value = EvaluateConstant(ctx, IsSecond(pass), false).Value;
  int count = 1;
  if (PeekElement(ctx).Kind == ekLeftParen) {
    NextElement(ctx);
    count = EvaluateConstant(ctx, true, false).Value;
    RequireRightParen(ctx);
  }
  // Example: WORD 0x1234 writes 0x34 then 0x12, low byte first; (3) alone reserves three bytes; a
  // count of 0 writes nothing.
  for (int i = 0; i < count; ++i) {
    WriteDataByte(ctx, pass, static_cast<std::uint8_t>(value & 0xFF), defined);
    if (word) WriteDataByte(ctx, pass, static_cast<std::uint8_t>(value >> 8), defined);
  }
}

void DeclareDataStatement(TTokenizerContext& ctx, TDeclarationPass pass, int first) {
  if (PeekElement(ctx).Kind != ekData) {
    ReadPendingName(ctx);
    // Blanked as soon as it is read; once the label is added, ReadPendingName reading the same
    // name again would raise SymbolAlreadyDefined.
    BlankElements(ctx, first, first);
    ctx.Declarations.LabelPending = true;
  }
  NextElement(ctx);
  if (IsEndOfLine(PeekElement(ctx))) {
    // A label with nothing after DATA takes the current address and writes no bytes.
    DefinePendingLabel(ctx);
    BlankStatement(ctx, first, DeclarationEnd(ctx));
    return;
  }
  for (;;) {
    if (PeekElement(ctx).Kind == ekAt) {
      DataAddressItem(ctx);
    } else {
      DataValueItem(ctx, pass);
    }
    const TElement separator = NextElement(ctx);
    if (IsEndOfLine(separator)) break;
    if (separator.Kind != ekComma) RaiseError(ctx, TMessage::ExpectedCommaOrStatementEnd);
  }
  // The first pass leaves the statement in place so the second can store its bytes.
  if (IsSecond(pass)) BlankStatement(ctx, first, LastElementIndex(ctx) - 1);
}

// VAR ------------------------------------------------------------------------------------

// The optional (count) after a size word: 1 when absent, else 1..255.
int ReadArrayCount(TTokenizerContext& ctx) {
  if (PeekElement(ctx).Kind != ekLeftParen) return 1;
  NextElement(ctx);
  const int count = EvaluateConstant(ctx, true, false).Value;
  RequireRightParen(ctx);
  if (count == 0) RaiseError(ctx, TMessage::ArraySizeZero);
  if (count > kMaxArrayCount) RaiseError(ctx, TMessage::OutOfVariableSpace);
  return count;
}

void CountVariables(TTokenizerContext& ctx, int size, int count) {
  // Example: WORD(10) needs 160 bits. TotalBits never passes kVariableBits, which keeps each
  // size's count small enough for the 8-bit VarCounts.
  const int bits = count * kSizeBits[size];
  if (ctx.Declarations.TotalBits + bits > kVariableBits) {
    RaiseError(ctx, TMessage::OutOfVariableSpace);
  }
  ctx.Declarations.TotalBits += bits;
  ctx.Record.VarCounts[size] = static_cast<std::uint8_t>(ctx.Record.VarCounts[size] + count);
}

// Words from word 3 upward, then bytes, nibbles and bits, each group right after the last.
void StartAllocation(TTokenizerContext& ctx) {
  const std::uint8_t* counts = ctx.Record.VarCounts;
  int* next = ctx.Declarations.NextFree;
  // Each group's end is converted into the next smaller unit: one word is two bytes, one byte two
  // nibbles, one nibble four bits. Example with 2 words, 3 bytes and 1 nibble: words 3..4, bytes
  // from (3+2)*2 = 10, nibbles from (10+3)*2 = 26, bits from (26+1)*4 = 108.
  next[szWord] = kFirstVariableWord;
  next[szByte] = (next[szWord] + counts[szWord]) * 2;
  next[szNib] = (next[szByte] + counts[szByte]) * 2;
  next[szBit] = (next[szNib] + counts[szNib]) * 4;
}

void DeclareVariable(TTokenizerContext& ctx, TDeclarationPass pass, int first) {
  ReadPendingName(ctx);
  NextElement(ctx);
  const TElement target = NextElement(ctx);
  if (target.Kind == ekSize) {
    const int count = ReadArrayCount(ctx);
    // The first pass only counts, so the layout can be derived from the totals before any index is
    // handed out.
    if (!IsSecond(pass)) {
      CountVariables(ctx, target.Value, count);
      DeclarationEnd(ctx);
      return;
    }
    int& next = ctx.Declarations.NextFree[target.Value];
    AddPending(ctx, ekVariable, VariableValue(target.Value, next));
    // An array takes count consecutive indexes of its size, and the next variable of that size
    // starts after it.
    next += count;
  } else if (target.Kind == ekVariable) {
    // An alias: the named variable narrowed by its modifier chain, added in whichever pass first
    // finds the target declared.
    AddPending(ctx, ekVariable, ApplyModifiers(ctx, target.Value));
  } else if (target.Kind == ekUndefined) {
    if (IsSecond(pass)) RaiseError(ctx, TMessage::UndefinedSymbol);
    // The chain is still parsed against a WORD, the largest size, so its syntax is checked and the
    // cursor reaches the line end; the statement waits for the second pass.
    ApplyModifiers(ctx, VariableValue(szWord, 0));
    DeclarationEnd(ctx);
    return;
  } else {
    RaiseError(ctx, TMessage::ExpectedVariable);
  }
  BlankStatement(ctx, first, DeclarationEnd(ctx));
}

}  // namespace

void DeclarePins(TTokenizerContext& ctx, TDeclarationPass pass) {
  WalkStatements(ctx, ekPin, false,
                 [&](int first) { DeclareValue(ctx, pass, ekPinSymbol, first); });
}

void DeclareConstants(TTokenizerContext& ctx, TDeclarationPass pass) {
  WalkStatements(ctx, ekCon, false,
                 [&](int first) { DeclareValue(ctx, pass, ekConstant, first); });
}

void DeclareData(TTokenizerContext& ctx, TDeclarationPass pass) {
  // Both passes start at address 0 with no label waiting, so they place every byte identically.
  ctx.Declarations.DataAddress = 0;
  ctx.Declarations.LabelPending = false;
  WalkStatements(ctx, ekData, true,
                 [&](int first) { DeclareDataStatement(ctx, pass, first); });
}

void DeclareVariables(TTokenizerContext& ctx, TDeclarationPass pass) {
  if (IsSecond(pass)) {
    // Allocation starts from the per-size counts the first pass gathered.
    StartAllocation(ctx);
  } else {
    ctx.Declarations.TotalBits = 0;
  }
  WalkStatements(ctx, ekVar, false,
                 [&](int first) { DeclareVariable(ctx, pass, first); });
}

void CompileDeclarations(TTokenizerContext& ctx) {
  ctx.Declarations = TDeclarationState{};
  // Example of why each kind runs twice: a PIN valued by a CON is unresolved in the first PIN
  // pass, which runs before any CON pass, and is added by the second PIN pass; a CON valued by a
  // DATA label resolves in the second CON pass, after the first DATA pass has added the label.
  DeclarePins(ctx, TDeclarationPass::First);
  DeclareConstants(ctx, TDeclarationPass::First);
  DeclareData(ctx, TDeclarationPass::First);
  DeclareConstants(ctx, TDeclarationPass::Second);
  DeclarePins(ctx, TDeclarationPass::Second);
  DeclareData(ctx, TDeclarationPass::Second);
  DeclareVariables(ctx, TDeclarationPass::First);
  DeclareVariables(ctx, TDeclarationPass::Second);
}

std::uint16_t ApplyModifiers(TTokenizerContext& ctx, std::uint16_t variable) {
  std::uint16_t value = variable;
  while (PeekElement(ctx).Kind == ekPeriod) {
    NextElement(ctx);
    // The value splits into size, the high byte, and index, the low byte.
    const int size = value >> kSizeShift;
    const int index = value & kIndexMask;
    if (size == szBit) RaiseError(ctx, TMessage::VariableAlreadyBitSize);
    const TElement modifier = NextElement(ctx);
    if (modifier.Kind != ekModifier) RaiseError(ctx, TMessage::ExpectedModifier);
    const int part = modifier.Value >> kSizeShift;
    // A modifier must name a strictly smaller part.
    if (part >= size) RaiseError(ctx, TMessage::ExpectedSmallerModifier);
    // A nibble holds four bits; every other size step halves.
    const int shift = size - part + (part == szBit ? 1 : 0);
    // Example: WORD index 5 with a byte modifier of unit 1 is one step, shift 1, units 0..1,
    // giving byte index (5 << 1) + 1 = 11; a WORD split into bits gets shift 4 and units 0..15.
    const int last = (1 << shift) - 1;
    int unit = modifier.Value & kIndexMask;
    // The flag selects the last unit whatever the part size, e.g. unit 1 for a byte of a word.
    if (unit & kHighestUnit) {
      unit = last;
    } else if (unit > last) {
      RaiseError(ctx, TMessage::ModifierOutOfRange);
    }
    // Each further modifier splits the part just selected, until a bit, which takes no more.
    value = VariableValue(part, (index << shift) + unit);
  }
  return value;
}

}  // namespace zirko
