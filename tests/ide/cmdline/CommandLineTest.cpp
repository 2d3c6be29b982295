/*
 * Tests command-line parsing against real files: the fixture creates a temporary "program" folder
 * and a "work" folder, makes "work" the current directory and fills a parse context whose help
 * callback records text instead of printing it. Outcome runs ParseCommandLine on the fixture's
 * shared TRunState and reduces the result to a start-mode name, "help", or the top-level message
 * of the thrown ECommandLineError. Because m_state lives across Outcome calls in one test, the
 * caller sets PipeMode before parsing and clears ForcedPort itself where needed. The closing tests
 * split every non-empty subset of ten items into the rows of kValidCombinations, checked in both
 * orders and both modes, and the rest, which must all conflict.
 */
#include "cmdline/CommandLine.h"
#include "cmdline/HelpText.h"

#include "CommandLineMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>

// Readable failure output.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// Indexed by the integer value of TStartMode in Outcome, so the entries must stay in the order of
// that enum's values.
const QString kModeNames[] = {"interactive", "batch", "pipe"};

// Top-level messages of the checks made after all arguments, by check number.
const std::array<QString, 14> kCheckMessages = {
    "",
    "005-Missing parameter required.\r\n/Updates switch requires /Download switch.",
    "005-Missing parameter required.\r\n/NoDebug switch requires /Download switch.",
    "005-Missing parameter required.\r\n/NoPrompts switch requires /Download or /Identify "
    "switch.",
    "005-Missing parameter required.\r\n/ReadOnly switch requires source_file option.",
    "005-Missing parameter required.\r\n/Download switch requires source_file option.",
    "005-Missing parameter required.\r\n/Download switch requires redirection to an output file.",
    "005-Missing parameter required.\r\n/Identify switch requires redirection to an output file.",
    "005-Missing parameter required.\r\n/Tokenize switch requires source_file option.",
    "005-Missing parameter required.\r\n/Tokenize switch requires redirection to an output file.",
    "003-/Pipe switch not allowed while in Inter-Process Communication Pipe Mode.",
    "005-Missing parameter required.\r\n/Pipe switch requires master_file option.",
    "003-/ReadOnly switch not allowed while in Inter-Process Communication Pipe Mode.",
    "003-Any command-line without /Download, /Identify or /Tokenize switch not allowed while in "
    "Inter-Process Communication Pipe Mode.",
};

// Message builders from the shared test helpers; each quotes the switch exactly as the user typed
// it, such as "-tokenize" or "/DOWNLOAD".
const auto Duplicate = test::DuplicateSwitch;
const auto Invalid = test::InvalidSwitch;
// The name appears as given, after any ".exe" the parser adds, so "/Pipe absent" reports
// 'absent.exe' and an empty argument reports ''.
QString NotFound(const QString& name) { return "051-File not found: '" + name + "'."; }

