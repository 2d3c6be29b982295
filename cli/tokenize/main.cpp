// zirko-tokenize: compiles a TBASIC program or project the way the editor does, for people at
// a terminal, scripts and CI.

#include <unistd.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "compile.h"
#include "explain.h"
#include "objectcode.h"
#include "options.h"
#include "output.h"
#include "settings/ProductVersion.h"
#include "tokenizer/models.h"
#include "tokenizer/tokenizer.h"

namespace zirko::cli {
namespace {

// Writes the text as it is, with no line break added.
void Print(const std::string& text) { std::fputs(text.c_str(), stdout); }

// Colour on a terminal that wants it, unless --color says otherwise.
TStyle StyleFor(const TOptions& options) {
  // JSON and --color never keep the default style, and always turns colour on without looking at
  // the terminal.
  if (options.Format == TFormat::Json || options.Colour == TColour::Never) return {};
  if (options.Colour == TColour::Always) return {true};
  const char* noColour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  // With auto, colour needs NO_COLOR unset or empty, TERM unset or not "dumb", and standard output
  // a terminal, so a pipe or a file gets no colour.
  const bool wanted = (noColour == nullptr || *noColour == '\0') &&
                      (term == nullptr || std::string(term) != "dumb");
  return {wanted && ::isatty(STDOUT_FILENO)};
}

// With --object-code, a project that compiled is written; a failure to write goes to
// standard error as well.
int RunCompile(const TOptions& options) {
  const TCompileReport report = Compile(options);
  std::optional<TObjectCodeOutcome> objectCode;
  // Object code is written only when the report holds a compiled project and the exit status the
  // options give is success, so anything that makes the run fail also keeps the file unwritten.
  if (report.ObjectCode && CompileExitStatus(report, options) == kExitSuccess)
    objectCode = WriteObjectCode(*report.ObjectCode, options,
                                 QCoreApplication::applicationDirPath());
  const TPrinted printed =
      PrintCompile(report, options, StyleFor(options), objectCode ? &*objectCode : nullptr);
  Print(printed.Text);
  // A write failure goes to standard error after the report is printed; the exit status still
  // comes from PrintCompile.
  if (objectCode && !objectCode->Failure.empty())
    std::fprintf(stderr, "zirko-tokenize: %s\n", objectCode->Failure.c_str());
  return printed.ExitStatus;
}

int RunReservedWords(const TOptions& options) {
  TTokenizer tokenizer;
  TTokenizeRecord& record = tokenizer.Record();
  record.Model = options.Model;
  // Without --language the model's default version is used; CheckCombination has already made sure
  // --model was given.
  record.Version = options.Language ? options.Language : ModelFacts(options.Model)->DefaultVersion;
  const bool succeeded = tokenizer.GetReservedWords();
  // JSON is printed whether or not the list was made; in text mode a failure prints only the
  // record's error text, on standard error.
  if (options.Format == TFormat::Json) {
    Print(FormatWordsJson(record));
  } else if (succeeded) {
    Print(FormatWordsText(record));
  } else {
    std::fprintf(stderr, "zirko-tokenize: error: %s\n", record.ErrorText);
  }
  return succeeded ? kExitSuccess : kExitCompileError;
}

int RunExplain(const TOptions& options) {
  const std::vector<std::string> entries = ExplainMessage(options.Explain);
  if (entries.empty()) {
    const std::string reason = "no message " + options.Explain + " in the message reference";
    if (options.Format == TFormat::Json) Print(FailureJson(reason));
    else std::fprintf(stderr, "zirko-tokenize: %s\n", reason.c_str());
    // An unknown number counts as a usage error, not as a compile error.
    return kExitUsage;
  }
  if (options.Format == TFormat::Json) {
    Print(Dump(TJson{{"succeeded", true}, {"message", options.Explain}, {"entries", entries}}));
    return kExitSuccess;
  }
  // Every entry already ends with a line break, so the one put before each later entry leaves a
  // blank line between entries.
  for (std::size_t i = 0; i < entries.size(); ++i) Print((i ? "\n" : "") + entries[i]);
  return kExitSuccess;
}

int RunVersion(const TOptions& options) {
  if (options.Format == TFormat::Json)
    Print(Dump(TJson{{"succeeded", true}, {"version", kProductVersion}}));
  else
    Print(std::string("zirko-tokenize ") + kProductVersion + "\n");
  return kExitSuccess;
}

int RunOptions(const TOptions& options) {
  // Remarks, such as the note on --version read as --language, come first; then --help goes before
  // --version, --version before --explain, --explain before --reserved-words, and the compile runs
  // when none of them was given.
  for (const std::string& remark : options.Remarks)
    std::fprintf(stderr, "zirko-tokenize: note: %s\n", remark.c_str());
  if (options.Help) {
    Print(HelpText());
    return kExitSuccess;
  }
  if (options.Version) return RunVersion(options);
  if (!options.Explain.empty()) return RunExplain(options);
  return options.ReservedWords ? RunReservedWords(options) : RunCompile(options);
}

// Every failure before a compile gives one JSON object when JSON was asked for.
int Fail(bool json, const std::string& reason, bool withUsage) {
  // In JSON mode the reason goes both as a JSON object to standard output and as text to standard
  // error.
  if (json) Print(FailureJson(reason));
  std::fprintf(stderr, "zirko-tokenize: %s\n%s", reason.c_str(),
               withUsage ? UsageText().c_str() : "");
  return kExitUsage;
}

int Run(const std::vector<std::string>& args) {
  // Read from the raw arguments before parsing, since a parse that throws leaves no TOptions to
  // ask.
  const bool json = AsksForJson(args);
  try {
    return RunOptions(ParseOptions(args));
  } catch (const EUsageError& error) {
    return Fail(json, error.what(), true);
  } catch (const EFileError& error) {
    // A file error gets no usage text after its reason.
    return Fail(json, error.what(), false);
  }
}

}  // namespace
}  // namespace zirko::cli

int main(int argc, char** argv) {
  // The arguments, without the program name, are copied before the application object is given
  // argc and argv.
  std::vector<std::string> args(argv + 1, argv + argc);
  // The editor core's pages and files are Qt objects; nothing is shown.
  QCoreApplication application(argc, argv);
  // The application object lives until Run returns, since RunCompile asks it for the program's
  // folder.
  return zirko::cli::Run(args);
}
