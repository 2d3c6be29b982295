/*
 * Builds the argument list from argv[1] onward with DecodeFileName, then sets up signal and
 * display handling and the QApplication that stays alive while run executes.
 */
#include "DrivenProgram.h"

#include "PipeIo.h"

#include "files/FileNames.h"
#include "ui/DisplayPlatform.h"

#include <QApplication>

int RunDrivenProgram(int argc, char** argv,
                     const std::function<int(const QStringList& arguments)>& run) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << DecodeFileName(argv[i]);
  IgnoreBrokenPipeSignal();
  SelectDisplayPlatform();
  AllowOffscreenFallback();
  QApplication application(argc, argv);
  return run(arguments);
}
