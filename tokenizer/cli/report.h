#pragma once
// What zirko-tokenize prints about one compile: compiler-style diagnostics with the source
// line under a line-number gutter, the one-line summary of a success, and JSON objects.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "tokenizer/tokenizer.h"

namespace zirko::cli {

using TJson = nlohmann::ordered_json;

// 1-based line and display column of a source offset; a CR LF pair, a lone CR or a lone LF
// is one line break. A line that is valid UTF-8 counts columns by characters as a terminal
// shows them (wide ones two, combining ones none); any other line one per byte.
struct TSourceLocation {
  int Line = 0;
  int Column = 0;
};
TSourceLocation LocateOffset(std::string_view source, int offset);

// Whether the record's error concerns a place in the source (not span 0/0).
bool HasErrorSpan(const TTokenizeRecord& record);

// "2.5" for 250.
std::string VersionText(std::int32_t version);

enum class TSeverity { Error, Warning, Note };

// One thing to tell about a place in a source (or about the file, without a place).
struct TDiagnostic {
  TSeverity Severity = TSeverity::Error;
  std::string Text;   // "109-Constant exceeds 16 bits", or a note's or warning's words
  int Start = -1;     // byte offset of the place; -1: none
  int Length = 0;     // bytes
  std::string Flag;   // a warning's option ("-Wunused-variable"), shown after its text
};

// Colours are ANSI sequences, used only when the output is a terminal that wants them.
struct TStyle {
  bool Colour = false;
};

// "FILE:LINE:COL: error: TEXT", then the source line under a line-number gutter and a caret
// line under the span; without a place "FILE: error: TEXT".
std::string FormatDiagnostic(const TDiagnostic& diagnostic, std::string_view file,
                             std::string_view source, const TStyle& style);

// The summary of a successful compile: "N packets, EEPROM P% used".
std::string CompileSummary(const TTokenizeRecord& record);
// "TM2A, TBASIC 2.5, port COM3, files: a.tma, b.tma"; modelLabel follows the model's name.
std::string DirectivesText(const TTokenizeRecord& record, std::string_view modelLabel = {});

// The record as one JSON object; `source` is the text the record's offsets point into.
TJson CompileJson(const TTokenizeRecord& record, std::string_view source);
// One line; bytes that are not UTF-8 are replaced, never refused.
std::string Dump(const TJson& json);

// The word list GetReservedWords left in Source, in table order.
struct TListedWord {
  std::string Name;
  int Category = 0;
};
std::vector<TListedWord> ListedWords(const TTokenizeRecord& record);

// One "NAME<tab>CATEGORY" line per word, or {"words": [{"name", "category"}, ...]} (with
// "error_text" first when the listing failed).
std::string FormatWordsText(const TTokenizeRecord& record);
std::string FormatWordsJson(const TTokenizeRecord& record);

}  // namespace zirko::cli
