#pragma once
// The editor's command line: switches, the file argument, their conflicts and the checks
// made once every argument has been read. Pipe commands go through the same parse.

#include "CommandLineErrors.h"
#include "Switches.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <string_view>

// What the parse leaves for the run.
struct TRunState {
  // Absolute path of the source file or master program; empty when none was given.
  QString FileName;
  // Own bits of the items read so far, also after a failed parse.
  std::uint32_t Switches = 0;
  // "COM3" after /Com3; a later parse without /Com# keeps it.
  QString ForcedPort;
  bool PipeMode = false;
};

struct TParseContext {
  // Folder of our own executable, searched after the current directory.
  QString ProgramDirectory;
  // Our executable's file name, as the help text shows it.
  QString ProgramName;
  // The result-line writer's output goes to a file or pipe.
  bool OutputRedirected = false;
  // Shows the help text before EHelp is raised.
  std::function<void(const QString& helpText)> ShowHelp;
};

// Reads the arguments in order into the run state, or throws one of the ECommandLineError
// classes. Relative file names are looked up in the current directory, then in the program's
// folder; the name kept is absolute.
void ParseCommandLine(const QStringList& arguments, TRunState& state,
                      const TParseContext& context);

// The 1-based cell of "|" + item + "|" in a table of 12-character cells; 0 when absent.
int SwitchTableIndex(std::string_view table, QStringView item);
// "/Tokenize", "-tokenize" and "--TOKENIZE" all give "/TOKENIZE"; other arguments give an
// empty string.
QString SwitchWord(const QString& argument);

enum class TStartMode { Interactive, Batch, Pipe };
TStartMode StartMode(std::uint32_t switches);

enum class TOperation { None, Tokenize, Identify, Download };
TOperation Operation(std::uint32_t switches);
