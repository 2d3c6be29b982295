/*
 * Tests the result-line layer: ResultLine frames a message as SOH, a three-letter tag and colon,
 * the message, CR LF and, when the line ends a reply, EOT; OutsideText and ErrorBoxText shape text
 * for lines and error boxes; TResultWriter writes each line to its output handle and judges
 * whether that output is redirected. The writer is driven through pipes, a pseudo-terminal and
 * temporary files, read back with a non-blocking poll, and through forked children where it must
 * capture the process's standard handles. A TResultLineRule can replace the default end-of-reply
 * rule and the line length.
 */
#include "report/ResultLines.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

namespace {

// A pseudo-terminal: the slave stands for the user's terminal.
struct Pty {
  Pty() {
    // O_NOCTTY keeps the test process from taking this terminal as its controlling terminal; if
    // any step fails, slave stays -1 and the tests assert on that.
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
      slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    // Raw output, so CR LF arrive as written.
    termios mode{};
    if (slave >= 0 && ::tcgetattr(slave, &mode) == 0) {
      ::cfmakeraw(&mode);
      ::tcsetattr(slave, TCSANOW, &mode);
    }
  }
  ~Pty() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
  int master = -1;
  int slave = -1;
};

struct Pipe {
  // The close helpers set the descriptor to -1, so the destructor never closes one twice;
  // CloseRead lets a test leave a writer without a reader.
  Pipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (fds[0] >= 0) ::close(fds[0]);
    fds[0] = -1;
  }
  void CloseWrite() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
};

// Everything readable now (the writer has finished).
QByteArray ReadAvailable(int fd) {
  QByteArray bytes;
  char buffer[4096];
  pollfd poller{fd, POLLIN, 0};
  // A zero timeout makes poll return at once, so the loop stops as soon as no bytes wait and never
  // blocks on an empty pipe or terminal.
  while (::poll(&poller, 1, 0) == 1 && (poller.revents & POLLIN)) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, n);
  }
  return bytes;
}

