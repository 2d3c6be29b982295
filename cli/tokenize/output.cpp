/*
 * Turns a compile report into the printed text or a single JSON object, and into the exit status.
 * Shown filters each program's findings by the enabled-warning bits and, under --werror, turns the
 * remaining warnings into errors. Text output, JSON output and CompileExitStatus all go through
 * Shown, so they agree on what counts. Text gives each program its error or summary line, then its
 * notices and shown findings, then the report's other error and the object-code summary. JSON puts
 * the deciding program's fields at the top, with the project's slots, every program's object and
 * an optional object_code member.
 */
#include "output.h"

#include "cli/diagnostics.h"
#include "tokenizer/models.h"

namespace zirko::cli {
namespace {

// Appended to every notice in ProgramText, because notices describe changes the editor made only
// in memory.
constexpr const char* kInMemory = " (in memory; the file is unchanged)";

// Written as "model_source" in JSON. A value outside the four enumerators falls out of the switch
// and still reads "directive".
const char* ModelSourceWord(TModelSource source) {
  switch (source) {
    case TModelSource::Directive: return "directive";
    case TModelSource::Extension: return "extension";
    case TModelSource::Option: return "option";
    case TModelSource::Project: return "project";
  }
  return "directive";
}

// What follows the model's name in the summary line; nothing for the file's own directive.
const char* ModelLabel(TModelSource source) {
  switch (source) {
    case TModelSource::Extension: return "(from the file extension)";
    case TModelSource::Option: return "(from --model)";
    case TModelSource::Project: return "(from the project)";
    case TModelSource::Directive: break;
  }
  // Directive, and any value outside the enum, gives an empty label.
  return "";
}

// Warnings as --werror makes them.
TDiagnostic AsError(TDiagnostic warning) {
  warning.Severity = TSeverity::Error;
  // Example: flag "-Wunused" becomes "-Werror=unused". A flag that does not start with "-W" is
  // kept as it is.
  if (warning.Flag.starts_with("-W")) warning.Flag = "-Werror=" + warning.Flag.substr(2);
  return warning;
}

// The findings that count: warnings turned off are dropped, the others are errors with
// --werror.
std::vector<TDiagnostic> Shown(const std::vector<TDiagnostic>& findings,
                               const TOptions& options) {
  std::vector<TDiagnostic> shown;
  for (const TDiagnostic& finding : findings) {
    const std::optional<TWarning> warning = WarningOf(finding);
    // Findings that are not warnings, such as notes and errors, always pass. A warning passes only
    // if its bit is set, and every bit is set by default. Only warnings are promoted under
    // --werror.
    if (warning && !options.Warnings.test(static_cast<std::size_t>(*warning))) continue;
    shown.push_back(warning && options.WarningsAsErrors ? AsError(finding) : finding);
  }
  return shown;
}

// Counts any shown finding of Error severity, whether it is a promoted warning or a finding that
// was already an error.
bool HasWarningErrors(const std::vector<TDiagnostic>& shown) {
  for (const TDiagnostic& finding : shown)
    if (finding.Severity == TSeverity::Error) return true;
  return false;
}

TDiagnostic RecordError(const TTokenizeRecord& record) {
  // -1 marks a record without an error span. PlaceJson turns a negative start into start 0 with a
  // default location. The flag is left empty.
  return {TSeverity::Error, record.ErrorText, HasErrorSpan(record) ? record.ErrorStart : -1,
          record.ErrorLength, {}};
}

// ---- text -----------------------------------------------------------------------------------

std::string SummaryLine(const TProgramReport& program, bool numbered, bool directivesOnly) {
  std::string line = program.FileName + ": ";
  // Example: "a.zk: program 2: <directives>: <summary>". PrintCompile asks for the program number
  // only when the report holds more than one program.
  if (numbered) line += "program " + std::to_string(program.Program) + ": ";
  line += DirectivesText(*program.Record, ModelLabel(program.ModelSource));
  if (!directivesOnly) line += ": " + CompileSummary(*program.Record);
  return line + "\n";
}

std::string ProgramText(const TProgramReport& program, bool numbered, const TOptions& options,
                        const TStyle& style) {
  std::string text;
  // A directive error takes precedence over a failed record. The summary line appears only when
  // neither applies. Notices and findings are appended in every case.
  if (program.DirectiveError)
    text = FormatDiagnostic(*program.DirectiveError, program.FileName, program.FileText, style);
  else if (!program.Record->Succeeded)
    text = FormatDiagnostic(RecordError(*program.Record), program.FileName, program.FileText,
                            style);
  else
    text = SummaryLine(program, numbered, options.DirectivesOnly);
  for (const std::string& notice : program.Notices)
    text += FormatDiagnostic({TSeverity::Note, notice + kInMemory}, program.FileName,
                             program.FileText, style);
  for (const TDiagnostic& finding : Shown(program.Findings, options))
    text += FormatDiagnostic(finding, program.FileName, program.FileText, style);
  return text;
}

// ---- JSON -----------------------------------------------------------------------------------

TJson PlaceJson(const TDiagnostic& diagnostic, std::string_view source) {
  TJson json;
  json["text"] = diagnostic.Text;
  // A finding without a place gets start 0, and line and column come from a default-constructed
  // TSourceLocation.
  json["start"] = diagnostic.Start < 0 ? 0 : diagnostic.Start;
  json["length"] = diagnostic.Length;
  const TSourceLocation at =
      diagnostic.Start < 0 ? TSourceLocation{} : LocateOffset(source, diagnostic.Start);
  json["line"] = at.Line;
  json["column"] = at.Column;
  return json;
}

void SetError(TJson& json, const TDiagnostic& error, std::string_view source) {
  const TJson place = PlaceJson(error, source);
  json["succeeded"] = false;
  json["error_text"] = error.Text;
  // Copied from place, so an error's start is clamped the same way as a warning's.
  json["error_start"] = place["start"];
  json["error_length"] = place["length"];
  json["error_line"] = place["line"];
  json["error_column"] = place["column"];
}

TJson ProgramJson(const TProgramReport& program, const TOptions& options) {
  // Starts from the record's own JSON. A directive error then replaces its success and error
  // fields.
  TJson json = CompileJson(*program.Record, program.FileText);
  if (program.DirectiveError) SetError(json, *program.DirectiveError, program.FileText);
  const std::vector<TDiagnostic> shown = Shown(program.Findings, options);
  // notes collects every shown finding that is not a warning, including errors, which carry no
  // "name".
  TJson notes = TJson::array();
  TJson warnings = TJson::array();
  for (const TDiagnostic& finding : shown) {
    TJson place = PlaceJson(finding, program.FileText);
    if (const std::optional<TWarning> warning = WarningOf(finding)) {
      place["name"] = WarningName(*warning);
      warnings.push_back(std::move(place));
    } else {
      notes.push_back(std::move(place));
    }
  }
  // Only the first shown Error-severity finding, such as a promoted warning, can mark the program
  // failed. Once "succeeded" is false, whether from the record, a directive error or an earlier
  // finding, later errors leave the error fields alone.
  for (const TDiagnostic& finding : shown)
    if (json["succeeded"] == true && finding.Severity == TSeverity::Error)
      SetError(json, finding, program.FileText);
  json["program"] = program.Program;
  json["file"] = program.FileName;
  json["model_source"] = ModelSourceWord(program.ModelSource);
  json["notices"] = program.Notices;
  json["notes"] = std::move(notes);
  json["warnings"] = std::move(warnings);
  return json;
}

TJson ProjectJson(const TCompileReport& report) {
  TJson slots = TJson::array();
  for (const TProgramReport& program : report.Programs)
    slots.push_back({{"slot", program.Program}, {"file", program.FileName}});
  const TModelFacts* facts = ModelFacts(report.Model);
  // "model" is null when ModelFacts finds no facts for the report's model.
  return {{"model", facts ? TJson(std::string(facts->Name)) : TJson(nullptr)},
          {"slots", std::move(slots)}};
}

TJson ObjectCodeJson(const TObjectCodeOutcome& outcome, const TOptions& options) {
  TJson json{{"file", options.ObjectFile}};
  // On failure the object holds only "file" and "error_text", with no checksum, slots, executable
  // or loader.
  if (!outcome.Failure.empty()) {
    json["error_text"] = outcome.Failure;
    return json;
  }
  json["checksum"] = outcome.Checksum;
  json["slots"] = outcome.SlotNumbers;
  json["executable"] = options.Executable.empty() ? TJson(nullptr) : TJson(options.Executable);
  json["loader"] = outcome.LoaderPath.empty() ? TJson(nullptr) : TJson(outcome.LoaderPath);
  return json;
}

TJson CompileReportJson(const TCompileReport& report, const TOptions& options) {
  TJson programs = TJson::array();
  for (const TProgramReport& program : report.Programs)
    programs.push_back(ProgramJson(program, options));
  const TProgramReport* deciding = report.Deciding();
  // Without a deciding program the top level is a bare failure carrying OtherError. When there is
  // one, a non-empty OtherError overrides its success flag and error text, and the program's other
  // fields stay.
  TJson json = deciding ? ProgramJson(*deciding, options)
                        : TJson{{"succeeded", false}, {"error_text", report.OtherError}};
  if (deciding && !report.OtherError.empty()) {
    json["succeeded"] = false;
    json["error_text"] = report.OtherError;
  }
  json["project"] = ProjectJson(report);
  json["programs"] = std::move(programs);
  return json;
}

}  // namespace

int CompileExitStatus(const TCompileReport& report, const TOptions& options) {
  // The compile fails if the report itself fails or if any program shows an Error-severity finding
  // after filtering.
  bool failed = !report.Succeeded();
  for (const TProgramReport& program : report.Programs)
    failed = failed || HasWarningErrors(Shown(program.Findings, options));
  return failed ? kExitCompileError : kExitSuccess;
}

TPrinted PrintCompile(const TCompileReport& report, const TOptions& options,
                      const TStyle& style, const TObjectCodeOutcome* objectCode) {
  TPrinted printed;
  printed.ExitStatus = CompileExitStatus(report, options);
  // A failed object-code write gives kExitUsage, even over a compile error.
  if (objectCode && !objectCode->Failure.empty()) printed.ExitStatus = kExitUsage;
  if (options.Format == TFormat::Json) {
    TJson json = CompileReportJson(report, options);
    if (objectCode) json["object_code"] = ObjectCodeJson(*objectCode, options);
    printed.Text = Dump(json);
    return printed;
  }
  // Program numbers appear in summary lines only when more than one program is reported.
  const bool numbered = report.Programs.size() > 1;
  for (const TProgramReport& program : report.Programs)
    printed.Text += ProgramText(program, numbered, options, style);
  if (!report.OtherError.empty())
    printed.Text += FormatDiagnostic({TSeverity::Error, report.OtherError}, options.File, {},
                                     style);
  // The summary follows only a successful object-code write.
  if (objectCode && objectCode->Failure.empty())
    printed.Text += ObjectCodeSummary(*objectCode, options);
  return printed;
}

std::string FailureJson(const std::string& reason) {
  return Dump(TJson{{"succeeded", false}, {"error_text", reason}});
}

}  // namespace zirko::cli