// A program folder holding prog.tm2 and the master EditorConsole.exe, and a separate current
// directory holding here.tm2; both folders hold both.tm2.
class CommandLine : public ::testing::Test {
 protected:
  // Empty files are enough because parsing only looks them up. OutputRedirected starts true so the
  // redirection checks pass unless a case clears it.
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    QDir root(m_root.path());
    ASSERT_TRUE(root.mkpath("program") && root.mkpath("work"));
    for (const char* name : {"program/prog.tm2", "program/EditorConsole.exe", "program/both.tm2",
                             "work/here.tm2", "work/both.tm2"})
      Touch(root.filePath(name));
    // The current directory belongs to the whole process, so it is saved here and restored in
    // TearDown.
    m_previousDirectory = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.filePath("work")));
    m_context.ProgramDirectory = root.filePath("program");
    // This name is what HelpIsShownWithOurNameAndEndsWithoutMessage expects inside the help text.
    m_context.ProgramName = "Zirkow";
    m_context.OutputRedirected = true;
    m_context.ShowHelp = [this](const QString& text) { m_helpShown << text; };
  }
  void TearDown() override { QDir::setCurrent(m_previousDirectory); }

  // Opening for writing creates the file empty. A failed ASSERT here returns only from Touch, but
  // the failure is still recorded for the test.
  static void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  }
  // Expected resolved paths, compared as strings with m_state.FileName, so they use "/" separators
  // as the parser does.
  QString Program(const QString& name) const { return m_context.ProgramDirectory + "/" + name; }
  QString Work(const QString& name) const { return m_root.path() + "/work/" + name; }

  // The start mode, or the message the top level reports ("help" for EHelp).
  QString Outcome(const QStringList& arguments) {
    // A parse that throws leaves whatever it read before the throw in m_state;
    // FailedParseKeepsTheItemsReadBeforeTheFailure relies on that.
    try {
      ParseCommandLine(arguments, m_state, m_context);
      return kModeNames[static_cast<int>(StartMode(m_state.Switches))];
    } catch (const ECommandLineError& error) {
      // A help request also throws, and it is told apart by its failure kind so it never turns
      // into an empty message.
      return error.Failure() == TCommandLineFailure::Help ? QString("help")
                                                          : TopLevelMessage(error);
    }
  }
  // Splitting on single spaces drops empty pieces, so an empty argument can only be passed through
  // the list overload.
  QString Outcome(const QString& commandLine) {
    return Outcome(commandLine.split(' ', Qt::SkipEmptyParts));
  }

  QTemporaryDir m_root;
  QString m_previousDirectory;
  TParseContext m_context;
  TRunState m_state;
  QStringList m_helpShown;
};

