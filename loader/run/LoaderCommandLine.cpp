/*
 * Fills the shared command-line engine's spec with the loader's own parts: the switch table and
 * rules, the checks run after every argument is read, the help lines, the item indexes, the COM
 * port limit, file extensions and the mapping of loader bits to the writer's bits. The engine
 * reads the spec and calls back into WriterSwitches and LoaderHelpText, while EndsLoaderReply
 * serves the result line rule.
 */
#include "LoaderCommandLine.h"

#include "cmdline/HelpText.h"
#include "report/SwitchBits.h"

#include <algorithm>

namespace {

// Checked in this order once every argument is read.
constexpr std::array<TCommandLineCheck, 5> kLoaderChecks = {{
    {kLoaderUpdates, kLoaderNoPrompts, TCheckSituation::Always,
     TCommandLineFailure::MissingParameter, "/Updates switch requires /NoPrompts switch."},
    {kLoaderNoPrompts, 0, TCheckSituation::NotRedirected, TCommandLineFailure::MissingParameter,
     "/NoPrompts switch requires redirection to an output file."},
    {kLoaderGetInfo, 0, TCheckSituation::NotRedirected, TCommandLineFailure::MissingParameter,
     "/GetInfo switch requires redirection to an output file."},
    {kLoaderPipe, 0, TCheckSituation::PipeMode, TCommandLineFailure::UnavailableSwitch, "/Pipe"},
    {kLoaderPipe, kLoaderFile, TCheckSituation::Always, TCommandLineFailure::MissingParameter,
     "/Pipe switch requires master_file option."},
}};

// Joined in order by LoaderHelpText, together with the program's name.
constexpr std::array kLoaderHelpLines = {
    THelpLine{false, "Downloads object code into the Korvane BASIC Zirko microcontrollers."},
    THelpLine{false,
              "___________________________________________________________________________"
              "________"},
    THelpLine{false, ""},
    THelpLine{true, "  {/Com#}  {/NoInfo}  {object_file}  {> output_file}"},
    THelpLine{true, " {/Com#} /NoPrompts {/Updates} {object_file} > output_file"},
    THelpLine{true, "  /GetInfo  {object_file}  >  output_file"},
    THelpLine{true, "  /Pipe  master_file"},
    THelpLine{true, "  /Help"},
    THelpLine{false, ""},
    THelpLine{false, "object_file\t- Specifies BASIC Zirko object code file name (.obj)."},
    THelpLine{false, "output_file\t- Specifies text output file name (.txt)."},
    THelpLine{false, "master_file\t- Specifies master executable file name (.exe)."},
    THelpLine{false,
              "/Com#\t\t- Specifies COM port (serial port) to download to.  # is a com port "
              "number from 1 to 99."},
    THelpLine{false, "\t\t  NOTE: must be one word, ie: Com2 indicates COM port 2."},
    THelpLine{false,
              "/NoInfo\t\t- No Information screen display.  Program immediately downloads "
              "object file."},
    THelpLine{false, "/NoPrompts\t- No screen prompts at all."},
    THelpLine{false, "\t\t  This option requires redirection to an output file (> output_file)."},
    THelpLine{false,
              "\t\t  Object_file parameter is optional only if object code is integrated into "
              "program."},
    THelpLine{false,
              "/Updates\t- Provides program slot number (if applicable) and "
              "download-percentage-complete"},
    THelpLine{false, "\t\t  status updates during download.  Requires /NoPrompts switch."},
    THelpLine{false,
              "/GetInfo\t- Information section of object code file is returned and no download "
              "occurs."},
    THelpLine{false, "\t\t  Requires redirection to an output file (> output_file)."},
    THelpLine{false,
              "/Pipe\t\t- Start up master_file program and establish bi-directional "
              "communication pipes"},
    THelpLine{false, "\t\t  for master-program-controlled execution.  Program remains open until"},
    THelpLine{false, "\t\t  master program breaks pipe."},
    THelpLine{false, "/Help\t\t- Displays this message. /? is equivalent."},
};

// The writer suppresses prompts on its own /NoPrompts bit; /GetInfo is a query for a
// program, so it suppresses them as well.
std::uint32_t WriterSwitches(std::uint32_t ownBits) {
  // E.g. /GetInfo alone (0x10) gives kSwitchNoPrompts, while /NoInfo with /Updates (0x0A) gives 0,
  // so the writer keeps prompting.
  return (ownBits & (kLoaderNoPrompts | kLoaderGetInfo)) ? kSwitchNoPrompts : 0;
}

// The spec takes item indexes as plain ints.
int Item(TLoaderItem item) { return static_cast<int>(item); }

// The highest number /Com# accepts, matching the help's range of 1 to 99.
constexpr int kMaxComPort = 99;
constexpr std::array<std::int32_t, 6> kProgressNumbers = {101, 102, 103, 104, 111, 112};

}  // namespace

// The fields are positional, so their order must follow TCommandLineSpec. ".exe" and ".obj" match
// the extensions the help gives for master_file and object_file, and kLoaderPipe is the bit the
// spec is handed for /Pipe.
const TCommandLineSpec kLoaderCommandLine{
    kLoaderSwitchTable,
    kLoaderSwitchRules,
    kLoaderConflictShift,
    Item(TLoaderItem::Com),
    Item(TLoaderItem::File),
    Item(TLoaderItem::Question),
    Item(TLoaderItem::Help),
    kMaxComPort,
    kLoaderPipe,
    ".exe",
    ".obj",
    kLoaderChecks,
    &LoaderHelpText,
    "011-File not found: ",
    &WriterSwitches,
};

// True for any number outside the list. E.g. 103 gives false, while 23 (no module) or 51
// (information) gives true.
bool EndsLoaderReply(std::int32_t number) {
  return std::find(kProgressNumbers.begin(), kProgressNumbers.end(), number) ==
         kProgressNumbers.end();
}

QString LoaderHelpText(const QString& programName) {
  return JoinHelpLines(kLoaderHelpLines, programName);
}
