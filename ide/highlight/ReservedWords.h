#pragma once
// The editor's one table of reserved words for highlighting: upper-case names of at most 32
// characters with their text style, filled from the tokenizer's list for a model and
// language version.

#include "SchemeTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zirko {
class TTokenizer;
}

inline constexpr std::size_t kMaxReservedWordLength = 32;

class TReservedWords {
 public:
  void Clear() { m_words.clear(); }
  // Stored upper-cased; a longer name than 32 characters is ignored.
  void Add(std::string_view name, TTextStyle style);
  // The style of a reserved word written in any case; nothing for other words.
  std::optional<TTextStyle> Lookup(std::string_view word) const;
  int Count() const { return static_cast<int>(m_words.size()); }

  // Replaces the table with a list as GetReservedWords writes it (name, 0, category, ...,
  // 0): words of category below 13 that begin with "#", "$" or a letter, style category + 8.
  void Fill(std::span<const std::uint8_t> list);

 private:
  struct THash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, TTextStyle, THash, std::equal_to<>> m_words;
};

// What the editor knows about a page besides its text when it asks for a refresh.
struct TPageFacts {
  bool DirectivesRan = false;  // the directive pass has just run: Model and Version hold
  int Model = 0;               // the editor's current model, 1..7
  std::int32_t Version = 0;    // 100, 200 or 250
};

// Learns the page's model and version (from a directives-only scan of the Latin-1 text
// unless the directive pass has just run), asks the tokenizer for its reserved words and
// refills the table. False, with the table unchanged, when highlighting is off, the scan
// fails or finds no model directive, or the tokenizer refuses the model and version.
bool RefreshReservedWords(zirko::TTokenizer& tokenizer, TReservedWords& words,
                          std::string_view text, bool highlightOn, const TPageFacts& facts);
