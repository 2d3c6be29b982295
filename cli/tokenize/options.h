#pragma once
// Command line of zirko-tokenize: one table of options, from which the parser and --help
// are made.

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/diagnostics.h"
#include "options/OptionTable.h"

namespace zirko::cli {

enum class TFormat { Text, Json };
enum class TColour { Auto, Always, Never };

struct TOptions {
  std::string File;
  std::uint8_t Model = 0;      // --model, 0 when not given
  std::int32_t Language = 0;   // --language (reserved words), 0 when not given
  bool Relax = false;
  bool DirectivesOnly = false;
  bool Single = false;         // FILE alone, not its project
  bool ReservedWords = false;
  std::string Explain;         // --explain NUMBER
  bool Help = false;
  bool Version = false;
  bool WarningsAsErrors = false;
  std::bitset<kWarningCount> Warnings = AllWarnings();  // the warnings turned on
  TFormat Format = TFormat::Text;
  TColour Colour = TColour::Auto;
  std::vector<std::string> Remarks;  // about the command line itself, for standard error

  // The compiled project written as object code (--object-code), with the loader's texts
  // (the standard ones where not given) and, with --executable, as a loader executable.
  std::string ObjectFile;
  std::string Executable;
  std::string Loader;  // the file that carries or is the loader; empty: look beside us
  std::optional<std::string> Company, Product, Firmware, Message;
  bool HideSlots = false;

  static std::bitset<kWarningCount> AllWarnings() { return std::bitset<kWarningCount>().set(); }
};

// Parses the arguments after the program name; raises EUsageError.
TOptions ParseOptions(const std::vector<std::string>& args);

// The usage lines; HelpText adds every option, the models, directives, warnings and the
// reserved-word categories.
std::string UsageText();
std::string HelpText();

}  // namespace zirko::cli
