#pragma once
// A program's command-line help, for whoever started it.

#include <QString>

// On the standard output when there is one (a terminal, file or pipe), and in a message box
// titled with the program's name when someone can see it.
void PresentHelpText(const QString& helpText, const QString& programName);