// Lookup is exact and case-sensitive: a prefix ("/TOKEN"), lower case ("/tokenize"), a bare "/" or
// text spanning two cells all give 0, meaning not found. The parser must therefore normalise the
// prefix and case before it looks an item up.
TEST(SwitchTableTest, ItemsAreFoundByTheirCellExactly) {
  const struct {
    const char* Item;
    int Index;
  } cases[] = {
      {"/COM", 1},       {"/READONLY", 2}, {"/TOKENIZE", 3}, {"/IDENTIFY", 4},
      {"/DOWNLOAD", 5},  {"/UPDATES", 6},  {"/NODEBUG", 7},  {"/NOPROMPTS", 8},
      {"/PIPE", 9},      {"/?", 11},       {"/HELP", 12},    {"/TOKEN", 0},
      {"/tokenize", 0},  {"", 0},          {"/", 0},         {"/COM|      |/READONLY", 0},
      {"SRCMSTFILE", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SwitchTableIndex(kSwitchTable, QString(c.Item)), c.Index) << c.Item;
}

// Any of "/", "-" or "--" may lead, and case is ignored. The number is read as an integer, so
// "/Com03" becomes COM3, while a missing number, zero, a letter or a sign makes the whole argument
// an invalid switch.
TEST_F(CommandLine, ComPortSwitchReadsTheNumberAfterFourCharacters) {
  const struct {
    const char* Argument;
    const char* Port;  // empty: invalid switch
  } cases[] = {
      {"/com3", "COM3"},    {"/COM3", "COM3"}, {"/Com03", "COM3"}, {"-Com3", "COM3"},
      {"--com12", "COM12"}, {"/COM", ""},      {"/COM0", ""},      {"/COMX", ""},
      {"/COM-2", ""},       {"-com", ""},
  };
  for (const auto& c : cases) {
    // Parsing does not reset ForcedPort, so without this a port left by an earlier case could hide
    // one that was never set.
    m_state.ForcedPort.clear();
    // "/Identify" is added so that a valid port ends in batch mode with output redirected, rather
    // than starting the interactive editor.
    const QString outcome = Outcome(QStringList{c.Argument, "/Identify"});
    // An empty expected port marks a case that must fail with the argument quoted as typed.
    if (*c.Port == '\0') {
      EXPECT_EQ(outcome, Invalid(c.Argument)) << c.Argument;
    } else {
      EXPECT_EQ(outcome, "batch") << c.Argument;
      EXPECT_EQ(m_state.ForcedPort, c.Port) << c.Argument;
    }
  }
}

// Conflicts are reported against the later item: "/Identify prog.tm2" names the file, while
// "prog.tm2 /Identify" names the switch. A name read before "/Pipe" is looked up as given, without
// ".exe". In pipe mode, switch errors found while reading (such as "/Bogus") come before any check
// made after all arguments.
TEST_F(CommandLine, EdgeCasesGiveTheirModeOrMessage) {
  const struct {
    const char* CommandLine;
    bool PipeMode;
    bool Redirected;
    QString Expected;
  } cases[] = {
      {"/Identify prog.tm2", false, true,
       "004-Duplicate command-line option: 'prog.tm2'.\r\n"
       "Only one input filename (object_file or master_file) is allowed."},
      {"prog.tm2 /Identify", false, true, Duplicate("/Identify")},
      {"prog.tm2 prog.tm2", false, true,
       "004-Duplicate command-line option: 'prog.tm2'.\r\n"
       "Only one input filename (object_file or master_file) is allowed."},
      {"/Updates /Download prog.tm2", false, true, "batch"},
      {"/Download prog.tm2", false, false, kCheckMessages[6]},
      {"/Identify", false, false, kCheckMessages[7]},
      {"/Tokenize prog.tm2", false, false, kCheckMessages[9]},
      {"/Tokenize prog.tm2 /NoDebug", false, true, Duplicate("/NoDebug")},
      {"/download /DOWNLOAD prog.tm2", false, true, Duplicate("/DOWNLOAD")},
      {"--tokenize prog.tm2", false, true, "batch"},
      {"-NoPrompts -tokenize prog.tm2", false, true, Duplicate("-tokenize")},
      {"/Tok prog.tm2", false, true, Invalid("/Tok")},
      {"--bogus", false, true, Invalid("--bogus")},
      {"-", false, true, Invalid("-")},
      {"/Updates /NoDebug /NoPrompts", false, true, kCheckMessages[1]},
      {"/NoDebug /NoPrompts /ReadOnly", false, false, Duplicate("/ReadOnly")},
      {"missing.tm2", false, true, NotFound("missing.tm2")},
      {"/Pipe EditorConsole", false, false, "pipe"},
      {"EditorConsole /Pipe", false, true, NotFound("EditorConsole")},
      {"/Pipe absent", false, true, NotFound("absent.exe")},
      {"/Pipe absent.bin", false, true, NotFound("absent.bin")},
      {"/Help", true, true,
       "003-/Help switch not allowed while in Inter-Process Communication Pipe Mode."},
      {"/?", true, true,
       "003-/Help switch not allowed while in Inter-Process Communication Pipe Mode."},
      {"/Tokenize", true, true, kCheckMessages[8]},
      {"/Pipe EditorConsole", true, true, kCheckMessages[10]},
      {"/Com2", true, true, kCheckMessages[13]},
      {"/Download prog.tm2 /Bogus", true, true, Invalid("/Bogus")},
  };
  for (const auto& c : cases) {
    // Pipe mode is an input held in the run state and redirection is held in the context, so both
    // are set for every case and none carries over from the previous one.
    m_state.PipeMode = c.PipeMode;
    m_context.OutputRedirected = c.Redirected;
    EXPECT_EQ(Outcome(QString(c.CommandLine)), c.Expected) << c.CommandLine;
  }
  // No case here reaches the help callback, because in pipe mode "/Help" and "/?" fail with 003
  // before any help is shown.
  EXPECT_TRUE(m_helpShown.isEmpty());
}

// The list overload keeps the empty string, which is treated as a file name and is not found.
TEST_F(CommandLine, EmptyArgumentIsAMissingFile) {
  EXPECT_EQ(Outcome(QStringList{""}), NotFound(""));
}

// With no items no switch bits are set, so the editor starts interactively with no file.
TEST_F(CommandLine, EmptyCommandLineStartsTheInteractiveEditor) {
  EXPECT_EQ(Outcome(QStringList{}), "interactive");
  EXPECT_EQ(m_state.Switches, 0u);
  EXPECT_TRUE(m_state.FileName.isEmpty());
}

// Help may use any prefix or case, and it stops the parse even after "/Download", so the later
// checks for a file and for redirection never report. The callback runs exactly once with the text
// for the context's program name.
TEST_F(CommandLine, HelpIsShownWithOurNameAndEndsWithoutMessage) {
  for (const char* item : {"/?", "/help", "-HELP", "--help"}) {
    m_helpShown.clear();
    EXPECT_EQ(Outcome(QStringList{"/Download", item}), "help") << item;
    ASSERT_EQ(m_helpShown.size(), 1) << item;
    EXPECT_EQ(m_helpShown.front(), HelpText("Zirkow"));
  }
}

// Lines are joined by CR LF with no final line break. Comparing the count of '\n' with the count
// of "\r\n" proves that no bare LF is present. The name passed in appears at the start of each
// usage line.
TEST(HelpTextTest, LinesEndInCrLfExceptTheLast) {
  const QString text = HelpText("zw");
  EXPECT_FALSE(text.endsWith("\r\n"));
  const QStringList lines = text.split("\r\n");
  ASSERT_EQ(lines.size(), 28);
  EXPECT_EQ(text.count('\n'), text.count("\r\n"));
  EXPECT_EQ(lines[0],
            "Integrated Development Environment for the Korvane BASIC Zirko microcontrollers.");
  EXPECT_EQ(lines[1], QString(83, '_'));
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[4],
            "zw  {/Com#}  /Download  {/Updates}  {/NoDebug}  {/NoPrompts}  "
            "source_file  >  output_file");
  EXPECT_EQ(lines[8], "zw  /Help");
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(lines[13],
            "/Com#\t\t- Specifies COM port (serial port) to download to.  # is a "
            "valid com port number.");
  EXPECT_EQ(lines[22],
            "/Tokenize\t- Tokenize source code.  No prompts will be displayed..  "
            "Requires source_file option");
  EXPECT_EQ(lines[27], "/Help\t\t- Displays this message. /? is equivelant.");
}

