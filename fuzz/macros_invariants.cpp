/*
 * Feeds fuzz bytes to the macro file parser with an output vector that already holds one marker
 * macro. A failed read must name a line of the text and leave that vector alone. A successful read
 * must give a set that TMacroSet keeps whole and sorted, and that formats and parses back equal.
 */
#include "macros_invariants.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "macros/MacroFile.h"

namespace zirko::fuzz {
namespace {

// The marker that a failed read must leave as the vector's only entry.
const TMacro kUntouched{"untouched", "untouched", "untouched"};

// "line " + a number from 1 to the count of lines, then a blank.
bool NamesALine(const std::string& message, std::size_t lineCount) {
  constexpr std::string_view kLine = "line ";
  if (!message.starts_with(kLine)) return false;
  std::size_t at = kLine.size();
  std::size_t number = 0;
  while (at < message.size() && std::isdigit(static_cast<unsigned char>(message[at])) &&
         number <= lineCount)
    number = number * 10 + static_cast<std::size_t>(message[at++] - '0');
  return number >= 1 && number <= lineCount && at < message.size() && message[at] == ' ';
}

std::size_t LineCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += c == '\n';
  // "a\nb" counts 2 lines, "a" and "a\n" count 1, and empty text counts 0, so a failure on empty
  // text can name no line.
  return count + (!text.empty() && !text.ends_with('\n'));
}

std::string CheckFailure(const TMacroFileResult& result, std::string_view text,
                         const std::vector<TMacro>& macros) {
  if (result.Status != TMacroFileStatus::Invalid)
    return "reading text failed with a status other than Invalid";
  if (!NamesALine(result.Message, LineCount(text)))
    return "failure message without a line of the file: " + result.Message;
  if (macros != std::vector<TMacro>{kUntouched}) return "a failed read changed the macros";
  return {};
}

std::string CheckSet(const std::vector<TMacro>& read) {
  if (read.size() > static_cast<std::size_t>(kMaxMacros)) return "more macros than keys";
  for (const TMacro& macro : read)
    if (!MacroKeyLetter(macro.Key)) return "a macro read with a malformed key: " + macro.Key;
  TMacroSet set;
  set.Replace(read);
  if (set.Count() != static_cast<int>(read.size())) return "the set lost or gained macros";
  for (int row = 1; row < set.Count(); ++row)
    if (!(set.At(row - 1).Key < set.At(row).Key)) return "set keys not unique and sorted";
  const std::string written = FormatMacroFile(set.Macros());
  std::vector<TMacro> again;
  const TMacroFileResult reread = ParseMacroFile(written, again);
  if (!reread.Ok()) return "the written set does not read back: " + reread.Message;
  if (again != set.Macros()) return "the written set reads back different";
  return {};
}

}  // namespace

std::string CheckMacroFileText(std::span<const std::uint8_t> input) {
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  std::vector<TMacro> macros{kUntouched};
  const TMacroFileResult result = ParseMacroFile(text, macros);
  if (!result.Ok()) return CheckFailure(result, text, macros);
  if (!result.Message.empty()) return "a successful read carries a message";
  return CheckSet(macros);
}

}  // namespace zirko::fuzz
