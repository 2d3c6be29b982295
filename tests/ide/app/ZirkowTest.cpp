// Zirkow as a process: batch operations, parse failures, help, pipe mode under the scripted
// master, and a console started the double-click way.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include "CommFixture.h"
#include "FileNodes.h"
#include "ProgramRun.h"
#include "XServer.h"

#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// Gives GoogleTest a readable form for QByteArray in failure messages: the bytes are written raw
// between double quotes instead of as a byte dump. It sits in the global namespace, next to
// QByteArray itself, rather than in the anonymous namespace below.
void PrintTo(const QByteArray& bytes, std::ostream* out) {
  *out << '"' << bytes.toStdString() << '"';
}

namespace {

using test::Children;
using test::kOrphanWaitSteps;
using test::kStillRunning;
using test::OneChild;
using test::TNoDisplay;
using test::TRun;

// Exit code that Zirkow and both consoles are expected to return when no window can be shown.
constexpr int kNoDisplayExit = 2;

// Builds one result line as the programs write it: SOH, the tag, the message in UTF-8, then CR LF.
// An EOT follows only when the message's leading three-digit code is below 501. For example,
// "401-…" and "051-…" (read as 51) get the EOT, while "551-…" and "553-…" do not. So a reply's
// last line is the only one ending in EOT.
QByteArray Line(const char* tag, const QString& message) {
  const QByteArray line = "\x01" + QByteArray(tag) + message.toUtf8() + "\r\n";
  // QString::toInt yields 0 for a non-numeric prefix, so a message that does not start with a
  // number would also get the EOT.
  return message.left(3).toInt() < 501 ? line + "\x04" : line;
}

// Zirkow run in the test's folder.
class ZirkowProgram : public test::TProgramFolderTest {
 protected:
  // Starts the Zirkow binary under test with these arguments and waits for it. The TRun holds its
  // exit code, standard output and standard error.
  TRun RunZirkow(const QStringList& arguments) { return Run(ZIRKO_TEST_ZIRKOW, arguments); }
};

// Each file gets its own batch /Tokenize run. Errors are reported only as numbered result lines,
// never through the exit code.
TEST_F(ZirkowProgram, TokenizeSingleFiles) {
  Write("blink.tm2", Read(QString(ZIRKO_SOURCE_DIR) + "/examples/blink.tm2"));
  Write("bad.tm2", "' bad\r\nstart:\r\n  GOTO nowhere\r\n");
  Write("port.tm2", "'{$ZIRKO TM2}\r\n'{$PORT COM77}\r\nEND\r\n");
  Write("plain.tmf", "END\r\n");
  // Expected output per file. In the port.tm2 case, batch mode reports the bad $PORT (216) and
  // then still tokenizes and reports success. The file without a $ZIRKO directive gets 217, and a
  // missing file gets 051 with its name as given.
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
  // Every case must exit with 0, whether it succeeded or failed.
  for (const auto& c : cases) {
    const TRun run = RunZirkow({"/Tokenize", c.File});
    EXPECT_EQ(run.ExitCode, 0) << c.File;
    EXPECT_EQ(run.Output, c.Expected) << c.File;
  }
  // Tokenizing must leave the source untouched, even when it holds a $PORT directive that was
  // reported as invalid.
  EXPECT_EQ(Read(Path("port.tm2")), "'{$ZIRKO TM2}\r\n'{$PORT COM77}\r\nEND\r\n");
}

// Any bytes a file name holds: control characters never reach a result line ("?" stands for
// each), and a name that is not UTF-8 still names its file.
TEST_F(ZirkowProgram, FileNamesOfAnyBytes) {
  // Name is the file's raw bytes. Shown is how the result line must print it, with one '?' for
  // each control byte or byte that is not valid UTF-8.
  const struct {
    QByteArray Name;
    const char* Shown;
  } cases[] = {
      {"new\nline.tm2", "new?line.tm2"},
      {"cr\rtab\t.tm2", "cr?tab?.tm2"},
      {"eot\x04soh\x01.tm2", "eot?soh?.tm2"},
      {"bad\xff\xfe.tm2", "bad??.tm2"},
  };
  // Each file is written and tokenized under its raw-byte name, so the run proves the name still
  // finds its file after it has been sanitized for display.
  for (const auto& c : cases) {
    // The name goes to the file system as a std::string of its bytes, not through a QString.
    m_folder.TTempFolder::Write(c.Name.toStdString(), "'{$ZIRKO TM2}\r\nEND\r\n");
    // StartWithBytes passes the argument as bytes, so names that are not valid UTF-8 reach Zirkow
    // unchanged.
    const TRun run = Finish(StartWithBytes(ZIRKO_TEST_ZIRKOW, {"/Tokenize", c.Name}));
    EXPECT_EQ(run.Output, Line("INF:", "551-PROGRAM=0:" + Path(c.Shown) +
                                           " STATUS=Tokenize Successful") +
                              Line("EVT:", "401-File(s) Tokenized Successfully."))
        << c.Shown;
  }
  // A missing name holding SOH, CR, LF and DEL: each of the four becomes a '?' inside the 051
  // message.
  const TRun missing =
      Finish(StartWithBytes(ZIRKO_TEST_ZIRKOW, {"/Tokenize", "gone\x01\r\n\x7f.tm2"}));
  // The error line must carry no raw control byte that could break the SOH/EOT framing.
  EXPECT_EQ(missing.Output, Line("ERR:", "051-File not found: 'gone????.tm2'."));
}

// a.tma is a project whose list names b and c. self.tma lists itself, m.tma lists a file that does
// not exist, and outer.tma lists a, which has a project list of its own.
TEST_F(ZirkowProgram, TokenizeProjects) {
  Write("a.tma", "'{$ZIRKO TM2A, b, c}\r\nEND\r\n");
  Write("b.tma", "END\r\n");
  Write("c.tma", "END\r\n");
  Write("self.tma", "'{$ZIRKO TM2A, self}\r\nEND\r\n");
  Write("m.tma", "'{$ZIRKO TM2A, missing}\r\nEND\r\n");
  Write("outer.tma", "'{$ZIRKO TM2A, b, a}\r\nEND\r\n");

  // The long-form switch --tokenize is accepted like /Tokenize.
  const TRun project = RunZirkow({"--tokenize", Path("a.tma")});
  EXPECT_EQ(project.ExitCode, 0);
  // Splitting on SOH leaves an empty piece before the first line, which removeFirst drops.
  QList<QByteArray> lines = project.Output.split('\x01');
  lines.removeFirst();
  QStringList programs;
  for (const QByteArray& line : lines)
    if (line.startsWith("INF:551-")) programs << QString(line).section(' ', 0, 0);
  // Program 0 is the project file, and members follow in list order as programs 1 and 2.
  EXPECT_EQ(programs, QStringList({"INF:551-PROGRAM=0:" + Path("a.tma"),
                                   "INF:551-PROGRAM=1:" + Path("b.tma"),
                                   "INF:551-PROGRAM=2:" + Path("c.tma")}))
      << project.Output.toStdString();
  // The whole project gets one closing 401 line.
  EXPECT_TRUE(project.Output.endsWith(Line("EVT:", "401-File(s) Tokenized Successfully.")));
  // Exactly one EOT for the project: the three 551 lines carry none, and the closing 401 carries
  // it.
  EXPECT_EQ(project.Output.count('\x04'), 1);
  // Members are compiled from disk but never written back.
  EXPECT_EQ(Read(Path("b.tma")), "END\r\n") << "members are compiled, not saved";

  // A project that lists itself is refused with 213.
  EXPECT_EQ(RunZirkow({"/Tokenize", "self.tma"}).Output,
            Line("ERR:", "213-PROGRAM=0:" + Path("self.tma") +
                             " START=1:16(16) LENGTH=4 STATUS=Program 0, \"" + Path("self.tma") +
                             "\", must not appear in the project list."));
  // A listed member that is missing gets 214, naming the member path with the .tma extension
  // added.
  EXPECT_EQ(RunZirkow({"/Tokenize", "m.tma"}).Output,
            Line("ERR:", "214-PROGRAM=0:" + Path("m.tma") +
                             " START=1:16(16) LENGTH=7 STATUS=Program \"" +
                             Path("missing.tma") + "\" not found."));
  // A project list in a member (here a.tma, program 2) is rejected with 202, since only program 0
  // may carry one.
  EXPECT_TRUE(RunZirkow({"/Tokenize", "outer.tma"})
                  .Output.endsWith(Line("ERR:", "202-PROGRAM=2:" + Path("a.tma") +
                                                    " START=1:14(14) LENGTH=6 STATUS=Expected "
                                                    "\"}\".  Can not specify project files "
                                                    "outside of project program 0.  ")));
}

// Checks switch errors, help output, and the interactive start without a display.
TEST_F(ZirkowProgram, ParseFailuresHelpAndNoDisplay) {
  Write("blink.tm2", "'{$ZIRKO TM2}\r\nEND\r\n");
  // /NoDebug after /Tokenize counts as a conflicting switch (002). The message's embedded CR LFs
  // stay inside one result line.
  EXPECT_EQ(RunZirkow({"/Tokenize", "blink.tm2", "/NoDebug"}).Output,
            Line("ERR:", "002-Duplicate or Conflicting command-line switch: '/NoDebug'.\r\n"
                         "This switch either:\r\n1) appears more than once, or\r\n"
                         "2) is not allowed in combination with the switches appearing "
                         "before it."));
  // A switch with an unknown name is refused with 001, before /Identify runs.
  EXPECT_EQ(RunZirkow({"-Com0", "/Identify"}).Output,
            Line("ERR:", "001-Invalid command-line switch: '-Com0'."));
  // Help wins over /Download: it exits with 0 and prints plain text, with no SOH-framed result
  // line.
  for (const char* help : {"/?", "--help"}) {
    const TRun run = RunZirkow({"/Download", help});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Output.startsWith("Integrated Development Environment for the Korvane "
                                      "BASIC Zirko microcontrollers.\r\n"));
    EXPECT_TRUE(run.Output.contains("\r\nZirkow  /Pipe  master_file\r\n"));
    EXPECT_FALSE(run.Output.contains('\x01')) << "no result line";
  }
  // No display and no platform asked for: the window cannot show.
  const QByteArray display = qgetenv("DISPLAY");
  const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
  // With no platform forced and no display named, the interactive editor has nothing to show its
  // window on.
  qunsetenv("QT_QPA_PLATFORM");
  qunsetenv("DISPLAY");
  qunsetenv("WAYLAND_DISPLAY");
  const TRun interactive = RunZirkow({"blink.tm2"});
  // Only variables that were set before are restored, so an empty value is not turned into a
  // defined variable.
  for (const auto& [name, value] : {std::pair{"DISPLAY", display}, {"WAYLAND_DISPLAY", wayland}})
    if (!value.isEmpty()) qputenv(name, value);
  // QT_QPA_PLATFORM is set back to offscreen for the remaining runs.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The refusal goes to standard error with exit code 2, and standard output stays empty.
  EXPECT_EQ(interactive.ExitCode, kNoDisplayExit);
  EXPECT_EQ(interactive.Output, "");
  EXPECT_TRUE(interactive.Errors.contains("no display")) << interactive.Errors.data();
}