// Each error type maps to its own numbered prefix. A missing parameter adds its text on a second
// line after CR LF, EFileNotFound takes text that is already quoted, and help maps to an empty
// message.
TEST_F(CommandLine, TopLevelMessagesOfEachFailure) {
  EXPECT_EQ(TopLevelMessage(EInvalidSwitch("/x")), Invalid("/x"));
  EXPECT_EQ(TopLevelMessage(EDuplicateSwitch("/x")), Duplicate("/x"));
  EXPECT_EQ(TopLevelMessage(EUnavailableSwitch("/Help")),
            "003-/Help switch not allowed while in Inter-Process Communication Pipe Mode.");
  EXPECT_EQ(TopLevelMessage(EMissingParameter("Text.")),
            "005-Missing parameter required.\r\nText.");
  EXPECT_EQ(TopLevelMessage(EFileNotFound("'a'.")), NotFound("a"));
  EXPECT_EQ(TopLevelMessage(EHelp()), "");
}

// A relative name is tried in the current directory ("work") first and then in the program
// directory, so both.tm2 resolves to the work copy. A path containing ".." comes back normalised
// as an absolute path, and the pipe master is found beside the program with ".exe" appended.
TEST_F(CommandLine, RelativeNamesAreLookedUpHereThenBesideTheProgram) {
  const struct {
    const char* Name;
    QString Found;
  } cases[] = {
      {"here.tm2", Work("here.tm2")},
      {"prog.tm2", Program("prog.tm2")},
      {"both.tm2", Work("both.tm2")},
      {"../program/prog.tm2", QFileInfo(Work("../program/prog.tm2")).absoluteFilePath()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Outcome(QStringList{"/Tokenize", c.Name}), "batch") << c.Name;
    EXPECT_EQ(m_state.FileName, c.Found) << c.Name;
  }
  EXPECT_EQ(Outcome(QStringList{"/Pipe", "EditorConsole"}), "pipe");
  EXPECT_EQ(m_state.FileName, Program("EditorConsole.exe"));
}

