#pragma once
// Command-line help: lines joined, some after the program's name; the editor's help.

#include <QString>

#include <span>

struct THelpLine {
  bool StartsWithProgram;
  const char* Text;
};

// Lines ending in CR LF (the last one without); programName is our executable's file name.
QString JoinHelpLines(std::span<const THelpLine> lines, const QString& programName);
QString HelpText(const QString& programName);
