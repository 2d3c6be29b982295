#pragma once
// The main routine both pipe consoles share.

#include "rules/ConsoleOptions.h"

#include <QString>
#include <QStringList>

// Started by the driven program (standard input and output are pipes): shows the window.
// Otherwise starts the driven program in pipe mode with us as its master and ends. Without a
// display it starts nothing: one line on standard error, exit status 2.
int RunConsole(int argc, char** argv, TConsoleKind kind);

// Both standard handles are pipes, as a driven program hands them over.
bool StartedByDrivenProgram();
// The driven program: in the current directory, beside us, or on the PATH; empty when none.
QString FindDrivenProgram(const QString& name, const QString& ownDirectory);
// "/pipe" and our own executable, which the driven program starts in return.
QStringList DrivenProgramArguments(const QString& ownExecutable);