// An absolute path is kept as given. A folder or a path through a missing folder is reported not
// found with the full path.
TEST_F(CommandLine, AbsolutePathsAreFileArguments) {
  const QString absolute = Program("prog.tm2");
  EXPECT_EQ(Outcome(QStringList{"/Tokenize", absolute}), "batch");
  EXPECT_EQ(m_state.FileName, absolute);
  EXPECT_EQ(Outcome(QStringList{"/Identify", absolute}),
            "004-Duplicate command-line option: '" + absolute +
                "'.\r\nOnly one input filename (object_file or master_file) is allowed.");
  const QString missing = m_root.path() + "/COMMON/prog3.tm2";
  EXPECT_EQ(Outcome(QStringList{"/Tokenize", missing}), NotFound(missing));
  EXPECT_EQ(Outcome(QStringList{m_root.path()}), NotFound(m_root.path()));
}

// The file bit is set even though the lookup of missing.tm2 then fails. The next parse rebuilds
// Switches and FileName from scratch but leaves ForcedPort as "COM4".
TEST_F(CommandLine, FailedParseKeepsTheItemsReadBeforeTheFailure) {
  EXPECT_EQ(Outcome(QString("/Com4 /NoPrompts /Download missing.tm2")), NotFound("missing.tm2"));
  EXPECT_EQ(m_state.Switches, kSwitchCom | kSwitchNoPrompts | kSwitchDownload | kSwitchFile);
  EXPECT_EQ(m_state.ForcedPort, "COM4");
  EXPECT_EQ(Outcome(QString("/Identify")), "batch");
  EXPECT_EQ(m_state.Switches, kSwitchIdentify);
  EXPECT_EQ(m_state.ForcedPort, "COM4");
  EXPECT_TRUE(m_state.FileName.isEmpty());
}

// Both functions depend only on the switch bits: ReadOnly with a file selects no operation, and
// Com with a file still starts interactively.
TEST(CommandLineModes, OperationFollowsTheSwitches) {
  EXPECT_EQ(Operation(kSwitchTokenize | kSwitchFile), TOperation::Tokenize);
  EXPECT_EQ(Operation(kSwitchIdentify | kSwitchNoPrompts), TOperation::Identify);
  EXPECT_EQ(Operation(kSwitchDownload | kSwitchUpdates | kSwitchFile), TOperation::Download);
  EXPECT_EQ(Operation(kSwitchReadOnly | kSwitchFile), TOperation::None);
  EXPECT_EQ(StartMode(kSwitchCom | kSwitchFile), TStartMode::Interactive);
}

