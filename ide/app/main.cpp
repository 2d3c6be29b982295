// The editor program Zirkow.
#include "ZirkowStart.h"

#include "dialogs/DisplayPlatform.h"
#include "pipe/PipeIo.h"

#include <QApplication>

namespace {

// A display named in the environment that cannot be reached must not abort batch and pipe
// modes, which need none: Qt then takes the offscreen platform.
void AllowOffscreenFallback() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                 ? "xcb;offscreen"
                                 : "wayland;xcb;offscreen");
}

}  // namespace

int main(int argc, char** argv) {
  // Taken before Qt removes the options it knows.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  IgnoreBrokenPipeSignal();
  SelectDisplayPlatform();
  AllowOffscreenFallback();
  QApplication application(argc, argv);
  return RunZirkow(arguments);
}
