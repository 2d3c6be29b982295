#include "instructions.h"

#include <array>

#include "context.h"
#include "statements.h"

namespace zirko {
namespace {

using TCompiler = void (*)(TTokenizerContext&);

struct TInstructionRow {
  EInstruction Instruction;
  TCompiler Compile;  // nullptr: no compiler for this word
};

// HIGH, LOW, TOGGLE, INPUT, OUTPUT, REVERSE: E(pin) C(command).
void CompilePinCommand(TTokenizerContext& ctx, ECommand command) {
  Push(ctx, 0, true, true);
  WriteCommand(ctx, command);
}

// PAUSE: E(duration) C(command).
void CompileValueCommand(TTokenizerContext& ctx, ECommand command) {
  Push(ctx, 0);
  WriteCommand(ctx, command);
}

// NAP, SLEEP: E(period) C(command) A(the next instruction).
void CompileResumingCommand(TTokenizerContext& ctx, ECommand command) {
  CompileValueCommand(ctx, command);
  WriteAddress(ctx, ctx.Stream.BitPointer + kAddressBits);
}

// RANDOM variable: E(variable) C(18) T(variable).
void CompileRandom(TTokenizerContext& ctx) {
  const int variable = ctx.Elements.Cursor;
  VariableTo(ctx, 0, 0);
  Flush(ctx, 0, true);
  WriteCommand(ctx, cmRandom);
  ctx.Elements.Cursor = variable;
  Store(ctx, 1);
}

// One row per instruction number, in that order.
constexpr std::array<TInstructionRow, inXout + 1> kInstructions = {{
    {inAuxio, nullptr},
    {inBranch, nullptr},
    {inButton, nullptr},
    {inCase, CompileCase},
    {inCount, nullptr},
    {inCompare, nullptr},
    {inConfigPin, nullptr},
    {inDebug, nullptr},
    {inDebugIn, nullptr},
    {inCondDefine, nullptr},
    {inDo, CompileDo},
    {inDtmfOut, nullptr},
    {inElse, CompileElse},
    {inElseIf, CompileElseIf},
    {inEnd, [](TTokenizerContext& ctx) { WriteCommand(ctx, cmEnd); }},
    {inEndIf, CompileEndIf},
    {inEndSelect, CompileEndSelect},
    {inCondError, nullptr},
    {inExit, CompileExit},
    {inFor, CompileFor},
    {inFreqOut, nullptr},
    {inGet, nullptr},
    {inGosub, CompileGosub},
    {inGoto, CompileGoto},
    {inHigh, [](TTokenizerContext& ctx) { CompilePinCommand(ctx, cmHigh); }},
    {inI2cIn, nullptr},
    {inI2cOut, nullptr},
    {inIf, CompileIf},
    {inInput, [](TTokenizerContext& ctx) { CompilePinCommand(ctx, cmInput); }},
    {inIoTerm, nullptr},
    {inLcdCmd, nullptr},
    {inLcdIn, nullptr},
    {inLcdOut, nullptr},
    {inLookDown, nullptr},
    {inLookUp, nullptr},
    {inLoop, CompileLoop},
    {inLow, [](TTokenizerContext& ctx) { CompilePinCommand(ctx, cmLow); }},
    {inMainIo, nullptr},
    {inNap, [](TTokenizerContext& ctx) { CompileResumingCommand(ctx, cmNap); }},
    {inNext, CompileNext},
    {inOn, CompileOn},
    {inOutput, [](TTokenizerContext& ctx) { CompilePinCommand(ctx, cmOutput); }},
    {inOwIn, nullptr},
    {inOwOut, nullptr},
    {inPause, [](TTokenizerContext& ctx) { CompileValueCommand(ctx, cmPause); }},
    {inPollIn, nullptr},
    {inPollMode, nullptr},
    {inPollOut, nullptr},
    {inPollRun, nullptr},
    {inPollWait, nullptr},
    {inPulsIn, nullptr},
    {inPulsOut, nullptr},
    {inPut, nullptr},
    {inPwm, nullptr},
    {inSleep, [](TTokenizerContext& ctx) { CompileResumingCommand(ctx, cmSleep); }},
    {inRandom, CompileRandom},
    {inRcTime, nullptr},
    {inRead, nullptr},
    {inReturn, CompileReturn},
    {inReverse, [](TTokenizerContext& ctx) { CompilePinCommand(ctx, cmReverse); }},
    {inRun, nullptr},
    {inSelect, CompileSelect},
    {inSerIn, nullptr},
    {inSerOut, nullptr},
    {inShiftIn, nullptr},
    {inShiftOut, nullptr},
    {inStop, [](TTokenizerContext& ctx) { WriteCommand(ctx, cmStop); }},
    {inStore, nullptr},
    {inToggle, [](TTokenizerContext& ctx) { CompilePinCommand(ctx, cmToggle); }},
    {inWrite, nullptr},
    {inXout, nullptr},
}};

constexpr bool RowsInInstructionOrder() {
  for (std::size_t i = 0; i < kInstructions.size(); ++i) {
    if (kInstructions[i].Instruction != i) return false;
  }
  return true;
}
static_assert(RowsInInstructionOrder(), "one row per instruction number, in order");

}  // namespace

void CompileInstruction(TTokenizerContext& ctx, EInstruction instruction) {
  const TCompiler compile = kInstructions[instruction].Compile;
  // A word without a compiler is refused like any word that cannot start a statement.
  if (compile == nullptr) RaiseError(ctx, EMessage::ExpectedLabelVariableInstruction);
  compile(ctx);
}

}  // namespace zirko