// Every combination of items that passes the conflict rule, with its outcome in batch use
// (output redirected) and in pipe mode: a mode, or the number of the first failing check.
constexpr int kInteractive = -1, kBatch = -2, kPipe = -3;
// Each row is a subset of the items of EveryOtherCombinationConflicts, joined by single spaces in
// that list's order, because that test skips these rows by exact string. Where several checks
// fail, the lowest number wins: "/Pipe" fails check 11 when output is redirected, but check 10 in
// pipe mode. "/Com3" is interactive in batch use but fails check 13 in pipe mode.
const struct {
  const char* CommandLine;
  int Batch;
  int Pipe;
} kValidCombinations[] = {
    {"/Com3", kInteractive, 13},
    {"/ReadOnly", 4, 4},
    {"/Com3 /ReadOnly", 4, 4},
    {"/Tokenize", 8, 8},
    {"/Identify", kBatch, kBatch},
    {"/Com3 /Identify", kBatch, kBatch},
    {"/Download", 5, 5},
    {"/Com3 /Download", 5, 5},
    {"/Updates", 1, 1},
    {"/Com3 /Updates", 1, 1},
    {"/Download /Updates", 5, 5},
    {"/Com3 /Download /Updates", 5, 5},
    {"/NoDebug", 2, 2},
    {"/Com3 /NoDebug", 2, 2},
    {"/Download /NoDebug", 5, 5},
    {"/Com3 /Download /NoDebug", 5, 5},
    {"/Updates /NoDebug", 1, 1},
    {"/Com3 /Updates /NoDebug", 1, 1},
    {"/Download /Updates /NoDebug", 5, 5},
    {"/Com3 /Download /Updates /NoDebug", 5, 5},
    {"/NoPrompts", 3, 3},
    {"/Com3 /NoPrompts", 3, 3},
    {"/Identify /NoPrompts", kBatch, kBatch},
    {"/Com3 /Identify /NoPrompts", kBatch, kBatch},
    {"/Download /NoPrompts", 5, 5},
    {"/Com3 /Download /NoPrompts", 5, 5},
    {"/Updates /NoPrompts", 1, 1},
    {"/Com3 /Updates /NoPrompts", 1, 1},
    {"/Download /Updates /NoPrompts", 5, 5},
    {"/Com3 /Download /Updates /NoPrompts", 5, 5},
    {"/NoDebug /NoPrompts", 2, 2},
    {"/Com3 /NoDebug /NoPrompts", 2, 2},
    {"/Download /NoDebug /NoPrompts", 5, 5},
    {"/Com3 /Download /NoDebug /NoPrompts", 5, 5},
    {"/Updates /NoDebug /NoPrompts", 1, 1},
    {"/Com3 /Updates /NoDebug /NoPrompts", 1, 1},
    {"/Download /Updates /NoDebug /NoPrompts", 5, 5},
    {"/Com3 /Download /Updates /NoDebug /NoPrompts", 5, 5},
    {"/Pipe", 11, 10},
    {"prog.tm2", kInteractive, 13},
    {"/Com3 prog.tm2", kInteractive, 13},
    {"/ReadOnly prog.tm2", kInteractive, 12},
    {"/Com3 /ReadOnly prog.tm2", kInteractive, 12},
    {"/Tokenize prog.tm2", kBatch, kBatch},
    {"/Download prog.tm2", kBatch, kBatch},
    {"/Com3 /Download prog.tm2", kBatch, kBatch},
    {"/Updates prog.tm2", 1, 1},
    {"/Com3 /Updates prog.tm2", 1, 1},
    {"/Download /Updates prog.tm2", kBatch, kBatch},
    {"/Com3 /Download /Updates prog.tm2", kBatch, kBatch},
    {"/NoDebug prog.tm2", 2, 2},
    {"/Com3 /NoDebug prog.tm2", 2, 2},
    {"/Download /NoDebug prog.tm2", kBatch, kBatch},
    {"/Com3 /Download /NoDebug prog.tm2", kBatch, kBatch},
    {"/Updates /NoDebug prog.tm2", 1, 1},
    {"/Com3 /Updates /NoDebug prog.tm2", 1, 1},
    {"/Download /Updates /NoDebug prog.tm2", kBatch, kBatch},
    {"/Com3 /Download /Updates /NoDebug prog.tm2", kBatch, kBatch},
    {"/NoPrompts prog.tm2", 3, 3},
    {"/Com3 /NoPrompts prog.tm2", 3, 3},
    {"/Download /NoPrompts prog.tm2", kBatch, kBatch},
    {"/Com3 /Download /NoPrompts prog.tm2", kBatch, kBatch},
    {"/Updates /NoPrompts prog.tm2", 1, 1},
    {"/Com3 /Updates /NoPrompts prog.tm2", 1, 1},
    {"/Download /Updates /NoPrompts prog.tm2", kBatch, kBatch},
    {"/Com3 /Download /Updates /NoPrompts prog.tm2", kBatch, kBatch},
    {"/NoDebug /NoPrompts prog.tm2", 2, 2},
    {"/Com3 /NoDebug /NoPrompts prog.tm2", 2, 2},
    {"/Download /NoDebug /NoPrompts prog.tm2", kBatch, kBatch},
    {"/Com3 /Download /NoDebug /NoPrompts prog.tm2", kBatch, kBatch},
    {"/Updates /NoDebug /NoPrompts prog.tm2", 1, 1},
    {"/Com3 /Updates /NoDebug /NoPrompts prog.tm2", 1, 1},
    {"/Download /Updates /NoDebug /NoPrompts prog.tm2", kBatch, kBatch},
    {"/Com3 /Download /Updates /NoDebug /NoPrompts prog.tm2", kBatch, kBatch},
    {"/Pipe prog.tm2", kPipe, 10},
};

