#pragma once
// Instruction compilers, dispatched by instruction number.

#include "reserved_words.h"

namespace zirko {

struct TTokenizerContext;

// Compiles the instruction whose word was just read; the cursor stands after the word.
void CompileInstruction(TTokenizerContext& ctx, TInstruction instruction);

}  // namespace zirko
