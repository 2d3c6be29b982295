// Zirkow as a process: batch operations, parse failures, help, pipe mode under the scripted
// master, and a console started the double-click way.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include "CommFixture.h"
#include "ProgramRun.h"

#include <csignal>
#include <unistd.h>

#include <memory>
#include <ostream>

void PrintTo(const QByteArray& bytes, std::ostream* out) {
  *out << '"' << bytes.toStdString() << '"';
}

namespace {

using test::kOrphanWaitSteps;
using test::OneChild;
using test::TRun;

constexpr int kWindowUnavailableExit = 2;

QByteArray Line(const char* tag, const QString& message) {
  const QByteArray line = "\x01" + QByteArray(tag) + message.toUtf8() + "\r\n";
  return message.left(3).toInt() < 501 ? line + "\x04" : line;
}

// Zirkow run in the test's folder.
class ZirkowProgram : public test::TProgramFolderTest {
 protected:
  TRun RunZirkow(const QStringList& arguments) { return Run(ZIRKO_TEST_ZIRKOW, arguments); }
};

TEST_F(ZirkowProgram, TokenizeSingleFiles) {
  Write("blink.tm2", Read(QString(ZIRKO_SOURCE_DIR) + "/examples/blink.tm2"));
  Write("bad.tm2", "' bad\r\nstart:\r\n  GOTO nowhere\r\n");
  Write("port.tm2", "'{$ZIRKO TM2}\r\n'{$PORT COM77}\r\nEND\r\n");
  Write("plain.tmf", "END\r\n");
  const struct {
    const char* File;
    QByteArray Expected;
  } cases[] = {
      {"blink.tm2",
       Line("INF:", "551-PROGRAM=0:" + Path("blink.tm2") + " STATUS=Tokenize Successful") +
           Line("EVT:", "401-File(s) Tokenized Successfully.")},
      {"bad.tm2", Line("ERR:", "101-PROGRAM=0:" + Path("bad.tm2") +
                                   " START=3:16(23) LENGTH=7 STATUS=111-Undefined label")},
      {"port.tm2", Line("ERR:", "216-PROGRAM=0:" + Path("port.tm2") +
                                    " START=2:23(24) LENGTH=5 STATUS=\"COM77\" is not a valid "
                                    "com port on this computer.") +
                       Line("INF:", "551-PROGRAM=0:" + Path("port.tm2") +
                                        " STATUS=Tokenize Successful") +
                       Line("EVT:", "401-File(s) Tokenized Successfully.")},
      {"plain.tmf", Line("ERR:", "217-Zirko mode undetermined.  Please enter $ZIRKO directive.")},
      {"absent.tm2", Line("ERR:", "051-File not found: 'absent.tm2'.")},
  };
  for (const auto& c : cases) {
    const TRun run = RunZirkow({"/Tokenize", c.File});
    EXPECT_EQ(run.ExitCode, 0) << c.File;
    EXPECT_EQ(run.Output, c.Expected) << c.File;
  }
  EXPECT_EQ(Read(Path("port.tm2")), "'{$ZIRKO TM2}\r\n'{$PORT COM77}\r\nEND\r\n");
}

TEST_F(ZirkowProgram, TokenizeProjects) {
  Write("a.tma", "'{$ZIRKO TM2A, b, c}\r\nEND\r\n");
  Write("b.tma", "END\r\n");
  Write("c.tma", "END\r\n");
  Write("self.tma", "'{$ZIRKO TM2A, self}\r\nEND\r\n");
  Write("m.tma", "'{$ZIRKO TM2A, missing}\r\nEND\r\n");
  Write("outer.tma", "'{$ZIRKO TM2A, b, a}\r\nEND\r\n");

  const TRun project = RunZirkow({"--tokenize", Path("a.tma")});
  EXPECT_EQ(project.ExitCode, 0);
  QList<QByteArray> lines = project.Output.split('\x01');
  lines.removeFirst();
  QStringList programs;
  for (const QByteArray& line : lines)
    if (line.startsWith("INF:551-")) programs << QString(line).section(' ', 0, 0);
  EXPECT_EQ(programs, QStringList({"INF:551-PROGRAM=0:" + Path("a.tma"),
                                   "INF:551-PROGRAM=1:" + Path("b.tma"),
                                   "INF:551-PROGRAM=2:" + Path("c.tma")}))
      << project.Output.toStdString();
  EXPECT_TRUE(project.Output.endsWith(Line("EVT:", "401-File(s) Tokenized Successfully.")));
  EXPECT_EQ(project.Output.count('\x04'), 1);
  EXPECT_EQ(Read(Path("b.tma")), "END\r\n") << "members are compiled, not saved";

  EXPECT_EQ(RunZirkow({"/Tokenize", "self.tma"}).Output,
            Line("ERR:", "213-PROGRAM=0:" + Path("self.tma") +
                             " START=1:16(16) LENGTH=4 STATUS=Program 0, \"" + Path("self.tma") +
                             "\", must not appear in the project list."));
  EXPECT_EQ(RunZirkow({"/Tokenize", "m.tma"}).Output,
            Line("ERR:", "214-PROGRAM=0:" + Path("m.tma") +
                             " START=1:16(16) LENGTH=7 STATUS=Program \"" +
                             Path("missing.tma") + "\" not found."));
  EXPECT_TRUE(RunZirkow({"/Tokenize", "outer.tma"})
                  .Output.endsWith(Line("ERR:", "202-PROGRAM=2:" + Path("a.tma") +
                                                    " START=1:14(14) LENGTH=6 STATUS=Expected "
                                                    "\"}\".  Can not specify project files "
                                                    "outside of project program 0.  ")));
}

TEST_F(ZirkowProgram, ParseFailuresHelpAndTheMissingWindow) {
  Write("blink.tm2", "'{$ZIRKO TM2}\r\nEND\r\n");
  EXPECT_EQ(RunZirkow({"/Tokenize", "blink.tm2", "/NoDebug"}).Output,
            Line("ERR:", "002-Duplicate or Conflicting command-line switch: '/NoDebug'.\r\n"
                         "This switch either:\r\n1) appears more than once, or\r\n"
                         "2) is not allowed in combination with the switches appearing "
                         "before it."));
  EXPECT_EQ(RunZirkow({"-Com0", "/Identify"}).Output,
            Line("ERR:", "001-Invalid command-line switch: '-Com0'."));
  for (const char* help : {"/?", "--help"}) {
    const TRun run = RunZirkow({"/Download", help});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Output.startsWith("Integrated Development Environment for the Korvane "
                                      "BASIC Zirko microcontrollers.\r\n"));
    EXPECT_TRUE(run.Output.contains("\r\nZirkow  /Pipe  master_file\r\n"));
    EXPECT_FALSE(run.Output.contains('\x01')) << "no result line";
  }
  const TRun interactive = RunZirkow({"blink.tm2"});
  EXPECT_EQ(interactive.ExitCode, kWindowUnavailableExit);
  EXPECT_EQ(interactive.Output, "");
  EXPECT_TRUE(interactive.Errors.contains("window is not available")) << interactive.Errors.data();
}

