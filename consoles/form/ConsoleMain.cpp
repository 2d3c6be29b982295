/*
 * Runs a console in one of two roles. Started by hand, it finds the driven program, starts it
 * detached with "/pipe" and its own path, and exits. Started by that program with pipes on
 * standard input and output, it shows the form on those two handles. RunConsole first answers
 * --help or --version without a window, refuses to continue without a display, and quits the
 * application when the form finishes.
 */
#include "ConsoleMain.h"

#include "ConsoleForm.h"

#include "options/OptionTable.h"
#include "settings/ProductVersion.h"
#include "ui/DisplayPlatform.h"
#include "ui/MsgForm.h"
#include "pipe/PipeIo.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kExitWithoutDisplay = 2;

// True only for a FIFO; a terminal, a file or a closed handle gives false.
bool IsPipe(int handle) {
  struct stat info{};
  return ::fstat(handle, &info) == 0 && S_ISFIFO(info.st_mode);
}

bool IsProgram(const QString& path) {
  const QFileInfo file(path);
  return file.isFile() && file.isExecutable();
}

// Returns 0 once the detached start succeeds. When the program is not found or fails to start, the
// error goes both to standard error and to a message box, and the result is 1.
int StartDrivenProgram(const TConsoleFacts& facts) {
  const QString own = QCoreApplication::applicationFilePath();
  const QString program =
      FindDrivenProgram(QString::fromLatin1(facts.DrivenProgram), QFileInfo(own).absolutePath());
  if (!program.isEmpty() && QProcess::startDetached(program, DrivenProgramArguments(own)))
    return 0;
  const QString message = QObject::tr("Can not start %1.").arg(facts.DrivenProgram);
  std::fprintf(stderr, "%s\n", qPrintable(message));
  TMsgForm box;
  box.Show(TMsgForm::kError, QObject::tr(facts.Caption), QString(), false, {QObject::tr("OK")},
           0, message);
  return 1;
}

// A window nobody can see would wait for ever, and so would the driven program behind it.
int RefuseWithoutDisplay() {
  std::fprintf(stderr, "%s: no display to show the window on; set DISPLAY or WAYLAND_DISPLAY.\n",
               qPrintable(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
  return kExitWithoutDisplay;
}

// "--help" and "--version" answer on standard output without a window.
std::optional<std::string> HelpOrVersion(int argc, char** argv, const TConsoleFacts& facts) {
  const std::string usage =
      QStringLiteral(
          "usage: %1\n\n"
          "Drives %2 through its pipe mode by hand: a window with %2's switches, the command\n"
          "line they make, and the replies. Started by hand, it starts %2 with /pipe and its\n"
          "own name; %2 then starts the console connected to it by two pipes. Needs a\n"
          "display.\n")
          .arg(facts.Program, facts.DrivenProgram)
          .toStdString();
  // The std::min skips argv[0] and still works when argc is 0.
  return HelpOrVersionText(std::vector<std::string>(argv + std::min(argc, 1), argv + argc),
                           facts.Program, kProductVersion, usage);
}

}  // namespace

bool StartedByDrivenProgram() { return IsPipe(STDIN_FILENO) && IsPipe(STDOUT_FILENO); }

QString FindDrivenProgram(const QString& name, const QString& ownDirectory) {
  // The current directory is searched first, then the console's own directory, then PATH through
  // findExecutable.
  for (const QString& folder : {QDir::currentPath(), ownDirectory}) {
    const QString candidate = QDir(folder).absoluteFilePath(name);
    if (IsProgram(candidate)) return candidate;
  }
  return QStandardPaths::findExecutable(name);
}

QStringList DrivenProgramArguments(const QString& ownExecutable) {
  return {QStringLiteral("/pipe"), ownExecutable};
}

int RunConsole(int argc, char** argv, TConsoleKind kind) {
  if (const auto text = HelpOrVersion(argc, argv, ConsoleFacts(kind))) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  IgnoreBrokenPipeSignal();
  SelectDisplayPlatform();
  AllowOffscreenFallback();
  QApplication application(argc, argv);
  // Checked only after QApplication exists, because the display platform is known only then.
  if (!OnADisplay()) return RefuseWithoutDisplay();
  // Both standard input and standard output must be pipes; otherwise the console treats itself as
  // started by hand.
  if (!StartedByDrivenProgram()) return StartDrivenProgram(ConsoleFacts(kind));
  TForm1 form(kind, STDIN_FILENO, STDOUT_FILENO);
  QObject::connect(&form, &QDialog::finished, &application, &QCoreApplication::quit);
  form.show();
  return application.exec();
}