// By default a line ends a reply when its leading number is below 501, a missing number counting
// as 0: 352, 500, 001 and unnumbered errors get EOT, while 501, 552 and 553 do not.
TEST(ResultLineTest, FramesEveryLineAndEndsRepliesBelow501) {
  const struct {
    TResultTag tag;
    const char* message;
    const char* bytes;
  } cases[] = {
      {TResultTag::Event, "352-Download successful!",
       "\x01" "EVT:352-Download successful!\r\n\x04"},
      {TResultTag::Information, "552-PORT=COM1 DEVICE=none VERSION=n/a",
       "\x01" "INF:552-PORT=COM1 DEVICE=none VERSION=n/a\r\n"},
      {TResultTag::Information, "553-SLOT=2 PROGRESS=50%",
       "\x01" "INF:553-SLOT=2 PROGRESS=50%\r\n"},
      {TResultTag::Event, "501-Duplicate devices found.",
       "\x01" "EVT:501-Duplicate devices found.\r\n"},
      {TResultTag::Error, "500-x", "\x01" "ERR:500-x\r\n\x04"},
      {TResultTag::Error, "Could not open port: COM7",
       "\x01" "ERR:Could not open port: COM7\r\n\x04"},
      {TResultTag::Error, "", "\x01" "ERR:\r\n\x04"},
      {TResultTag::Error, "001-Invalid command-line switch: '/X'.",
       "\x01" "ERR:001-Invalid command-line switch: '/X'.\r\n\x04"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResultLine(c.tag, QString(c.message)), c.bytes) << c.message;
}

// Outside text loses its control characters; a line keeps only the system's own line breaks,
// so SOH and EOT only ever frame.
TEST(ResultLineTest, ControlCharactersNeverReachALine) {
  const struct {
    const char* Outside;
    const char* Shown;
  } names[] = {
      {"a\x04" "b.tm2", "a?b.tm2"},
      {"\x01\r\n\t\x7f\x1f", "??????"},
      {"caf\u00e9 \u20ac.tm2", "caf\u00e9 \u20ac.tm2"},
      {"", ""},
  };
  // Every control character, CR, LF, tab and DEL included, becomes one '?'; non-ASCII letters pass
  // unchanged.
  for (const auto& c : names) EXPECT_EQ(OutsideText(QString(c.Outside)), c.Shown) << c.Outside;
  // The explicit length 8 keeps the embedded NUL, which is replaced like any other control
  // character.
  EXPECT_EQ(OutsideText(QStringView(u"nul\0here", 8)), "nul?here");

  EXPECT_EQ(ResultLine(TResultTag::Error, QString("051-File not found: 'a\x04\x01\tb'.")),
            "\x01" "ERR:051-File not found: 'a???b'.\r\n\x04");
  // Inside a message CR and LF are kept, even two bare CRs in a row, unlike OutsideText, which
  // turns them into '?'.
  EXPECT_EQ(ResultLine(TResultTag::Error, QString("005-Missing parameter required.\r\nwhat")),
            "\x01" "ERR:005-Missing parameter required.\r\nwhat\r\n\x04");
  EXPECT_EQ(ResultLine(TResultTag::Information, QString("554-modified.\r\rWARNING")),
            "\x01" "INF:554-modified.\r\rWARNING\r\n");
}

TEST(ResultLineTest, LongMessagesAreCutToTheLineBuffer) {
  const QByteArray ascii = ResultLine(TResultTag::Error, QString(3000, 'x'));
  // The line is cut so that the whole framed line, EOT included, fills exactly kResultLineBytes.
  EXPECT_EQ(ascii.size(), kResultLineBytes);
  EXPECT_TRUE(ascii.endsWith("xx\r\n\x04"));
  const QByteArray notice = ResultLine(TResultTag::Information, "552-" + QString(3000, 'x'));
  EXPECT_EQ(notice.size(), kResultLineBytes);
  // An Information line has no EOT, so after cutting it ends in x CR LF.
  EXPECT_TRUE(notice.endsWith("x\r\n"));
  // Three-byte characters are never split: 338 of them fill 1014 of the 1016 bytes left.
  const QByteArray wide = ResultLine(TResultTag::Error, QString(3000, QChar(0x20AC)));
  // The Error frame takes 8 bytes (SOH, "ERR:", CR LF, EOT), leaving 1016 of 1024; 338 three-byte
  // characters use 1014, a 339th would need 1017, so the line ends 2 bytes short.
  EXPECT_EQ(wide.size(), kResultLineBytes - 2);
  // mid(5, size - 8) skips SOH and the tag and drops CR LF EOT, leaving only the message bytes.
  EXPECT_EQ(QString::fromUtf8(wide.mid(5, wide.size() - 8)), QString(338, QChar(0x20AC)));
}

// A program may end replies on other numbers and allow longer lines; the writer uses its rule.
bool EndsUnlessProgress(std::int32_t number) { return number != 112; }

TEST(ResultLineTest, AProgramsOwnRuleDecidesEotAndLength) {
  // The function decides EOT from the message number, and 2048 replaces the default line length.
  const TResultLineRule rule{&EndsUnlessProgress, 2048};
  // Under this rule 112 gets no EOT although it is below 501, and 552 gets one.
  EXPECT_EQ(ResultLine(TResultTag::Information, u"112-SLOT=0 PROGRESS=50%", rule),
            "\x01INF:112-SLOT=0 PROGRESS=50%\r\n");
  EXPECT_EQ(ResultLine(TResultTag::Event, u"552-x", rule), "\x01" "EVT:552-x\r\n\x04");
  EXPECT_EQ(ResultLine(TResultTag::Error, QString(3000, 'x'), rule).size(), 2048);

  Pipe pipe;
  TResultWriter writer(pipe.fds[1], kInvalidHandle);
  writer.SetLineRule(rule);
  writer.WriteResultLine(TResultTag::Event, u"044-Download successful!");
  writer.WriteResultLine(TResultTag::Information, QString("112-") + QString(1500, 'p'));
  const QByteArray written = ReadAvailable(pipe.fds[0]);
  EXPECT_TRUE(written.startsWith("\x01" "EVT:044-Download successful!\r\n\x04\x01INF:112-"));
  // The first line is 32 bytes (SOH, "EVT:", 24 message bytes, CR LF, EOT); the second is SOH,
  // "INF:", the 1504-byte message and CR LF with no EOT, since it is 112, and it stays whole
  // because 1543 bytes fit in 2048.
  EXPECT_EQ(written.size(), 32 + 1 + 4 + 1504 + 2);  // the long line whole
}

// ErrorBoxText drops a leading three-digit number and dash only when the number is nonzero:
// "000-zero" and the two-digit "12-x" stay as they are.
TEST(ResultLineTest, ErrorBoxDropsANonzeroNumber) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"304-EEPROM verify failure!", "EEPROM verify failure!"},
      {"005-Missing parameter required.\r\n/Download x",
       "Missing parameter required.\r\n/Download x"},
      {"Could not open port: COM7", "Could not open port: COM7"},
      {"000-zero", "000-zero"},
      {"12-x", "12-x"},
      {"abc-def", "abc-def"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
  EXPECT_EQ(MessageNumber(u"552-PORT=COM3"), 552);
  EXPECT_EQ(MessageNumber(u"no number"), 0);
}

