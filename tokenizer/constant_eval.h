#pragma once
// The compile-time evaluator of constant expressions: declarations, array sizes and
// #SELECT values.

#include <cstdint>

namespace zirko {

struct TTokenizerContext;

struct TConstantResult {
  std::uint16_t Value = 0;
  bool Resolved = true;  // false when a name not yet defined counted as 1
};

// Evaluates operands joined by & | ^ + - * / << >> strictly from left to right in 16-bit
// unsigned arithmetic and leaves the cursor on the first element after the expression.
// mustResolve: a name not yet defined is "110-Undefined symbol" instead of counting as 1.
// condCompile: the conditional-compile operands (#DEFINE names, undeclared names as 0).
TConstantResult EvaluateConstant(TTokenizerContext& ctx, bool mustResolve, bool condCompile);

}  // namespace zirko
