/*
 * Converts macro sets to and from the .mcr text and reads or writes the files. FormatMacroFile
 * writes a key line, a name line and the data lines for each macro, and ParseMacroFile rebuilds
 * the macros with a small state machine over the lines. SaveMacroFile first rejects any macro
 * whose text would read back differently, then formats the set and hands the text to ReplaceFile.
 * LoadMacroFile checks existence and size before reading, and replaces the set only when the whole
 * text parses.
 */
#include "MacroFile.h"

#include "files/WholeFile.h"

#include <fstream>
#include <iterator>
#include <set>

namespace {

// BeforeFirstMacro accepts only blank lines; after a key line comes the name, the next line starts
// the data, and later lines are appended to it until the next key line.
enum class TParseState { BeforeFirstMacro, Name, FirstDataLine, MoreData };

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

TMacroFileResult Failure(TMacroFileStatus status, std::string message) {
  return TMacroFileResult{status, std::move(message)};
}

// Lines end at LF, with or without CR; text after the last line end is a last line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Only a CR right before an LF is removed; a CR at the very end of text with no LF after it
    // stays in the last line.
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // Nothing after a final LF adds no line, so "a\r\nb\r\n" gives "a" and "b".
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

// A data line after the first that begins with the marker would start a macro on reading.
std::string UnwritableData(const TMacro& macro) {
  // A line break in the name would split it across lines, so the rest would be read as data.
  if (macro.Name.find_first_of("\r\n") != std::string::npos)
    return "the name of macro key '" + macro.Key + "' holds a line break.";
  const std::vector<std::string_view> lines = SplitLines(macro.Data);
  // The check starts at the second line because the first data line follows the name and is always
  // read as data, even when it begins with the marker.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].starts_with(kMacroKeyMarker))
      return "a data line of macro key '" + macro.Key + "' begins with " +
             std::string(kMacroKeyMarker) + ".";
  }
  return {};
}

// A macro file kept as a link stays a link: the file it names is the one replaced.
}  // namespace

std::string FormatMacroFile(const std::vector<TMacro>& macros) {
  std::string text;
  for (const TMacro& macro : macros) {
    text += std::string(kMacroKeyMarker) + macro.Key + std::string(kMacroLineBreak);
    text += macro.Name + std::string(kMacroLineBreak);
    std::vector<std::string_view> lines = SplitLines(macro.Data);
    // Empty data or data ending in a line break gets an extra empty line, because the parser joins
    // data lines with CR LF. For example, "x\r\n" is written as "x" then "", and reads back as
    // "x\r\n"; empty data still writes its one data line.
    if (macro.Data.empty() || macro.Data.ends_with('\n')) lines.emplace_back();
    for (std::string_view line : lines) text += std::string(line) + std::string(kMacroLineBreak);
  }
  return text;
}

TMacroFileResult ParseMacroFile(std::string_view text, std::vector<TMacro>& macros) {
  std::vector<TMacro> read;
  std::set<std::string> keys;
  TParseState state = TParseState::BeforeFirstMacro;
  const std::vector<std::string_view> lines = SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::string where = "line " + std::to_string(i + 1) + " ";
    const bool marker = line.starts_with(kMacroKeyMarker);
    // A marker line starts a macro only where data may end; in the Name and FirstDataLine states
    // it is taken as the name or the first data line.
    if (marker && (state == TParseState::BeforeFirstMacro || state == TParseState::MoreData)) {
      const std::string key(line.substr(kMacroKeyMarker.size()));
      if (!MacroKeyLetter(key))
        return Failure(TMacroFileStatus::Invalid, where + "has an unknown key '" + key + "'.");
      // Keys already read are kept in the set, so a second macro with the same key fails the whole
      // parse.
      if (!keys.insert(key).second)
        return Failure(TMacroFileStatus::Invalid, where + "repeats the key '" + key + "'.");
      read.push_back(TMacro{key, {}, {}});
      state = TParseState::Name;
      continue;
    }
    switch (state) {
      case TParseState::BeforeFirstMacro:
        // Blank lines before the first macro are skipped; any other text there fails.
        if (!line.empty())
          return Failure(TMacroFileStatus::Invalid, where + "does not start a macro key.");
        break;
      case TParseState::Name:
        read.back().Name = line;
        state = TParseState::FirstDataLine;
        break;
      case TParseState::FirstDataLine:
        read.back().Data = line;
        state = TParseState::MoreData;
        break;
      case TParseState::MoreData:
        read.back().Data += std::string(kMacroLineBreak) + std::string(line);
        break;
    }
  }
  // The caller's vector is assigned only after every line parsed, so a failure leaves it
  // untouched.
  macros = std::move(read);
  return {};
}

TMacroFileResult LoadMacroFile(const std::filesystem::path& path, TMacroSet& set) {
  std::error_code error;
  if (!std::filesystem::exists(path, error))
    return Failure(TMacroFileStatus::Missing, "Macro Key file " + Quoted(path) +
                                                  " does not exist.");
  // A size that cannot be read counts as unreadable; checking the size before reading keeps the
  // text held in memory within kMaxMacroFileBytes (16 MiB).
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return Failure(TMacroFileStatus::Unreadable,
                            "Cannot read Macro Key file " + Quoted(path) + ".");
  if (size > kMaxMacroFileBytes)
    return Failure(TMacroFileStatus::TooLarge,
                   "Macro Key file " + Quoted(path) + " is too large.");
  std::ifstream file(path, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(file), {});
  // Only a failed stream that has not reached end of file is an error, such as one that could not
  // be opened.
  if (!file.good() && !file.eof())
    return Failure(TMacroFileStatus::Unreadable,
                   "Cannot read Macro Key file " + Quoted(path) + ".");
  std::vector<TMacro> macros;
  TMacroFileResult result = ParseMacroFile(text, macros);
  if (!result.Ok()) {
    // The parse message starts with "line N ", so the file name is put in front of it.
    result.Message = "Macro Key file " + Quoted(path) + " is not valid: " + result.Message;
    return result;
  }
  // The set changes only here, after a successful parse; every earlier return leaves it as it was.
  set.Replace(std::move(macros));
  return {};
}

TMacroFileResult SaveMacroFile(const std::filesystem::path& path, TMacroSet& set) {
  for (const TMacro& macro : set.Macros()) {
    // Every macro is checked before anything is written, so one unwritable macro leaves the file
    // on disk as it was.
    if (std::string reason = UnwritableData(macro); !reason.empty())
      return Failure(TMacroFileStatus::Invalid,
                     "Cannot save Macro Key file " + Quoted(path) + ": " + reason);
  }
  const TReplaceResult written = ReplaceFile(path, FormatMacroFile(set.Macros()));
  // A refusal carries a reason to show; other write failures have none.
  if (written.Refused)
    return Failure(TMacroFileStatus::Unwritable,
                   "Cannot write Macro Key file " + Quoted(path) + ": " + written.Reason + ".");
  if (!written.Written)
    return Failure(TMacroFileStatus::Unwritable,
                   "Cannot write Macro Key file " + Quoted(path) + ".");
  // The modified flag is cleared only after the file was written.
  set.MarkSaved();
  return {};
}
