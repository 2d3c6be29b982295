#pragma once
// The expression compiler: postfix items in the expression buffers, and the condition
// evaluator of conditional compilation.

#include <cstdint>

#include "reserved_words.h"

namespace zirko {

struct TTokenizerContext;

inline constexpr int kExprBufferCount = 4;   // buffer 0 works, 1..3 hold arguments
inline constexpr int kExprBufferWords = 32;  // 16-bit words of one buffer
inline constexpr int kMaxExprBits = 495;     // bits one buffer may hold
inline constexpr int kMaxStackDepth = 8;     // values on the interpreter's stack
inline constexpr int kOperatorStackSize = 255;  // operator stack entries

inline constexpr int kItemCodeBits = 6;
inline constexpr int kConstantItem = 32;     // + index of the value's highest set bit
inline constexpr int kVariableItem = 48;     // + size, + kIndexedAccess, + kWriteAccess
inline constexpr int kIndexedAccess = 4;
inline constexpr int kWriteAccess = 8;

// Bits of a variable item's index field, by TVarSize.
inline constexpr int kVariableIndexBits[4] = {8, 6, 5, 4};

// Appended bits in order; a partly filled last word holds its bits right-aligned.
struct TExprBuffer {
  std::uint16_t BitCount = 0;
  std::uint16_t Words[kExprBufferWords] = {};
};

struct TExpressionState {
  TExprBuffer Buffers[kExprBufferCount];
  int Depth = 0;                                   // values the interpreter will hold
  std::uint8_t Operators[kOperatorStackSize] = {};  // operator codes and group markers
  int OperatorCount = 0;
  int Floor = 0;  // entries below it belong to an enclosing parse
};

// How ParseExpression reads.
struct TParseMode {
  bool Condition = false;        // comparisons, AND, OR, XOR and NOT allowed
  bool PinsAsConstants = false;  // a PIN name is its pin number, else a read of INn
  bool CondCompile = false;      // the operands and operators of #IF, #DEFINE, #CASE
  int CaseLimit = 0;             // CASE: element index of the item spliced in, else 0
  TOperator CaseOp = opEqual;    // CASE: the comparison spliced in before a plain value
};

// Empties buffer 0 and the operator stack; the depth is left alone.
void ClearExpression(TTokenizerContext& ctx);

// Compiles one expression or condition from the cursor into buffer 0 (appending) and
// leaves the cursor on the first element that cannot continue it.
void ParseExpression(TTokenizerContext& ctx, const TParseMode& mode);

// Clears buffer 0, parses one expression and copies it to `buffer`.
void CompileArgument(TTokenizerContext& ctx, int buffer, bool pinsAsConstants);

// Clears buffer 0 and compiles the next element as a variable operand, read or write;
// a variable or PIN name is required ("135-Expected a variable"); a PIN name written
// addresses OUTn.
void CompileTarget(TTokenizerContext& ctx, bool write);

// Clears buffer 0 and compiles the write item of the high byte of a word variable (`word`,
// without modifiers; the cursor stands after its element): byte 2w + 1, and an index in
// parentheses, which counts words, doubled.
void CompileHighByteTarget(TTokenizerContext& ctx, std::uint16_t word);

// Appends one constant item / one operator item to buffer 0.
void EmitConstant(TTokenizerContext& ctx, std::uint16_t value);
void EmitOperator(TTokenizerContext& ctx, TOperator op);

// Clears buffer 0 and the depth, compiles the constant and flushes it: K(n) when flag,
// else X(n).
void PushConstant(TTokenizerContext& ctx, std::uint16_t value, bool flag);

// Writes a 1 bit when flag, then the buffer's bits, to the token stream.
void Flush(TTokenizerContext& ctx, int buffer, bool flag);

void CopyBuffer(TTokenizerContext& ctx, int from, int to);

// Runs the items of buffer 0 (constants, NOT, negation, & | ^ + - * / << >> and the
// comparisons) and returns the value left at the bottom of the stack.
std::uint16_t EvaluateCondition(TTokenizerContext& ctx);

}  // namespace zirko