TEST(ResultWriterTest, OneWritePerLineAndNothingOnTheInvalidHandle) {
  Pipe pipe;
  TResultWriter writer(pipe.fds[1], kInvalidHandle);
  writer.WriteResultLine(TResultTag::Event, u"352-Download successful!");
  char buffer[256];
  // A single read returning all 32 bytes of the line shows it went out as one write.
  EXPECT_EQ(::read(pipe.fds[0], buffer, sizeof buffer), 32);
  writer.WriteResultLine(TResultTag::Information, u"552-PORT=COM1");
  writer.WriteResultLine(TResultTag::Error, u"302-No BASIC Zirkos found.");
  EXPECT_EQ(ReadAvailable(pipe.fds[0]),
            "\x01INF:552-PORT=COM1\r\n\x01" "ERR:302-No BASIC Zirkos found.\r\n\x04");

  // With an invalid output handle neither line writing nor ReportError puts anything into the
  // pipe, whose read end serves here only for checking.
  TResultWriter nowhere(kInvalidHandle, pipe.fds[0]);
  nowhere.WriteResultLine(TResultTag::Error, u"302-No BASIC Zirkos found.");
  nowhere.ReportError("302-No BASIC Zirkos found.");
  EXPECT_EQ(ReadAvailable(pipe.fds[0]), "");
}

