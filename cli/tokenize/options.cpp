/*
 * Reads the command line into TOptions. ParseOptions tries each argument in turn as a -W warning
 * switch, as --version followed by a language version, as an entry of the option table, and
 * otherwise as the one FILE; CheckCombination then rejects options that do not go together. The
 * same table gives HelpText its option lines, in table order. Every rejection is an EUsageError
 * whose text names the wrong value and, where there is a fixed set, the accepted ones.
 */
#include "options.h"

#include <span>

#include "objcode/ObjectCode.h"
#include "tokenizer/models.h"
#include "tokenizer/tokenizer.h"

namespace zirko::cli {
namespace {

// Only the list shown in the unknown-model error; ModelByName decides which names are accepted.
constexpr const char* kModelNames = "TM1, TM2, TM2A, TM2B, TM2C, TM2D or TM2F";

std::uint8_t ParseModel(const std::string& name) {
  const TModel model = ModelByName(name);
  if (model == mdNone) throw EUsageError("unknown model '" + name + "' (" + kModelNames + ")");
  return model;
}

// Only these three texts let a separate argument after "--version" be read as a language version.
bool IsLanguageText(const std::string& text) {
  return text == "1.0" || text == "2.0" || text == "2.5";
}

// The same three texts as IsLanguageText, mapped to the tokenizer's version constants.
std::int32_t ParseLanguage(const std::string& text) {
  if (text == "1.0") return kVersion10;
  if (text == "2.0") return kVersion20;
  if (text == "2.5") return kVersion25;
  throw EUsageError("unknown TBASIC version '" + text + "' (1.0, 2.0 or 2.5)");
}

TFormat ParseFormat(const std::string& text) {
  if (text == "text") return TFormat::Text;
  if (text == "json") return TFormat::Json;
  throw EUsageError("unknown format '" + text + "' (text or json)");
}

TColour ParseColour(const std::string& text) {
  if (text == "auto") return TColour::Auto;
  if (text == "always") return TColour::Always;
  if (text == "never") return TColour::Never;
  throw EUsageError("unknown colour choice '" + text + "' (auto, always or never)");
}

// The warnings in their enum order, 0 to kWarningCount - 1, for the unknown-warning message.
std::string WarningNames() {
  std::string names;
  for (int i = 0; i < kWarningCount; ++i)
    names += (i ? ", " : "") + std::string(WarningName(static_cast<TWarning>(i)));
  return names;
}

// -WNAME turns a warning on, -Wno-NAME off.
void ApplyWarningOption(TOptions& options, std::string_view text) {
  // Example: "-Wno-unused-variable" arrives as "no-unused-variable", loses "no-" and turns that
  // warning's bit off, while "-Wunused-variable" turns it on; a later switch for the same warning
  // overrides an earlier one.
  const bool off = text.starts_with("no-");
  if (off) text.remove_prefix(3);
  const std::optional<TWarning> warning = WarningByName(text);
  if (!warning)
    throw EUsageError("unknown warning '" + std::string(text) + "' (" + WarningNames() + ")");
  options.Warnings.set(static_cast<std::size_t>(*warning), !off);
}

// A text of the object code record: at most limit characters, a line break counting two.
std::string RecordText(const char* option, const std::string& text, int limit) {
  // Measured by RecordLength on the QString, so the limit counts what the record counts, not
  // bytes.
  if (RecordLength(QString::fromStdString(text)) > limit)
    throw EUsageError(std::string(option) + " takes at most " + std::to_string(limit) +
                      " characters");
  return text;
}

// In the order --help lists them. A new option is one more line here.
constexpr TOptionSpec<TOptions> kOptions[] = {
    {"--model", "NAME",
     "compile for this model instead of the one the program names (as the editor's Directive "
     "menu does, in memory)",
     [](TOptions& o, const std::string& v) { o.Model = ParseModel(v); }},
    {"--single", nullptr, "compile FILE alone, not the project its $ZIRKO directive lists",
     [](TOptions& o, const std::string&) { o.Single = true; }},
    {"--directives-only", nullptr, "read FILE's comment directives only (FILE alone)",
     [](TOptions& o, const std::string&) { o.DirectivesOnly = true; }},
    {"--relax", nullptr,
     "with --single or --directives-only: accept a $TBASIC version the model does not run "
     "(no 231 or 232), as the editor's first reading of the directives does",
     [](TOptions& o, const std::string&) { o.Relax = true; }},
    {"--format", "text|json", "print compiler-style text (default) or one JSON object",
     [](TOptions& o, const std::string& v) { o.Format = ParseFormat(v); }},
    {"--color", "auto|always|never",
     "colour the text output (auto: on a terminal, unless NO_COLOR is set)",
     [](TOptions& o, const std::string& v) { o.Colour = ParseColour(v); }},
    {"--werror", nullptr, "treat warnings as errors (exit status 1)",
     [](TOptions& o, const std::string&) { o.WarningsAsErrors = true; }},
    {"--explain", "NUMBER", "print the message reference entry of a numbered message",
     [](TOptions& o, const std::string& v) { o.Explain = v; }},
    {"--reserved-words", nullptr, "list the reserved words of --model, each with its category",
     [](TOptions& o, const std::string&) { o.ReservedWords = true; }},
    {"--language", "1.0|2.0|2.5",
     "the language version of --reserved-words (default: the model's, 1.0 for TM1, 2.0 for "
     "the others)",
     [](TOptions& o, const std::string& v) { o.Language = ParseLanguage(v); }},
    {"--object-code", "FILE.obj",
     "compile the project and write its programs as an object code file (19,400 bytes) for "
     "the Zirko Loader",
     [](TOptions& o, const std::string& v) { o.ObjectFile = v; }},
    {"--executable", "FILE",
     "with --object-code: also write one loader executable, the Zirko Loader with the record "
     "appended",
     [](TOptions& o, const std::string& v) { o.Executable = v; }},
    {"--company", "TEXT",
     "with --object-code: the company the loader shows (at most 50 characters; standard: "
     "Korvane, Inc.)",
     [](TOptions& o, const std::string& v) {
       // The length is checked as the option is read, so a text that is too long fails before any
       // compile.
       o.Company = RecordText("--company", v, kNameLimit);
     }},
    {"--product", "TEXT",
     "with --object-code: the product the loader shows (at most 50 characters; standard: the "
     "model's name)",
     [](TOptions& o, const std::string& v) {
       o.Product = RecordText("--product", v, kNameLimit);
     }},
    {"--firmware", "TEXT",
     "with --object-code: the firmware name the loader shows (at most 50 characters; "
     "standard: FILE's name without folder and extension)",
     [](TOptions& o, const std::string& v) {
       o.Firmware = RecordText("--firmware", v, kNameLimit);
     }},
    {"--message", "TEXT",
     "with --object-code: the loader's information message (at most 750 characters, a line "
     "break counting two; standard: the download instructions)",
     [](TOptions& o, const std::string& v) {
       // The message has its own limit; the other three texts share kNameLimit.
       o.Message = RecordText("--message", v, kMessageLimit);
     }},
    {"--hide-slots", nullptr,
     "with --object-code: the loader's progress numbers the programs, not their slots",
     [](TOptions& o, const std::string&) { o.HideSlots = true; }},
    {"--loader", "FILE",
     "with --executable: Zirkow (which carries the loader) or ZirkoLoader to take the loader "
     "from (default: the one beside zirko-tokenize)",
     [](TOptions& o, const std::string& v) { o.Loader = v; }},
    {"--version", nullptr, "print the program's version",
     [](TOptions& o, const std::string&) { o.Version = true; }},
    {"--help", nullptr, "print this help (also -h)",
     [](TOptions& o, const std::string&) { o.Help = true; }},
};

// The table as a span, for ApplyTableOption and OptionHelpLines.
std::span<const TOptionSpec<TOptions>> OptionTable() { return kOptions; }

// The language option once shared the name of --version; a version number after it still
// means the language.
bool TakeLanguageAlias(const std::vector<std::string>& args, std::size_t& i, TOptions& options) {
  const TOptionWord word = SplitOptionWord(args[i]);
  // Only "--version" is looked at; any other argument goes on to the next test.
  if (word.Name != "--version") return false;
  std::string language;
  // "--version=2.5" uses its own value; "--version 2.5" takes the next argument only when it is
  // one of the three language texts, so "--version prog.tm2" is left to the table as the version
  // flag, with prog.tm2 as FILE.
  if (word.Value)
    language = *word.Value;
  else if (i + 1 < args.size() && IsLanguageText(args[i + 1]))
    language = args[i + 1];
  else
    return false;
  // A joined value that is no language, such as "--version=3", is a usage error here rather than
  // the version flag.
  options.Language = ParseLanguage(language);
  options.Remarks.push_back("--version " + language + " is read as --language " + language +
                            "; --version alone prints the program's version");
  // Only a separate value is skipped; together with the loop's own ++i this moves past it.
  if (!word.Value) ++i;
  return true;
}

bool AsksForObjectCodeDetails(const TOptions& options) {
  return !options.Executable.empty() || !options.Loader.empty() || options.Company ||
         options.Product || options.Firmware || options.Message || options.HideSlots;
}

// Without --object-code only its detail options are checked; with it, the modes that do not
// compile the whole project are refused.
void CheckObjectCode(const TOptions& options) {
  if (options.ObjectFile.empty()) {
    if (AsksForObjectCodeDetails(options))
      throw EUsageError("--executable, --loader, the texts and --hide-slots go with "
                        "--object-code");
    return;
  }
  if (!options.Explain.empty() || options.ReservedWords || options.Single ||
      options.DirectivesOnly)
    throw EUsageError("--object-code compiles the whole project: no --explain, "
                      "--reserved-words, --single or --directives-only");
  // --executable alone searches for the loader itself; --loader without --executable has nothing
  // to take a loader for.
  if (!options.Loader.empty() && options.Executable.empty())
    throw EUsageError("--loader goes with --executable");
}

void CheckCombination(const TOptions& options) {
  // --help and --version skip every check, so they work beside any other options, even ones that
  // would otherwise be refused.
  if (options.Help || options.Version) return;
  CheckObjectCode(options);
  // --explain and --reserved-words return early, so the FILE and --language checks at the end
  // apply only to a compile.
  if (!options.Explain.empty()) {
    if (!options.File.empty() || options.ReservedWords)
      throw EUsageError("--explain takes no FILE or --reserved-words");
    return;
  }
  if (options.ReservedWords) {
    // Model 0 means no --model was given, and the reserved-word list needs one.
    if (options.Model == 0) throw EUsageError("--reserved-words needs --model");
    if (!options.File.empty()) throw EUsageError("--reserved-words takes no FILE");
    if (options.Relax || options.DirectivesOnly || options.Single)
      throw EUsageError("--reserved-words takes no --relax, --single or --directives-only");
    return;
  }
  if (options.File.empty()) throw EUsageError("no FILE given");
  // Language 0 means no --language was given; only the reserved-word list uses it.
  if (options.Language != 0) throw EUsageError("--language goes with --reserved-words");
}

}  // namespace

TOptions ParseOptions(const std::vector<std::string>& args) {
  TOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // -W switches are tested first, so "-Wxyz" never reaches the unknown-option error; the alias
    // comes before the table so "--version 2.5" is not taken as the version flag with "2.5" as
    // FILE.
    if (arg.starts_with("-W")) {
      ApplyWarningOption(options, std::string_view(arg).substr(2));
    } else if (TakeLanguageAlias(args, i, options)) {
    } else if (ApplyTableOption(OptionTable(), args, i, options)) {
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is too short to count as an option and is taken as FILE.
      throw EUsageError("unknown option '" + arg + "'");
    } else if (options.File.empty()) {
      // The first argument that is no option is FILE; a second is an error wherever it stands
      // among the options.
      options.File = arg;
    } else {
      throw EUsageError("more than one FILE given");
    }
  }
  // Combinations are checked only after every argument has been read, so the order of the options
  // does not change which ones are refused.
  CheckCombination(options);
  return options;
}

