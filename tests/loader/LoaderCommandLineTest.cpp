// The loader's command line on the shared engine: items, conflicts, the checks after all
// arguments, file completion, the port range, its messages and line rule.

#include "run/LoaderCommandLine.h"

#include "CommandLineMessages.h"
#include "QtPrinters.h"
#include "QtTempFolder.h"

#include "report/SwitchBits.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// Reports from the checks made after all arguments start with the 005 line, then CRLF, then the
// specific text.
QString Check(const char* text) { return "005-Missing parameter required.\r\n" + QString(text); }
const auto Duplicate = test::DuplicateSwitch;
const auto Invalid = test::InvalidSwitch;
const auto Unavailable = test::UnavailableSwitch;
QString NotFound(const QString& name) { return "011-File not found: '" + name + "'."; }

// A program folder holding prog.obj and the master LoaderConsole.exe; the current directory
// holds here.obj.
class LoaderCommandLine : public ::testing::Test {
 protected:
  // The current directory is set to "work", so "here.obj" resolves there, while "prog" is
  // completed from the program folder. ShowHelp only collects help texts, so no help reaches the
  // console.
  void SetUp() override {
    m_folder.Write("program/prog.obj", "x");
    m_folder.Write("program/LoaderConsole.exe", "x");
    m_folder.Write("work/here.obj", "x");
    m_previousDirectory = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_folder.FilePath("work")));
    m_context.ProgramDirectory = m_folder.FilePath("program");
    m_context.ProgramName = "ZirkoLoader";
    m_context.OutputRedirected = true;
    m_context.ShowHelp = [this](const QString& text) { m_helpShown << text; };
  }
  // The current directory is process-wide, so it is restored for the tests that follow.
  void TearDown() override { QDir::setCurrent(m_previousDirectory); }

  // "ok", "help", or the message the top level reports.
  QString Outcome(const QString& commandLine) {
    // The command line is split on blanks with empty pieces dropped. A help request gives "help",
    // and every other error gives its top-level message.
    try {
      ParseCommandLine(kLoaderCommandLine, commandLine.split(' ', Qt::SkipEmptyParts), m_state,
                       m_context);
      return "ok";
    } catch (const ECommandLineError& error) {
      return error.Failure() == TCommandLineFailure::Help
                 ? QString("help")
                 : TopLevelMessage(kLoaderCommandLine, error);
    }
  }

  test::TQtTempFolder m_folder;
  QString m_previousDirectory;
  TParseContext m_context;
  TRunState m_state;
  QStringList m_helpShown;
};

// PipeMode and redirection are set before each parse. /Updates needs /NoPrompts, /NoPrompts and
// /GetInfo need redirection, and /Pipe needs a master file. "LoaderConsole" placed before /Pipe is
// completed as an object file (".obj") and is not found. In pipe mode, /Pipe and /Help are
// unavailable. A second file name is a duplicate, and /Com0 and /Com100 lie outside the port
// range.
TEST_F(LoaderCommandLine, CasesGiveTheirOutcome) {
  const struct {
    const char* CommandLine;
    bool PipeMode;
    bool Redirected;
    QString Expected;
  } cases[] = {
      {"", false, false, "ok"},
      {"here.obj", false, false, "ok"},
      {"/NoInfo prog", false, false, "ok"},
      {"/NoPrompts /Updates here", false, true, "ok"},
      {"/Updates /NoPrompts", false, true, "ok"},
      {"/Updates", false, true, Check("/Updates switch requires /NoPrompts switch.")},
      {"/NoPrompts", false, false,
       Check("/NoPrompts switch requires redirection to an output file.")},
      {"/GetInfo", false, false, Check("/GetInfo switch requires redirection to an output file.")},
      {"/GetInfo prog.obj", false, true, "ok"},
      {"/Pipe", false, true, Check("/Pipe switch requires master_file option.")},
      {"/Pipe LoaderConsole", false, false, "ok"},
      {"LoaderConsole /Pipe", false, true, NotFound("LoaderConsole.obj")},
      {"/Pipe LoaderConsole", true, true, Unavailable("/Pipe")},
      {"/Help", true, true, Unavailable("/Help")},
      {"missing", false, true, NotFound("missing.obj")},
      {"missing.bin", false, true, NotFound("missing.bin")},
      {"prog.obj here.obj", false, true,
       "004-Duplicate command-line option: 'here.obj'.\r\n"
       "Only one input filename (object_file or master_file) is allowed."},
      {"/NoInfo /NoPrompts", false, true, Duplicate("/NoPrompts")},
      {"/Com3 /GetInfo", false, true, Duplicate("/GetInfo")},
      {"/Bogus", false, true, Invalid("/Bogus")},
      {"/Com0", false, true, Invalid("/Com0")},
      {"/Com100", false, true, Invalid("/Com100")},
      {"/Updates /NoInfo", false, true, Duplicate("/NoInfo")},
  };
  for (const auto& c : cases) {
    m_state.PipeMode = c.PipeMode;
    m_context.OutputRedirected = c.Redirected;
    EXPECT_EQ(Outcome(c.CommandLine), c.Expected) << c.CommandLine;
  }
  // No case in the table reaches the help text.
  EXPECT_TRUE(m_helpShown.isEmpty());
}

