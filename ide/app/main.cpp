// The editor program Zirkow.
#include "ZirkowStart.h"

#include "window/EditorWindowStart.h"

#include "ui/DisplayPlatform.h"
#include "pipe/PipeIo.h"

#include <QApplication>

int main(int argc, char** argv) {
  // Taken before Qt removes the options it knows.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  IgnoreBrokenPipeSignal();
  SelectDisplayPlatform();
  AllowOffscreenFallback();
  QApplication application(argc, argv);
  return RunZirkow(arguments, &RunEditorWindow);
}
