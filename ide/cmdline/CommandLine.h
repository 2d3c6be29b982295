#pragma once
// The editor's command line: switches, the file argument, their conflicts and the checks
// made once every argument has been read. Pipe commands go through the same parse.

#include "CommandLineEngine.h"
#include "CommandLineErrors.h"
#include "Switches.h"

#include <QString>
#include <QStringList>

#include <cstdint>

extern const TCommandLineSpec kEditorCommandLine;

// ParseCommandLine and TopLevelMessage with the editor's command line.
void ParseCommandLine(const QStringList& arguments, TRunState& state,
                      const TParseContext& context);
QString TopLevelMessage(const ECommandLineError& error);

enum class TStartMode { Interactive, Batch, Pipe };
TStartMode StartMode(std::uint32_t switches);

enum class TOperation { None, Tokenize, Identify, Download };
TOperation Operation(std::uint32_t switches);
