#pragma once
// Settings of the debug terminal's character screen and its control characters.
// Pure C++: no Qt.

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr int kScreenLineWidth = 128;      // characters per screen line
inline constexpr int kMaxScrollBackLines = 65536;  // lines; upper bound for DebugMaxBufSize
inline constexpr std::uint8_t kFirstPrintable = 16;  // bytes below are control characters

// The control characters 0..15, by code.
enum class TControlCode : std::uint8_t {
  ClearScreen,
  Home,
  MoveTo,
  CursorLeft,
  CursorRight,
  CursorUp,
  CursorDown,
  Bell,
  Backspace,
  Tab,
  LineFeed,
  ClearRight,
  ClearDown,
  CarriageReturn,
  MoveToX,
  MoveToY,
  Count
};
inline constexpr int kControlCodeCount = static_cast<int>(TControlCode::Count);
static_assert(kControlCodeCount == kFirstPrintable);

enum class TWrapMode { Pane, Page };

// DebugWrap: "Pane" wraps at the pane's width, any other text at DebugWidth.
TWrapMode WrapModeFromText(std::string_view text);

// How received bytes are shown: interpreted as text with control characters, as a hex dump
// (offset, 16 bytes in hexadecimal, their ASCII), or as text with every control character
// shown as a symbol instead of being acted on.
enum class TDisplayMode : std::uint8_t { Text, Hex, Mixed, Count };
inline constexpr int kDisplayModeCount = static_cast<int>(TDisplayMode::Count);
// DebugDisplayMode1..4 values and the display mode list's items, in TDisplayMode order.
inline constexpr std::array<const char*, kDisplayModeCount> kDisplayModeNames = {"Text", "Hex",
                                                                                 "Mixed"};
// One of the names (any case); anything else is Text.
TDisplayMode DisplayModeFromText(std::string_view text);
const char* DisplayModeText(TDisplayMode mode);

inline constexpr int kMaxHexPauseMs = 3600000;  // ms; upper bound for DebugHexPauseMs

struct TScreenConfig {
  TWrapMode Wrap = TWrapMode::Pane;  // DebugWrap
  int PageWidth = 32;                // DebugWidth, columns
  int TabWidth = 8;                  // DebugNumChars, columns
  int MaxLines = 1024;               // DebugMaxBufSize, lines of scroll-back
  int HexPauseMs = 100;              // DebugHexPauseMs: with timestamps, a longer pause
                                     // starts a new hex line
  std::array<bool, kControlCodeCount> Controls = AllControlsOn();  // the Ctrl... switches

  bool Enabled(TControlCode code) const { return Controls[static_cast<int>(code)]; }
  void SetEnabled(TControlCode code, bool on) { Controls[static_cast<int>(code)] = on; }
  // The same settings with every number brought into its usable range.
  TScreenConfig Normalized() const;

  static constexpr std::array<bool, kControlCodeCount> AllControlsOn() {
    std::array<bool, kControlCodeCount> all{};
    all.fill(true);
    return all;
  }
};
