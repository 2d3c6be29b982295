#include "instructions.h"

#include <array>

#include "context.h"
#include "item_lists.h"
#include "models.h"
#include "statements.h"

namespace zirko {
namespace {

// Inline values of the instruction streams.
constexpr std::uint16_t kProgrammingPortPin = 16;  // the pin DEBUG and DEBUGIN talk on
constexpr std::uint16_t kNoSerialOptions = 1;      // SERIN, DEBUGIN: no timeout given
constexpr std::uint16_t kNoTimeoutLabel = 0;       // SERIN with only a parity label
constexpr std::uint16_t kDtmfOffTime = 50;         // ms, DTMFOUT without times
constexpr std::uint16_t kDtmfOnTime = 200;         // ms
constexpr std::uint16_t kShiftBits = 8;            // SHIFTIN / SHIFTOUT item without bits
constexpr std::uint16_t kXoutCodes = 16;           // X-10 house and key codes per digit
constexpr std::uint16_t kXoutCycles = 2;           // XOUT item without cycles
constexpr std::uint16_t kWordShift = 8;            // bits of a word's low byte

// 1, item 46 (a constant with k = 14), the explicit-form bit: with the 14-bit address
// field that follows, the value 16384 + the field, which tells SERIN and SEROUT a label.
constexpr unsigned kLabelValue = 0xDD;
constexpr int kLabelValueBits = 8;

constexpr int kLocationSlot = 1;  // GET, READ, PUT, WRITE: the location expression
constexpr int kValueSlot = 2;     // PUT, WRITE: the value
constexpr int kHighByteSlot = 3;  // PUT, WRITE: value >> 8 of a WORD item

struct TInstructionRow;
using TCompiler = void (*)(TTokenizerContext&, const TInstructionRow&);

struct TInstructionRow {
  TInstruction Instruction;
  TCompiler Compile;                 // nullptr: not a statement this compiler runs
  TCommand Command = cmEnd;
  TCommand Alternative = cmEnd;      // FREQOUT with freq2, I2C with a low address,
                                     // SERIN / SEROUT with a flow pin
  TItemList List = TItemList::None;  // read after the command
  bool Resumes = false;              // A(the next instruction) follows the command
};

void WriteBit(TTokenizerContext& ctx, bool bit) { WriteBits(ctx, 1, bit ? 1u : 0u); }

// C(command), and A(the next instruction) for the instructions that resume there.
void WriteRowCommand(TTokenizerContext& ctx, const TInstructionRow& row, TCommand command) {
  WriteCommand(ctx, command);
  if (row.Resumes) WriteAddress(ctx, ctx.Stream.BitPointer + kAddressBits);
}

void WriteRowCommand(TTokenizerContext& ctx, const TInstructionRow& row) {
  WriteRowCommand(ctx, row, row.Command);
}

bool Follows(TTokenizerContext& ctx, TElementKind kind) { return PeekElement(ctx).Kind == kind; }

bool OptionalComma(TTokenizerContext& ctx) {
  if (!Follows(ctx, ekComma)) return false;
  NextElement(ctx);
  return true;
}

// `[` values `]`, each X(value) 0 and a separator bit.
void ValueList(TTokenizerContext& ctx, int depth) {
  Expect(ctx, TExpect::LeftBracket);
  do {
    Push(ctx, depth, false);
    WriteBit(ctx, false);
  } while (BracketListSeparator(ctx));
}

template <void (*Compile)(TTokenizerContext&)>
void FlowStructure(TTokenizerContext& ctx, const TInstructionRow&) {
  Compile(ctx);
}

// ---- One shape, several instructions ----

// AUXIO, END, MAINIO, STOP: C.
void NoArguments(TTokenizerContext& ctx, const TInstructionRow& row) {
  WriteRowCommand(ctx, row);
}

// HIGH, LOW, TOGGLE, INPUT, OUTPUT, REVERSE: E(pin) C.
void PinArgument(TTokenizerContext& ctx, const TInstructionRow& row) {
  Push(ctx, 0, true, true);
  WriteRowCommand(ctx, row);
}

// PAUSE, IOTERM, POLLMODE, POLLRUN, RUN, STORE, and resuming NAP, SLEEP, POLLWAIT:
// E(value) C.
void OneArgument(TTokenizerContext& ctx, const TInstructionRow& row) {
  Push(ctx, 0);
  WriteRowCommand(ctx, row);
}

// CONFIGPIN, LCDCMD, POLLIN, POLLOUT, PULSOUT, and with their item lists LCDIN, LCDOUT,
// OWIN, OWOUT: pin (1), value (0): E(value) E(pin) C.
void PinAndValue(TTokenizerContext& ctx, const TInstructionRow& row) {
  ArgumentTo(ctx, 1, 1, true);
  Expect(ctx, TExpect::Comma);
  Push(ctx, 0);
  Flush(ctx, 1, true);
  WriteRowCommand(ctx, row);
  if (row.List == TItemList::None) return;
  Expect(ctx, TExpect::Comma);
  CompileItemList(ctx, row.List, TListForm::Brackets);
}

// COUNT, PULSIN, RCTIME: pin (1), value (0), variable (carried): E(value) E(pin) C T(v).
void PinValueAndStore(TTokenizerContext& ctx, const TInstructionRow& row) {
  PinAndValue(ctx, row);
  Expect(ctx, TExpect::Comma);
  Store(ctx, kDepthCarried);
}

// ---- Instructions of their own ----

// BRANCH offset, [labels]: E(offset) C, then per label L(label) and a separator bit.
void Branch(TTokenizerContext& ctx, const TInstructionRow& row) {
  Push(ctx, 0);
  WriteRowCommand(ctx, row);
  Expect(ctx, TExpect::Comma);
  Expect(ctx, TExpect::LeftBracket);
  do {
    LabelReference(ctx);
  } while (BracketListSeparator(ctx));
}

// BUTTON pin, downstate, delay, rate, workspace, targetstate, label: E(downstate)
// E(delay) E(rate) E(targetstate) E(workspace) E(pin) C T(workspace) L(label).
void Button(TTokenizerContext& ctx, const TInstructionRow& row) {
  ArgumentTo(ctx, 1, 5, true);
  Expect(ctx, TExpect::Comma);
  for (const int depth : {0, 1, 2}) {  // downstate, delay, rate
    Push(ctx, depth);
    Expect(ctx, TExpect::Comma);
  }
  const int workspace = ctx.Elements.Cursor;
  VariableTo(ctx, 2, 4);
  ctx.Elements.Cursor = workspace;
  TargetTo(ctx, 3, 1);
  Expect(ctx, TExpect::Comma);
  Push(ctx, 3);  // targetstate
  Expect(ctx, TExpect::Comma);
  Flush(ctx, 2, true);
  Flush(ctx, 1, true);
  WriteRowCommand(ctx, row);
  Flush(ctx, 3, false);
  WriteBit(ctx, false);
  LabelReference(ctx);
}

// COMPARE mode, result: E(mode) C T(result).
void Compare(TTokenizerContext& ctx, const TInstructionRow& row) {
  Push(ctx, 0);
  Expect(ctx, TExpect::Comma);
  WriteRowCommand(ctx, row);
  Store(ctx, kDepthCarried);
}

// DEBUG: K(baud) K(16) C output list. DEBUGIN: K(1) K(baud) K(16) C input list. No
// brackets; the list runs to the line end.
void Debug(TTokenizerContext& ctx, const TInstructionRow& row) {
  if (row.List == TItemList::Input) PushConstant(ctx, kNoSerialOptions, true);
  PushConstant(ctx, ModelFacts(ctx.Record.Model)->DebugBaud, true);
  PushConstant(ctx, kProgrammingPortPin, true);
  WriteRowCommand(ctx, row);
  ctx.Record.DebugFlag = 1;
  CompileItemList(ctx, row.List, TListForm::Line);
}

// DTMFOUT pin, {on-time, off-time,} [tones]: E(pin), E(off-time) E(on-time) or K(50)
// K(200), C, then per tone X(tone) 0 and a separator bit.
void DtmfOut(TTokenizerContext& ctx, const TInstructionRow& row) {
  Push(ctx, 0, true, true);
  Expect(ctx, TExpect::Comma);
  if (Follows(ctx, ekLeftBracket)) {
    PushConstant(ctx, kDtmfOffTime, true);
    PushConstant(ctx, kDtmfOnTime, true);
  } else {
    ArgumentTo(ctx, 1, 2);
    Expect(ctx, TExpect::Comma);
    Push(ctx, 1);
    Flush(ctx, 1, true);
    Expect(ctx, TExpect::Comma);
  }
  WriteRowCommand(ctx, row);
  ValueList(ctx, 3);
}

// FREQOUT pin, duration, freq1 {, freq2}: E(pin) E(duration) E(freq1) {E(freq2)} C, the
// alternative command with freq2.
void FreqOut(TTokenizerContext& ctx, const TInstructionRow& row) {
  Push(ctx, 0, true, true);
  Expect(ctx, TExpect::Comma);
  Push(ctx, 1);
  Expect(ctx, TExpect::Comma);
  Push(ctx, 2);
  if (!OptionalComma(ctx)) {
    WriteRowCommand(ctx, row);
    return;
  }
  Push(ctx, 3);
  WriteRowCommand(ctx, row, row.Alternative);
}

// I2CIN, I2COUT pin, slave, {address {\low},} [items]: E(slave) K(0) E(pin), E(address)
// E(slave) E(pin), or E(low) E(address) E(slave) E(pin) with the alternative command.
void I2c(TTokenizerContext& ctx, const TInstructionRow& row) {
  ArgumentTo(ctx, 1, 3, true);
  Expect(ctx, TExpect::Comma);
  ArgumentTo(ctx, 2, 2);
  Expect(ctx, TExpect::Comma);
  TCommand command = row.Command;
  if (Follows(ctx, ekLeftBracket)) {
    Flush(ctx, 2, true);
    PushConstant(ctx, 0, true);
  } else {
    ArgumentTo(ctx, 3, 1);
    if (OptionalBackslash(ctx)) {
      Push(ctx, 0);
      command = row.Alternative;
    }
    Expect(ctx, TExpect::Comma);
    Flush(ctx, 3, true);
    Flush(ctx, 2, true);
  }
  Flush(ctx, 1, true);
  WriteRowCommand(ctx, row, command);
  CompileItemList(ctx, row.List, TListForm::Brackets);
}

// LOOKDOWN target, {comparison} [values], variable: E(target) C, the comparison's code
// AND 7 in 3 bits (`=` without one), the values, T(variable).
void LookDown(TTokenizerContext& ctx, const TInstructionRow& row) {
  constexpr int kComparisonBits = 3;
  Push(ctx, 0);
  Expect(ctx, TExpect::Comma);
  const TElement next = NextElement(ctx);
  unsigned comparison = opEqual;
  if (next.Kind == ekCompare) {
    comparison = next.Value;
  } else if (next.Kind == ekLeftBracket) {
    BackElement(ctx);
  } else {
    RaiseError(ctx, TMessage::ExpectedComparison);
  }
  WriteRowCommand(ctx, row);
  WriteBits(ctx, kComparisonBits, comparison & 7u);
  ValueList(ctx, 3);
  Expect(ctx, TExpect::Comma);
  Store(ctx, 1);
}

// LOOKUP index, [values], variable: E(index) C, the values, T(variable).
void LookUp(TTokenizerContext& ctx, const TInstructionRow& row) {
  Push(ctx, 0);
  Expect(ctx, TExpect::Comma);
  WriteRowCommand(ctx, row);
  ValueList(ctx, 2);
  Expect(ctx, TExpect::Comma);
  Store(ctx, 1);
}

// PWM pin, duty, duration: E(duty) E(duration) E(pin) C.
void Pwm(TTokenizerContext& ctx, const TInstructionRow& row) {
  ArgumentTo(ctx, 1, 2, true);
  Expect(ctx, TExpect::Comma);
  Push(ctx, 0);
  Expect(ctx, TExpect::Comma);
  Push(ctx, 1);
  Flush(ctx, 1, true);
  WriteRowCommand(ctx, row);
}

// RANDOM variable: E(variable) C T(variable).
void Random(TTokenizerContext& ctx, const TInstructionRow& row) {
  const int variable = ctx.Elements.Cursor;
  VariableTo(ctx, 0, 0);
  Flush(ctx, 0, true);
  WriteRowCommand(ctx, row);
  ctx.Elements.Cursor = variable;
  Store(ctx, 1);
}

// ---- SERIN and SEROUT ----

// The serial pin into buffer 1 and an optional `\` flow pin into buffer 2; true when the
// flow pin was given.
bool SerialPins(TTokenizerContext& ctx, int depth) {
  ArgumentTo(ctx, 1, depth, true);
  if (!OptionalBackslash(ctx)) return false;
  ArgumentTo(ctx, 2, depth + 1, true);
  return true;
}

// 0xDD L(label): a label's address pushed as a value.
void LabelValue(TTokenizerContext& ctx) {
  WriteBits(ctx, kLabelValueBits, kLabelValue);
  LabelReference(ctx);
}

// E(baud) E(pin) {E(flow pin)} C, the alternative command with a flow pin.
void SerialCommand(TTokenizerContext& ctx, const TInstructionRow& row, bool flow) {
  Flush(ctx, 3, true);
  Flush(ctx, 1, true);
  if (flow) Flush(ctx, 2, true);
  WriteRowCommand(ctx, row, flow ? row.Alternative : row.Command);
}

// SERIN rpin {\fpin}, baudmode, {plabel,} {timeout, tlabel,} [items].
void SerIn(TTokenizerContext& ctx, const TInstructionRow& row) {
  const bool flow = SerialPins(ctx, 4);
  Expect(ctx, TExpect::Comma);
  ArgumentTo(ctx, 3, 3);
  Expect(ctx, TExpect::Comma);
  const TElementKind next = PeekElement(ctx).Kind;
  const bool parity = next == ekLabel || next == ekUndefined;
  if (parity) {
    LabelValue(ctx);
    Expect(ctx, TExpect::Comma);
  }
  if (Follows(ctx, ekLeftBracket)) {
    if (parity) PushConstant(ctx, kNoTimeoutLabel, true);
    PushConstant(ctx, kNoSerialOptions, true);
  } else {
    ArgumentTo(ctx, 0, 2);  // compiled before its label, written after it
    Expect(ctx, TExpect::Comma);
    LabelValue(ctx);
    Flush(ctx, 0, true);
    Expect(ctx, TExpect::Comma);
  }
  SerialCommand(ctx, row, flow);
  CompileItemList(ctx, row.List, TListForm::Brackets);
}

// SEROUT tpin {\fpin}, baudmode, {pace,} [items], or with a flow pin
// {timeout, tlabel,} in place of the pace.
void SerOut(TTokenizerContext& ctx, const TInstructionRow& row) {
  const bool flow = SerialPins(ctx, 3);
  Expect(ctx, TExpect::Comma);
  ArgumentTo(ctx, 3, 2);
  Expect(ctx, TExpect::Comma);
  if (!Follows(ctx, ekLeftBracket)) {
    ArgumentTo(ctx, 0, 1);
    Expect(ctx, TExpect::Comma);
    if (flow) {
      LabelValue(ctx);
      Expect(ctx, TExpect::Comma);
    }
    Flush(ctx, 0, true);
  }
  SerialCommand(ctx, row, flow);
  CompileItemList(ctx, row.List, TListForm::Brackets);
}

// ---- SHIFTIN, SHIFTOUT, XOUT ----

// dpin, cpin, mode, [: E(mode) E(dpin) E(cpin) C.
void ShiftHead(TTokenizerContext& ctx, const TInstructionRow& row) {
  ArgumentTo(ctx, 1, 1, true);
  Expect(ctx, TExpect::Comma);
  ArgumentTo(ctx, 2, 2, true);
  Expect(ctx, TExpect::Comma);
  Push(ctx, 0);
  Flush(ctx, 1, true);
  Flush(ctx, 2, true);
  WriteRowCommand(ctx, row);
  Expect(ctx, TExpect::Comma);
  Expect(ctx, TExpect::LeftBracket);
}

// X(bits) from an optional `\` bits, else X(K(8)).
void ShiftBits(TTokenizerContext& ctx) {
  if (OptionalBackslash(ctx)) {
    Push(ctx, 3, false);
  } else {
    PushConstant(ctx, kShiftBits, false);
  }
}

// SHIFTIN dpin, cpin, mode, [variable {\bits}, ...]: per item X(bits) K(0) 0
// X(variable as write item) 0 and a separator bit.
void ShiftIn(TTokenizerContext& ctx, const TInstructionRow& row) {
  ShiftHead(ctx, row);
  do {
    TargetTo(ctx, 1, 5);
    ShiftBits(ctx);
    PushConstant(ctx, 0, true);
    WriteBit(ctx, false);
    Flush(ctx, 1, false);
    WriteBit(ctx, false);
  } while (BracketListSeparator(ctx));
}

// SHIFTOUT dpin, cpin, mode, [value {\bits}, ...]: per item X(bits) E(value) 0 and a
// separator bit.
void ShiftOut(TTokenizerContext& ctx, const TInstructionRow& row) {
  ShiftHead(ctx, row);
  do {
    ArgumentTo(ctx, 1, 4);
    ShiftBits(ctx);
    Flush(ctx, 1, true);
    WriteBit(ctx, false);
  } while (BracketListSeparator(ctx));
}

// One XOUT item, house \ key {\ cycles}: X(house) K(16) `//`, E(key) K(16) `*` `+`,
// E(cycles or 2) `~`, 0.
void XoutItem(TTokenizerContext& ctx) {
  ArgumentTo(ctx, 0, 2);
  EmitConstant(ctx, kXoutCodes);
  EmitOperator(ctx, opModulo);
  Flush(ctx, 0, false);
  Expect(ctx, TExpect::Backslash);
  ArgumentTo(ctx, 0, 3);
  EmitConstant(ctx, kXoutCodes);
  EmitOperator(ctx, opMultiply);
  EmitOperator(ctx, opAdd);
  Flush(ctx, 0, true);
  if (OptionalBackslash(ctx)) {
    ArgumentTo(ctx, 0, 3);
  } else {
    ClearExpression(ctx);
    ctx.Expressions.Depth = 3;
    EmitConstant(ctx, kXoutCycles);
  }
  EmitOperator(ctx, opNot);
  Flush(ctx, 0, true);
  WriteBit(ctx, false);
}

// XOUT mpin, zpin, [items]: E(mpin) E(zpin) C, the items with separator bits.
void Xout(TTokenizerContext& ctx, const TInstructionRow& row) {
  Push(ctx, 0, true, true);
  Expect(ctx, TExpect::Comma);
  Push(ctx, 1, true, true);
  WriteRowCommand(ctx, row);
  Expect(ctx, TExpect::Comma);
  Expect(ctx, TExpect::LeftBracket);
  do {
    XoutItem(ctx);
  } while (BracketListSeparator(ctx));
}

// ---- GET, READ, PUT, WRITE: one byte per access ----

// The location held in its slot, plus the bytes of the items before (nothing for 0),
// in buffer 0. `located` is the depth the location expression left.
void LocationPlus(TTokenizerContext& ctx, int located, int offset) {
  CopyBuffer(ctx, kLocationSlot, 0);
  ctx.Expressions.Depth = located;
  if (offset == 0) return;
  EmitConstant(ctx, static_cast<std::uint16_t>(offset));
  EmitOperator(ctx, opAdd);
}

// Only TBASIC 2.5 takes more than one item.
bool MoreItems(TTokenizerContext& ctx) { return ctx.LanguageFlag && OptionalComma(ctx); }

// An optional WORD before an item; any other size word gives `wrongSize`.
bool WordItem(TTokenizerContext& ctx, TMessage wrongSize) {
  const TElement first = PeekElement(ctx);
  if (first.Kind != ekSize) return false;
  NextElement(ctx);
  if (first.Value != szWord) RaiseError(ctx, wrongSize);
  return true;
}

// The variable of a WORD item read from EEPROM: a word variable without modifiers
// ("173-Expected a word variable"; after a modifier spanning the variable and modifiers).
std::uint16_t WordVariable(TTokenizerContext& ctx) {
  const TElement variable = NextElement(ctx);
  if (variable.Kind != ekVariable || (variable.Value >> 8) != szWord) {
    RaiseError(ctx, TMessage::ExpectedWordVariable);
  }
  if (Follows(ctx, ekPeriod)) {
    ApplyModifiers(ctx, variable.Value);
    const int end = ctx.Record.ErrorStart + ctx.Record.ErrorLength;
    RaiseErrorAt(ctx, TMessage::ExpectedWordVariable, variable.Start, end - variable.Start);
  }
  return variable.Value;
}

// E(location + offset) C {A(next)}.
void ReadAccess(TTokenizerContext& ctx, const TInstructionRow& row, int located,
                int offset) {
  LocationPlus(ctx, located, offset);
  Flush(ctx, 0, true);
  WriteRowCommand(ctx, row);
}

// GET, READ location, {WORD} variable {, ...}: per byte E(location + n) C {A(next)}
// T(item); a WORD item stores the first byte into the whole word and the second into
// its high byte.
void ByteReads(TTokenizerContext& ctx, const TInstructionRow& row) {
  ArgumentTo(ctx, kLocationSlot, 0);
  const int located = ctx.Expressions.Depth;
  Expect(ctx, TExpect::Comma);
  int offset = 0;
  do {
    const bool word = WordItem(ctx, TMessage::ExpectedVariableOrWord);
    const int item = ctx.Elements.Cursor;
    const std::uint16_t variable = word ? WordVariable(ctx) : 0;
    ctx.Elements.Cursor = item;
    ReadAccess(ctx, row, located, offset);
    Store(ctx, 1);
    if (word) {
      ctx.Elements.Cursor = item;
      NextElement(ctx);
      ReadAccess(ctx, row, located, offset + 1);
      ctx.Expressions.Depth = 1;
      CompileHighByteTarget(ctx, variable);
      Flush(ctx, 0, false);
      WriteBit(ctx, false);
    }
    offset += word ? 2 : 1;
  } while (MoreItems(ctx));
}

// PUT: E(location + offset) E(value) C. WRITE: E(value) E(location + offset) C A(next).
void WriteAccess(TTokenizerContext& ctx, const TInstructionRow& row, bool valueFirst,
                 int located, int offset, int valueSlot) {
  if (valueFirst) Flush(ctx, valueSlot, true);
  LocationPlus(ctx, located, offset);
  Flush(ctx, 0, true);
  if (!valueFirst) Flush(ctx, valueSlot, true);
  WriteRowCommand(ctx, row);
}

// PUT, WRITE location, {WORD} value {, ...}: one access per byte; a WORD item writes the
// value, then value >> 8 to the next location.
void ByteWrites(TTokenizerContext& ctx, const TInstructionRow& row, bool valueFirst) {
  const int valueDepth = valueFirst ? 0 : 1;
  ArgumentTo(ctx, kLocationSlot, 1 - valueDepth);
  const int located = ctx.Expressions.Depth;
  Expect(ctx, TExpect::Comma);
  int offset = 0;
  do {
    const bool word = WordItem(ctx, TMessage::ExpectedConstantVariableOrWord);
    ArgumentTo(ctx, kValueSlot, valueDepth);
    const int valued = ctx.Expressions.Depth;
    WriteAccess(ctx, row, valueFirst, located, offset, kValueSlot);
    if (word) {
      CopyBuffer(ctx, kValueSlot, 0);
      ctx.Expressions.Depth = valued;
      EmitConstant(ctx, kWordShift);
      EmitOperator(ctx, opShiftRight);
      CopyBuffer(ctx, 0, kHighByteSlot);
      WriteAccess(ctx, row, valueFirst, located, offset + 1, kHighByteSlot);
    }
    offset += word ? 2 : 1;
  } while (MoreItems(ctx));
}

void Put(TTokenizerContext& ctx, const TInstructionRow& row) { ByteWrites(ctx, row, false); }

void Write(TTokenizerContext& ctx, const TInstructionRow& row) { ByteWrites(ctx, row, true); }

// ---- The members ----

using EL = TItemList;

// One row per instruction number, in that order. #DEFINE and #ERROR belong to
// conditional compilation.
constexpr std::array<TInstructionRow, inXout + 1> kInstructions = {{
    {inAuxio, NoArguments, cmAuxio},
    {inBranch, Branch, cmBranch},
    {inButton, Button, cmButton},
    {inCase, FlowStructure<CompileCase>},
    {inCount, PinValueAndStore, cmCount},
    {inCompare, Compare, cmCompare},
    {inConfigPin, PinAndValue, cmConfigPin},
    {inDebug, Debug, cmSerOut, cmSerOut, EL::Output},
    {inDebugIn, Debug, cmSerIn, cmSerIn, EL::Input},
    {inCondDefine, nullptr},
    {inDo, FlowStructure<CompileDo>},
    {inDtmfOut, DtmfOut, cmDtmfOut},
    {inElse, FlowStructure<CompileElse>},
    {inElseIf, FlowStructure<CompileElseIf>},
    {inEnd, NoArguments, cmEnd},
    {inEndIf, FlowStructure<CompileEndIf>},
    {inEndSelect, FlowStructure<CompileEndSelect>},
    {inCondError, nullptr},
    {inExit, FlowStructure<CompileExit>},
    {inFor, FlowStructure<CompileFor>},
    {inFreqOut, FreqOut, cmFreqOut, cmFreqOut2},
    {inGet, ByteReads, cmGet},
    {inGosub, FlowStructure<CompileGosub>},
    {inGoto, FlowStructure<CompileGoto>},
    {inHigh, PinArgument, cmHigh},
    {inI2cIn, I2c, cmI2cIn, cmI2cInLow, EL::Input},
    {inI2cOut, I2c, cmI2cOut, cmI2cOutLow, EL::Output},
    {inIf, FlowStructure<CompileIf>},
    {inInput, PinArgument, cmInput},
    {inIoTerm, OneArgument, cmIoTerm},
    {inLcdCmd, PinAndValue, cmLcdCmd},
    {inLcdIn, PinAndValue, cmLcdIn, cmLcdIn, EL::Input},
    {inLcdOut, PinAndValue, cmLcdOut, cmLcdOut, EL::Output},
    {inLookDown, LookDown, cmLookDown},
    {inLookUp, LookUp, cmLookUp},
    {inLoop, FlowStructure<CompileLoop>},
    {inLow, PinArgument, cmLow},
    {inMainIo, NoArguments, cmMainIo},
    {inNap, OneArgument, cmNap, cmNap, EL::None, true},
    {inNext, FlowStructure<CompileNext>},
    {inOn, FlowStructure<CompileOn>},
    {inOutput, PinArgument, cmOutput},
    {inOwIn, PinAndValue, cmOwIn, cmOwIn, EL::Input},
    {inOwOut, PinAndValue, cmOwOut, cmOwOut, EL::Output},
    {inPause, OneArgument, cmPause},
    {inPollIn, PinAndValue, cmPollIn},
    {inPollMode, OneArgument, cmPollMode},
    {inPollOut, PinAndValue, cmPollOut},
    {inPollRun, OneArgument, cmPollRun},
    {inPollWait, OneArgument, cmPollWait, cmPollWait, EL::None, true},
    {inPulsIn, PinValueAndStore, cmPulsIn},
    {inPulsOut, PinAndValue, cmPulsOut},
    {inPut, Put, cmPut},
    {inPwm, Pwm, cmPwm},
    {inSleep, OneArgument, cmSleep, cmSleep, EL::None, true},
    {inRandom, Random, cmRandom},
    {inRcTime, PinValueAndStore, cmRcTime},
    {inRead, ByteReads, cmRead, cmRead, EL::None, true},
    {inReturn, FlowStructure<CompileReturn>},
    {inReverse, PinArgument, cmReverse},
    {inRun, OneArgument, cmRun},
    {inSelect, FlowStructure<CompileSelect>},
    {inSerIn, SerIn, cmSerIn, cmSerInFlow, EL::Input},
    {inSerOut, SerOut, cmSerOut, cmSerOutFlow, EL::Output},
    {inShiftIn, ShiftIn, cmShiftIn},
    {inShiftOut, ShiftOut, cmShiftOut},
    {inStop, NoArguments, cmStop},
    {inStore, OneArgument, cmStore},
    {inToggle, PinArgument, cmToggle},
    {inWrite, Write, cmWrite, cmWrite, EL::None, true},
    {inXout, Xout, cmXout},
}};

constexpr bool RowsInInstructionOrder() {
  for (std::size_t i = 0; i < kInstructions.size(); ++i) {
    if (kInstructions[i].Instruction != i) return false;
  }
  return true;
}
static_assert(RowsInInstructionOrder(), "one row per instruction number, in order");

}  // namespace

void CompileInstruction(TTokenizerContext& ctx, TInstruction instruction) {
  const TInstructionRow& row = kInstructions[instruction];
  // A word without a compiler is refused like any word that cannot start a statement.
  if (row.Compile == nullptr) RaiseError(ctx, TMessage::ExpectedLabelVariableInstruction);
  row.Compile(ctx, row);
}

}  // namespace zirko
