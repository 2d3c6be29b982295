/*
 * Builds the editor's command-line help from a fixed table of lines. Some lines start with the
 * program's name, and JoinHelpLines joins them all with CR LF.
 */
#include "HelpText.h"

#include <QStringList>

#include <array>

namespace {

// Rows marked true are the usage lines, and each gets the executable's name in front. The row "
// /Help" thus reads as the name, two spaces and /Help. Empty rows become blank lines of the joined
// text.
constexpr std::array kHelpLines = {
    THelpLine{false,
              "Integrated Development Environment for the Korvane BASIC Zirko microcontrollers."},
    THelpLine{false,
              "___________________________________________________________________________"
              "________"},
    THelpLine{false, ""},
    THelpLine{true, "  {/Com#}  { {/ReadOnly}  source_file}"},
    THelpLine{true,
              "  {/Com#}  /Download  {/Updates}  {/NoDebug}  {/NoPrompts}  source_file  >  "
              "output_file"},
    THelpLine{true, "  {/Com#}  /Identify  >  output_file"},
    THelpLine{true, "  /Tokenize  source_file  >  output_file"},
    THelpLine{true, "  /Pipe  master_file"},
    THelpLine{true, "  /Help"},
    THelpLine{false, ""},
    THelpLine{false,
              "source_file\t- Specifies BASIC Zirko source code file name (.bas, .tm2, .tma, "
              ".tmb, .tmc or .tmd)."},
    THelpLine{false, "output_file\t- Specifies text output file name (.txt)."},
    THelpLine{false, "master_file\t- Specifies master executable file name (.exe)."},
    THelpLine{false,
              "/Com#\t\t- Specifies COM port (serial port) to download to.  # is a valid com "
              "port number."},
    THelpLine{false, "\t\t  NOTE: must be one word, ie: Com2 indicates COM port 2."},
    THelpLine{false,
              "/Download\t- Tokenize source code and download it (if tokenization "
              "successful).  Requires"},
    THelpLine{false,
              "\t\t  source_file option and redirection to an output file (> output_file)."},
    THelpLine{false,
              "/Updates\t- Provides program slot number (if applicable) and "
              "download-percentage-complete"},
    THelpLine{false, "\t\t  status updates during download.  Requires /Download switch."},
    THelpLine{false, "/NoPrompts\t- No screen prompts at all (except for Debug Terminal)."},
    THelpLine{false, "\t\t  This option requires /Download or /Identify switch."},
    THelpLine{false,
              "/Identify\t\t- Identify BASIC Zirko modules on COM ports.  Requires "
              "redirection to output_file."},
    THelpLine{false,
              "/Tokenize\t- Tokenize source code.  No prompts will be displayed..  Requires "
              "source_file option"},
    THelpLine{false, "\t\t  and redirection to an output file (> output_file)."},
    THelpLine{false,
              "/Pipe\t\t- Start up master_file program and establish bi-directional "
              "communication pipes"},
    THelpLine{false, "\t\t  for master-program-controlled execution.  Program remains open until"},
    THelpLine{false, "\t\t  master program breaks pipe."},
    THelpLine{false, "/Help\t\t- Displays this message. /? is equivelant."},
};

}  // namespace

QString JoinHelpLines(std::span<const THelpLine> lines, const QString& programName) {
  // One entry per table row, empty ones included, so the result keeps the table's line count.
  QStringList joined;
  for (const THelpLine& line : lines)
    joined << (line.StartsWithProgram ? programName : QString()) + QString::fromLatin1(line.Text);
  // The separator goes only between lines: three rows give two CR LF pairs and none at the end.
  return joined.join(QStringLiteral("\r\n"));
}

// Matches the signature of TCommandLineSpec::HelpText, so it can serve as the editor's help text
// function.
QString HelpText(const QString& programName) { return JoinHelpLines(kHelpLines, programName); }