// Negative codes are modes. Positive codes are check numbers used directly as indices into
// kCheckMessages.
QString ExpectedOutcome(int code) {
  if (code == kInteractive) return "interactive";
  if (code == kBatch) return "batch";
  if (code == kPipe) return "pipe";
  return kCheckMessages[code];
}

// Output stays redirected from SetUp, so the batch column is the outcome in batch use.
TEST_F(CommandLine, EveryValidCombinationInEitherOrder) {
  std::set<std::uint32_t> sets;
  for (const auto& combination : kValidCombinations) {
    const QStringList items = QString(combination.CommandLine).split(' ');
    QStringList reversed(items.rbegin(), items.rend());
    for (const bool pipeMode : {false, true}) {
      m_state.PipeMode = pipeMode;
      const QString expected = ExpectedOutcome(pipeMode ? combination.Pipe : combination.Batch);
      EXPECT_EQ(Outcome(items), expected) << combination.CommandLine << " pipe " << pipeMode;
      EXPECT_EQ(Outcome(reversed), expected) << combination.CommandLine << " reversed";
    }
    // The bits recorded are those of the last parse, the reversed order in pipe mode. If every row
    // gives a distinct set, the table has no duplicate or equivalent rows.
    sets.insert(m_state.Switches);
  }
  EXPECT_EQ(sets.size(), std::size(kValidCombinations));
}

// Every other non-empty set of items conflicts in whichever order it is given.
TEST_F(CommandLine, EveryOtherCombinationConflicts) {
  // Bit n of the mask selects items[n], so the masks 1 to 1023 produce every non-empty subset in
  // this fixed order.
  const QStringList items = {"/Com3",    "/ReadOnly", "/Tokenize",  "/Identify", "/Download",
                             "/Updates", "/NoDebug",  "/NoPrompts", "/Pipe",     "prog.tm2"};
  std::set<QString> valid;
  for (const auto& combination : kValidCombinations) valid.insert(combination.CommandLine);
  for (int set = 1; set < (1 << items.size()); ++set) {
    QStringList given;
    for (int item = 0; item < items.size(); ++item)
      if (set & (1 << item)) given << items[item];
    // This matches only if the row's string uses the same order and single spaces.
    if (valid.count(given.join(' '))) continue;
    for (const QStringList& order : {given, QStringList(given.rbegin(), given.rend())}) {
      const QString outcome = Outcome(order);
      // A conflict must show up as a 002 or a 004 message, never as a later check or a start mode.
      EXPECT_TRUE(outcome.startsWith("002-") || outcome.startsWith("004-"))
          << order.join(' ').toStdString() << ": " << outcome.toStdString();
    }
  }
}

}  // namespace
