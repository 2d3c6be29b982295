/*
 * Turns the arguments after the program name into TOptions. ParseOptions makes one pass over them,
 * converting the values of --model, --version and --format with parsers that throw EUsageError on
 * unknown text. CheckCombination then refuses settings that fit neither usage line. A repeated
 * option keeps its last value; only a second FILE is refused.
 */
#include "options.h"

#include "tokenizer/models.h"
#include "tokenizer/tokenizer.h"

namespace zirko::cli {

const char* const kUsageText =
    "usage: zirko-tokenize [--model NAME] [--relax] [--directives-only] "
    "[--format text|json] FILE\n"
    "       zirko-tokenize --reserved-words --model NAME [--version 1.0|2.0|2.5] "
    "[--format text|json]\n";

namespace {

std::uint8_t ParseModel(const std::string& name) {
  const TModel model = ModelByName(name);
  if (model == mdNone) throw EUsageError("unknown model '" + name + "'");
  return model;
}

std::int32_t ParseVersion(const std::string& text) {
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

void CheckCombination(const TOptions& options) {
  // --help skips every check, so it wins over any other combination of options.
  if (options.Help) return;
  if (options.ReservedWords) {
    // Reserved words need an explicit model, because RunReservedWords looks up that model's
    // default version.
    if (options.Model == 0) throw EUsageError("--reserved-words needs --model");
    if (!options.File.empty()) throw EUsageError("--reserved-words takes no FILE");
    if (options.Relax || options.DirectivesOnly) {
      throw EUsageError("--reserved-words takes no --relax or --directives-only");
    }
    return;
  }
  if (options.File.empty()) throw EUsageError("no FILE given");
  // --version only applies to the word listing; a compile takes its version from the source's
  // directives.
  if (options.Version != 0) throw EUsageError("--version goes with --reserved-words");
}

}  // namespace

TOptions ParseOptions(const std::vector<std::string>& args) {
  TOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Consumes the following argument as this option's value by advancing the loop index, so that
    // value is never read as an option or FILE. At the end of the list it throws instead.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw EUsageError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--model") {
      options.Model = ParseModel(value());
    } else if (arg == "--version") {
      options.Version = ParseVersion(value());
    } else if (arg == "--format") {
      options.Format = ParseFormat(value());
    } else if (arg == "--relax") {
      options.Relax = true;
    } else if (arg == "--directives-only") {
      options.DirectivesOnly = true;
    } else if (arg == "--reserved-words") {
      options.ReservedWords = true;
    } else if (arg == "--help" || arg == "-h") {
      options.Help = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw EUsageError("unknown option '" + arg + "'");
    } else if (options.File.empty()) {
      options.File = arg;
    } else {
      throw EUsageError("more than one FILE given");
    }
  }
  CheckCombination(options);
  return options;
}

}  // namespace zirko::cli
