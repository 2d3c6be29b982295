#pragma once
// The option tables of the command-line tools: one line per option (name, value word, help
// text, what it does), from which each tool parses its arguments and prints its --help.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A command line that does not fit the usage.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <typename TOptions>
struct TOptionSpec {
  const char* Name;   // "--format"
  const char* Value;  // the value's word in the help ("text|json"); nullptr for a switch
  const char* Help;
  void (*Apply)(TOptions& options, const std::string& value);
};

// "--name=value" as its name and value; any other argument as it is, without a value.
struct TOptionWord {
  std::string Name;
  std::optional<std::string> Value;
};
TOptionWord SplitOptionWord(const std::string& argument);

// Whether the arguments ask for JSON ("--format json" or "--format=json"), whatever else
// they say, so that a usage error can answer in the format asked for.
bool AsksForJson(const std::vector<std::string>& arguments);

// The help lines of options: name and value word, the help text wrapped beside them.
struct TOptionHelp {
  std::string_view Head;  // "--format text|json"
  std::string_view Text;
};
std::string OptionHelpLines(std::span<const TOptionHelp> options);

// For a program that takes no option but --help and --version: the text to print when its
// first argument (after the program name) asks for one of them, the usage with the lines of
// both options or "NAME VERSION"; nothing for any other command line.
std::optional<std::string> HelpOrVersionText(const std::vector<std::string>& arguments,
                                             std::string_view name, std::string_view version,
                                             std::string_view usage);

// Applies arguments[i] (taking the next argument as its value when the option has one) when
// it is an option of the table; false when it names none. "-h" stands for "--help".
template <typename TOptions>
bool ApplyTableOption(std::span<const TOptionSpec<TOptions>> table,
                      const std::vector<std::string>& arguments, std::size_t& i,
                      TOptions& options) {
  TOptionWord word = SplitOptionWord(arguments[i]);
  if (word.Name == "-h") word.Name = "--help";
  for (const TOptionSpec<TOptions>& spec : table) {
    if (word.Name != spec.Name) continue;
    std::string value;
    if (spec.Value && word.Value)
      value = *word.Value;
    else if (spec.Value && i + 1 < arguments.size())
      value = arguments[++i];
    else if (spec.Value)
      throw EUsageError(word.Name + " needs a value (" + spec.Value + ")");
    else if (word.Value)
      throw EUsageError(word.Name + " takes no value");
    spec.Apply(options, value);
    return true;
  }
  return false;
}

// The help lines of a table.
template <typename TOptions>
std::string OptionHelpLines(std::span<const TOptionSpec<TOptions>> table) {
  std::vector<std::string> heads;
  std::vector<TOptionHelp> help;
  for (const TOptionSpec<TOptions>& spec : table)
    heads.push_back(std::string(spec.Name) + (spec.Value ? " " + std::string(spec.Value) : ""));
  for (std::size_t i = 0; i < table.size(); ++i) help.push_back({heads[i], table[i].Help});
  return OptionHelpLines(std::span<const TOptionHelp>(help));
}
