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

struct TScreenConfig {
  TWrapMode Wrap = TWrapMode::Pane;  // DebugWrap
  int PageWidth = 32;                // DebugWidth, columns
  int TabWidth = 8;                  // DebugNumChars, columns
  int MaxLines = 1024;               // DebugMaxBufSize, lines of scroll-back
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
