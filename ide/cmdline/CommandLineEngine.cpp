/*
 * Reads a program's command line into a TRunState one argument at a time. SwitchWord turns each
 * argument into an upper-case switch word, or into nothing. Non-switches and path-like arguments
 * go to AddFileArgument, the rest to AddSwitch, and RunChecks runs the spec's checks after the
 * last argument. Each item ORs its own bit into state.Switches and is refused when its conflict
 * mask meets bits already set, so only earlier items count against it. Every failure leaves as an
 * ECommandLineError, which ReportParseFailure reports with the switches read so far.
 */
#include "CommandLineEngine.h"

#include "files/FileNames.h"
#include "report/LenientNumber.h"

#include <QDir>
#include <QFileInfo>
#include <QLatin1StringView>

namespace {

constexpr int kComNumberStart = 4;  // characters of "/COM" before the port number
constexpr int kComPrefixLength = 4;

bool CheckFails(const TCommandLineCheck& check, const TRunState& state,
                const TParseContext& context) {
  // Given 0 leaves the check to Lacking and the situation alone. For example, Given = the
  // /Download bit and Lacking = the file bit fails for "/Download" alone but not for "/Download
  // x.bas".
  if (check.Given != 0 && (state.Switches & check.Given) == 0) return false;
  if ((state.Switches & check.Lacking) != 0) return false;
  switch (check.Situation) {
    case TCheckSituation::Always: return true;
    case TCheckSituation::NotRedirected: return !context.OutputRedirected;
    case TCheckSituation::PipeMode: return state.PipeMode;
  }
  return false;
}

void RunChecks(const TCommandLineSpec& spec, const TRunState& state,
               const TParseContext& context) {
  for (const TCommandLineCheck& check : spec.Checks) {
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

// The extension tried for a name without one: the pipe master's once /PIPE was given.
const char* CompletingExtension(const TCommandLineSpec& spec, const TRunState& state) {
  return (state.Switches & spec.PipeBit) ? spec.PipeExtension : spec.OtherExtension;
}

void AddFileArgument(const TCommandLineSpec& spec, const QString& argument, TRunState& state,
                     const TParseContext& context) {
  // A second file argument is refused only when the file item's conflict mask holds the file
  // item's own bit.
  if ((state.Switches & spec.ConflictMask(spec.FileItem)) != 0)
    throw EDuplicateFileName(argument);
  state.Switches |= spec.OwnBit(spec.FileItem);
  QString name = argument;
  QString path = ExistingFile(name, context.ProgramDirectory);
  // Taken after the file's own bit is set, but from the switches read before it. So "/Pipe x"
  // tries the pipe extension while "x /Pipe" does not.
  const char* extension = CompletingExtension(spec, state);
  // The extension is tried only when the name as typed finds nothing and has no suffix; the error
  // then quotes the completed name.
  if (path.isEmpty() && QFileInfo(name).suffix().isEmpty() && extension) {
    name += QLatin1StringView(extension);
    path = ExistingFile(name, context.ProgramDirectory);
  }
  if (path.isEmpty()) throw EFileNotFound(QLatin1Char('\'') + name + QStringLiteral("'."));
  state.FileName = path;
}

// No switch holds a second "/", so such an argument is a path; so is one that names an
// existing file without being a switch.
bool IsAbsolutePathArgument(const TCommandLineSpec& spec, const QString& argument,
                            const QString& word) {
  if (!argument.startsWith(QLatin1Char('/'))) return false;
  // For example, "/home/a.bas" has a second "/" at index 5 and is a path. "/a.bas" is a path only
  // when no switch has its upper-cased word and the file exists.
  if (argument.indexOf(QLatin1Char('/'), 1) > 0) return true;
  return SwitchTableIndex(spec.Table, word) == 0 && IsRegularFile(argument);
}

int FindSwitch(const TCommandLineSpec& spec, const QString& word) {
  const int index = SwitchTableIndex(spec.Table, word);
  if (index != 0) return index;
  // Only the Com item may carry more characters. "/COM3" misses the table, but its first four
  // characters "/COM" hit the Com item; any other prefix hit gives 0.
  const int prefix = SwitchTableIndex(spec.Table, QStringView(word).left(kComPrefixLength));
  return prefix == spec.ComItem ? prefix : 0;
}

void ShowHelp(const TCommandLineSpec& spec, const TRunState& state,
              const TParseContext& context) {
  // Help is refused in pipe mode. Otherwise it is shown when a viewer is set and EHelp ends the
  // parse, so AddSwitch never goes on past a help item.
  if (state.PipeMode) throw EUnavailableSwitch(QStringLiteral("/Help"));
  if (context.ShowHelp) context.ShowHelp(spec.HelpText(context.ProgramName));
  throw EHelp();
}

void ReadForcedPort(const TCommandLineSpec& spec, const QString& argument, const QString& word,
                    TRunState& state) {
  const std::int32_t port = LenientNumber(QStringView(word).mid(kComNumberStart));
  if (port < 1 || (spec.MaxComPort > 0 && port > spec.MaxComPort))
    throw EInvalidSwitch(argument);
  state.ForcedPort = QStringLiteral("COM") + QString::number(port);
}

void AddSwitch(const TCommandLineSpec& spec, const QString& argument, const QString& word,
               TRunState& state, const TParseContext& context) {
  const int item = FindSwitch(spec, word);
  if (item == 0 || item == spec.FileItem) throw EInvalidSwitch(argument);
  if (item == spec.QuestionItem || item == spec.HelpItem) ShowHelp(spec, state, context);
  if ((state.Switches & spec.ConflictMask(item)) != 0) throw EDuplicateSwitch(argument);
  state.Switches |= spec.OwnBit(item);
  if (item == spec.ComItem) ReadForcedPort(spec, argument, word, state);
}

}  // namespace

int SwitchTableIndex(std::string_view table, QStringView item) {
  // An empty item would search "||", which a table opening with an empty cell holds at position
  // 11, read as (11 + 1) / 12 = 1. A "|" inside the item could match across cells.
  if (item.isEmpty() || item.contains(QLatin1Char('|'))) return 0;
  const QString cell = QLatin1Char('|') + item.toString() + QLatin1Char('|');
  const qsizetype position =
      QLatin1StringView(table.data(), static_cast<qsizetype>(table.size())).indexOf(cell);
  // Cells start every kSwitchCell characters, so "|/COM|" found at 12 gives (12 + 1) / 12 = 1, and
  // a match at 24 gives 2.
  return position < 0 ? 0 : static_cast<int>((position + 1) / kSwitchCell);
}

QString SwitchWord(const QString& argument) {
  if (argument.startsWith(QLatin1Char('/'))) return argument.toUpper();
  if (argument.startsWith(QStringLiteral("--")))
    return QLatin1Char('/') + argument.mid(2).toUpper();
  if (argument.startsWith(QLatin1Char('-'))) return QLatin1Char('/') + argument.mid(1).toUpper();
  return {};
}

void ParseCommandLine(const TCommandLineSpec& spec, const QStringList& arguments,
                      TRunState& state, const TParseContext& context) {
  // ForcedPort and PipeMode are not reset, so a /Com# from an earlier parse stays.
  state.FileName.clear();
  state.Switches = 0;
  for (const QString& argument : arguments) {
    const QString word = SwitchWord(argument);
    if (word.isEmpty() || IsAbsolutePathArgument(spec, argument, word))
      AddFileArgument(spec, argument, state, context);
    else
      AddSwitch(spec, argument, word, state, context);
  }
  // The checks run only once every argument is read, in the spec's order; the first that fails
  // decides the error.
  RunChecks(spec, state, context);
}

QString TopLevelMessage(const TCommandLineSpec& spec, const ECommandLineError& error) {
  return FailureMessage(error, spec.FileNotFoundHead);
}

void ReportParseFailure(const TCommandLineSpec& spec, const ECommandLineError& error,
                        const TRunState& state, TResultWriter& writer) {
  // Set before the report so that the writer's prompt suppression sees the switches read before
  // the failure.
  writer.SetSwitchSet(spec.WriterSwitchSet(state.Switches));
  const QString message = TopLevelMessage(spec, error);
  if (!message.isEmpty()) writer.ReportError(message);
}