// Whatever stands in the settings file's place, a run works on and damages nothing: a link
// to a FIFO stays a link to a FIFO, an unreadable file keeps its bytes, a file that is not in
// our form is copied before it is replaced. Each says so in one line on standard error.
TEST_F(ZirkowProgram, TheSettingsFileIsNeverDamaged) {
  // Each case puts something odd where Zirkow expects Zirko.ini under this folder. It then checks
  // that tokenizing still succeeds, that the thing is unchanged or backed up, and that exactly one
  // explanation line appears on standard error.
  Write("blink.tm2", "'{$ZIRKO TM2}\r\nEND\r\n");
  const QString folder = Path("config/KorvaneInc");
  const QString ini = folder + "/Zirko.ini";
  const QByteArray tokenized = Line("INF:", "551-PROGRAM=0:" + Path("blink.tm2") +
                                               " STATUS=Tokenize Successful") +
                               Line("EVT:", "401-File(s) Tokenized Successfully.");
  // Empties and recreates the settings folder so each case starts from nothing.
  const auto freshFolder = [&] {
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
  };

  freshFolder();
  // Case one: Zirko.ini is a symbolic link to a FIFO.
  ASSERT_TRUE(test::MakeFifo(Path("fifo").toStdString()));
  ASSERT_TRUE(QFile::link(Path("fifo"), ini));
  TRun run = RunZirkow({"/Tokenize", "blink.tm2"});
  EXPECT_EQ(run.Output, tokenized);
  // The message names both the link and its target, and must appear exactly once.
  EXPECT_EQ(run.Errors.count("Zirkow: Settings kept in memory only: '" +
                             QFile::encodeName(ini) + "' is a link to '" +
                             QFile::encodeName(Path("fifo")) +
                             "', which is a FIFO, not a regular file.  This run leaves the file "
                             "as it is.\n"),
            1)
      << run.Errors.data();
  // After the run the link is still a link and its target still a FIFO, so nothing was replaced or
  // written through.
  EXPECT_EQ(test::NodeType(ini.toStdString()), S_IFLNK);
  EXPECT_EQ(test::NodeType(Path("fifo").toStdString()), S_IFIFO);

  // Case two: Zirko.ini holds 4096 bytes of a fixed, varying pattern that cannot be read as
  // settings.
  freshFolder();
  QByteArray noise(4096, '\0');
  // The pattern is deterministic, so the backup copy can be compared with it byte for byte.
  for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 256);
  Write("config/KorvaneInc/Zirko.ini", noise);
  run = RunZirkow({"/Tokenize", "blink.tm2"});
  EXPECT_EQ(run.Output, tokenized);
  // The old contents must be kept in exactly one Zirko.ini.bad-* copy.
  const QStringList copies = QDir(folder).entryList({"Zirko.ini.bad-*"}, QDir::Files);
  ASSERT_EQ(copies.size(), 1);
  // The copy holds the original bytes unchanged.
  EXPECT_EQ(Read(folder + "/" + copies.front()), noise);
  EXPECT_EQ(run.Errors.count("Zirkow: The settings file '" + QFile::encodeName(ini) +
                             "' was not in the expected form; its old contents are kept in '" +
                             QFile::encodeName(folder + "/" + copies.front()) + "'.\n"),
            1)
      << run.Errors.data();

  // Left by a run as root: this user may not read it.
  freshFolder();
  // Case three: a well-formed file that the running user may not read.
  const QByteArray stored = "[2.5.3]\nFtSize=16\n";
  Write("config/KorvaneInc/Zirko.ini", stored);
  // Only the owner's write bit stays set, so the owner loses read access.
  ASSERT_TRUE(QFile::setPermissions(ini, QFile::WriteOwner));
  // 0x7777 sets every Qt read, write and execute flag for owner, user, group and others, so
  // another uid can enter these folders.
  for (const QString& open : {m_folder.FolderPath(), Path("config"), folder})
    ASSERT_TRUE(QFile::setPermissions(open, QFileDevice::Permissions(0x7777)));
  // Root could read the file regardless of its mode, so as root the run is moved to uid and gid
  // 65534 with no supplementary groups.
  run = ::geteuid() == 0 ? Run("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534",
                                                     "--clear-groups", ZIRKO_TEST_ZIRKOW,
                                                     "/Tokenize", "blink.tm2"})
                         : RunZirkow({"/Tokenize", "blink.tm2"});
  EXPECT_EQ(run.Output, tokenized);
  EXPECT_EQ(run.Errors.count("Zirkow: Settings not read: '" + QFile::encodeName(ini) +
                             "' cannot be read: Permission denied.  This run uses the default "
                             "settings and leaves the file as it is.\n"),
            1)
      << run.Errors.data();
  // The unreadable file keeps its bytes.
  EXPECT_EQ(Read(ini), stored);
  // No backup copy is made, because nothing was replaced.
  EXPECT_EQ(QDir(folder).entryList({"Zirko.ini*"}, QDir::Files), QStringList{"Zirko.ini"});
}

