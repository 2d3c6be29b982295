#pragma once
// Cuts one line of TBASIC source into styled runs for colouring. Line-local: a comment or
// an unterminated string ends at the line end, so any line can be restyled on its own.

#include "SchemeTable.h"

#include <string_view>
#include <vector>

class TReservedWords;

struct TTokenRun {
  int Start = 0;   // byte offset in the line
  int Length = 0;
  TTextStyle Style = kDefaultStyle;
  friend bool operator==(const TTokenRun&, const TTokenRun&) = default;
};

constexpr bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes above 127 count as letters: Latin-1 letters and the bytes of UTF-8 sequences alike,
// so a reserved word glued to one is never taken for reserved.
constexpr bool IsWordCharacter(char c) {
  return IsLetter(c) || IsDigit(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Replaces runs with the runs of the line, which cover it from its first to its last byte;
// neighbouring default bytes share one run.
void ScanLine(std::string_view line, const TReservedWords& words, std::vector<TTokenRun>& runs);
