#pragma once
// Windows on machines without a display: Qt's offscreen platform, and dialogs that answer
// at once instead of waiting for a user nobody can see.

#include <optional>

// Call in main() before the QApplication is created: selects the offscreen platform when
// neither DISPLAY nor WAYLAND_DISPLAY is set and no platform was chosen explicitly.
void SelectDisplayPlatform();
// For programs that work without a display (Zirkow's batch and pipe modes): when a display
// is named but cannot be reached, Qt falls back to the offscreen platform instead of
// aborting. Call after SelectDisplayPlatform.
void AllowOffscreenFallback();

// The platform shows windows to someone: neither offscreen nor minimal (a QGuiApplication
// must exist).
bool OnADisplay();
// A window can be shown: the platform is a display's, or the caller chose a platform
// without one (tests and benchmarks run windows offscreen). False when the program fell back
// to offscreen by itself.
bool WindowsCanShow();
// True on the offscreen and minimal platforms, unless overridden.
bool DialogsUnattended();
// Forces the answer of DialogsUnattended (nothing restores the platform's).
void SetDialogsUnattended(std::optional<bool> unattended);
