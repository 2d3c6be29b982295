/*
 * Keeps reserved words in a hash map keyed by their upper-case form. A lookup in any case
 * upper-cases into a stack buffer and searches through the transparent hash without building a
 * string. Fill parses the tokenizer's list into the map. RefreshReservedWords has the tokenizer
 * produce that list for the page's model and version.
 */
#include "ReservedWords.h"

#include "LineScanner.h"
#include "tokenizer/tokenizer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Categories 13 and up are punctuation and other non-words.
constexpr std::uint8_t kFirstUnlistedCategory = 13;

bool ListedFirstCharacter(std::uint8_t c) {
  return c == '#' || c == '$' || (c < 0x80 && IsLetter(static_cast<char>(c)));
}

// Upper-cases an ASCII word into a buffer; nothing when it is too long to be reserved.
std::optional<std::string_view> UpperCased(std::string_view word,
                                           std::array<char, kMaxReservedWordLength>& buffer) {
  // Empty words and words over 32 bytes give nothing, so they are never added and never found.
  if (word.empty() || word.size() > buffer.size()) return std::nullopt;
  std::transform(word.begin(), word.end(), buffer.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return std::string_view(buffer.data(), word.size());
}

}  // namespace

void TReservedWords::Add(std::string_view name, TTextStyle style) {
  std::array<char, kMaxReservedWordLength> buffer;
  // A later entry with the same name in any case replaces the earlier style.
  if (const auto upper = UpperCased(name, buffer)) m_words.insert_or_assign(std::string(*upper),
                                                                            style);
}

std::optional<TTextStyle> TReservedWords::Lookup(std::string_view word) const {
  std::array<char, kMaxReservedWordLength> buffer;
  const auto upper = UpperCased(word, buffer);
  if (!upper) return std::nullopt;
  const auto found = m_words.find(*upper);
  if (found == m_words.end()) return std::nullopt;
  return found->second;
}

void TReservedWords::Fill(std::span<const std::uint8_t> list) {
  Clear();
  std::size_t at = 0;
  // A zero where a name should start ends the list.
  while (at < list.size() && list[at] != 0) {
    const std::size_t nameEnd = std::find(list.begin() + at, list.end(), 0) - list.begin();
    if (nameEnd + 1 >= list.size()) break;  // a name without its category ends the list
    // For example, the bytes "IF", 0, 2 at 0 give a nameEnd of 2 and category 2, and the next
    // entry starts at 4.
    const std::uint8_t category = list[nameEnd + 1];
    const std::string_view name(reinterpret_cast<const char*>(list.data() + at), nameEnd - at);
    if (category < kFirstUnlistedCategory && ListedFirstCharacter(list[at]))
      Add(name, static_cast<TTextStyle>(category + kReservedStyleOffset));
    at = nameEnd + 2;
  }
}

bool RefreshReservedWords(zirko::TTokenizer& tokenizer, TReservedWords& words,
                          std::string_view text, bool highlightOn, const TPageFacts& facts) {
  if (!highlightOn) return false;
  zirko::TTokenizeRecord& record = tokenizer.Record();
  if (facts.DirectivesRan) {
    record.Model = static_cast<std::uint8_t>(facts.Model);
    record.Version = facts.Version;
  } else {
    if (text.size() > static_cast<std::size_t>(zirko::kMaxSourceLength)) return false;
    std::memcpy(record.Source, text.data(), text.size());
    record.SourceLength = static_cast<std::int32_t>(text.size());
    // Model 0 after the scan means no model directive was found.
    if (!tokenizer.Tokenize(true, true, false) || record.Model == 0) return false;
  }
  if (!tokenizer.GetReservedWords()) return false;
  // The list is read from record.Source, SourceLength bytes plus one so that the closing 0 falls
  // inside the span.
  words.Fill({record.Source, static_cast<std::size_t>(record.SourceLength) + 1});
  return true;
}
