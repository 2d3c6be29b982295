// The editor program Zirkow.
#include "ZirkowStart.h"

#include "files/FileNames.h"
#include "window/EditorWindowStart.h"
#include "pipe/PipeIo.h"
#include "ui/DisplayPlatform.h"

#include <QApplication>

int main(int argc, char** argv) {
  // Taken before Qt removes the options it knows; file names that are not UTF-8 stay whole.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << DecodeFileName(argv[i]);
  IgnoreBrokenPipeSignal();
  SelectDisplayPlatform();
  AllowOffscreenFallback();
  QApplication application(argc, argv);
  return RunZirkow(arguments, &RunEditorWindow);
}
