#pragma once
// The screen's settings as the settings store holds them.

#include "ScreenConfig.h"

class TSettings;

// DebugWrap, DebugWidth, DebugNumChars, DebugMaxBufSize and the sixteen Ctrl... switches.
TScreenConfig ScreenConfigFromSettings(const TSettings& settings);
