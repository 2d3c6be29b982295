/*
 * Splits option words, spots a JSON request among raw arguments, and lays out help text. Each
 * option's head is padded to a fixed column, and its help is wrapped word by word beside it.
 * OptionHelpLines passes every help text to Wrapped, which assumes it starts at that column.
 * HelpOrVersionText builds on OptionHelpLines for programs whose only options are --help and
 * --version.
 */
#include "OptionTable.h"

#include <algorithm>

namespace {

constexpr std::size_t kHelpIndent = 26;  // columns before an option's help text
constexpr std::size_t kHelpWidth = 92;   // columns of a help line

// Joins the words of text with single spaces and starts a new line, indented to kHelpIndent, when
// the next word would pass kHelpWidth. The first word on a line is never moved, so a word wider
// than a line stands alone. Example: at column 80, a 12-letter word needs 80+1+12=93 > 92, so it
// goes to a new line.
std::string Wrapped(std::string_view text) {
  std::string out;
  std::size_t column = kHelpIndent;
  while (!text.empty()) {
    // find gives npos when no space is left; min turns that into the text's size, so the last word
    // is the rest of the text.
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    if (column > kHelpIndent && column + 1 + word.size() > kHelpWidth) {
      out += "\n" + std::string(kHelpIndent, ' ');
      column = kHelpIndent;
    } else if (column > kHelpIndent) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    // Dropping end+1 skips the space, and min stops the last word from going past the end. Two
    // spaces in a row give an empty word, which still adds a space.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return out;
}

}  // namespace

TOptionWord SplitOptionWord(const std::string& argument) {
  const std::size_t equals = argument.find('=');
  // Only a word starting with "--" that holds an '=' is split, at the first '='. "-x=1" and
  // "--flag" stay whole with no value, and "--a=" gets an empty value, not none.
  if (!argument.starts_with("--") || equals == std::string::npos) return {argument, {}};
  return {argument.substr(0, equals), argument.substr(equals + 1)};
}

bool AsksForJson(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--format=json") return true;
    // The separate form needs a following argument; a trailing "--format" alone does not count.
    if (arguments[i] == "--format" && i + 1 < arguments.size() && arguments[i + 1] == "json")
      return true;
  }
  return false;
}

std::string OptionHelpLines(std::span<const TOptionHelp> options) {
  std::string text;
  for (const TOptionHelp& option : options) {
    std::string head = "  " + std::string(option.Head);
    // A head that leaves at least two columns before kHelpIndent is padded up to it. A longer head
    // ends its line, and the help starts on the next line at the indent. Example: "  --format
    // text|json" is 20 characters, 22 <= 26, so it gets 6 spaces.
    head += head.size() + 2 <= kHelpIndent ? std::string(kHelpIndent - head.size(), ' ')
                                           : "\n" + std::string(kHelpIndent, ' ');
    text += head + Wrapped(option.Text) + "\n";
  }
  return text;
}

std::optional<std::string> HelpOrVersionText(const std::vector<std::string>& arguments,
                                             std::string_view name, std::string_view version,
                                             std::string_view usage) {
  static constexpr TOptionHelp kOptions[] = {{"--version", "print the program's version"},
                                             {"--help", "print this help (also -h)"}};
  // Only the first argument is checked; a "--help" later on the line gives nothing.
  if (arguments.empty()) return std::nullopt;
  if (arguments.front() == "--version")
    return std::string(name) + " " + std::string(version) + "\n";
  if (arguments.front() != "--help" && arguments.front() != "-h") return std::nullopt;
  return std::string(usage) + "\noptions:\n" + OptionHelpLines(kOptions);
}