// A display named in the environment that nobody can reach (a stale DISPLAY in a script)
// leaves batch mode to run without one, as it would with none named.
TEST_F(ZirkowProgram, UnreachableDisplayDoesNotStopBatchMode) {
  // Batch tokenizing and help must both finish while DISPLAY names a display that is not there.
  Write("blink.tm2", "'{$ZIRKO TM2}\r\nEND\r\n");
  const QByteArray display = qgetenv("DISPLAY");
  qunsetenv("QT_QPA_PLATFORM");
  // A display name that nothing in the test serves.
  qputenv("DISPLAY", ":65000");
  const TRun tokenize = RunZirkow({"/Tokenize", "blink.tm2"});
  const TRun help = RunZirkow({"/?"});
  // The saved value is put back, and DISPLAY is unset again if it was empty before.
  qputenv("DISPLAY", display);
  if (display.isEmpty()) qunsetenv("DISPLAY");
  EXPECT_EQ(tokenize.ExitCode, 0) << tokenize.Errors.data();
  EXPECT_TRUE(tokenize.Output.endsWith(Line("EVT:", "401-File(s) Tokenized Successfully.")))
      << tokenize.Output.data();
  // An exit code of 0 shows the help box did not hold the run open.
  EXPECT_EQ(help.ExitCode, 0) << "the help box is not waited for: " << help.Errors.data();
}

