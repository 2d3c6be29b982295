#pragma once
// The start of a program that a pipe master can drive (the editor, the loader).

#include <QStringList>

#include <functional>

// Takes the arguments before Qt removes the options it knows (file names that are not UTF-8
// stay whole), makes a gone pipe reader an error instead of the end, chooses the display
// platform and makes the application; then runs the program on the arguments.
int RunDrivenProgram(int argc, char** argv,
                     const std::function<int(const QStringList& arguments)>& run);
