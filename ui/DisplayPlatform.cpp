#include "DisplayPlatform.h"

#include <QGuiApplication>

namespace {

std::optional<bool> g_unattended;
bool g_platformChosen = false;  // QT_QPA_PLATFORM came from the caller

bool PlatformWithoutDisplay() {
  const QString platform = QGuiApplication::platformName();
  return platform == "offscreen" || platform == "minimal";
}

}  // namespace

void SelectDisplayPlatform() {
  g_platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void AllowOffscreenFallback() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                 ? "xcb;offscreen"
                                 : "wayland;xcb;offscreen");
}

bool DialogsUnattended() {
  if (g_unattended) return *g_unattended;
  return PlatformWithoutDisplay();
}

bool WindowsCanShow() { return g_platformChosen || !PlatformWithoutDisplay(); }

void SetDialogsUnattended(std::optional<bool> unattended) { g_unattended = unattended; }