// The scripted master sends each line of script.txt as one command and logs the command, the reply
// with control bytes shown as ^A, ^D and ^M, and how it ended.
TEST_F(ZirkowProgram, PipeModeUnderAScriptedMaster) {
  Write("blink.tm2", "'{$ZIRKO TM2}\r\nEND\r\n");
  Write("script.txt", "/Tokenize blink.tm2\n/Tokenize missing.tm2\n/Help\n/Tokenize blink.tm2\n");
  // In pipe mode the replies go only to the master, so Zirkow's own standard output stays empty.
  const TRun run = RunZirkow({"/Pipe", ZIRKO_TEST_PIPE_MASTER});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, "");
  // The master's log is read only once ReapOrphans reports success.
  ASSERT_TRUE(ReapOrphans());
  // The /Help refusal (003) is Zirkow's last reply: the master's next command finds the pipe
  // broken and gets nothing back.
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

// Whatever bytes a command holds and however long it is, it gets exactly one reply, about
// itself, its lines framed by SOH and the reply ended by its one EOT.
TEST_F(ZirkowProgram, EveryPipeCommandGetsOneWellFramedReplyOfItsOwn) {
  // Each command here must get exactly one reply, whatever control bytes or length it has.
  Write("blink.tm2", "'{$ZIRKO TM2}\r\nEND\r\n");
  // A file whose name is not valid UTF-8, so that a command can name it through the master's \x
  // escapes.
  m_folder.TTempFolder::Write("bad\xff\xfe.tm2", "'{$ZIRKO TM2}\r\nEND\r\n");
  // The master expands \xNN escapes before sending. A "#long N" line sends a command of N bytes,
  // as the log entries "(N bytes)" show.
  Write("script.txt", "/Tokenize a\\x04b.tm2\n/Tokenize a\\x01b.tm2\n/Tokenize a\\x0db.tm2\n"
                      "/Tokenize a\\x0ab.tm2\n/Tokenize bad\\xff\\xfe.tm2\n"
                      "#long 1024\n#long 1025\n#long 102400\n/Tokenize blink.tm2\n");
  // Zirkow must end normally after the whole script.
  EXPECT_EQ(RunZirkow({"/Pipe", ZIRKO_TEST_PIPE_MASTER}).ExitCode, 0);
  ASSERT_TRUE(ReapOrphans());
  // Expected reply for a successful tokenize of one file.
  const auto tokenized = [&](const QString& file) {
    return Line("INF:", "551-PROGRAM=0:" + Path(file) + " STATUS=Tokenize Successful") +
           Line("EVT:", "401-File(s) Tokenized Successfully.");
  };
  // The line buffer holds 1016 bytes of a message.
  const QString longName = "051-File not found: '" + QString(1010, 'a') + ".tm2'.";
  // Commands longer than 1024 bytes are refused whole with 008.
  const QByteArray tooLong = Line("ERR:", "008-Command too long.  A pipe command holds at "
                                          "most 1024 bytes.");
  // EOT and SOH in a name become '?'. A CR or LF ends the command at "a", and the rest after it
  // produces no reply of its own.
  const struct {
    QByteArray Command;  // as the log shows it
    QByteArray Reply;
  } replies[] = {
      {"/Tokenize a^Db.tm2", Line("ERR:", "051-File not found: 'a?b.tm2'.")},
      {"/Tokenize a^Ab.tm2", Line("ERR:", "051-File not found: 'a?b.tm2'.")},
      {"/Tokenize a^Mb.tm2", Line("ERR:", "051-File not found: 'a'.")},
      {"/Tokenize a^Jb.tm2", Line("ERR:", "051-File not found: 'a'.")},
      {"/Tokenize bad\xff\xfe.tm2", tokenized("bad??.tm2")},
      {"(1024 bytes)", Line("ERR:", longName.left(1016))},
      {"(1025 bytes)", tooLong},
      {"(102400 bytes)", tooLong},
      {"/Tokenize blink.tm2", tokenized("blink.tm2")},
  };
  // Builds the log the master must have written from the expected replies, in script order.
  QByteArray expected = "arguments 0, input pipe, output pipe, extra handles none\n";
  for (const auto& reply : replies) {
    // Every expected reply holds exactly one EOT, so the master can split the replies correctly.
    EXPECT_EQ(reply.Reply.count('\x04'), 1) << reply.Command.data();
    // The reply is converted to the caret notation the master writes, and "= EOT" is the master's
    // note that it got the end of reply.
    expected += "> " + reply.Command + "\n" +
                QByteArray(reply.Reply).replace('\x01', "^A").replace('\x04', "^D")
                    .replace('\r', "^M") + "\n= EOT\n";
  }
  EXPECT_EQ(Read(Path("master.log")), expected + "end\n");
}

// The three scripts stop the conversation in different ways: a /Tokenize with no file, a line of
// only spaces, and the master closing its side with "#close".
TEST_F(ZirkowProgram, PipeModeEndsWhenTheMasterStops) {
  for (const QByteArray& script : {QByteArray("/Tokenize\n/Tokenize blink.tm2\n"),
                                   QByteArray("   \n"), QByteArray("#close\n")}) {
    // Each run's log is checked on its own.
    QFile::remove(Path("master.log"));
    Write("script.txt", script);
    // In each case Zirkow exits with 0 and the master writes its closing "end" line.
    EXPECT_EQ(RunZirkow({"/Pipe", ZIRKO_TEST_PIPE_MASTER}).ExitCode, 0);
    ASSERT_TRUE(ReapOrphans());
    EXPECT_TRUE(Read(Path("master.log")).endsWith("end\n")) << script.data();
  }
  EXPECT_TRUE(Read(Path("master.log")).startsWith("arguments 0"));
}

