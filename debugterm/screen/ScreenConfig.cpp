/*
 * Converts wrap and display mode names from text and back, and keeps a config's numbers in range.
 * Unknown text falls back: any wrap text except "Pane" means Page, and an unmatched display mode
 * name means Text.
 */
#include "ScreenConfig.h"

#include <algorithm>
#include <cctype>

TWrapMode WrapModeFromText(std::string_view text) {
  return text == "Pane" ? TWrapMode::Pane : TWrapMode::Page;
}

TDisplayMode DisplayModeFromText(std::string_view text) {
  const auto same = [text](std::string_view name) {
    // The four-iterator std::equal also compares lengths, so a prefix of a name does not match;
    // only letter case is ignored.
    return std::equal(text.begin(), text.end(), name.begin(), name.end(),
                      [](unsigned char a, unsigned char b) {
                        return std::tolower(a) == std::tolower(b);
                      });
  };
  for (int mode = 0; mode < kDisplayModeCount; ++mode)
    if (same(kDisplayModeNames[mode])) return static_cast<TDisplayMode>(mode);
  return TDisplayMode::Text;
}

const char* DisplayModeText(TDisplayMode mode) {
  // The modulo keeps an out-of-range mode value inside the name table.
  return kDisplayModeNames[static_cast<int>(mode) % kDisplayModeCount];
}

TScreenConfig TScreenConfig::Normalized() const {
  TScreenConfig result = *this;
  // Widths and MaxLines of 0 or below become 1; only HexPauseMs may be 0.
  result.PageWidth = std::clamp(PageWidth, 1, kScreenLineWidth);
  result.TabWidth = std::clamp(TabWidth, 1, kScreenLineWidth);
  result.MaxLines = std::clamp(MaxLines, 1, kMaxScrollBackLines);
  result.HexPauseMs = std::clamp(HexPauseMs, 0, kMaxHexPauseMs);
  return result;
}
