#pragma once
// Programs run as processes in a test's own folder: standard input from /dev/null, standard
// output and error into files there, settings and data folders of their own. The test adopts
// whatever they leave behind, so a master that outlives its driven program is reaped here.

#include "QtTempFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace test {

inline constexpr int kOrphanWaitSteps = 400;  // of 50 ms: a bound, not a measurement
inline constexpr int kStillRunning = -2;       // killed at the bound
inline constexpr int kKillRounds = 8;  // generations of children left behind by a failed run

struct TRun {
  int ExitCode = -1;
  QByteArray Output;
  QByteArray Errors;
};

// The process ids whose parent is the given one and whose name is the given one (any name
// when it is empty).
inline QList<pid_t> Children(pid_t parent, const QByteArray& name) {
  QList<pid_t> found;
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool numeric = false;
    const pid_t pid = entry.toInt(&numeric);
    if (!numeric) continue;
    QFile stat("/proc/" + entry + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open) continue;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    const bool named = name.isEmpty() || line.mid(open + 1, close - open - 1) == name;
    if (named && fields.size() > 1 && fields[1].toInt() == parent) found << pid;
  }
  return found;
}

// Waits (within the bound) for exactly one such child.
inline pid_t OneChild(pid_t parent, const QByteArray& name) {
  for (int step = 0; step < kOrphanWaitSteps; ++step) {
    const QList<pid_t> found = Children(parent, name);
    if (found.size() == 1) return found.front();
    QThread::msleep(50);
  }
  return -1;
}

// $ZIRKO_MASTER_LOG and $ZIRKO_MASTER_SCRIPT of the scripted pipe master are master.log and
// script.txt in the folder.
class TProgramFolderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::signal(SIGPIPE, SIG_IGN);
  }
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path("data")));
    qputenv("ZIRKO_MASTER_LOG", QFile::encodeName(Path("master.log")));
    qputenv("ZIRKO_MASTER_SCRIPT", QFile::encodeName(Path("script.txt")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  void TearDown() override {
    if (ReapOrphans()) return;
    ADD_FAILURE() << "a child of the run is left";
    // Each one killed may hand its own children to us.
    for (int round = 0; round < kKillRounds && !Children(::getpid(), {}).isEmpty(); ++round) {
      for (const pid_t left : Children(::getpid(), {})) ::kill(left, SIGKILL);
      ReapOrphans();
    }
  }

  QString Path(const QString& name) const { return m_folder.FilePath(name); }
  QString Write(const QString& name, const QByteArray& bytes) const {
    return m_folder.Write(name, bytes);
  }
  static QByteArray Read(const QString& path) { return TQtTempFolder::Read(path); }

  // Runs a program in the folder; standard output and error go to files there.
  TRun Run(const QString& program, const QStringList& arguments) {
    return Finish(Start(program, arguments));
  }
  pid_t Start(const QString& program, const QStringList& arguments) {
    QList<QByteArray> bytes;
    for (const QString& argument : arguments) bytes << argument.toLocal8Bit();
    return StartWithBytes(program, bytes);
  }
  // Starts a program in the folder, its arguments as bytes; -1 when it could not start.
  pid_t StartWithBytes(const QString& program, const QList<QByteArray>& arguments) {
    const QByteArray out = QFile::encodeName(Path("stdout.txt"));
    const QByteArray err = QFile::encodeName(Path("stderr.txt"));
    const QByteArray folder = QFile::encodeName(m_folder.FolderPath());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QByteArray& argument : arguments) words.push_back(argument);
    std::vector<char*> argv;
    for (QByteArray& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    if (::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0)
      child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
  }
  // Waits for a started program and collects what it wrote.
  TRun Finish(pid_t child) {
    TRun run;
    if (child > 0) {
      int status = 0;
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.Output = Read(Path("stdout.txt"));
    run.Errors = Read(Path("stderr.txt"));
    return run;
  }
  // Finish, within the bound: a program still running then is killed and reads as
  // kStillRunning.
  TRun FinishWithinBound(pid_t child) {
    for (int step = 0; step < kOrphanWaitSteps; ++step) {
      int status = 0;
      if (child <= 0 || ::waitpid(child, &status, WNOHANG) == child) {
        TRun run = Finish(-1);
        run.ExitCode = child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
      }
      QThread::msleep(50);
    }
    ::kill(child, SIGKILL);
    TRun run = Finish(child);
    run.ExitCode = kStillRunning;
    return run;
  }
  // Waits, within the bound, until the master's log holds the text.
  bool MasterLogged(const QByteArray& text) const {
    for (int step = 0; step < kOrphanWaitSteps; ++step) {
      if (Read(Path("master.log")).contains(text)) return true;
      QThread::msleep(50);
    }
    return false;
  }

  // Reaps every adopted child; false when one is still running after the bound.
  static bool ReapOrphans() {
    for (int step = 0; step < kOrphanWaitSteps; ++step) {
      pid_t reaped;
      while ((reaped = ::waitpid(-1, nullptr, WNOHANG)) > 0) {
      }
      if (reaped < 0 && errno == ECHILD) return true;
      QThread::msleep(50);
    }
    return false;
  }

  TQtTempFolder m_folder;
};

}  // namespace test