// Pipe mode with a master that cannot run: a text file gives 007, and a missing one gives 051.
TEST_F(ZirkowProgram, MasterThatCannotStart) {
  Write("notes.txt", "not a program\n");
  // Exit code 0 even though pipe mode never began.
  const TRun run = RunZirkow({"/Pipe", "notes.txt"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, Line("ERR:", "007-Can not create child process."));
  // The reported name has ".exe" added to the argument as given.
  EXPECT_EQ(RunZirkow({"/Pipe", "absent"}).Output,
            Line("ERR:", "051-File not found: 'absent.exe'."));
}

// Simulated modules on pseudo-terminals, listed through ZIRKO_PORTMAP while they live.
class ZirkowModules : public ZirkowProgram {
 protected:
  // Base setup runs first. Every test then has a TM2 program, a TM2A project, and one simulated
  // TM2 module on COM61.
  void SetUp() override {
    ZirkowProgram::SetUp();
    // small.tm2 matches the simulated module's model.
    Write("small.tm2", "'{$ZIRKO TM2}\r\nEND\r\n");
    // other.tma asks for a TM2A, which no simulator provides, so downloading it hits a model
    // mismatch.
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
  // The 552 line the simulated TM2 on COM61 is expected to produce.
  QString Found() const {
    return "552-PORT=COM61 DEVICE=BASIC Zirko 2 VERSION=v1.0 LOOPBACK=No ECHO=Yes";
  }
  // The 551 line for a file tokenized as program 0.
  QString Tokenized(const char* file) const {
    return "551-PROGRAM=0:" + Path(file) + " STATUS=Tokenize Successful";
  }

  // Held by pointer so a test can drop the simulators early or replace them with others.
  std::unique_ptr<TSimPorts> m_ports;
};

// Covers identifying across all ports, on one chosen port, and on a port that is absent, then
// downloads a matching program and a mismatched one.
TEST_F(ZirkowModules, IdentifyAndDownloadInBatch) {
  // Without /Com the scan covers every port listed in the map, and finds the one module.
  EXPECT_EQ(RunZirkow({"/Identify", "/NoPrompts"}).Output,
            Line("INF:", Found()) + Line("EVT:", "353-One or more BASIC Zirkos found."));
  EXPECT_EQ(RunZirkow({"/Com61", "/Identify"}).Output,
            Line("INF:", Found()) + Line("EVT:", "353-One or more BASIC Zirkos found."));
  // COM9 is not in the port map, so it is refused with 253 and no scan runs.
  EXPECT_EQ(RunZirkow({"/Com9", "/Identify"}).Output,
            Line("ERR:", "253-Serial port COM9 does not exist or is excluded.  Unable to scan "
                         "for BASIC Zirko."));
  // /Updates adds the 553 progress line. A run without it, like the next one, has no such line.
  const TRun download = RunZirkow({"/Download", "/Updates", "/NoDebug", "small.tm2"});
  EXPECT_EQ(download.ExitCode, 0);
  EXPECT_EQ(download.Output, Line("INF:", Tokenized("small.tm2")) + Line("INF:", Found()) +
                                 Line("EVT:", "503-Downloading to COM61.") +
                                 Line("INF:", "553-SLOT=0 PROGRESS=100%") +
                                 Line("EVT:", "352-Download successful!"));
  // The program's DEBUG output goes to terminal 1, which nobody can see: no wait for it.
  Write("debug.tm2", "'{$ZIRKO TM2}\r\nDEBUG \"Started\", CR\r\nEND\r\n");
  // No /NoDebug here, yet the command still ends with 352 and exit 0.
  const TRun withTerminal = RunZirkow({"/Download", "debug.tm2"});
  EXPECT_EQ(withTerminal.ExitCode, 0);
  EXPECT_EQ(withTerminal.Output, Line("INF:", Tokenized("debug.tm2")) + Line("INF:", Found()) +
                                     Line("EVT:", "503-Downloading to COM61.") +
                                     Line("EVT:", "352-Download successful!"));
  // Only a module of another model: whether nobody can answer the mismatch question or
  // prompts are suppressed, the command ends with the numbered verdict.
  for (const QStringList& arguments :
       {QStringList{"/Download", "other.tma"}, QStringList{"/Download", "/NoPrompts", "other.tma"}})
    EXPECT_EQ(RunZirkow(arguments).Output, Line("INF:", Tokenized("other.tma")) +
                                                Line("INF:", Found()) +
                                                Line("ERR:", "303-No BASIC Zirko 2A found."))
        << arguments.join(' ').toStdString();
}

// A download that ends normally leaves no crash marker; a run killed with the port open
// leaves the port's marker, named by the search list's description, for the next start.
TEST_F(ZirkowModules, OnlyARunThatDiesWithThePortOpenLeavesACrashMarker) {
  // Folder where crash markers are expected under the test's data path.
  const QDir markers(Path("data/Korvane/Zirko Editor/ARv2.5.3"));
  // A download that ends normally must leave the marker folder existing but empty.
  EXPECT_TRUE(RunZirkow({"/Download", "/NoDebug", "small.tm2"})
                  .Output.contains("352-Download successful!"));
  ASSERT_TRUE(markers.exists());
  EXPECT_EQ(markers.entryList(QDir::Files), QStringList());

  // The new set is built before the old one is destroyed, but the old one is gone by the time Add
  // runs, so COM61 is free for the new simulator. "--desc" gives the description that the marker
  // name must carry.
  m_ports = std::make_unique<TSimPorts>();
  m_ports->Add(61, {"--model", "TM2", "--pace", "300", "--desc", "Bench adapter"});
  m_ports->Publish();
  // Started without waiting, so it can be killed while it holds the port.
  const pid_t zirkow = Start(ZIRKO_TEST_ZIRKOW, {"/Download", "/NoDebug", "small.tm2"});
  ASSERT_GT(zirkow, 0);
  // Polls in 10 ms steps, up to kOrphanWaitSteps, until a marker file appears, which shows the
  // port is open.
  for (int step = 0; step < kOrphanWaitSteps && markers.entryList(QDir::Files).isEmpty(); ++step)
    QThread::msleep(10);
  ::kill(zirkow, SIGKILL);
  // SIGKILL gives the run no chance to clean up, so the marker stays behind.
  Finish(zirkow);
  // The marker is named SerialScan_ + description + "." + port.
  EXPECT_EQ(markers.entryList(QDir::Files), QStringList{"SerialScan_Bench adapter.COM61"});
}

// Ports that cannot be opened say why in the "552-" line, and standard error tells once per
// run what to do. Without the dialout group (here: uid 65534, to whom the simulators'
// root-owned pseudo-terminals are closed) the port refuses permission.
TEST_F(ZirkowModules, PortRefusedToAUserOutsideDialoutSaysPermissionDenied) {
  // Switching to uid 65534 through setpriv needs root.
  if (::geteuid() != 0) GTEST_SKIP() << "running Zirkow as uid 65534 needs root";
  // Two simulators, so the test can check that the hint is printed only once for two refused
  // ports.
  m_ports = std::make_unique<TSimPorts>();
  m_ports->Add(61, {"--model", "TM2"});
  m_ports->Add(63, {"--model", "TM2"});
  m_ports->Publish();
  // The other user reads the port map and writes its settings in the test's folder.
  const QByteArray portMap = qgetenv("ZIRKO_PORTMAP");
  ASSERT_EQ(::chmod(QFileInfo(QFile::decodeName(portMap)).path().toLocal8Bit(), 0755), 0);
  ASSERT_EQ(::chmod(portMap.constData(), 0644), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(m_folder.FolderPath()).constData(), 0777), 0);
  // Runs Zirkow as uid and gid 65534 with no groups, so the dialout group is excluded.
  const TRun run = Run("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                                            ZIRKO_TEST_ZIRKOW, "/Identify", "/NoPrompts"});
  // Expected 552 line for a port that refuses permission, with n/a in every field that needs an
  // open port.
  const auto refused = [](const char* port) {
    return Line("INF:", QString("552-PORT=%1 DEVICE=can't open port; permission denied "
                                "VERSION=n/a LOOPBACK=n/a ECHO=n/a")
                            .arg(port));
  };
  EXPECT_TRUE(run.Output.contains(refused("COM61"))) << run.Output.toStdString();
  EXPECT_TRUE(run.Output.contains(refused("COM63"))) << run.Output.toStdString();
  // With every port refused, the scan ends with 302.
  EXPECT_TRUE(run.Output.endsWith(Line("ERR:", "302-No BASIC Zirkos found.")));
  // The usermod hint appears once for the run, not once per port.
  EXPECT_EQ(run.Errors.count("sudo usermod -aG dialout $USER"), 1) << run.Errors.toStdString();
}

// A port another process holds locked is "in use", by that process when /proc shows it.
TEST_F(ZirkowModules, PortHeldByAnotherProcessNamesTheHolder) {
  // The simulated module's device path, which the holder process locks.
  const std::string device = m_ports->Sim(0).DevicePath();
  // A pipe lets the parent wait until the child actually holds the lock.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The child opens the device, takes an exclusive flock, names itself "porthog" so /proc shows
  // that name, signals readiness with one byte, and then pauses until killed.
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    // On failure the child exits without writing. The parent's read then sees end of file and the
    // ASSERT fails instead of hanging.
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    ::prctl(PR_SET_NAME, "porthog");
    (void)!::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  // Blocks until the child holds the lock.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  // Zirkow scans while the lock is held. The holder is killed and reaped right after.
  const TRun run = RunZirkow({"/Identify", "/NoPrompts"});
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // The line names the holder by its process name and pid, and no module is found (302).
  EXPECT_EQ(run.Output, Line("INF:", QString("552-PORT=COM61 DEVICE=can't open port; in use by "
                                             "porthog (pid %1) VERSION=n/a LOOPBACK=n/a "
                                             "ECHO=n/a")
                                         .arg(holder)) +
                            Line("ERR:", "302-No BASIC Zirkos found."));
  // Standard error suggests fuser -v on the exact device path.
  EXPECT_TRUE(run.Errors.contains("fuser -v " + QByteArray::fromStdString(device)))
      << run.Errors.toStdString();
}

// Two modules of the right model, run with and without /NoPrompts.
TEST_F(ZirkowModules, TwoModulesOfTheModel) {
  m_ports = std::make_unique<TSimPorts>();
  m_ports->Add(61, {"--model", "TM2"});
  m_ports->Add(63, {"--model", "TM2"});
  m_ports->Publish();
  const QString second = "552-PORT=COM63 DEVICE=BASIC Zirko 2 VERSION=v1.0 LOOPBACK=No ECHO=Yes";
  for (const bool noPrompts : {true, false}) {
    QStringList arguments{"/Download", "small.tm2"};
    // /NoPrompts goes before the other switches.
    if (noPrompts) arguments.prepend("/NoPrompts");
    const QByteArray output = RunZirkow(arguments).Output;
    // With prompts suppressed the run ends with 306. Otherwise nobody can answer the device
    // choice, so it ends with 501 (no EOT) and then 351 (EOT).
    const QByteArray expectedEnd =
        noPrompts ? Line("ERR:", "306-Duplicate devices found.  Select COM port of desired unit.")
                  : Line("EVT:", "501-Duplicate devices found.") +
                        Line("EVT:", "351-User cancelled device selection.");
    EXPECT_TRUE(output.startsWith(Line("INF:", Tokenized("small.tm2"))));
    // Both modules must appear in the scan output.
    EXPECT_TRUE(output.contains(Line("INF:", Found())) && output.contains(Line("INF:", second)));
    EXPECT_TRUE(output.endsWith(expectedEnd)) << output.toStdString();
  }
}

// The batch results from the IdentifyAndDownloadInBatch test must come back through the pipes, one
// reply per command.
TEST_F(ZirkowModules, DownloadAndIdentifyThroughThePipes) {
  Write("script.txt", "/Download /Updates small.tm2\n/Download other.tma\n"
                      "/Com61 /Identify /NoPrompts\n");
  EXPECT_EQ(RunZirkow({"/Pipe", ZIRKO_TEST_PIPE_MASTER}).ExitCode, 0);
  // The simulators are stopped before ReapOrphans checks for leftover processes.
  m_ports.reset();
  ASSERT_TRUE(ReapOrphans());
  // Converts control bytes to the caret form the master writes in its log.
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
                        Line("ERR:", "303-No BASIC Zirko 2A found.")) +
                "\n= EOT\n> /Com61 /Identify /NoPrompts\n" +
                visible(Line("INF:", Found()) +
                        Line("EVT:", "353-One or more BASIC Zirkos found.")) +
                "\n= EOT\nend\n");
}