// A display named in the environment that nobody can reach (a stale DISPLAY in a script)
// leaves batch mode to run without one, as it would with none named.
TEST_F(ZirkowProgram, UnreachableDisplayDoesNotStopBatchMode) {
  Write("blink.tm2", "'{$ZIRKO TM2}\r\nEND\r\n");
  const QByteArray display = qgetenv("DISPLAY");
  qunsetenv("QT_QPA_PLATFORM");
  qputenv("DISPLAY", ":65000");
  const TRun tokenize = RunZirkow({"/Tokenize", "blink.tm2"});
  const TRun help = RunZirkow({"/?"});
  qputenv("DISPLAY", display);
  if (display.isEmpty()) qunsetenv("DISPLAY");
  EXPECT_EQ(tokenize.ExitCode, 0) << tokenize.Errors.data();
  EXPECT_TRUE(tokenize.Output.endsWith(Line("EVT:", "401-File(s) Tokenized Successfully.")))
      << tokenize.Output.data();
  EXPECT_EQ(help.ExitCode, 0) << "the help box is not waited for: " << help.Errors.data();
}

TEST_F(ZirkowProgram, PipeModeUnderAScriptedMaster) {
  Write("blink.tm2", "'{$ZIRKO TM2}\r\nEND\r\n");
  Write("script.txt", "/Tokenize blink.tm2\n/Tokenize missing.tm2\n/Help\n/Tokenize blink.tm2\n");
  const TRun run = RunZirkow({"/Pipe", ZIRKO_TEST_PIPE_MASTER});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, "");
  ASSERT_TRUE(ReapOrphans());
  EXPECT_EQ(Read(Path("master.log")),
            "arguments 0, input pipe, output pipe, extra handles none\n"
            "> /Tokenize blink.tm2\n"
            "^AINF:551-PROGRAM=0:" + QFile::encodeName(Path("blink.tm2")) +
            " STATUS=Tokenize Successful^M\n^AEVT:401-File(s) Tokenized Successfully.^M\n^D\n"
            "= EOT\n"
            "> /Tokenize missing.tm2\n"
            "^AERR:051-File not found: 'missing.tm2'.^M\n^D\n= EOT\n"
            "> /Help\n"
            "^AERR:003-/Help switch not allowed while in Inter-Process Communication Pipe "
            "Mode.^M\n^D\n= EOT\n"
            "> /Tokenize blink.tm2\n\n= broken pipe\n"
            "end\n");
}