// Printed on standard error after a usage error's reason.
std::string UsageText() {
  return "usage: zirko-tokenize [options] FILE\n"
         "       zirko-tokenize --reserved-words --model NAME [--language 1.0|2.0|2.5] "
         "[--format text|json]\n"
         "       zirko-tokenize --explain NUMBER [--format text|json]\n"
         "       zirko-tokenize --object-code FILE.obj [--executable FILE] [options] FILE\n"
         "       zirko-tokenize --help | --version\n";
}

// The option lines come from the table and are followed by the -W switches, which are no table
// entries.
std::string HelpText() {
  return UsageText() +
         "\n"
         "Compiles a TBASIC program the way the editor does. The model is the one the program's\n"
         "$ZIRKO directive names, else the one of its extension (.bas TM1, .tm2 TM2, .tma TM2A,\n"
         ".tmb TM2B, .tmc TM2C, .tmd TM2D). A TM2A to TM2F program whose directive lists other\n"
         "files is compiled with them as one project, program 0 first, each into its slot.\n"
         "With --object-code the project's programs are written as object code, which the Zirko\n"
         "Loader (ZirkoLoader, or the executable --executable writes) downloads without the\n"
         "editor; nothing is written when the project does not compile.\n"
         "\n"
         "options:\n" +
         OptionHelpLines(OptionTable()) +
         "  -WNAME, -Wno-NAME       turn a warning on or off (all are on)\n"
         "\n"
         "models: TM1 (TBASIC 1.0); TM2, TM2A, TM2B, TM2C, TM2D, TM2F (TBASIC 2.0 or 2.5; TM2A\n"
         "to TM2F hold eight programs and allow projects)\n"
         "\n"
         "directives, each in a comment:\n"
         "  '{$ZIRKO TM2A, b, c}    the model; for TM2A to TM2F also the project's other files\n"
         "  '{$TBASIC 2.5}          the language version (default 2.0; TM1: 1.0)\n"
         "  '{$PORT COM3}           the port a download uses\n"
         "\n"
         "warnings (they never change the result unless --werror):\n"
         "  misspelled-instruction  a label alone on its line, never used, one edit from an\n"
         "                          instruction (RETRUN, ENDD)\n"
         "  keyword-label           a label named like a TBASIC 2.5 keyword in a 2.0 program\n"
         "                          (DO and LOOP that compile to nothing)\n"
         "  unused-variable         a variable declared with VAR and never used\n"
         "\n"
         "reserved-word categories (--reserved-words): 0 directives, 1 model names,\n"
         "2 conditional-compile words, 3 instructions and statement words, 4 CON, PIN and VAR,\n"
         "5 variables, 6 sizes, 7 variable modifiers, 8 formatters, 9 comparisons and logical\n"
         "operators, 10 binary operators, 11 unary operators, 12 named constants, 13 to 19\n"
         "punctuation (. , ? \\ @ ( [), 47 the end of a statement (: REM)\n"
         "\n"
         "exit status: 0 success, 1 a compile error (or a warning with --werror), 2 a usage or\n"
         "file error; files of 64K or more are refused.\n";
}

}  // namespace zirko::cli
