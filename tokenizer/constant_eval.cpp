/*
 * Reads a constant expression at the element cursor and folds it into one 16-bit value, operand by
 * operand, with no precedence and no parentheses. EvaluateConstant alternates between two steps:
 * ReadOperand takes an optional leading minus and resolves the operand through OperandValue, and
 * Apply combines that operand with the running value under the operator read before it. The two
 * flags passed in reach every operand and decide how names not yet defined and #DEFINE names are
 * treated.
 */
#include "constant_eval.h"

#include <algorithm>

#include "context.h"
#include "reserved_words.h"

namespace zirko {
namespace {

constexpr std::uint16_t kMaxShift = 16;  // bits; a larger shift count acts as 16

// Used only to catch an operator standing where an operand belongs; of all operators, only a
// binary minus is then accepted, as a sign.
bool IsOperator(const TElement& element) {
  switch (element.Kind) {
    case ekCompare:
    case ekBinaryOp:
    case ekUnaryOp:
    case ekLogicalOp:
    case ekNot:
      return true;
    default:
      return false;
  }
}

// The nine operators a constant expression may join its operands with.
bool IsConstantOperator(const TElement& element) {
  if (element.Kind != ekBinaryOp) return false;
  switch (element.Value) {
    case opAnd:
    case opOr:
    case opXor:
    case opAdd:
    case opSubtract:
    case opMultiply:
    case opDivide:
    case opShiftLeft:
    case opShiftRight:
      return true;
    default:
      return false;
  }
}

// A name not in the symbol table: 0 or 195 in conditional compilation, else 110 or an
// unresolved 1.
TConstantResult UndefinedOperand(TTokenizerContext& ctx, const TElement& element,
                                 bool mustResolve, bool condCompile) {
  if (condCompile) {
    const TSymbolName name = ElementName(ctx.Record, element);
    if (LookupSymbol(ctx, name.View()).Declared) {
      RaiseError(ctx, TMessage::IllegalCondSymbol);
    }
    // With no path here returning Resolved false, a conditional-compile expression is never
    // reported as unresolved.
    return {0, true};
  }
  if (mustResolve) RaiseError(ctx, TMessage::UndefinedSymbol);
  // Counting as 1 keeps a forward name used as a divisor clear of the divide-by-zero check, and
  // Resolved false lets the caller hold the declaration back.
  return {1, false};
}

TConstantResult OperandValue(TTokenizerContext& ctx, const TElement& element, bool mustResolve,
                             bool condCompile) {
  switch (element.Kind) {
    case ekConstant:
    case ekPinSymbol:
    case ekDirective:
    case ekModuleName:
      return {element.Value, true};
    case ekDefine:
      if (condCompile) return {element.Value, true};
      break;
    case ekUndefined:
      return UndefinedOperand(ctx, element, mustResolve, condCompile);
    default:
      break;
  }
  // RaiseError does not return, so every other kind, and a #DEFINE name outside conditional
  // compilation, ends here.
  RaiseError(ctx, condCompile ? TMessage::ExpectedCondConstant : TMessage::ExpectedConstant);
}

// One operand, optionally negated by a leading `-`.
TConstantResult ReadOperand(TTokenizerContext& ctx, bool mustResolve, bool condCompile) {
  TElement element = NextElement(ctx);
  bool negate = false;
  if (IsOperator(element)) {
    if (element.Kind != ekBinaryOp || element.Value != opSubtract) {
      RaiseError(ctx, condCompile ? TMessage::ExpectedCondOperand : TMessage::ExpectedConstant);
    }
    negate = true;
    element = NextElement(ctx);
  }
  TConstantResult operand = OperandValue(ctx, element, mustResolve, condCompile);
  // Negation wraps in 16 bits: -5 becomes 65531.
  if (negate) operand.Value = static_cast<std::uint16_t>(0u - operand.Value);
  return operand;
}

std::uint16_t Apply(TTokenizerContext& ctx, std::uint16_t op, std::uint16_t a,
                    std::uint16_t b) {
  const unsigned left = a;
  switch (op) {
    case opAnd: return static_cast<std::uint16_t>(left & b);
    case opOr: return static_cast<std::uint16_t>(left | b);
    case opXor: return static_cast<std::uint16_t>(left ^ b);
    case opAdd: return static_cast<std::uint16_t>(left + b);
    case opSubtract: return static_cast<std::uint16_t>(left - b);
    case opMultiply: return static_cast<std::uint16_t>(left * b);
    case opDivide:
      if (b == 0) RaiseError(ctx, TMessage::CannotDivideByZero);
      return static_cast<std::uint16_t>(left / b);
    // Counts above 16 are clamped to 16, enough to clear every bit of the 16-bit result.
    case opShiftLeft: return static_cast<std::uint16_t>(left << std::min(b, kMaxShift));
    // Only opShiftRight reaches the default, since the operator comes either from the initial
    // opAdd or from an element IsConstantOperator accepted.
    default: return static_cast<std::uint16_t>(left >> std::min(b, kMaxShift));
  }
}

}  // namespace

TConstantResult EvaluateConstant(TTokenizerContext& ctx, bool mustResolve, bool condCompile) {
  TConstantResult result{0, true};
  // Starting at 0 with a pending add sends the first operand through the same Apply call: 0 +
  // first.
  std::uint16_t pending = opAdd;
  for (;;) {
    const TConstantResult operand = ReadOperand(ctx, mustResolve, condCompile);
    // One unresolved operand makes the whole result unresolved, though the value is still folded.
    result.Resolved = result.Resolved && operand.Resolved;
    result.Value = Apply(ctx, pending, result.Value, operand.Value);
    // Example 2 + 3 * 4: 0+2=2, 2+3=5, 5*4=20, strictly left to right. An element that is not one
    // of the nine operators, such as ) or the line end, is only peeked, so it stays for the
    // caller.
    const TElement next = PeekElement(ctx);
    if (!IsConstantOperator(next)) return result;
    NextElement(ctx);
    pending = next.Value;
  }
}

}  // namespace zirko
