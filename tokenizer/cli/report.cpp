#include "report.h"

#include <nlohmann/json.hpp>

#include "tokenizer/models.h"

namespace zirko::cli {
namespace {

using TJson = nlohmann::ordered_json;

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

std::string Dump(const TJson& json) {
  // Source bytes need not be UTF-8; invalid sequences are replaced, never refused.
  return json.dump(-1, ' ', false, TJson::error_handler_t::replace) + "\n";
}

std::string ModelName(std::uint8_t model) {
  const TModelFacts* facts = ModelFacts(model);
  return facts ? std::string(facts->Name) : std::string();
}

bool IsTM1(const TTokenizeRecord& record) { return record.Model == mdTM1; }

TJson ProjectFiles(const TTokenizeRecord& record) {
  TJson files = TJson::array();
  for (int i = 0; i < kMaxProjectFiles && record.ProjectFile[i][0] != '\0'; ++i) {
    files.push_back({{"name", record.ProjectFile[i]}, {"pos", record.ProjectFilePos[i]}});
  }
  return files;
}

// Second generation: one 18-byte packet each; TM1: the whole reversed image as one.
TJson Packets(const TTokenizeRecord& record) {
  TJson packets = TJson::array();
  const int size = IsTM1(record) ? kTM1EepromSize : kPacketSize;
  for (int i = 0; i < record.PacketCount && (i + 1) * size <= kPacketsSize; ++i) {
    packets.push_back(Hex(record.Packets + i * size, size));
  }
  return packets;
}

int UsedPercent(const TTokenizeRecord& record) {
  const TModelFacts* facts = ModelFacts(record.Model);
  const int size = facts ? facts->EepromSize : kEepromSize;
  int used = 0;
  for (int i = 0; i < size; ++i) used += (record.EEPROMFlags[i] & kByteUseMask) != 0;
  return (used * 100 + size - 1) / size;
}

std::string_view LineAt(std::string_view source, int offset, int* lineStart) {
  std::size_t start = static_cast<std::size_t>(std::min<int>(offset, source.size()));
  while (start > 0 && source[start - 1] != '\n' && source[start - 1] != '\r') --start;
  std::size_t end = start;
  while (end < source.size() && source[end] != '\n' && source[end] != '\r') ++end;
  *lineStart = static_cast<int>(start);
  return source.substr(start, end - start);
}

// The caret line keeps the source line's tabs so it lines up under the span.
std::string CaretLine(std::string_view line, int column, int length) {
  std::string carets;
  for (int i = 0; i < column && i < static_cast<int>(line.size()); ++i) {
    carets += line[static_cast<std::size_t>(i)] == '\t' ? '\t' : ' ';
  }
  if (column > static_cast<int>(line.size())) carets.append(column - line.size(), ' ');
  const int width = std::max(1, std::min<int>(length, static_cast<int>(line.size()) - column));
  carets += '^';
  carets.append(static_cast<std::size_t>(width - 1), '~');
  return carets;
}

std::string ErrorText(const TTokenizeRecord& record, std::string_view file,
                      std::string_view source) {
  std::string text(file);
  if (!HasErrorSpan(record)) return text + ": error: " + record.ErrorText + "\n";
  const TSourceLocation at = LocateOffset(source, record.ErrorStart);
  text += ":" + std::to_string(at.Line) + ":" + std::to_string(at.Column) + ": error: " +
          record.ErrorText + "\n";
  int lineStart = 0;
  const std::string_view line = LineAt(source, record.ErrorStart, &lineStart);
  text += std::string(line) + "\n";
  text += CaretLine(line, record.ErrorStart - lineStart, record.ErrorLength) + "\n";
  return text;
}

std::string DirectivesText(const TTokenizeRecord& record) {
  std::string text = record.Model ? ModelName(record.Model) : "no target module";
  text += ", TBASIC " + VersionText(record.Version);
  if (record.PortName[0] != '\0') text += std::string(", port ") + record.PortName;
  for (int i = 0; i < kMaxProjectFiles && record.ProjectFile[i][0] != '\0'; ++i) {
    text += (i == 0 ? ", files: " : ", ") + std::string(record.ProjectFile[i]);
  }
  return text;
}

}  // namespace

TSourceLocation LocateOffset(std::string_view source, int offset) {
  TSourceLocation at{1, 1};
  const std::size_t end = static_cast<std::size_t>(std::min<int>(offset, source.size()));
  for (std::size_t i = 0; i < end; ++i) {
    const char c = source[i];
    if (c == '\n' || (c == '\r' && (i + 1 >= source.size() || source[i + 1] != '\n'))) {
      ++at.Line;
      at.Column = 1;
    } else if (c != '\r') {
      ++at.Column;
    }
  }
  if (offset > static_cast<int>(source.size())) at.Column += offset - static_cast<int>(end);
  return at;
}

bool HasErrorSpan(const TTokenizeRecord& record) {
  return record.ErrorStart != 0 || record.ErrorLength != 0;
}

std::string VersionText(std::int32_t version) {
  return std::to_string(version / 100) + "." + std::to_string(version / 10 % 10);
}

std::string FormatCompileText(const TTokenizeRecord& record, std::string_view file,
                              std::string_view source, bool directivesOnly) {
  if (!record.Succeeded) return ErrorText(record, file, source);
  std::string text = std::string(file) + ": " + DirectivesText(record);
  if (!directivesOnly) {
    text += ": " + std::to_string(record.PacketCount) +
            (record.PacketCount == 1 ? " packet" : " packets") + ", EEPROM " +
            std::to_string(UsedPercent(record)) + "% used";
  }
  return text + "\n";
}

std::string FormatCompileJson(const TTokenizeRecord& record, std::string_view source) {
  const bool span = !record.Succeeded && HasErrorSpan(record);
  const TSourceLocation at = span ? LocateOffset(source, record.ErrorStart) : TSourceLocation{};
  TJson json;
  json["succeeded"] = record.Succeeded != 0;
  json["error_text"] = record.ErrorText;
  json["error_start"] = record.ErrorStart;
  json["error_length"] = record.ErrorLength;
  json["error_line"] = at.Line;
  json["error_column"] = at.Column;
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
    json["debug_data"] = record.Succeeded ? Hex(record.DebugData(), kDebugDataSize) : "";
    json["tm1_usage"] = Hex(record.TM1Usage, kTM1UsageSize);
  }
  return Dump(json);
}

std::vector<TListedWord> ListedWords(const TTokenizeRecord& record) {
  std::vector<TListedWord> words;
  int pos = 0;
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
  if (!record.Succeeded) json["error_text"] = record.ErrorText;
  json["words"] = std::move(words);
  return Dump(json);
}

}  // namespace zirko::cli
