/*
 * Sets Qt's platform variable before the application starts and answers, once it runs, whether
 * windows and dialogs can reach a user.
 */
#include "DisplayPlatform.h"

#include <QGuiApplication>

namespace {

// Empty means the platform decides DialogsUnattended.
std::optional<bool> g_unattended;
bool g_platformChosen = false;  // QT_QPA_PLATFORM came from the caller

}  // namespace

void SelectDisplayPlatform() {
  // Recorded before offscreen may be set below, so WindowsCanShow can tell a caller's choice from
  // this fallback.
  g_platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

void AllowOffscreenFallback() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  // Qt tries the listed platforms in order.
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                 ? "xcb;offscreen"
                                 : "wayland;xcb;offscreen");
}

bool OnADisplay() {
  const QString platform = QGuiApplication::platformName();
  return platform != "offscreen" && platform != "minimal";
}

bool WindowsCanShow() { return g_platformChosen || OnADisplay(); }

bool DialogsUnattended() { return g_unattended ? *g_unattended : !OnADisplay(); }

void SetDialogsUnattended(std::optional<bool> unattended) { g_unattended = unattended; }
