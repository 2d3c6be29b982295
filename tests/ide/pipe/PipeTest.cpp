/*
 * Exercises the pipe link between this program and a master process that feeds it commands. It
 * covers message framing (a read stops at a zero byte, a command over 1024 bytes is dropped whole,
 * a reply ends at an EOT byte), and starting a master with the pipes as its standard handles. It
 * also covers the command loop and the editor's pipe mode with its error replies. The PipeMaster
 * fixture points the scripted master at its script and log through two environment variables. Each
 * test compares that log with what the driven side sent, after waiting for the master to end so
 * the log is complete.
 */
#include "TestCoreApplication.h"
#include "TestPipe.h"
#include "cmdline/CommandLine.h"
#include "pipe/PipeMode.h"
#include "pipe/PipeIo.h"
#include "pipe/PipeMaster.h"
#include "pipe/ReceivePipedCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <thread>

// Readable failure output.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
void PrintTo(const QByteArray& bytes, std::ostream* out) {
  *out << '"' << bytes.toStdString() << '"';
}

namespace {

using test::Pipe;

// Spaces, tabs, CR and LF all separate words, and leading or trailing blanks never yield empty
// words, so blank text gives an empty list.
TEST(PipeWords, CommandsSplitAtBlanks) {
  const struct {
    const char* Text;
    QStringList Words;
  } cases[] = {
      {" /COM1 /Download /NoDebug /home/u/prog.tm2",
       {"/COM1", "/Download", "/NoDebug", "/home/u/prog.tm2"}},
      {" /COM1 /Download /NoDebug /home/u/prog.tm2 ",
       {"/COM1", "/Download", "/NoDebug", "/home/u/prog.tm2"}},
      {"/Tokenize\t\tx.tm2\r\n", {"/Tokenize", "x.tm2"}},
      {"one", {"one"}},
      {" \t  ", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandWords(c.Text), c.Words) << c.Text;
}

// The bytes after the zero are discarded, not kept for the next read: the next read below returns
// "x", not "def".
TEST(PipeIo, ReadsAtMostOneMessageUpToItsZeroByte) {
  Pipe pipe;
  ASSERT_EQ(WritePipe(pipe.ends[1], QByteArrayView("abc\0def", 7)), 0);
  EXPECT_EQ(ReadPipe(pipe.ends[0]).Text, "abc");

  // A raw write shows that a zero byte inside the data ends the message even when WritePipe did
  // not add it.
  ASSERT_EQ(::write(pipe.ends[1], "x\0y", 3), 3);
  EXPECT_EQ(ReadPipe(pipe.ends[0]).Text, "x");

  // ReadPipe hands over at most 1024 bytes per call, so 1500 bytes arrive as 1024 and then 476.
  const QByteArray big(1500, 'b');
  ASSERT_EQ(WritePipe(pipe.ends[1], big), 0);
  EXPECT_EQ(ReadPipe(pipe.ends[0]).Text.size(), 1024);
  EXPECT_EQ(ReadPipe(pipe.ends[0]).Text.size(), 476);

  // After an empty write and closing the write end, the read fails with EPIPE rather than
  // returning an empty message.
  EXPECT_EQ(WritePipe(pipe.ends[1], ""), 0);
  pipe.Close(1);
  const TPipeRead ended = ReadPipe(pipe.ends[0]);
  EXPECT_FALSE(ended.Ok());
  EXPECT_EQ(ended.Error, EPIPE);
}

// A command is one write of at most 1024 bytes; a longer one is dropped whole, however the
// pipe hands it over, and the next write is the next command.
TEST(PipeIo, ACommandTooLongIsDroppedWhole) {
  // The 1024-byte limit is inclusive: 1024 bytes are a command, 1025 are too long.
  const struct {
    qsizetype Bytes;
    bool TooLong;
  } cases[] = {{1023, false}, {1024, false}, {1025, true}, {100 * 1024, true}};
  for (const auto& c : cases) {
    Pipe pipe;
    // "/Tokenize " is 10 bytes, so the whole command is exactly c.Bytes long.
    const QByteArray command = "/Tokenize " + QByteArray(c.Bytes - 10, 'x');
    // Written from another thread because 100 KiB can exceed what the pipe buffers, and the write
    // would block without a concurrent reader.
    std::thread master([&] { WritePipe(pipe.ends[1], command); });
    const TPipeRead read = ReadCommand(pipe.ends[0]);
    master.join();
    // A too-long command is still a successful read; only TooLong and an empty Text mark it.
    EXPECT_TRUE(read.Ok()) << c.Bytes;
    EXPECT_EQ(read.TooLong, c.TooLong) << c.Bytes;
    EXPECT_EQ(read.Text, c.TooLong ? QByteArray() : command) << c.Bytes;
    // The next command arriving intact shows that all of the oversized one was drained.
    ASSERT_EQ(WritePipe(pipe.ends[1], "/Tokenize next.tm2"), 0);
    EXPECT_EQ(ReadCommand(pipe.ends[0]).Text, "/Tokenize next.tm2") << c.Bytes;
  }
  // Each byte that is not valid UTF-8 becomes 0xDC00 plus its value, so 0xFF becomes U+DCFF and
  // the original bytes can be recovered.
  EXPECT_EQ(SplitCommandWords("/Tokenize bad\xff\xfe.tm2").last(),
            QString("bad") + QChar(0xDCFF) + QChar(0xDCFE) + ".tm2");
}

TEST(PipeIo, MissingOrAbandonedPipeIsBroken) {
  // With SIGPIPE ignored, writing to a pipe with no reader returns EPIPE instead of ending the
  // test process.
  IgnoreBrokenPipeSignal();
  EXPECT_EQ(ReadPipe(kNoPipe).Error, EPIPE);
  EXPECT_EQ(WritePipe(kNoPipe, "x"), EPIPE);
  Pipe pipe;
  pipe.Close(0);
  EXPECT_EQ(WritePipe(pipe.ends[1], "x"), EPIPE);
}

// The first chunk has no EOT, so ReadReply must keep reading; it stops after the chunk whose last
// byte is 0x04.
TEST(PipeIo, ReplyEndsWithTheChunkThatEndsWithEot) {
  Pipe pipe;
  ASSERT_EQ(WritePipe(pipe.ends[1], "\x01INF:553-SLOT=0 PROGRESS=50%\r\n"), 0);
  QByteArray reply;
  int chunks = 0;
  auto collect = [&](const QByteArray& chunk) {
    reply += chunk;
    // The rest of the reply is written only from inside the callback, after the first chunk has
    // been taken.
    if (++chunks == 1) WritePipe(pipe.ends[1], "\x01" "EVT:352-Download successful!\r\n\x04");
  };
  EXPECT_EQ(ReadReply(pipe.ends[0], collect), 0);
  EXPECT_EQ(chunks, 2);
  EXPECT_EQ(reply,
            "\x01INF:553-SLOT=0 PROGRESS=50%\r\n\x01"
            "EVT:352-Download successful!\r\n\x04");

  // A partial reply followed by a closed writer is still passed to the callback once, and then
  // ReadReply returns EPIPE.
  ASSERT_EQ(WritePipe(pipe.ends[1], "\x01INF:552-PORT=COM1 DEVICE=none\r\n"), 0);
  pipe.Close(1);
  chunks = 0;
  EXPECT_EQ(ReadReply(pipe.ends[0], [&](const QByteArray&) { ++chunks; }), EPIPE);
  EXPECT_EQ(chunks, 1);
}

// With nothing to read, ReadReply calls the idle function while it waits; returning false on the
// third call abandons the wait with ECANCELED.
TEST(PipeIo, IdleRunsWhileWaitingAndCanAbandonTheReply) {
  Pipe pipe;
  int idles = 0;
  EXPECT_EQ(ReadReply(
                pipe.ends[0], [](const QByteArray&) {}, [&] { return ++idles < 3; }),
            ECANCELED);
  EXPECT_EQ(idles, 3);
}

// Runs the scripted master (tests/ide/pipe/ScriptedMaster.cpp) as the program under test's
// master; the test process stands in for the driven program.
class PipeMaster : public ::testing::Test {
 protected:
  // Runs once for the suite, because a master may close its end at any time and a write to it must
  // not raise SIGPIPE.
  static void SetUpTestSuite() {
    test::CoreApp();
    IgnoreBrokenPipeSignal();
  }
  // The variables are set in this process before any master starts, so a master started afterwards
  // inherits them.
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    m_log = m_folder.filePath("master.log");
    qputenv("ZIRKO_MASTER_LOG", QFile::encodeName(m_log));
    qputenv("ZIRKO_MASTER_SCRIPT", QFile::encodeName(m_folder.filePath("script.txt")));
  }
  // Must run before StartPipeMaster, because the master reads its script as soon as it starts.
  void Script(const QByteArray& lines) {
    QFile script(m_folder.filePath("script.txt"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(lines);
  }
  // A missing log shows up as "(no log)" in the failure text rather than as an empty mismatch.
  QByteArray Log() {
    QFile log(m_log);
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray("(no log)");
  }
  // Closing the link reaps a master that has already ended; otherwise this waits for its end,
  // after which its log is complete.
  static void WaitForMaster(pid_t master) { ::waitpid(master, nullptr, 0); }

  QTemporaryDir m_folder;
  QString m_log;
};

TEST_F(PipeMaster, MasterGetsThePipesAloneAndCommandsComeOnePerMessage) {
  // The master logs the command's extra blanks as sent, while the received words have none;
  // "#close" then closes the master's output.
  Script("/Tokenize  a.tm2 \n/Identify\n#close\n");
  // Opened without close-on-exec, so the "extra handles none" in the log shows that
  // StartPipeMaster kept it from the master.
  const int stray = ::open("/dev/null", O_RDONLY);  // inheritable, yet the master must not get it
  TPipeStart start = StartPipeMaster(ZIRKO_TEST_PIPE_MASTER);
  ::close(stray);
  ASSERT_EQ(start.Failure, TPipeStartFailure::None);
  const pid_t master = start.Link.Master();
  // Result lines go out on the reply pipe; the command handle is passed as well.
  TResultWriter writer(start.Link.ReplyHandle(), start.Link.CommandHandle());
  EXPECT_TRUE(writer.Redirected());

  QList<QStringList> received;
  // Returning true keeps the loop reading commands.
  const auto handle = [&](const QStringList& words) {
    received << words;
    for (const QString& word : words)
      writer.WriteResultLine(TResultTag::Information, "551-" + word);
    writer.WriteResultLine(TResultTag::Event, QString("401-Done."));
    return true;
  };
  // The second callback runs only for a command over the length limit, which this script never
  // sends.
  RunPipeCommands(start.Link.CommandHandle(), handle,
                  [] { ADD_FAILURE() << "no command is too long"; });
  start.Link.Close();
  WaitForMaster(master);
  EXPECT_EQ(received, (QList<QStringList>{{"/Tokenize", "a.tm2"}, {"/Identify"}}));
  // Each result line goes out as SOH, tag, text, CR, LF, and the reply ends with EOT, shown as ^D
  // before "= EOT".
  EXPECT_EQ(Log(),
            "arguments 0, input pipe, output pipe, extra handles none\n"
            "> /Tokenize  a.tm2 \n"
            "^AINF:551-/Tokenize^M\n^AINF:551-a.tm2^M\n^AEVT:401-Done.^M\n^D\n= EOT\n"
            "> /Identify\n"
            "^AINF:551-/Identify^M\n^AEVT:401-Done.^M\n^D\n= EOT\n"
            "end\n");
}

// A blank command ends the loop without calling either callback, so no reply is written and the
// master's read sees the closed link.
TEST_F(PipeMaster, BlankCommandEndsTheLoopWithoutReply) {
  Script("  \t \n");
  TPipeStart start = StartPipeMaster(ZIRKO_TEST_PIPE_MASTER);
  ASSERT_EQ(start.Failure, TPipeStartFailure::None);
  const pid_t master = start.Link.Master();
  int handled = 0;
  RunPipeCommands(
      start.Link.CommandHandle(), [&](const QStringList&) { return ++handled > 0; },
      [&] { ++handled; });
  // Closing the link is what lets the master's reply read fail with a broken pipe, so it must come
  // before waiting.
  start.Link.Close();
  EXPECT_EQ(handled, 0);
  WaitForMaster(master);
  EXPECT_TRUE(Log().endsWith(">   \t \n\n= broken pipe\nend\n")) << Log().toStdString();
}

// A plain text file and an absent path both fail at starting the master, and the link is left
// closed.
TEST_F(PipeMaster, MissingOrUnrunnableMasterCannotStart) {
  const QString plain = m_folder.filePath("plain.txt");
  QFile file(plain);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a program\n");
  file.close();
  for (const QString& master : {plain, m_folder.filePath("absent")}) {
    TPipeStart start = StartPipeMaster(master);
    EXPECT_EQ(start.Failure, TPipeStartFailure::StartMaster) << master.toStdString();
    EXPECT_FALSE(start.Link.Open());
  }
}

TEST_F(PipeMaster, NoHandlesLeftMeansNoPipes) {
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &previous), 0);
  // open returns the lowest free descriptor, so every descriptor below it is in use.
  int highest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(highest, 0);
  ::close(highest);
  rlimit tight = previous;
  // Only that one descriptor can still be opened, but a pipe needs two, so creating the pipes must
  // fail.
  tight.rlim_cur = static_cast<rlim_t>(highest + 1);  // room for one more handle only
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  TPipeStart start = StartPipeMaster(ZIRKO_TEST_PIPE_MASTER);
  ::setrlimit(RLIMIT_NOFILE, &previous);
  EXPECT_EQ(start.Failure, TPipeStartFailure::CreatePipes);
}

// The editor's pipe commands: parse failures and their effect on the loop.
class EditorPipe : public PipeMaster {
 protected:
  // Creates an empty prog.tm2 so "/Tokenize prog.tm2" finds a file in ProgramDirectory; FileName
  // names the program that Start runs as the master.
  void SetUp() override {
    PipeMaster::SetUp();
    QFile source(m_folder.filePath("prog.tm2"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    m_context.ProgramDirectory = m_folder.path();
    m_context.ProgramName = "Zirkow";
    m_state.FileName = ZIRKO_TEST_PIPE_MASTER;
  }
  // Runs pipe mode over the script; each executed command's state is kept.
  void Run() {
    TResultWriter writer(kInvalidHandle, kInvalidHandle);
    pid_t master = -1;
    {
      // The inner block destroys the pipe mode before the writer check and the wait for the
      // master.
      TPipeMode pipeMode(writer, m_state, m_context, kEditorCommandLine);
      pipeMode.Start();
      master = pipeMode.Master();
      EXPECT_TRUE(m_state.PipeMode);
      // Called once per executed command; the success line stands in for the tokeniser's own
      // reply.
      pipeMode.Run([&](const TRunState& state) {
        m_executed << state;
        writer.WriteResultLine(TResultTag::Event, QString("401-File(s) Tokenized Successfully."));
      });
    }
    EXPECT_EQ(writer.OutputHandle(), kInvalidHandle);
    WaitForMaster(master);
  }

  TParseContext m_context;
  TRunState m_state;
  QList<TRunState> m_executed;
};

// A missing file answers ERR 051 and the loop goes on; /Help answers ERR 003 and ends it, so the
// last /Identify gets no reply.
TEST_F(EditorPipe, MissingFileKeepsTheLoopGoingOtherFailuresEndIt) {
  Script("/Tokenize prog.tm2\n/Tokenize missing.tm2\n/Com7 /Identify\n/Help\n/Identify\n");
  Run();
  ASSERT_EQ(m_executed.size(), 2);
  EXPECT_EQ(m_executed[0].FileName, m_folder.filePath("prog.tm2"));
  // The second executed command is "/Com7 /Identify", since the missing-file command never ran.
  EXPECT_EQ(m_executed[1].Switches, kSwitchCom | kSwitchIdentify);
  EXPECT_EQ(m_executed[1].ForcedPort, "COM7");
  const QByteArray log = Log();
  EXPECT_TRUE(log.contains("> /Tokenize missing.tm2\n"
                           "^AERR:051-File not found: 'missing.tm2'.^M\n^D\n= EOT\n"
                           "> /Com7 /Identify\n"))
      << log.toStdString();
  EXPECT_TRUE(log.endsWith("> /Help\n^AERR:003-/Help switch not allowed while in "
                           "Inter-Process Communication Pipe Mode.^M\n^D\n= EOT\n"
                           "> /Identify\n\n= broken pipe\nend\n"))
      << log.toStdString();
}

// A /Tokenize without a file answers with a two-line ERR 005 and ends pipe mode, so the following
// command meets a broken pipe.
TEST_F(EditorPipe, TokenizeWithoutFileEndsPipeMode) {
  Script("/Tokenize\n/Tokenize prog.tm2\n");
  Run();
  EXPECT_TRUE(m_executed.isEmpty());
  EXPECT_TRUE(Log().contains("> /Tokenize\n^AERR:005-Missing parameter required.^M\n"
                             "/Tokenize switch requires source_file option.^M\n^D\n= EOT\n"
                             "> /Tokenize prog.tm2\n\n= broken pipe\n"))
      << Log().toStdString();
}

// After "#close" the master sends nothing more, the loop ends at the end of its input, and the
// master then logs "end".
TEST_F(EditorPipe, ClosedPipeEndsPipeMode) {
  Script("/Identify\n#close\n/Identify\n");
  Run();
  EXPECT_EQ(m_executed.size(), 1);
  EXPECT_TRUE(Log().endsWith("> /Identify\n^AEVT:401-File(s) Tokenized Successfully.^M\n^D\n"
                             "= EOT\nend\n"))
      << Log().toStdString();
}

// The state's FileName here is a text file, so Start throws the 007 error and pipe mode is never
// entered.
TEST_F(EditorPipe, MasterThatCannotStartIs007) {
  m_state.FileName = m_folder.filePath("prog.tm2");
  TResultWriter writer(kInvalidHandle, kInvalidHandle);
  TPipeMode pipeMode(writer, m_state, m_context, kEditorCommandLine);
  try {
    pipeMode.Start();
    FAIL() << "started";
  } catch (const EPipeCreation& failure) {
    EXPECT_EQ(failure.Message(), "007-Can not create child process.");
  }
  EXPECT_FALSE(m_state.PipeMode);
}

}  // namespace
