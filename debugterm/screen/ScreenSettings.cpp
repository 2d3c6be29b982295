/*
 * Builds a TScreenConfig from the settings store: the wrap mode from its text, the four numbers as
 * stored, and the control switches read in control-code order. The result goes through Normalized,
 * so a stored number out of range still yields a usable config.
 */
#include "ScreenSettings.h"

#include "settings/Settings.h"

// The switches stand in the settings table in control code order.
static_assert(kControlCharacterCount == kControlCodeCount);
static_assert(DefinitionOf(Nth(TSetting::CtrlClearScreen,
                               static_cast<int>(TControlCode::Bell))).Name == "CtrlBell");
static_assert(DefinitionOf(Nth(TSetting::CtrlClearScreen,
                               static_cast<int>(TControlCode::LineFeed))).Name ==
              "CtrlLineFeed");
static_assert(DefinitionOf(Nth(TSetting::CtrlClearScreen,
                               static_cast<int>(TControlCode::MoveToY))).Name == "CtrlMoveToY");

TScreenConfig ScreenConfigFromSettings(const TSettings& settings) {
  TScreenConfig config;
  config.Wrap = WrapModeFromText(settings.Text(TSetting::DebugWrap).toStdString());
  config.PageWidth = settings.Integer(TSetting::DebugWidth);
  config.TabWidth = settings.Integer(TSetting::DebugNumChars);
  config.MaxLines = settings.Integer(TSetting::DebugMaxBufSize);
  config.HexPauseMs = settings.Integer(TSetting::DebugHexPauseMs);
  // Nth counts from CtrlClearScreen, so code 7 (Bell) reads CtrlBell, as the asserts above check.
  for (int code = 0; code < kControlCodeCount; ++code)
    config.Controls[code] = settings.Boolean(Nth(TSetting::CtrlClearScreen, code));
  return config.Normalized();
}
