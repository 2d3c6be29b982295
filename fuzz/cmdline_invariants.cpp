/*
 * Runs the command-line parser over fuzz input and checks the outcome. The first byte selects pipe
 * mode, redirected output and how the rest is split into words. The parse runs with a fixed
 * program directory and name. Then either the thrown parser error or the finished run state is
 * checked, and the first broken rule is returned.
 */
#include "cmdline_invariants.h"

#include <QByteArrayView>
#include <QFileInfo>
#include <QRegularExpression>

#include <exception>
#include <string_view>

#include "cmdline/CommandLine.h"
#include "pipe/PipeIo.h"

namespace zirko::fuzz {
namespace {

constexpr std::uint8_t kPipeModeBit = 1;
constexpr std::uint8_t kRedirectedBit = 2;
constexpr std::uint8_t kArgvBit = 4;

// argv words: every NUL ends one, so empty words are possible.
QStringList SplitAtNul(QByteArrayView text) {
  QStringList words;
  // Empty text gives no words at all. "a\0\0b" gives "a", "" and "b", and a trailing NUL gives a
  // trailing empty word.
  if (text.isEmpty()) return words;
  for (const QByteArray& word : text.toByteArray().split('\0'))
    words << QString::fromLocal8Bit(word);
  return words;
}

std::string Text(const QString& text) { return text.toStdString(); }

std::string CheckError(const ECommandLineError& error, const TRunState& state, bool helpShown) {
  const int failure = static_cast<int>(error.Failure());
  // The kind is range-checked before anything else relies on it.
  if (failure < 0 || failure >= kCommandLineFailureCount) return "failure kind out of range";
  const QString message = TopLevelMessage(error);
  if (error.Failure() == TCommandLineFailure::Help) {
    if (state.PipeMode) return "help raised in pipe mode";
    if (!helpShown) return "help raised without showing the help text";
    return message.isEmpty() ? std::string() : "help reports a message: " + Text(message);
  }
  // Three digits, a dash, then at least one more character of any kind, newlines included. "104-x"
  // passes, while "104" and "12-x" fail.
  static const QRegularExpression numbered(QStringLiteral("^\\d{3}-."),
                                           QRegularExpression::DotMatchesEverythingOption);
  if (!numbered.match(message).hasMatch()) return "message without its number: " + Text(message);
  return {};
}

std::string CheckState(const TRunState& state) {
  if (state.Switches & kSwitchFile) {
    const QFileInfo file(state.FileName);
    // isFile is false both for a missing path and for a folder.
    if (!file.isAbsolute() || !file.isFile())
      return "the file kept is no absolute existing file: " + Text(state.FileName);
  } else if (!state.FileName.isEmpty()) {
    return "a file name kept without the file argument";
  }
  // "COM1" and "COM12" pass; "COM0", "COM01" and "com1" do not.
  static const QRegularExpression comPort(QStringLiteral("^COM[1-9][0-9]*$"));
  if ((state.Switches & kSwitchCom) && !comPort.match(state.ForcedPort).hasMatch())
    return "a forced port that is no COM name: " + Text(state.ForcedPort);
  if (state.PipeMode && Operation(state.Switches) == TOperation::None)
    return "a pipe command without an operation passed";
  return {};
}

}  // namespace

std::string CheckCommandLine(std::span<const std::uint8_t> input) {
  if (input.empty()) return {};
  const std::uint8_t options = input[0];
  const QByteArrayView text(input.data() + 1, static_cast<qsizetype>(input.size() - 1));
  const QStringList words = (options & kArgvBit) ? SplitAtNul(text) : SplitCommandWords(text);
  TRunState state;
  state.PipeMode = (options & kPipeModeBit) != 0;
  bool helpShown = false;
  TParseContext context;
  // Fixed values keep the parse from depending on where the fuzzer runs.
  context.ProgramDirectory = QStringLiteral("/");
  context.ProgramName = QStringLiteral("zirko");
  context.OutputRedirected = (options & kRedirectedBit) != 0;
  // Records only whether the last help text shown was non-empty.
  context.ShowHelp = [&helpShown](const QString& help) { helpShown = !help.isEmpty(); };
  try {
    ParseCommandLine(words, state, context);
  } catch (const ECommandLineError& error) {
    return CheckError(error, state, helpShown);
  } catch (const std::exception& error) {
    return std::string("an exception of another class: ") + error.what();
  } catch (...) {
    return "an exception that is no std::exception";
  }
  // The run state is checked only after a parse that threw nothing.
  return CheckState(state);
}

}  // namespace zirko::fuzz