TEST_F(ZirkowProgram, PipeModeEndsWhenTheMasterStops) {
  for (const QByteArray& script : {QByteArray("/Tokenize\n/Tokenize blink.tm2\n"),
                                   QByteArray("   \n"), QByteArray("#close\n")}) {
    QFile::remove(Path("master.log"));
    Write("script.txt", script);
    EXPECT_EQ(RunZirkow({"/Pipe", ZIRKO_TEST_PIPE_MASTER}).ExitCode, 0);
    ASSERT_TRUE(ReapOrphans());
    EXPECT_TRUE(Read(Path("master.log")).endsWith("end\n")) << script.data();
  }
  EXPECT_TRUE(Read(Path("master.log")).startsWith("arguments 0"));
}

TEST_F(ZirkowProgram, MasterThatCannotStart) {
  Write("notes.txt", "not a program\n");
  const TRun run = RunZirkow({"/Pipe", "notes.txt"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, Line("ERR:", "007-Can not create child process."));
  EXPECT_EQ(RunZirkow({"/Pipe", "absent"}).Output,
            Line("ERR:", "051-File not found: 'absent.exe'."));
}

// Simulated modules on pseudo-terminals, listed through ZIRKO_PORTMAP while they live.
class ZirkowModules : public ZirkowProgram {
 protected:
  void SetUp() override {
    ZirkowProgram::SetUp();
    Write("small.tm2", "'{$ZIRKO TM2}\r\nEND\r\n");
    Write("other.tma", "'{$ZIRKO TM2A}\r\nEND\r\n");
    m_ports = std::make_unique<TSimPorts>();
    m_ports->Add(61, {"--model", "TM2"});
    m_ports->Publish();
  }
  // The simulators end before the test looks for children left behind.
  void TearDown() override {
    m_ports.reset();
    ZirkowProgram::TearDown();
  }
  QString Found() const {
    return "552-PORT=COM61 DEVICE=BASIC Zirko 2 VERSION=v1.0 LOOPBACK=No ECHO=Yes";
  }
  QString Tokenized(const char* file) const {
    return "551-PROGRAM=0:" + Path(file) + " STATUS=Tokenize Successful";
  }

  std::unique_ptr<TSimPorts> m_ports;
};

TEST_F(ZirkowModules, IdentifyAndDownloadInBatch) {
  EXPECT_EQ(RunZirkow({"/Identify", "/NoPrompts"}).Output,
            Line("INF:", Found()) + Line("EVT:", "353-One or more BASIC Zirkos found."));
  EXPECT_EQ(RunZirkow({"/Com61", "/Identify"}).Output,
            Line("INF:", Found()) + Line("EVT:", "353-One or more BASIC Zirkos found."));
  EXPECT_EQ(RunZirkow({"/Com9", "/Identify"}).Output,
            Line("ERR:", "253-Serial port COM9 does not exist or is excluded.  Unable to scan "
                         "for BASIC Zirko."));
  const TRun download = RunZirkow({"/Download", "/Updates", "/NoDebug", "small.tm2"});
  EXPECT_EQ(download.ExitCode, 0);
  EXPECT_EQ(download.Output, Line("INF:", Tokenized("small.tm2")) + Line("INF:", Found()) +
                                 Line("EVT:", "503-Downloading to COM61.") +
                                 Line("INF:", "553-SLOT=0 PROGRESS=100%") +
                                 Line("EVT:", "352-Download successful!"));
  // The program's DEBUG output goes to terminal 1, which nobody can see: no wait for it.
  Write("debug.tm2", "'{$ZIRKO TM2}\r\nDEBUG \"Started\", CR\r\nEND\r\n");
  const TRun withTerminal = RunZirkow({"/Download", "debug.tm2"});
  EXPECT_EQ(withTerminal.ExitCode, 0);
  EXPECT_EQ(withTerminal.Output, Line("INF:", Tokenized("debug.tm2")) + Line("INF:", Found()) +
                                     Line("EVT:", "503-Downloading to COM61.") +
                                     Line("EVT:", "352-Download successful!"));
  // Nobody answers the mismatch question: the command ends without a further line.
  EXPECT_EQ(RunZirkow({"/Download", "other.tma"}).Output,
            Line("INF:", Tokenized("other.tma")) + Line("INF:", Found()));
}

// A download that ends normally leaves no crash marker; a run killed with the port open
// leaves the port's marker, named by the search list's description, for the next start.
TEST_F(ZirkowModules, OnlyARunThatDiesWithThePortOpenLeavesACrashMarker) {
  const QDir markers(Path("data/Korvane/Zirko Editor/ARv2.5.3"));
  EXPECT_TRUE(RunZirkow({"/Download", "/NoDebug", "small.tm2"})
                  .Output.contains("352-Download successful!"));
  ASSERT_TRUE(markers.exists());
  EXPECT_EQ(markers.entryList(QDir::Files), QStringList());

  m_ports = std::make_unique<TSimPorts>();
  m_ports->Add(61, {"--model", "TM2", "--pace", "300", "--desc", "Bench adapter"});
  m_ports->Publish();
  const pid_t zirkow = Start(ZIRKO_TEST_ZIRKOW, {"/Download", "/NoDebug", "small.tm2"});
  ASSERT_GT(zirkow, 0);
  for (int step = 0; step < kOrphanWaitSteps && markers.entryList(QDir::Files).isEmpty(); ++step)
    QThread::msleep(10);
  ::kill(zirkow, SIGKILL);
  Finish(zirkow);
  EXPECT_EQ(markers.entryList(QDir::Files), QStringList{"SerialScan_Bench adapter.COM61"});
}

TEST_F(ZirkowModules, TwoModulesOfTheModel) {
  m_ports = std::make_unique<TSimPorts>();
  m_ports->Add(61, {"--model", "TM2"});
  m_ports->Add(63, {"--model", "TM2"});
  m_ports->Publish();
  const QString second = "552-PORT=COM63 DEVICE=BASIC Zirko 2 VERSION=v1.0 LOOPBACK=No ECHO=Yes";
  for (const bool noPrompts : {true, false}) {
    QStringList arguments{"/Download", "small.tm2"};
    if (noPrompts) arguments.prepend("/NoPrompts");
    const QByteArray output = RunZirkow(arguments).Output;
    const QByteArray expectedEnd =
        noPrompts ? Line("ERR:", "306-Duplicate devices found.  Select COM port of desired unit.")
                  : Line("EVT:", "501-Duplicate devices found.") +
                        Line("EVT:", "351-User cancelled device selection.");
    EXPECT_TRUE(output.startsWith(Line("INF:", Tokenized("small.tm2"))));
    EXPECT_TRUE(output.contains(Line("INF:", Found())) && output.contains(Line("INF:", second)));
    EXPECT_TRUE(output.endsWith(expectedEnd)) << output.toStdString();
  }
}

TEST_F(ZirkowModules, DownloadAndIdentifyThroughThePipes) {
  Write("script.txt", "/Download /Updates small.tm2\n/Download other.tma\n"
                      "/Com61 /Identify /NoPrompts\n");
  EXPECT_EQ(RunZirkow({"/Pipe", ZIRKO_TEST_PIPE_MASTER}).ExitCode, 0);
  m_ports.reset();
  ASSERT_TRUE(ReapOrphans());
  const auto visible = [](const QByteArray& line) {
    return QByteArray(line).replace('\x01', "^A").replace('\x04', "^D").replace('\r', "^M");
  };
  EXPECT_EQ(Read(Path("master.log")),
            "arguments 0, input pipe, output pipe, extra handles none\n"
            "> /Download /Updates small.tm2\n" +
                visible(Line("INF:", Tokenized("small.tm2")) + Line("INF:", Found()) +
                        Line("EVT:", "503-Downloading to COM61.") +
                        Line("INF:", "553-SLOT=0 PROGRESS=100%") +
                        Line("EVT:", "352-Download successful!")) +
                "\n= EOT\n> /Download other.tma\n" +
                visible(Line("INF:", Tokenized("other.tma")) + Line("INF:", Found()) +
                        Line("ERR:", "No module of the program's model found; no other model "
                                     "was chosen.")) +
                "\n= EOT\n> /Com61 /Identify /NoPrompts\n" +
                visible(Line("INF:", Found()) +
                        Line("EVT:", "353-One or more BASIC Zirkos found.")) +
                "\n= EOT\nend\n");
}

// A master reads a reply up to the first line below 501, so no command may write a second
// one: its rest would be taken as the reply to the next command. A bad $PORT (216), which
// batch mode reports before going on, ends a pipe command, in program 0 or in a member.
TEST_F(ZirkowModules, EachPipeReplyEndsAtItsOwnEotLine) {
  Write("port.tm2", "'{$ZIRKO TM2}\r\n'{$PORT COM77}\r\nEND\r\n");
  Write("p.tma", "'{$ZIRKO TM2A, q}\r\nEND\r\n");
  Write("q.tma", "'{$ZIRKO TM2A}\r\n'{$PORT COM78}\r\nEND\r\n");
  Write("bad.tm2", "' bad\r\nstart:\r\n  GOTO nowhere\r\n");
  Write("script.txt", "/Tokenize port.tm2\n/Download /Updates port.tm2\n/Tokenize p.tma\n"
                      "/Tokenize bad.tm2\n/Tokenize missing.tm2\n/Download /NoDebug small.tm2\n"
                      "/Download other.tma\n/Identify /NoPrompts\n/Com9 /Identify\n"
                      "/Tokenize small.tm2\n");
  EXPECT_EQ(RunZirkow({"/Pipe", ZIRKO_TEST_PIPE_MASTER}).ExitCode, 0);
  m_ports.reset();
  ASSERT_TRUE(ReapOrphans());
  const QString badPort = "216-PROGRAM=0:" + Path("port.tm2") +
                          " START=2:23(24) LENGTH=5 STATUS=\"COM77\" is not a valid com port "
                          "on this computer.";
  const QString badMemberPort = "216-PROGRAM=1:" + Path("q.tma") +
                                " START=2:24(25) LENGTH=5 STATUS=\"COM78\" is not a valid com "
                                "port on this computer.";
  const QString closingLine = "No module of the program's model found; no other model was chosen.";
  const struct {
    const char* Command;
    QByteArray Reply;
  } replies[] = {
      {"/Tokenize port.tm2", Line("ERR:", badPort)},
      {"/Download /Updates port.tm2", Line("ERR:", badPort)},
      {"/Tokenize p.tma",
       Line("INF:", Tokenized("p.tma")) + Line("ERR:", badMemberPort)},
      {"/Tokenize bad.tm2", Line("ERR:", "101-PROGRAM=0:" + Path("bad.tm2") +
                                             " START=3:16(23) LENGTH=7 STATUS=111-Undefined "
                                             "label")},
      {"/Tokenize missing.tm2", Line("ERR:", "051-File not found: 'missing.tm2'.")},
      {"/Download /NoDebug small.tm2",
       Line("INF:", Tokenized("small.tm2")) + Line("INF:", Found()) +
           Line("EVT:", "503-Downloading to COM61.") + Line("EVT:", "352-Download successful!")},
      {"/Download other.tma",
       Line("INF:", Tokenized("other.tma")) + Line("INF:", Found()) + Line("ERR:", closingLine)},
      {"/Identify /NoPrompts",
       Line("INF:", Found()) + Line("EVT:", "353-One or more BASIC Zirkos found.")},
      {"/Com9 /Identify",
       Line("ERR:", "253-Serial port COM9 does not exist or is excluded.  Unable to scan for "
                    "BASIC Zirko.")},
      {"/Tokenize small.tm2",
       Line("INF:", Tokenized("small.tm2")) +
           Line("EVT:", "401-File(s) Tokenized Successfully.")},
  };
  const auto visible = [](const QByteArray& bytes) {
    return QByteArray(bytes).replace('\x01', "^A").replace('\x04', "^D").replace('\r', "^M");
  };
  QByteArray expected = "arguments 0, input pipe, output pipe, extra handles none\n";
  for (const auto& reply : replies) {
    EXPECT_EQ(reply.Reply.count('\x04'), 1) << reply.Command;
    expected += "> " + QByteArray(reply.Command) + "\n" + visible(reply.Reply) + "\n= EOT\n";
  }
  EXPECT_EQ(Read(Path("master.log")), expected + "end\n");
}

TEST_F(ZirkowProgram, ConsoleStartedByHandStartsTheEditorWhichStartsAConnectedConsole) {
  ASSERT_TRUE(QFile::link(ZIRKO_TEST_ZIRKOW, Path("Zirkow")));
  const TRun console = Run(ZIRKO_TEST_EDITOR_CONSOLE, {});
  EXPECT_EQ(console.ExitCode, 0) << console.Errors.data();
  const pid_t editor = OneChild(::getpid(), "Zirkow");
  ASSERT_GT(editor, 0);
  const pid_t connected = OneChild(editor, "EditorConsole");
  ASSERT_GT(connected, 0);
  const QString fds = "/proc/" + QString::number(connected) + "/fd/";
  char target[64] = {};
  for (const char* fd : {"0", "1"}) {
    const QByteArray link = QFile::encodeName(fds + fd);
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    ASSERT_GT(length, 0);
    EXPECT_TRUE(QByteArray(target, length).startsWith("pipe:")) << fd << ": " << target;
  }
  QFile commandLine("/proc/" + QString::number(connected) + "/cmdline");
  ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
  EXPECT_EQ(commandLine.readAll().count('\0'), 1) << "started without arguments";
  // Ending the console breaks the pipes; the editor ends in turn.
  ::kill(connected, SIGTERM);
}

}  // namespace
