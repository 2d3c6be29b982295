#pragma once
// Conditional compilation of TBASIC 2.5: #DEFINE, #ERROR, #IF ... #ELSE ... #ENDIF and
// #SELECT ... #CASE ... #ENDSELECT, decided in one pass that blanks what is not selected.

#include "capacities.h"

namespace zirko {

struct TTokenizerContext;

// "199-", one character per constant element of a #ERROR line, and the terminator.
inline constexpr int kUserMessageSize = 4 + kMaxElements + 1;

struct TCondCompileState {
  char UserMessage[kUserMessageSize] = {};  // ErrorText of a #ERROR that was reached
};

// Runs once over the full element list, after the reserved words are loaded and before
// any declaration pass: evaluates the directives, enters #DEFINE names, fails at a #ERROR
// in a selected branch, and blanks the directives and every branch not taken.
void ConditionalCompile(TTokenizerContext& ctx);

}  // namespace zirko
