#pragma once
// What zirko-tokenize prints: compiler-style text or one JSON object.

#include <string>
#include <string_view>
#include <vector>

#include "tokenizer/tokenizer.h"

namespace zirko::cli {

// 1-based line and column of a source offset; a CR LF pair, a lone CR or a lone LF is one
// line break.
struct TSourceLocation {
  int Line = 0;
  int Column = 0;
};
TSourceLocation LocateOffset(std::string_view source, int offset);

// Whether the record's error concerns a place in the source (not span 0/0).
bool HasErrorSpan(const TTokenizeRecord& record);

// "2.5" for 250.
std::string VersionText(std::int32_t version);

// One line for a success, or FILE:LINE:COLUMN: error: TEXT with the source line and a caret
// line under the span.
std::string FormatCompileText(const TTokenizeRecord& record, std::string_view file,
                              std::string_view source, bool directivesOnly);

// The record as one JSON object; `source` is the text as read, for line and column.
std::string FormatCompileJson(const TTokenizeRecord& record, std::string_view source);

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
