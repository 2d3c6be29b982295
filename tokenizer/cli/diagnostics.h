#pragma once
// Notes and warnings from what a compile already knows: its record, its element list and
// symbol table, and the reserved-word tables of every model and language version. They
// explain; they never change the compile's outcome.

#include <optional>
#include <string_view>
#include <vector>

#include "report.h"

namespace zirko {
struct TTokenizerContext;
}

namespace zirko::cli {

// The warnings, each with the option that names it (-Wno-NAME turns it off).
enum class TWarning : int {
  MisspelledInstruction,  // a never used label on its own line, one edit from an instruction
  KeywordLabel,           // a label named like a TBASIC 2.5 keyword in a 2.0 program
  UnusedVariable,         // a variable declared and never used
};
inline constexpr int kWarningCount = 3;

// "misspelled-instruction", "keyword-label", "unused-variable".
std::string_view WarningName(TWarning warning);
std::optional<TWarning> WarningByName(std::string_view name);

// Notes for the error of a failed compile (the context's record): a word of TBASIC 2.5 in a
// 2.0 program, a word of other models, a TBASIC 2.x word in a TM1 program, an undefined
// label close to a defined one, a misspelled instruction before a 174 or 129. `source` is
// the text as compiled (the record's copy has its line breaks rewritten); offsets point into
// it.
std::vector<TDiagnostic> ErrorNotes(const TTokenizerContext& ctx, std::string_view source);

// The warnings of a successful second-generation compile, in source order; each carries its
// TWarning in Flag as "-WNAME".
std::vector<TDiagnostic> CompileWarnings(const TTokenizerContext& ctx, std::string_view source);
// The TWarning of a diagnostic CompileWarnings made.
std::optional<TWarning> WarningOf(const TDiagnostic& diagnostic);

// Optimal string alignment distance of two upper-case words (a swap of neighbours is one
// edit).
int EditDistance(std::string_view a, std::string_view b);

}  // namespace zirko::cli
