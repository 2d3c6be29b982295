/*
 * Defines the editor's command-line spec, the thin wrappers that run the shared parse engine with
 * it, and the mapping from parsed switches to a start mode and an operation. The checks table is
 * applied once all arguments are read. As its messages show, each row pairs a switch with what it
 * requires, when the check applies, the failure kind and the text. The start mode and the
 * operation are each chosen by a fixed priority over the switch bits.
 */
#include "CommandLine.h"

#include "HelpText.h"

#include <array>

namespace {

// Checked in this order once every argument is read.
constexpr std::array<TCommandLineCheck, 13> kChecks = {{
    {kSwitchUpdates, kSwitchDownload, TCheckSituation::Always,
     TCommandLineFailure::MissingParameter, "/Updates switch requires /Download switch."},
    {kSwitchNoDebug, kSwitchDownload, TCheckSituation::Always,
     TCommandLineFailure::MissingParameter, "/NoDebug switch requires /Download switch."},
    {kSwitchNoPrompts, kSwitchDownload | kSwitchIdentify, TCheckSituation::Always,
     TCommandLineFailure::MissingParameter,
     "/NoPrompts switch requires /Download or /Identify switch."},
    {kSwitchReadOnly, kSwitchFile, TCheckSituation::Always,
     TCommandLineFailure::MissingParameter, "/ReadOnly switch requires source_file option."},
    {kSwitchDownload, kSwitchFile, TCheckSituation::Always,
     TCommandLineFailure::MissingParameter, "/Download switch requires source_file option."},
    {kSwitchDownload, 0, TCheckSituation::NotRedirected, TCommandLineFailure::MissingParameter,
     "/Download switch requires redirection to an output file."},
    {kSwitchIdentify, 0, TCheckSituation::NotRedirected, TCommandLineFailure::MissingParameter,
     "/Identify switch requires redirection to an output file."},
    {kSwitchTokenize, kSwitchFile, TCheckSituation::Always,
     TCommandLineFailure::MissingParameter, "/Tokenize switch requires source_file option."},
    {kSwitchTokenize, 0, TCheckSituation::NotRedirected, TCommandLineFailure::MissingParameter,
     "/Tokenize switch requires redirection to an output file."},
    {kSwitchPipe, 0, TCheckSituation::PipeMode, TCommandLineFailure::UnavailableSwitch,
     "/Pipe"},
    {kSwitchPipe, kSwitchFile, TCheckSituation::Always, TCommandLineFailure::MissingParameter,
     "/Pipe switch requires master_file option."},
    {kSwitchReadOnly, 0, TCheckSituation::PipeMode, TCommandLineFailure::UnavailableSwitch,
     "/ReadOnly"},
    {0, kSwitchOperations, TCheckSituation::PipeMode, TCommandLineFailure::UnavailableSwitch,
     "Any command-line without /Download, /Identify or /Tokenize"},
}};

// The switch items are an enum class, and the spec stores their plain int values.
int Item(TSwitchItem item) { return static_cast<int>(item); }

}  // namespace

const TCommandLineSpec kEditorCommandLine{
    kSwitchTable,
    kSwitchRules,
    kConflictShift,
    Item(TSwitchItem::Com),
    Item(TSwitchItem::File),
    Item(TSwitchItem::Question),
    Item(TSwitchItem::Help),
    0,
    kSwitchPipe,
    ".exe",
    nullptr,
    kChecks,
    &HelpText,
    "051-File not found: ",
    nullptr,
};

void ParseCommandLine(const QStringList& arguments, TRunState& state,
                      const TParseContext& context) {
  // Calls the engine's overload with kEditorCommandLine; the two differ only by that first
  // argument.
  ParseCommandLine(kEditorCommandLine, arguments, state, context);
}

QString TopLevelMessage(const ECommandLineError& error) {
  return TopLevelMessage(kEditorCommandLine, error);
}

TStartMode StartMode(std::uint32_t switches) {
  // /Pipe wins over any operation switch: /Pipe /Download gives Pipe, an operation switch alone
  // gives Batch, and no switch gives Interactive.
  if (switches & kSwitchPipe) return TStartMode::Pipe;
  if (switches & kSwitchOperations) return TStartMode::Batch;
  return TStartMode::Interactive;
}

TOperation Operation(std::uint32_t switches) {
  // With several operation switches Tokenize wins, then Identify, then Download; for example,
  // /Identify /Download gives Identify.
  if (switches & kSwitchTokenize) return TOperation::Tokenize;
  if (switches & kSwitchIdentify) return TOperation::Identify;
  if (switches & kSwitchDownload) return TOperation::Download;
  return TOperation::None;
}
