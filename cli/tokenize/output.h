#pragma once
// What zirko-tokenize prints about a compile: per program its summary line or its error,
// then the editor's notices, the notes and the warnings; or all of it as one JSON object.

#include <string>

#include "compile.h"
#include "objectcode.h"
#include "options.h"
#include "cli/report.h"

namespace zirko::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitCompileError = 1;  // also warnings with --werror
inline constexpr int kExitUsage = 2;         // usage and file errors

// The exit status of the compile alone: an error, or a warning with --werror, is a failure.
int CompileExitStatus(const TCompileReport& report, const TOptions& options);

// The text or the JSON object of a compile (and of the object code written after it), and the
// exit status it gives.
struct TPrinted {
  std::string Text;
  int ExitStatus = kExitSuccess;
};
TPrinted PrintCompile(const TCompileReport& report, const TOptions& options,
                      const TStyle& style, const TObjectCodeOutcome* objectCode = nullptr);

// The object every other outcome prints in JSON: {"succeeded": false, "error_text": ...}.
std::string FailureJson(const std::string& reason);

}  // namespace zirko::cli
