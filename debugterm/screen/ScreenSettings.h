#pragma once
// The screen's settings as the settings store holds them.

#include "ScreenConfig.h"

class TSettings;

// DebugWrap, DebugWidth, DebugNumChars, DebugMaxBufSize, the sixteen Ctrl... switches and
// DebugHexPauseMs.
TScreenConfig ScreenConfigFromSettings(const TSettings& settings);
