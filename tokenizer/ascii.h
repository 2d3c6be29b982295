#pragma once
// ASCII upper case and character classes of the scanner, as tables: the C library's
// versions follow the locale and cost a call per character.

#include <array>
#include <cstdint>

namespace zirko {

namespace ascii_detail {

constexpr std::array<std::uint8_t, 256> MakeUpper() {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return table;
}

constexpr std::array<bool, 256> MakeNameChars() {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               c == '_';
  }
  return table;
}

inline constexpr std::array<std::uint8_t, 256> kUpper = MakeUpper();
inline constexpr std::array<bool, 256> kNameChars = MakeNameChars();

}  // namespace ascii_detail

constexpr bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
constexpr bool IsLetter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// A blank between the words of a line: space or tab.
constexpr bool IsBlank(std::uint8_t c) { return c == ' ' || c == '\t'; }

// a..z become A..Z; every other byte stays.
constexpr std::uint8_t UpperAscii(std::uint8_t c) { return ascii_detail::kUpper[c]; }

// 0-9, A-Z, a-z and _: the characters after the first one of a name.
constexpr bool IsNameChar(std::uint8_t c) { return ascii_detail::kNameChars[c]; }

}  // namespace zirko
