#pragma once
// The compiles zirko-tokenize runs: the editor's project compile through its core (program 0
// and each member, the model rule, member directives), or one file alone. What they found is
// kept per program with every place turned into a byte offset of the file on disk, since
// the editor changes directives in memory only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "options.h"
#include "cli/report.h"
#include "tokenizer/tokenizer.h"

struct TObjectCodeProject;

namespace zirko::cli {

// Where a program's model came from.
enum class TModelSource { Directive, Extension, Option, Project };

struct TProgramReport {
  int Program = 0;       // also its slot
  std::string FileName;  // as shown: program 0 as given, members relative to it
  std::string FileText;  // the file's bytes
  TModelSource ModelSource = TModelSource::Directive;
  // The compile's record (or, when a directive error stopped it first, the file's own
  // directives), with the directives' places and the error's as file offsets.
  std::shared_ptr<TTokenizeRecord> Record;
  std::optional<TDiagnostic> DirectiveError;  // 202, 213, 214, 215, 217 and the scan's errors
  std::vector<std::string> Notices;            // directives changed in memory (554 to 559)
  std::vector<TDiagnostic> Findings;           // notes for its error, or warnings

  bool Succeeded() const { return !DirectiveError && Record && Record->Succeeded; }
};

struct TCompileReport {
  int Model = 0;  // the project's model; 0 when undetermined
  std::vector<TProgramReport> Programs;  // those the compile reached, in program order
  std::string OtherError;  // a failure of no program's (a member that cannot be read)
  // With --object-code, the compiled project's programs as object code is made from them;
  // none when the project did not compile.
  std::shared_ptr<const TObjectCodeProject> ObjectCode;

  bool Succeeded() const;
  // The program that decides the outcome: the first that failed, else program 0; nullptr
  // when no program was reached.
  const TProgramReport* Deciding() const;
};

// Raised when the file cannot be read or is 64K or more; the text is the reason.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The project compile of the editor core (--model forces the model as its Directive menu
// does), or with --single or --directives-only the file alone.
TCompileReport Compile(const TOptions& options);

// An offset of `changed` (a text the editor edited in memory) as an offset of `original`:
// unchanged before the edit, moved with the text after it, and the edit's start inside it.
int OriginalOffset(std::string_view original, std::string_view changed, int offset);

}  // namespace zirko::cli