// A name without an extension gets ".obj", or ".exe" when it follows /Pipe. It is then looked up
// in the current folder first and in the program folder otherwise, and stored as an absolute path.
TEST_F(LoaderCommandLine, FilesAreCompletedAndKeptAbsolute) {
  const struct {
    const char* CommandLine;
    QString File;
  } cases[] = {
      {"here.obj", m_folder.FilePath("work/here.obj")},
      {"prog", m_folder.FilePath("program/prog.obj")},
      {"/Pipe LoaderConsole", m_folder.FilePath("program/LoaderConsole.exe")},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Outcome(c.CommandLine), "ok") << c.CommandLine;
    EXPECT_EQ(m_state.FileName, c.File) << c.CommandLine;
  }
}

// Either prefix and any letter case are accepted, and a leading zero is dropped, so "/COM07" gives
// "COM7". The switch bits hold only kLoaderCom.
TEST_F(LoaderCommandLine, PortsFromOneTo99) {
  for (const auto& [item, port] : {std::pair{"/Com1", "COM1"}, std::pair{"-com99", "COM99"},
                                   std::pair{"/COM07", "COM7"}}) {
    ASSERT_EQ(Outcome(QString(item)), "ok") << item;
    EXPECT_EQ(m_state.ForcedPort, port);
    EXPECT_EQ(m_state.Switches, kLoaderCom);
  }
}

// The conflicts as the loader's users know them, walked over every ordered pair of items.
TEST_F(LoaderCommandLine, ConflictsHoldInEitherOrder) {
  // Pairs are stored with the smaller index first. Each item conflicts with itself as a duplicate.
  // /NoInfo conflicts with every switch but /Com3, and the file name conflicts only with itself.
  const char* const items[] = {"/Com3", "/NoInfo", "/NoPrompts", "/Updates", "/GetInfo",
                               "/Pipe", "prog.obj"};
  const std::set<std::pair<int, int>> conflicting = {
      {0, 0}, {0, 4}, {0, 5}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 2}, {2, 4},
      {2, 5}, {3, 3}, {3, 4}, {3, 5}, {4, 4}, {4, 5}, {5, 5}, {6, 6},
  };
  for (int a = 0; a < 7; ++a)
    for (int b = 0; b < 7; ++b) {
      // Ordering the pair lets both orders find one entry: a = 4, b = 0 looks up {0, 4}.
      const bool expected = conflicting.count({std::min(a, b), std::max(a, b)}) > 0;
      const QString outcome = Outcome(QString(items[a]) + " " + items[b]);
      // Only 002 and 004 count as conflicts. A failure from the later checks, such as 005 for
      // "/Updates prog.obj", is not one.
      const bool conflict = outcome.startsWith("002-") || outcome.startsWith("004-");
      EXPECT_EQ(conflict, expected) << items[a] << " " << items[b] << ": " << outcome;
    }
}

TEST_F(LoaderCommandLine, HelpShowsTheLoadersUsage) {
  EXPECT_EQ(Outcome("/NoInfo /?"), "help");
  EXPECT_EQ(Outcome("--HELP"), "help");
  ASSERT_EQ(m_helpShown.size(), 2);
  const QStringList lines = m_helpShown.front().split("\r\n");
  EXPECT_EQ(lines[3], "ZirkoLoader  {/Com#}  {/NoInfo}  {object_file}  {> output_file}");
  EXPECT_EQ(lines[4], "ZirkoLoader {/Com#} /NoPrompts {/Updates} {object_file} > output_file");
  EXPECT_TRUE(lines.contains("ZirkoLoader  /Pipe  master_file"));
  EXPECT_TRUE(lines.contains("/NoPrompts\t- No screen prompts at all."));
}

// Replies numbered 101–104, 111 and 112 stay open, and every other number checked ends the reply.
TEST(LoaderLines, OnlyProgressLinesLeaveAReplyOpen) {
  for (const int number : {101, 102, 103, 104, 111, 112})
    EXPECT_FALSE(EndsLoaderReply(number)) << number;
  for (const int number : {0, 1, 11, 12, 14, 23, 33, 41, 42, 44, 51, 305, 552})
    EXPECT_TRUE(EndsLoaderReply(number)) << number;
  // The writer suppresses prompts for /NoPrompts and for /GetInfo, by its own bit.
  EXPECT_EQ(kLoaderCommandLine.WriterSwitchSet(kLoaderNoPrompts | kLoaderFile),
            kSwitchNoPrompts);
  // /GetInfo alone still maps to the writer's no-prompts bit, while /NoInfo with /Com maps to no
  // writer bits.
  EXPECT_EQ(kLoaderCommandLine.WriterSwitchSet(kLoaderGetInfo), kSwitchNoPrompts);
  EXPECT_EQ(kLoaderCommandLine.WriterSwitchSet(kLoaderNoInfo | kLoaderCom), 0u);
}

}  // namespace
