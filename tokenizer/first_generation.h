#pragma once
// The bridge to the first-generation (TM1) compiler, which keeps its own record.

namespace zirko {

struct TTokenizerContext;

// Compiles Source with the TM1 compiler and copies its results into the record and its
// symbols into the symbol table; raises its message and span when it fails.
void CompileFirstGeneration(TTokenizerContext& ctx);

// Enters the TM1 reserved words into the symbol table.
void LoadFirstGenerationWords(TTokenizerContext& ctx);

}  // namespace zirko
