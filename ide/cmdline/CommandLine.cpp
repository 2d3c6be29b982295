#include "CommandLine.h"

#include "HelpText.h"

#include "files/FileNames.h"
#include "report/LenientNumber.h"

#include <QDir>
#include <QFileInfo>
#include <QLatin1StringView>

#include <array>

namespace {

constexpr int kComNumberStart = 4;  // characters of "/COM" before the port number
constexpr int kComPrefixLength = 4;

// Checked in this order once every argument is read; the first that holds fails the parse
// with EMissingParameter or EUnavailableSwitch.
enum class TCheckSituation { Always, NotRedirected, PipeMode };
struct TCheck {
  std::uint32_t Given;    // this bit is in the set
  std::uint32_t Lacking;  // and none of these bits is
  TCheckSituation Situation;
  TCommandLineFailure Failure;
  const char* Text;
};

constexpr std::array<TCheck, 13> kChecks = {{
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

bool CheckFails(const TCheck& check, const TRunState& state, const TParseContext& context) {
  if (check.Given != 0 && (state.Switches & check.Given) == 0) return false;
  if ((state.Switches & check.Lacking) != 0) return false;
  switch (check.Situation) {
    case TCheckSituation::Always: return true;
    case TCheckSituation::NotRedirected: return !context.OutputRedirected;
    case TCheckSituation::PipeMode: return state.PipeMode;
  }
  return false;
}

void RunChecks(const TRunState& state, const TParseContext& context) {
  for (const TCheck& check : kChecks) {
    if (!CheckFails(check, state, context)) continue;
    if (check.Failure == TCommandLineFailure::UnavailableSwitch)
      throw EUnavailableSwitch(QString::fromLatin1(check.Text));
    throw EMissingParameter(QString::fromLatin1(check.Text));
  }
}

// The existing file a name stands for, as an absolute path; empty when there is none.
QString ExistingFile(const QString& name, const QString& programDirectory) {
  if (name.isEmpty()) return {};
  if (IsRegularFile(name)) return AbsoluteFileName(name);
  if (QFileInfo(name).isAbsolute()) return {};
  const QString beside = QDir(programDirectory).filePath(name);
  return IsRegularFile(beside) ? AbsoluteFileName(beside) : QString();
}

void AddFileArgument(const QString& argument, TRunState& state, const TParseContext& context) {
  if ((state.Switches & ConflictMask(TSwitchItem::File)) != 0) throw EDuplicateFileName(argument);
  state.Switches |= kSwitchFile;
  QString name = argument;
  QString path = ExistingFile(name, context.ProgramDirectory);
  if (path.isEmpty() && QFileInfo(name).suffix().isEmpty() && (state.Switches & kSwitchPipe)) {
    name += QStringLiteral(".exe");
    path = ExistingFile(name, context.ProgramDirectory);
  }
  if (path.isEmpty()) throw EFileNotFound(QLatin1Char('\'') + name + QStringLiteral("'."));
  state.FileName = path;
}

// No switch holds a second "/", so such an argument is a path; so is one that names an
// existing file without being a switch.
bool IsAbsolutePathArgument(const QString& argument, const QString& word) {
  if (!argument.startsWith(QLatin1Char('/'))) return false;
  if (argument.indexOf(QLatin1Char('/'), 1) > 0) return true;
  return SwitchTableIndex(kSwitchTable, word) == 0 && IsRegularFile(argument);
}

TSwitchItem FindSwitch(const QString& word) {
  int index = SwitchTableIndex(kSwitchTable, word);
  if (index == 0) index = SwitchTableIndex(kSwitchTable, QStringView(word).left(kComPrefixLength));
  return static_cast<TSwitchItem>(index);
}

void ShowHelp(const TRunState& state, const TParseContext& context) {
  if (state.PipeMode) throw EUnavailableSwitch(QStringLiteral("/Help"));
  if (context.ShowHelp) context.ShowHelp(HelpText(context.ProgramName));
  throw EHelp();
}

void ReadForcedPort(const QString& argument, const QString& word, TRunState& state) {
  const std::int32_t port = LenientNumber(QStringView(word).mid(kComNumberStart));
  if (port < 1) throw EInvalidSwitch(argument);
  state.ForcedPort = QStringLiteral("COM") + QString::number(port);
}

void AddSwitch(const QString& argument, const QString& word, TRunState& state,
               const TParseContext& context) {
  const TSwitchItem item = FindSwitch(word);
  if (item == TSwitchItem::None || item == TSwitchItem::File) throw EInvalidSwitch(argument);
  if (item == TSwitchItem::Question || item == TSwitchItem::Help) ShowHelp(state, context);
  if ((state.Switches & ConflictMask(item)) != 0) throw EDuplicateSwitch(argument);
  state.Switches |= OwnBit(item);
  if (item == TSwitchItem::Com) ReadForcedPort(argument, word, state);
}

}  // namespace

int SwitchTableIndex(std::string_view table, QStringView item) {
  if (item.isEmpty() || item.contains(QLatin1Char('|'))) return 0;
  const QString cell = QLatin1Char('|') + item.toString() + QLatin1Char('|');
  const qsizetype position =
      QLatin1StringView(table.data(), static_cast<qsizetype>(table.size())).indexOf(cell);
  return position < 0 ? 0 : static_cast<int>((position + 1) / kSwitchCell);
}

QString SwitchWord(const QString& argument) {
  if (argument.startsWith(QLatin1Char('/'))) return argument.toUpper();
  if (argument.startsWith(QStringLiteral("--")))
    return QLatin1Char('/') + argument.mid(2).toUpper();
  if (argument.startsWith(QLatin1Char('-'))) return QLatin1Char('/') + argument.mid(1).toUpper();
  return {};
}

void ParseCommandLine(const QStringList& arguments, TRunState& state,
                      const TParseContext& context) {
  state.FileName.clear();
  state.Switches = 0;
  for (const QString& argument : arguments) {
    const QString word = SwitchWord(argument);
    if (word.isEmpty() || IsAbsolutePathArgument(argument, word))
      AddFileArgument(argument, state, context);
    else
      AddSwitch(argument, word, state, context);
  }
  RunChecks(state, context);
}

TStartMode StartMode(std::uint32_t switches) {
  if (switches & kSwitchPipe) return TStartMode::Pipe;
  if (switches & kSwitchOperations) return TStartMode::Batch;
  return TStartMode::Interactive;
}

TOperation Operation(std::uint32_t switches) {
  if (switches & kSwitchTokenize) return TOperation::Tokenize;
  if (switches & kSwitchIdentify) return TOperation::Identify;
  if (switches & kSwitchDownload) return TOperation::Download;
  return TOperation::None;
}
