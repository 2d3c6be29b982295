#pragma once
// The three reserved-word tables and how they fill the symbol table.

#include <cstdint>
#include <span>

#include "elements.h"

namespace zirko {

struct TTokenizerContext;

// Value of an ekDirective word.
enum TDirective : std::uint16_t { drZirko, drPort, drTbasic };

// Instruction numbers: the Value of ekInstruction and ekCondDirective words.
enum TInstruction : std::uint16_t {
  inAuxio, inBranch, inButton, inCase, inCount, inCompare, inConfigPin, inDebug, inDebugIn,
  inCondDefine, inDo, inDtmfOut, inElse, inElseIf, inEnd, inEndIf, inEndSelect, inCondError,
  inExit, inFor, inFreqOut, inGet, inGosub, inGoto, inHigh, inI2cIn, inI2cOut, inIf, inInput,
  inIoTerm, inLcdCmd, inLcdIn, inLcdOut, inLookDown, inLookUp, inLoop, inLow, inMainIo, inNap,
  inNext, inOn, inOutput, inOwIn, inOwOut, inPause, inPollIn, inPollMode, inPollOut,
  inPollRun, inPollWait, inPulsIn, inPulsOut, inPut, inPwm, inSleep, inRandom, inRcTime,
  inRead, inReturn, inReverse, inRun, inSelect, inSerIn, inSerOut, inShiftIn, inShiftOut,
  inStop, inStore, inToggle, inWrite, inXout,
};
static_assert(inXout == 70, "instruction numbers run 0..70");

// Operator codes: the Value of ekUnaryOp, ekBinaryOp, ekCompare, ekLogicalOp and ekNot
// words, and the item codes of the expression stream.
enum TOperator : std::uint16_t {
  opSqr, opAbs, opNot, opNegate, opDcd, opNcd, opCos, opSin,
  opHyp, opAtn, opAnd, opOr, opXor, opMin, opMax, opAdd, opSubtract, opMulDiv, opMultiply,
  opMulHigh, opModulo, opDivide, opDig, opShiftLeft, opShiftRight, opRev,
  opGreaterEqual, opLessEqual, opEqual, opNotEqual, opGreater, opLess,
};
static_assert(opLess == 31, "operator codes run 0..31");

// Variable sizes: the Value of ekSize words and the high byte of variable values.
enum TVarSize : std::uint16_t { szBit, szNib, szByte, szWord };

struct TReservedWord {
  const char* Name;
  TElementKind Kind;
  std::uint16_t Value;
};

struct TModelWord {
  const char* Name;
  TElementKind Kind;
  std::uint16_t Value;
  std::uint32_t Mask;  // model availability bits, kMaskVersion20, kMaskVersion25
};

inline constexpr std::uint32_t kMaskVersion20 = 0x80;
inline constexpr std::uint32_t kMaskVersion25 = 0x100;

inline constexpr int kDirectiveWordCount = 10;
inline constexpr int kCommonWordCount = 355;
inline constexpr int kModelWordCount = 59;

std::span<const TReservedWord, kDirectiveWordCount> DirectiveWords();
std::span<const TReservedWord, kCommonWordCount> CommonWords();
std::span<const TModelWord, kModelWordCount> ModelWords();

// Whether a model word belongs to a model and language version.
bool ModelWordAvailable(const TModelWord& word, int model, std::int32_t version);

// Empties the symbol and declared-names tables and enters the directive words.
void ClearSymbols(TTokenizerContext& ctx);

// Enters the common words and the model words of a second-generation model and version;
// "156-Unknown target module.  $ZIRKO directive not found" (span 0/0) for model 0 or
// above 7.
void LoadReservedWords(TTokenizerContext& ctx, int model, std::int32_t version);

// The category GetReservedWords lists for a word of this kind.
std::uint8_t ReservedWordCategory(TElementKind kind);

}  // namespace zirko
