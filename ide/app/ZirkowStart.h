#pragma once
// The editor program's start: the command line read once, its failures reported, and the
// mode it selects (batch and pipe modes run without the main window).

#include "cmdline/CommandLine.h"

#include <QString>
#include <QStringList>

#include <functional>

class TSettings;

// Where the program runs from.
struct TProgramPlace {
  QString Directory;  // folder of our executable
  QString Name;       // its file name, as the help text shows it
};
TProgramPlace OwnProgramPlace();

// The help text on the standard output when there is one (a terminal, file or pipe), and
// in a message box when someone can see it.
void PresentHelp(const QString& helpText);

// How the start tells what the settings store has to say about its file.
enum class TNoticeWay { StandardError, Box };
// Says each notice of the settings store once (TSettings::TakeNotices): one line on standard
// error, after the program's name, in batch and pipe modes; a warning box in the interactive
// start, once its window shows (and again after the last save at its end).
void PresentSettingsNotices(TSettings& settings, TNoticeWay way);

// Reports a parse failure through the error reporter with the switches read before it;
// EHelp reports nothing.
void ReportCommandLineFailure(const ECommandLineError& error, const TRunState& state);

// The interactive start (the main window): settings, the parsed command line and the
// program's folder in, the process exit code out.
using TInteractiveStart =
    std::function<int(TSettings& settings, const TRunState& state, const QString& directory)>;

// Runs the program for the arguments (without the program name); the process exit code.
int RunZirkow(const QStringList& arguments, const TInteractiveStart& interactive);
