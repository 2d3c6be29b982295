// The editor program Zirkow.
#include "ZirkowStart.h"

#include "pipe/DrivenProgram.h"
#include "window/EditorWindowStart.h"

int main(int argc, char** argv) {
  return RunDrivenProgram(argc, argv, [](const QStringList& arguments) {
    // The interactive start given to RunZirkow is the main window's start, RunEditorWindow.
    return RunZirkow(arguments, &RunEditorWindow);
  });
}