// Writing to a pipe with no reader raises SIGPIPE, whose default action ends the process; the test
// passes only if the process lives on and no SIGPIPE is left pending.
TEST(ResultWriterTest, AGoneReaderIsIgnored) {
  Pipe pipe;
  pipe.CloseRead();
  TResultWriter writer(pipe.fds[1], kInvalidHandle);
  writer.WriteResultLine(TResultTag::Error, u"305-Hardware communication failure!");
  writer.ReportError("305-Hardware communication failure!");
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

// Output counts as redirected when it is not the same file as the input: the terminal opened twice
// is still the same, a missing input with a real output is redirected, and no output or a closed
// one never is.
TEST(ResultWriterTest, RedirectedMeansOutputIsNotTheInputsFile) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  Pipe pipe;
  Pipe other;
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  // Opening the slave again by name gives a new descriptor for the same terminal.
  const int sameTerminal = ::open(::ptsname(pty.master), O_RDWR | O_NOCTTY);
  ASSERT_GE(sameTerminal, 0);
  // A descriptor number that was valid and is now closed.
  const int closed = ::dup(pty.slave);
  ::close(closed);
  const struct {
    const char* what;
    int output;
    int input;
    bool redirected;
  } cases[] = {
      {"terminal alone", pty.slave, pty.slave, false},
      {"terminal opened twice", pty.slave, sameTerminal, false},
      {"file from terminal", file.handle(), pty.slave, true},
      {"pipe from terminal", pipe.fds[1], pty.slave, true},
      {"pipe with another pipe as input", pipe.fds[1], other.fds[0], true},
      {"terminal with file input", pty.slave, file.handle(), true},
      {"pipe without input", pipe.fds[1], kInvalidHandle, true},
      {"no output", kInvalidHandle, pty.slave, false},
      {"closed output", closed, pty.slave, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TResultWriter(c.output, c.input).Redirected(), c.redirected) << c.what;
  ::close(sameTerminal);
}

// Runs the default writer in a child whose descriptors 0 and 1 are set up as a shell would.
int ChildRedirected(int output, int input) {
  // Forking lets the child rearrange descriptors 0 and 1 without touching the test process's own.
  const pid_t child = ::fork();
  if (child == 0) {
    // A negative output closes standard output, as a shell does for >&-.
    if (output < 0) ::close(STDOUT_FILENO); else ::dup2(output, STDOUT_FILENO);
    ::dup2(input, STDIN_FILENO);
    const TResultWriter writer;
    // The exit code carries the answer: 2 when the writer found no output handle, 1 when
    // redirected, 0 otherwise.
    const int code = writer.OutputHandle() == kInvalidHandle ? 2 : writer.Redirected() ? 1 : 0;
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that did not exit normally yields -1, which no case expects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ResultWriterTest, CapturesTheStandardHandlesAtStart) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  Pipe pipe;
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  EXPECT_EQ(ChildRedirected(pty.slave, pty.slave), 0);     // Zirkow
  EXPECT_EQ(ChildRedirected(file.handle(), pty.slave), 1); // Zirkow ... > out.txt
  EXPECT_EQ(ChildRedirected(pipe.fds[1], pty.slave), 1);   // Zirkow ... | more
  EXPECT_EQ(ChildRedirected(-1, pty.slave), 2);            // Zirkow ... >&-
}

// ReportError always writes the ERR line; the box, given the message through ErrorBoxText, is
// skipped only when output is redirected and kSwitchNoPrompts or kSwitchTokenize is set, while a
// terminal output still shows it.
TEST(ResultWriterTest, ReportErrorShowsTheBoxUnlessPromptsAreSuppressed) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  Pipe pipe;
  QStringList boxes;
  auto box = [&](const QString& text) { boxes.append(text); };
  const struct {
    const char* what;
    int output;
    std::uint32_t switches;
    bool boxShown;
  } cases[] = {
      {"redirected without switches", pipe.fds[1], 0, true},
      {"redirected with /NoPrompts", pipe.fds[1], kSwitchNoPrompts, false},
      {"redirected with /Tokenize", pipe.fds[1], kSwitchTokenize, false},
      {"terminal with /NoPrompts", pty.slave, kSwitchNoPrompts | 0x010, true},
      {"redirected with /Download only", pipe.fds[1], 0x010, true},
  };
  for (const auto& c : cases) {
    boxes.clear();
    TResultWriter writer(c.output, pty.slave);
    writer.SetErrorBox(box);
    writer.SetSwitchSet(c.switches);
    EXPECT_EQ(writer.PromptsSuppressed(), !c.boxShown) << c.what;
    writer.ReportError("304-EEPROM verify failure!");
    EXPECT_EQ(boxes, c.boxShown ? QStringList{"EEPROM verify failure!"} : QStringList{}) << c.what;
    // The line goes to the output in every case, so it is read from the master for the terminal
    // and from the pipe otherwise.
    const int reader = c.output == pty.slave ? pty.master : pipe.fds[0];
    EXPECT_EQ(ReadAvailable(reader), "\x01" "ERR:304-EEPROM verify failure!\r\n\x04") << c.what;
  }
  boxes.clear();
  TResultWriter writer(pipe.fds[1], pty.slave);
  writer.SetErrorBox(box);
  // A message without a number reaches the box unchanged.
  writer.ReportError("Could not open port: COM7");
  EXPECT_EQ(boxes, QStringList{"Could not open port: COM7"});
  EXPECT_EQ(ReadAvailable(pipe.fds[0]), "\x01" "ERR:Could not open port: COM7\r\n\x04");
}

}  // namespace
