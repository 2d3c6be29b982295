#pragma once
// Command line of zirko-tokenize.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zirko::cli {

enum class TFormat { Text, Json };

struct TOptions {
  std::string File;
  std::uint8_t Model = 0;      // --model, 0 when not given
  std::int32_t Version = 0;    // --version (reserved words), 0 when not given
  bool Relax = false;
  bool DirectivesOnly = false;
  bool ReservedWords = false;
  bool Help = false;
  TFormat Format = TFormat::Text;
};

// A command line that does not fit the usage.
class EUsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name.
TOptions ParseOptions(const std::vector<std::string>& args);

extern const char* const kUsageText;

}  // namespace zirko::cli