// A master reads a reply up to the first line below 501, so no command may write a second
// one: its rest would be taken as the reply to the next command. A bad $PORT (216), which
// batch mode reports before going on, ends a pipe command, in program 0 or in a member.
TEST_F(ZirkowModules, EachPipeReplyEndsAtItsOwnEotLine) {
  // Files for commands whose first error line (code below 501) must end the reply.
  Write("port.tm2", "'{$ZIRKO TM2}\r\n'{$PORT COM77}\r\nEND\r\n");
  Write("p.tma", "'{$ZIRKO TM2A, q}\r\nEND\r\n");
  Write("q.tma", "'{$ZIRKO TM2A}\r\n'{$PORT COM78}\r\nEND\r\n");
  Write("bad.tm2", "' bad\r\nstart:\r\n  GOTO nowhere\r\n");
  // Ten commands, each expected to get exactly one reply in the table below.
  Write("script.txt", "/Tokenize port.tm2\n/Download /Updates port.tm2\n/Tokenize p.tma\n"
                      "/Tokenize bad.tm2\n/Tokenize missing.tm2\n/Download /NoDebug small.tm2\n"
                      "/Download other.tma\n/Identify /NoPrompts\n/Com9 /Identify\n"
                      "/Tokenize small.tm2\n");
  EXPECT_EQ(RunZirkow({"/Pipe", ZIRKO_TEST_PIPE_MASTER}).ExitCode, 0);
  m_ports.reset();
  ASSERT_TRUE(ReapOrphans());
  // Same 216 report as in batch mode, but in pipe mode it ends the command and nothing follows it.
  const QString badPort = "216-PROGRAM=0:" + Path("port.tm2") +
                          " START=2:23(24) LENGTH=5 STATUS=\"COM77\" is not a valid com port "
                          "on this computer.";
  // The member's bad $PORT ends the project's reply after program 0's 551 line.
  const QString badMemberPort = "216-PROGRAM=1:" + Path("q.tma") +
                                " START=2:24(25) LENGTH=5 STATUS=\"COM78\" is not a valid com "
                                "port on this computer.";
  const QString closingLine = "303-No BASIC Zirko 2A found.";
  // Unlike batch mode, the /Download with a bad $PORT stops at 216, before any scan or download.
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
  // Converts control bytes to the caret form the master writes in its log.
  const auto visible = [](const QByteArray& bytes) {
    return QByteArray(bytes).replace('\x01', "^A").replace('\x04', "^D").replace('\r', "^M");
  };
  QByteArray expected = "arguments 0, input pipe, output pipe, extra handles none\n";
  for (const auto& reply : replies) {
    // Each reply holds exactly one EOT.
    EXPECT_EQ(reply.Reply.count('\x04'), 1) << reply.Command;
    expected += "> " + QByteArray(reply.Command) + "\n" + visible(reply.Reply) + "\n= EOT\n";
  }
  EXPECT_EQ(Read(Path("master.log")), expected + "end\n");
}

