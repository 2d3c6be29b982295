#pragma once
// The table-driven command-line engine that the editor and the loader share: a program gives
// its switch table, rule words, checks and file completion; the engine reads the arguments in
// order into the run state, or throws one of the ECommandLineError classes.

#include "CommandLineErrors.h"

#include "report/ResultLines.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

// What the parse leaves for the run.
struct TRunState {
  // Absolute path of the file argument; empty when none was given.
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

inline constexpr int kSwitchCell = 12;  // characters per cell of a switch table

// A check made once every argument is read: it fails when the Given bit is in the set (0:
// always), none of the Lacking bits is, and the situation holds.
enum class TCheckSituation { Always, NotRedirected, PipeMode };
struct TCommandLineCheck {
  std::uint32_t Given;
  std::uint32_t Lacking;
  TCheckSituation Situation;
  TCommandLineFailure Failure;  // MissingParameter or UnavailableSwitch
  const char* Text;
};

// One program's command line.
struct TCommandLineSpec {
  // Cells of kSwitchCell characters; an item's index is the 1-based position of "|ITEM|"
  // divided by the cell width. The cell of the file argument holds no switch.
  std::string_view Table;
  // By item index: the own bit below ConflictShift, above it the bits of the items the item
  // may not follow.
  std::span<const std::uint32_t> Rules;
  int ConflictShift;
  int ComItem;       // "/COM" + the port number in one word
  int FileItem;
  int QuestionItem;  // "/?" and "/HELP" show the help
  int HelpItem;
  int MaxComPort;    // 0: no upper limit
  // Tried in turn for a file name without extension that names no file: PipeExtension once
  // PipeBit is in the set, otherwise OtherExtension (nullptr: none).
  std::uint32_t PipeBit;
  const char* PipeExtension;
  const char* OtherExtension;
  std::span<const TCommandLineCheck> Checks;
  QString (*HelpText)(const QString& programName);
  // The head of the top-level message of EFileNotFound ("051-File not found: ").
  const char* FileNotFoundHead;
  // The switch set the result writer reads (prompt suppression) for the program's own bits;
  // nullptr: the own bits as they are.
  std::uint32_t (*WriterSwitches)(std::uint32_t ownBits);

  std::uint32_t OwnBit(int item) const { return Rules[item] & ((1u << ConflictShift) - 1); }
  std::uint32_t ConflictMask(int item) const { return Rules[item] >> ConflictShift; }
  std::uint32_t WriterSwitchSet(std::uint32_t ownBits) const {
    return WriterSwitches ? WriterSwitches(ownBits) : ownBits;
  }
};

// Reads the arguments in order into the run state, or throws one of the ECommandLineError
// classes. Relative file names are looked up in the current directory, then in the program's
// folder; the name kept is absolute.
void ParseCommandLine(const TCommandLineSpec& spec, const QStringList& arguments,
                      TRunState& state, const TParseContext& context);
// The numbered message for the error reporter; empty for EHelp, which reports nothing.
QString TopLevelMessage(const TCommandLineSpec& spec, const ECommandLineError& error);
// Reports a parse failure through the error reporter with the switches read before it (so
// that they decide about the box); EHelp reports nothing.
void ReportParseFailure(const TCommandLineSpec& spec, const ECommandLineError& error,
                        const TRunState& state, TResultWriter& writer);

// The 1-based cell of "|" + item + "|" in a table of 12-character cells; 0 when absent.
int SwitchTableIndex(std::string_view table, QStringView item);
// "/Tokenize", "-tokenize" and "--TOKENIZE" all give "/TOKENIZE"; other arguments give an
// empty string.
QString SwitchWord(const QString& argument);

// Conflicts must not depend on the order of the items, only the message does.
template <std::size_t N>
constexpr bool ConflictsAreSymmetric(const std::array<std::uint32_t, N>& rules, int shift) {
  const std::uint32_t own = (1u << shift) - 1;
  for (std::size_t a = 1; a < N; ++a)
    for (std::size_t b = 1; b < N; ++b)
      if ((((rules[a] >> shift) & (rules[b] & own)) != 0) !=
          (((rules[b] >> shift) & (rules[a] & own)) != 0))
        return false;
  return true;
}
