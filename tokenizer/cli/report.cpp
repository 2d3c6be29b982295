/*
 * Builds everything zirko-tokenize prints from a TTokenizeRecord: diagnostics with a gutter and
 * caret line, the summary and directives lines, and JSON objects built with nlohmann ordered_json.
 * LocateOffset and SourceExcerpt turn byte offsets into lines and display columns through Columns.
 * Columns decodes UTF-8 only when a whole line is valid and otherwise counts one column per byte.
 * The reserved-word output reads back the name and category list that GetReservedWords left in the
 * record's Source.
 */
#include "report.h"

#include <algorithm>

#include "tokenizer/models.h"

namespace zirko::cli {
namespace {

// Two uppercase digits per byte, high nibble first; for example, the bytes 0x0A 0xF3 give "0AF3".
std::string Hex(const std::uint8_t* bytes, int count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * 2);
  for (int i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

std::string ModelName(std::uint8_t model) {
  const TModelFacts* facts = ModelFacts(model);
  return facts ? std::string(facts->Name) : std::string();
}

bool IsTM1(const TTokenizeRecord& record) { return record.Model == mdTM1; }

TJson ProjectFiles(const TTokenizeRecord& record) {
  TJson files = TJson::array();
  // Stops at the first empty name, so the names must fill the slots from the front with no gaps.
  for (int i = 0; i < kMaxProjectFiles && record.ProjectFile[i][0] != '\0'; ++i) {
    files.push_back({{"name", record.ProjectFile[i]}, {"pos", record.ProjectFilePos[i]}});
  }
  return files;
}

// Second generation: one 18-byte packet each; TM1: the whole reversed image as one.
TJson Packets(const TTokenizeRecord& record) {
  TJson packets = TJson::array();
  const int size = IsTM1(record) ? kTM1EepromSize : kPacketSize;
  // The bound (i + 1) * size <= kPacketsSize keeps every packet inside the Packets buffer, so a
  // PacketCount beyond its capacity is cut short.
  for (int i = 0; i < record.PacketCount && (i + 1) * size <= kPacketsSize; ++i) {
    packets.push_back(Hex(record.Packets + i * size, size));
  }
  return packets;
}

int UsedPercent(const TTokenizeRecord& record) {
  const TModelFacts* facts = ModelFacts(record.Model);
  // An unknown model falls back to kEepromSize bytes.
  const int size = facts ? facts->EepromSize : kEepromSize;
  int used = 0;
  for (int i = 0; i < size; ++i) used += (record.EEPROMFlags[i] & kByteUseMask) != 0;
  // Rounds up, so any used byte shows at least 1%; for example, 1 used byte of 512 gives (100 +
  // 511) / 512 = 1.
  return (used * 100 + size - 1) / size;
}

// A line of the source without its line break, and where it starts.
std::string_view LineAt(std::string_view source, int offset, int* lineStart) {
  // The offset is clamped to the source end. The walk back stops just after the previous CR or LF,
  // and the walk forward stops at the next one.
  std::size_t start = static_cast<std::size_t>(std::min<int>(offset, source.size()));
  while (start > 0 && source[start - 1] != '\n' && source[start - 1] != '\r') --start;
  std::size_t end = start;
  while (end < source.size() && source[end] != '\n' && source[end] != '\r') ++end;
  *lineStart = static_cast<int>(start);
  return source.substr(start, end - start);
}

// Ranges of characters a terminal draws two columns wide, and of marks it draws on the
// character before (none); everything else is one column.
struct TCodeRange {
  char32_t First;
  char32_t Last;
};
constexpr TCodeRange kWideRanges[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};
constexpr TCodeRange kMarkRanges[] = {
    {0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

bool InRanges(char32_t code, const auto& ranges) {
  for (const TCodeRange& range : ranges)
    if (code >= range.First && code <= range.Last) return true;
  return false;
}

// Marks are checked first, so a code in both tables counts zero columns.
int DisplayWidth(char32_t code) {
  if (InRanges(code, kMarkRanges)) return 0;
  return InRanges(code, kWideRanges) ? 2 : 1;
}

// The byte length of the UTF-8 sequence at text[at] and its character; 0 when the bytes
// there are no valid sequence (overlong forms and surrogates included).
int Utf8Sequence(std::string_view text, std::size_t at, char32_t* code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    *code = lead;
    return 1;
  }
  // The lead byte picks the length. Continuation bytes 0x80–0xBF and the leads 0xC0 and 0xC1,
  // which can only start overlong forms, yield 0.
  const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  // A lead above 0xF4 could only encode values above 0x10FFFF, and a sequence cut off by the
  // text's end is refused.
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return 0;
  // 0x7F >> length keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  char32_t value = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    // For example, E2 82 AC: the lead gives 0x2, then (0x2 << 6) | 0x02 = 0x82, then (0x82 << 6) |
    // 0x2C = 0x20AC, and the length returned is 3.
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  // The smallest value each length may encode; for example, E0 80 80 decodes to 0, below 0x800,
  // and is refused as overlong.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  *code = value;
  return length;
}

bool IsUtf8(std::string_view text) {
  char32_t code = 0;
  for (std::size_t at = 0; at < text.size();) {
    const int length = Utf8Sequence(text, at, &code);
    if (length == 0) return false;
    at += static_cast<std::size_t>(length);
  }
  return true;
}

// The columns a terminal gives line[0, end): characters of a UTF-8 line, else bytes. A tab
// counts one column and stays a tab in `blanks`, which covers the same columns.
int Columns(std::string_view line, std::size_t end, std::string* blanks = nullptr) {
  // Validity is judged for the whole line, so one bad byte anywhere switches the entire line to
  // byte counting.
  const bool utf8 = IsUtf8(line);
  int columns = 0;
  for (std::size_t at = 0; at < end && at < line.size();) {
    // Preset to the raw byte, so the byte-counting path still recognises a tab.
    char32_t code = static_cast<unsigned char>(line[at]);
    const int length = utf8 ? Utf8Sequence(line, at, &code) : 1;
    const int width = code == '\t' ? 1 : (utf8 ? DisplayWidth(code) : 1);
    // Tabs are copied as tabs, so the caret line reaches the same terminal column as the source
    // line above it.
    if (blanks) blanks->append(static_cast<std::size_t>(width), code == '\t' ? '\t' : ' ');
    columns += width;
    at += static_cast<std::size_t>(length);
  }
  return columns;
}

constexpr const char* kReset = "\033[0m";
constexpr const char* kBold = "\033[1m";

const char* SeverityColour(TSeverity severity) {
  switch (severity) {
    case TSeverity::Error: return "\033[1;31m";
    case TSeverity::Warning: return "\033[1;35m";
    case TSeverity::Note: return "\033[1;36m";
  }
  return kBold;
}

const char* SeverityWord(TSeverity severity) {
  switch (severity) {
    case TSeverity::Error: return "error";
    case TSeverity::Warning: return "warning";
    case TSeverity::Note: return "note";
  }
  return "error";
}

std::string Painted(const TStyle& style, const char* colour, const std::string& text) {
  return style.Colour ? colour + text + kReset : text;
}

// "    4 | " before the source line, "      | " before the caret line.
constexpr int kGutterDigits = 5;

std::string Gutter(int line) {
  std::string number = line > 0 ? std::to_string(line) : std::string();
  if (number.size() < kGutterDigits) number.insert(0, kGutterDigits - number.size(), ' ');
  return number + " | ";
}

// The source line and the caret line under the span (the span's part on that line).
std::string SourceExcerpt(const TDiagnostic& diagnostic, std::string_view source, int lineNumber,
                          const TStyle& style) {
  int lineStart = 0;
  const std::string_view line = LineAt(source, diagnostic.Start, &lineStart);
  // A byte offset within the line, which Columns turns into display columns.
  const std::size_t column = static_cast<std::size_t>(diagnostic.Start - lineStart);
  std::string carets;
  Columns(line, column, &carets);
  // When Start lies past the end of the source, LineAt clamped it, so each missing byte adds one
  // space.
  if (column > line.size()) carets.append(column - line.size(), ' ');
  const std::size_t spanEnd = std::min(line.size(), column + std::max(0, diagnostic.Length));
  const int width =
      std::max(1, Columns(line, spanEnd) - Columns(line, std::min(column, line.size())));
  std::string marks = "^" + std::string(static_cast<std::size_t>(width - 1), '~');
  return Gutter(lineNumber) + std::string(line) + "\n" + Gutter(0) + carets +
         Painted(style, "\033[1;32m", marks) + "\n";
}
}  // namespace

TSourceLocation LocateOffset(std::string_view source, int offset) {
  // A negative offset counts from the start. An offset past the end adds one column for each
  // missing byte (offset - end).
  const int end = std::clamp(offset, 0, static_cast<int>(source.size()));
  TSourceLocation at{1, 1};
  for (int i = 0; i < end; ++i) {
    const char c = source[static_cast<std::size_t>(i)];
    // A CR followed by LF is not counted, so a CR LF pair adds one line, at its LF.
    if (c == '\n' || (c == '\r' && (i + 1 >= static_cast<int>(source.size()) ||
                                     source[static_cast<std::size_t>(i) + 1] != '\n')))
      ++at.Line;
  }
  int lineStart = 0;
  const std::string_view line = LineAt(source, end, &lineStart);
  at.Column = 1 + Columns(line, static_cast<std::size_t>(end - lineStart)) + (offset - end);
  return at;
}

bool HasErrorSpan(const TTokenizeRecord& record) {
  return record.ErrorStart != 0 || record.ErrorLength != 0;
}

std::string VersionText(std::int32_t version) {
  // 250 gives "2.5"; the last digit is dropped, so 205 would read "2.0".
  return std::to_string(version / 100) + "." + std::to_string(version / 10 % 10);
}

std::string FormatDiagnostic(const TDiagnostic& diagnostic, std::string_view file,
                             std::string_view source, const TStyle& style) {
  std::string place(file);
  // Start -1 marks a diagnostic with no place: the location and the source excerpt are both left
  // out.
  const bool placed = diagnostic.Start >= 0;
  const TSourceLocation at = placed ? LocateOffset(source, diagnostic.Start) : TSourceLocation{};
  if (placed) place += ":" + std::to_string(at.Line) + ":" + std::to_string(at.Column);
  const char* colour = SeverityColour(diagnostic.Severity);
  std::string text = Painted(style, kBold, place + ":") + " " +
                     Painted(style, colour, std::string(SeverityWord(diagnostic.Severity)) + ":") +
                     " " + diagnostic.Text;
  if (!diagnostic.Flag.empty()) text += " [" + Painted(style, colour, diagnostic.Flag) + "]";
  text += "\n";
  if (placed) text += SourceExcerpt(diagnostic, source, at.Line, style);
  return text;
}

std::string CompileSummary(const TTokenizeRecord& record) {
  return std::to_string(record.PacketCount) +
         (record.PacketCount == 1 ? " packet" : " packets") + ", EEPROM " +
         std::to_string(UsedPercent(record)) + "% used";
}

std::string DirectivesText(const TTokenizeRecord& record, std::string_view modelLabel) {
  // Model 0 reads "no target module" instead of a name.
  std::string text = record.Model ? ModelName(record.Model) : "no target module";
  if (!modelLabel.empty()) text += " " + std::string(modelLabel);
  text += ", TBASIC " + VersionText(record.Version);
  if (record.PortName[0] != '\0') text += std::string(", port ") + record.PortName;
  for (int i = 0; i < kMaxProjectFiles && record.ProjectFile[i][0] != '\0'; ++i) {
    text += (i == 0 ? ", files: " : ", ") + std::string(record.ProjectFile[i]);
  }
  return text;
}

TJson CompileJson(const TTokenizeRecord& record, std::string_view source) {
  // Line and column are computed only for a failure with a span; otherwise both stay 0 in the
  // JSON.
  const bool span = !record.Succeeded && HasErrorSpan(record);
  const TSourceLocation at = span ? LocateOffset(source, record.ErrorStart) : TSourceLocation{};
  TJson json;
  json["succeeded"] = record.Succeeded != 0;
  json["error_text"] = record.ErrorText;
  json["error_start"] = record.ErrorStart;
  json["error_length"] = record.ErrorLength;
  json["error_line"] = at.Line;
  json["error_column"] = at.Column;
  // An unset model becomes JSON null, not an empty string.
  json["model"] = record.Model ? TJson(ModelName(record.Model)) : TJson(nullptr);
  json["model_pos"] = record.ModelPos;
  json["version"] = record.Version;
  json["version_pos"] = record.VersionPos;
  json["port_name"] = record.PortName;
  json["port_pos"] = record.PortPos;
  json["project_files"] = ProjectFiles(record);
  json["debug_flag"] = record.DebugFlag != 0;
  json["gosub_count"] = record.GosubCount;
  json["var_counts"] = {record.VarCounts[0], record.VarCounts[1], record.VarCounts[2],
                        record.VarCounts[3]};
  json["packet_count"] = record.PacketCount;
  json["packets"] = Packets(record);
  json["eeprom"] = Hex(record.EEPROM, kEepromSize);
  json["eeprom_flags"] = Hex(record.EEPROMFlags, kEepromSize);
  if (IsTM1(record)) {
    json["debug_data_size"] = record.DebugDataSize;
    // The debug data is dumped only after success; a failed compile gets an empty string.
    json["debug_data"] = record.Succeeded ? Hex(record.DebugData(), kDebugDataSize) : "";
    json["tm1_usage"] = Hex(record.TM1Usage, kTM1UsageSize);
  }
  return json;
}

std::string Dump(const TJson& json) {
  // Source bytes need not be UTF-8; invalid sequences are replaced, never refused.
  return json.dump(-1, ' ', false, TJson::error_handler_t::replace) + "\n";
}

std::vector<TListedWord> ListedWords(const TTokenizeRecord& record) {
  std::vector<TListedWord> words;
  int pos = 0;
  // Source holds entries of a NUL-terminated name followed by one category byte, repeated up to
  // SourceLength. For example, "AB", NUL, then the category byte advances pos by 4.
  while (pos < record.SourceLength) {
    const std::string_view name(reinterpret_cast<const char*>(record.Source + pos));
    pos += static_cast<int>(name.size()) + 1;
    words.push_back({std::string(name), record.Source[pos++]});
  }
  return words;
}

std::string FormatWordsText(const TTokenizeRecord& record) {
  std::string text;
  for (const TListedWord& word : ListedWords(record)) {
    text += word.Name + "\t" + std::to_string(word.Category) + "\n";
  }
  return text;
}

std::string FormatWordsJson(const TTokenizeRecord& record) {
  TJson words = TJson::array();
  for (const TListedWord& word : ListedWords(record)) {
    words.push_back({{"name", word.Name}, {"category", word.Category}});
  }
  TJson json;
  // The key is set before "words", and ordered_json keeps insertion order, so "error_text" comes
  // first in the output.
  if (!record.Succeeded) json["error_text"] = record.ErrorText;
  json["words"] = std::move(words);
  return Dump(json);
}

}  // namespace zirko::cli