// On a display of the test's own.
TEST_F(ZirkowProgram, ConsoleStartedByHandStartsTheEditorWhichStartsAConnectedConsole) {
  // Starts an Xvfb server for this test. An empty display name means the server did not start.
  const test::TXServer server;
  ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
  // TNoDisplay runs first, and DISPLAY is then set to this test's server.
  const TNoDisplay none;
  qputenv("DISPLAY", server.Display());
  // A link named Zirkow in the test's folder, which the console is expected to start.
  ASSERT_TRUE(QFile::link(ZIRKO_TEST_ZIRKOW, Path("Zirkow")));
  // The console started by hand exits with 0 once the editor it started is running.
  const TRun console = Run(ZIRKO_TEST_EDITOR_CONSOLE, {});
  EXPECT_EQ(console.ExitCode, 0) << console.Errors.data();
  // The editor is found as the one child of this test process named Zirkow.
  const pid_t editor = OneChild(::getpid(), "Zirkow");
  ASSERT_GT(editor, 0);
  // The editor in turn has started one EditorConsole.
  const pid_t connected = OneChild(editor, "EditorConsole");
  ASSERT_GT(connected, 0);
  const QString fds = "/proc/" + QString::number(connected) + "/fd/";
  char target[64] = {};
  // Standard input and output of the connected console must be pipes; their /proc fd links read
  // "pipe:…".
  for (const char* fd : {"0", "1"}) {
    const QByteArray link = QFile::encodeName(fds + fd);
    // readlink does not add a terminating NUL, so only the returned length is used.
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    ASSERT_GT(length, 0);
    EXPECT_TRUE(QByteArray(target, length).startsWith("pipe:")) << fd << ": " << target;
  }
  QFile commandLine("/proc/" + QString::number(connected) + "/cmdline");
  ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
  // /proc cmdline separates arguments with NULs, so a single NUL means only argv[0] is there.
  EXPECT_EQ(commandLine.readAll().count('\0'), 1) << "started without arguments";
  // Ending the console breaks the pipes; the editor ends in turn.
  ::kill(connected, SIGTERM);
  // Killing the console breaks the pipes, and the editor must then end with 0 within the time
  // bound.
  EXPECT_EQ(FinishWithinBound(editor).ExitCode, 0);
}

