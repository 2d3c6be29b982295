#pragma once
// The text style table a scheme gives the views: foreground, background, font style and
// case for styles 0..20, and the views' own text, selection and search-match colours.

#include "SchemeTable.h"

#include <cstdint>

struct TRgb {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;

  // Settings hold colours as 0x00BBGGRR: red in the low byte.
  static constexpr TRgb FromBgr(std::uint32_t bgr) {
    return {static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
            static_cast<std::uint8_t>((bgr >> 16) & 0xFF)};
  }
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

inline constexpr TRgb kBlack{0, 0, 0};
inline constexpr TRgb kWhite{255, 255, 255};

struct TStyleEntry {
  TRgb Foreground = kBlack;
  TRgb Background = kWhite;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  THighlightAttributes::TCase Case = THighlightAttributes::kNoChange;
  friend bool operator==(const TStyleEntry&, const TStyleEntry&) = default;
};

struct TStyleTable {
  std::array<TStyleEntry, kTextStyleCount> Styles{};
  TRgb Text = kBlack;
  TRgb Paper = kWhite;
  TRgb SelectionText = kWhite;
  TRgb SelectionBack = kBlack;
  TRgb MatchText = kBlack;
  TRgb MatchBack = kWhite;
};

// Entries 0..7 start black on white; each element goes into its style with $1000000 taken
// from the Default element; entry 0 then takes Default's colours and entry 7 all of it.
TStyleTable BuildStyleTable(const TSchemeAttributes& scheme);