// Without a display a console starts nothing and says so in one line; Zirkow, whose console
// cannot show, ends with it.
TEST_F(ZirkowProgram, ConsolesWithoutADisplayStartNothing) {
  // The links are put where a console would find the programs, so the test can verify that neither
  // console starts them.
  ASSERT_TRUE(QFile::link(ZIRKO_TEST_ZIRKOW, Path("Zirkow")));
  ASSERT_TRUE(QFile::link(ZIRKO_TEST_ZIRKOW, Path("ZirkoLoader")));  // the loader's stand-in
  const TNoDisplay none;
  // The exact one-line refusal each console must print on standard error.
  const auto refusal = [](const char* console) {
    return QByteArray(console) + ": no display to show the window on; set DISPLAY or "
                                 "WAYLAND_DISPLAY.\n";
  };
  const struct {
    const char* Program;
    const char* Name;
  } consoles[] = {{ZIRKO_TEST_EDITOR_CONSOLE, "EditorConsole"},
                  {ZIRKO_TEST_LOADER_CONSOLE, "LoaderConsole"}};
  for (const auto& console : consoles) {
    // Each console must exit with 2, print the refusal once, and leave no child process.
    const TRun run = FinishWithinBound(Start(console.Program, {}));
    EXPECT_EQ(run.ExitCode, kNoDisplayExit) << console.Name;
    EXPECT_EQ(run.Errors.count(refusal(console.Name)), 1) << run.Errors.data();
    EXPECT_EQ(Children(::getpid(), {}), QList<pid_t>{}) << console.Name << " started nothing";
  }
  // Zirkow in pipe mode with the editor console as master: the console refuses, and Zirkow still
  // exits with 0.
  const TRun piped =
      FinishWithinBound(Start(ZIRKO_TEST_ZIRKOW, {"/Pipe", ZIRKO_TEST_EDITOR_CONSOLE}));
  EXPECT_EQ(piped.ExitCode, 0);
  EXPECT_EQ(piped.Errors.count(refusal("EditorConsole")), 1) << piped.Errors.data();
}

// Zirkow in pipe mode ends with its master however the master ends (right after a reply,
// one that ends Zirkow too, or killed), and with its own parent.
TEST_F(ZirkowProgram, PipeModeEndsWithItsMasterOrItsParent) {
  // Ending cases: the master exits after a reply, /Help ends Zirkow, or the master is killed while
  // waiting.
  Write("blink.tm2", "'{$ZIRKO TM2}\r\nEND\r\n");
  const struct {
    const char* Script;
    bool Killed;
  } masters[] = {
      {"/Tokenize blink.tm2\n#exit\n", false},
      {"/Help\n#exit\n", false},
      {"/Tokenize blink.tm2\n#wait\n", true},
  };
  // Each case needs a fresh log, so MasterLogged sees only this run's entries.
  for (const auto& master : masters) {
    QFile::remove(Path("master.log"));
    Write("script.txt", master.Script);
    const pid_t zirkow = Start(ZIRKO_TEST_ZIRKOW, {"/Pipe", ZIRKO_TEST_PIPE_MASTER});
    if (master.Killed) {
      // Waits until the master has logged its first complete reply.
      ASSERT_TRUE(MasterLogged("= EOT\n"));
      // The master is Zirkow's only child. Killing it must end Zirkow.
      const pid_t child = OneChild(zirkow, {});
      ASSERT_GT(child, 0);
      ::kill(child, SIGKILL);
    }
    // Zirkow must end with 0 within the time bound, however its master stopped.
    EXPECT_EQ(FinishWithinBound(zirkow).ExitCode, 0) << master.Script;
    EXPECT_TRUE(ReapOrphans()) << master.Script;
  }

  QFile::remove(Path("master.log"));
  Write("script.txt", "/Tokenize blink.tm2\n#wait\n");
  // sh runs Zirkow ($0) with the master ($1) and then "exit 0". The command after it keeps sh
  // waiting as Zirkow's parent.
  const pid_t parent = Start("/bin/sh", {"-c", "\"$0\" /Pipe \"$1\"; exit 0", ZIRKO_TEST_ZIRKOW,
                                         ZIRKO_TEST_PIPE_MASTER});
  ASSERT_TRUE(MasterLogged("= EOT\n"));
  ::kill(parent, SIGKILL);
  Finish(parent);
  EXPECT_TRUE(ReapOrphans()) << "Zirkow and its master end with Zirkow's parent";
  const QByteArray log = Read(Path("master.log"));
  // The log ends right after the first reply with the master's "end" line, so no further command
  // was sent.
  EXPECT_TRUE(log.endsWith("= EOT\nend\n")) << log.data();
}

}  // namespace
