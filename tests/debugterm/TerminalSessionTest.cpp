// The session and its event thread on a real pseudo-terminal, without a display.
#include "TestCoreApplication.h"
#include "terminal/TerminalSession.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "ThreadWaits.h"
#include "WaitUntil.h"
#include "macros/MacroSet.h"
#include "serial/Serial.h"

namespace {



using test::kWaitLimitMs;
using test::TTempFolder;
using test::WaitUntil;

// The module's end of a pseudo-terminal; the session opens the other end by its path.
class TPtyMaster {
 public:
  TPtyMaster() {
    m_fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0 || ::grantpt(m_fd) != 0 || ::unlockpt(m_fd) != 0) {
      ADD_FAILURE() << "no pseudo-terminal";
      return;
    }
    m_path = ::ptsname(m_fd);
  }
  ~TPtyMaster() { Close(); }
  const std::string& Path() const { return m_path; }
  void Write(const std::string& bytes) {
    ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reads until count bytes came or the limit passed.
  std::string Read(std::size_t count, int limitMs = kWaitLimitMs) {
    std::string bytes;
    const QDeadlineTimer deadline(limitMs);
    while (bytes.size() < count && !deadline.hasExpired()) {
      pollfd p{m_fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(deadline.remainingTime())) <= 0) break;
      char buffer[512];
      const ssize_t n = ::read(m_fd, buffer, std::min(sizeof buffer, count - bytes.size()));
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }
  void Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd = -1;
  std::string m_path;
};

class TRecordingView : public TTerminalView {
 public:
  std::string Shown;
  int Lost = 0;
  int OutOfMemoryReports = 0;
  std::vector<std::string> MacroPieces;
  std::vector<std::string> LogMessages;
  void ShowReceived(std::string_view bytes, TArrival) override { Shown += bytes; }
  void LampsChanged() override {}
  void PauseChanged() override {}
  void PortLost() override { ++Lost; }
  void OutOfMemory() override { ++OutOfMemoryReports; }
  void MacroSent(std::string_view text) override { MacroPieces.emplace_back(text); }
  void LogChanged(const std::string& message) override { LogMessages.push_back(message); }
};

class TerminalSession : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::CoreApp();
  }

  void Open(TTerminalMode mode = TTerminalMode::User,
            std::optional<TTM1DebugTable> tm1 = std::nullopt) {
    m_session.SetMode(mode, "9600", tm1);
    m_session.Initialise();
    m_session.LaidOut();
    TTerminalLine line;
    line.Port = m_pty.Path();
    ASSERT_TRUE(m_session.OpenPort(line));
    ASSERT_TRUE(m_session.ThreadRunning());
  }

  void TearDown() override {
    m_session.Close();
    EXPECT_FALSE(m_session.ThreadRunning());
    EXPECT_FALSE(m_session.PortOpen());
  }

  // What the module end receives, while the window thread serves the event thread.
  std::string ReadWhileServing(std::size_t count) {
    std::string bytes;
    WaitUntil([&] {
      bytes += m_pty.Read(count - bytes.size(), 10);
      return bytes.size() >= count;
    });
    return bytes;
  }

  TPtyMaster m_pty;
  TRecordingView m_view;
  TTerminalSession m_session{1, &m_view};
};

TEST_F(TerminalSession, ReceivedBytesReachTheView) {
  Open();
  m_pty.Write("hello\r\n");
  EXPECT_TRUE(WaitUntil([&] { return m_view.Shown == "hello\r\n"; })) << m_view.Shown;
  EXPECT_EQ(m_session.History().End(), 7u);
}

TEST_F(TerminalSession, EchoOffDropsOwnEchoes) {
  Open();
  for (const bool echoOff : {true, false}) {
    m_view.Shown.clear();
    m_session.Transmit("abc", echoOff);
    EXPECT_EQ(m_pty.Read(3), "abc");
    m_pty.Write("abcOK");  // the line's echo, then the module's answer
    EXPECT_TRUE(WaitUntil([&] { return m_view.Shown.ends_with("OK"); })) << m_view.Shown;
    EXPECT_EQ(m_view.Shown, echoOff ? "OK" : "abcOK") << "echo off " << echoOff;
    EXPECT_EQ(m_session.Echo().Count(), 0);
  }
}

TEST_F(TerminalSession, PauseStoresAndResumeReplays) {
  Open();
  m_session.PressPause();
  EXPECT_TRUE(m_session.PauseTimerActive());
  m_pty.Write("later");
  ASSERT_TRUE(WaitUntil([&] { return m_session.History().End() == 5; }));
  EXPECT_EQ(m_view.Shown, "");

  m_session.PressPause();
  EXPECT_EQ(m_session.Pause().Caption(), "Resuming");
  EXPECT_TRUE(WaitUntil([&] { return m_session.Pause().State() == TPauseState::Running; }));
  EXPECT_EQ(m_view.Shown, "later");
  EXPECT_FALSE(m_session.PauseTimerActive());
}

TEST_F(TerminalSession, LosingTheDeviceClosesThePortAndKeepsItsName) {
  Open();
  m_pty.Close();
  ASSERT_TRUE(WaitUntil([&] { return m_view.Lost > 0; }));
  EXPECT_FALSE(m_session.PortOpen());
  EXPECT_TRUE(WaitUntil([&] { return !m_session.ThreadRunning(); }));
  EXPECT_EQ(m_session.KeptPortName(), m_pty.Path());
  EXPECT_TRUE(m_session.AwaitsPort(m_pty.Path()));
  EXPECT_FALSE(m_session.UsesPort(m_pty.Path()));
}

// The removal notice can come while the event thread is still reading or waiting; the
// port is closed once, and the name is kept for the device's return.
TEST_F(TerminalSession, RemovalNoticeWhileTheThreadReceives) {
  for (int round = 0; round < 20; ++round) {
    TPtyMaster pty;
    m_session.SetMode(TTerminalMode::User, "9600", std::nullopt);
    m_session.LaidOut();
    TTerminalLine line;
    line.Port = pty.Path();
    ASSERT_TRUE(m_session.OpenPort(line));
    pty.Write(std::string(64, 'x'));
    pty.Close();
    m_session.MarkRemoved();
    m_session.ReleasePort();
    EXPECT_FALSE(m_session.ThreadRunning()) << round;
    EXPECT_FALSE(m_session.PortOpen()) << round;
    EXPECT_EQ(m_session.KeptPortName(), pty.Path()) << round;
    QCoreApplication::processEvents();
  }
}

// While an identification thread borrows the port, typing, line changes, reopening and
// closing leave it to the borrower.
TEST_F(TerminalSession, ALentPortIsLeftToTheBorrower) {
  Open();
  m_session.LendPort();
  EXPECT_FALSE(m_session.ThreadRunning());
  m_session.Transmit("abc", false);
  m_session.SetDtr(true);
  EXPECT_FALSE(m_session.OpenPort(TTerminalLine{}));
  m_session.Close();
  EXPECT_TRUE(m_session.PortOpen()) << "the borrower still has it";

  m_session.TakeBackPort();
  TTerminalLine line;
  line.Port = m_pty.Path();
  ASSERT_TRUE(m_session.OpenPort(line));
  EXPECT_TRUE(m_session.ThreadRunning());
  m_session.Transmit("z", false);
  EXPECT_EQ(m_pty.Read(1), "z") << "nothing went out while the port was lent";
}

TEST_F(TerminalSession, ReleasingThePortForAnotherForgetsItsName) {
  Open();
  EXPECT_TRUE(m_session.UsesPort(m_pty.Path()));
  m_session.ReleasePort();
  EXPECT_FALSE(m_session.PortOpen());
  EXPECT_FALSE(m_session.OpenPort(TTerminalLine{}));
  EXPECT_FALSE(m_session.ThreadRunning());
  EXPECT_EQ(m_session.KeptPortName(), "");
  EXPECT_EQ(m_session.Lamp(TLamp::Rx), TLampColour::Hidden);
}

// An error box shown during a port call lets the window thread stop the event thread while
// it holds the port lock that the event thread is waiting for.
TEST_F(TerminalSession, StopsWhileTheWindowThreadHoldsThePort) {
  const std::vector<pid_t> before = test::ThreadIds();
  Open();
  const std::vector<pid_t> eventThread = test::ThreadsSince(before);
  ASSERT_FALSE(eventThread.empty());
  std::lock_guard lock(TerminalPortLock(1));
  m_pty.Write("x");
  ASSERT_TRUE(test::WaitUntilLocking(eventThread)) << "the thread reaches the lock";
  m_session.TerminateThread();
  EXPECT_FALSE(m_session.ThreadRunning());
}

TEST_F(TerminalSession, TM1ModeShowsDecodedReports) {
  TTM1DebugTable table;
  table.EntryCount = 1;
  const std::string entry = std::string("\x48\x49\x04\x00", 4) + "R0=\x04\x30\x01 B=\x04\x0B";
  std::copy(entry.begin(), entry.end(), table.Data.begin());
  Open(TTerminalMode::TM1, table);
  std::string report = "\x33" + std::string(17, '\xF0') + "\x5A";
  for (int i = 0; i < 32; ++i) report += static_cast<char>(0x40 + i);
  m_pty.Write(report);
  EXPECT_TRUE(WaitUntil([&] { return m_view.Shown == "R0=5146 B=0"; })) << m_view.Shown;
  m_session.Transmit("x", false);  // nothing is sent in TM1 mode
  EXPECT_EQ(m_pty.Read(1, 100), "");
}

// A long macro goes in pieces, the next one once the port has sent the last; a "{" ends
// the text, and macro keys work again as soon as a macro has been sent.
TEST_F(TerminalSession, MacroKeysSendWholeTextsAndNeverLock) {
  Open();
  TMacroSet set;
  set.SetData(*set.Add(), std::string(300, 'm'));  // Ctrl+Shft+A
  set.SetData(*set.Add(), "ab{ENTER}cd");          // Ctrl+Shft+B
  set.SetData(*set.Add(), "C\r\n");                // Ctrl+Shft+C

  EXPECT_FALSE(m_session.PressMacro(set, 'D', false));
  ASSERT_TRUE(m_session.PressMacro(set, 'a', true));
  EXPECT_FALSE(m_session.PressMacro(set, 'C', false)) << "ignored while the macro is sent";
  EXPECT_EQ(ReadWhileServing(300), std::string(300, 'm'));
  EXPECT_FALSE(m_session.MacroActive());
  EXPECT_EQ(m_view.MacroPieces,
            (std::vector<std::string>{std::string(256, 'm'), std::string(44, 'm')}));
  EXPECT_EQ(m_session.Echo().Count(), 300) << "each piece's echo is expected";

  m_view.MacroPieces.clear();
  ASSERT_TRUE(m_session.PressMacro(set, 'B', false));
  EXPECT_FALSE(m_session.MacroActive());
  ASSERT_TRUE(m_session.PressMacro(set, 'C', false));
  EXPECT_EQ(ReadWhileServing(5), "abC\r\n");
  EXPECT_EQ(m_view.MacroPieces, (std::vector<std::string>{"ab", "C\r\n"}));

  // Losing the port ends a macro that is still being sent.
  set.SetData(0, std::string(2000, 'm'));
  ASSERT_TRUE(m_session.PressMacro(set, 'A', false));
  m_session.ReleasePort();
  EXPECT_FALSE(m_session.MacroActive());
}

// A raw log holds every received byte, paused or not, and is written within a second
// without being stopped.
TEST_F(TerminalSession, RawLogHoldsEveryReceivedByte) {
  test::TTempFolder folder;
  const std::string path = folder.Path("raw.log");
  Open();
  ASSERT_EQ(m_session.StartLog(path, TLogFormat::Raw), "");
  EXPECT_EQ(m_view.LogMessages, std::vector<std::string>{""});
  EXPECT_TRUE(m_session.LogTimerActive());
  const std::string bytes = std::string("one\r\n\x00\x02\x7f\xff", 9);
  m_pty.Write(bytes);
  ASSERT_TRUE(WaitUntil([&] { return m_view.Shown == bytes; }));
  m_session.PressPause();
  m_pty.Write("paused");
  EXPECT_TRUE(WaitUntil([&] { return TTempFolder::Read(path) == bytes + "paused"; }))
      << TTempFolder::Read(path);
  EXPECT_EQ(m_view.Shown, bytes);

  m_session.StopLog();
  EXPECT_FALSE(m_session.Log().Active());
  EXPECT_FALSE(m_session.LogTimerActive());
  m_pty.Write("after");
  ASSERT_TRUE(WaitUntil([&] { return m_session.History().End() == bytes.size() + 11; }));
  EXPECT_EQ(TTempFolder::Read(path), bytes + "paused");
  EXPECT_EQ(m_session.HistoryBytes(), bytes + "pausedafter");
}

TEST_F(TerminalSession, AFullDiskStopsTheLogAndNotTheTerminal) {
  Open();
  ASSERT_EQ(m_session.StartLog("/dev/full", TLogFormat::Raw), "");
  m_pty.Write("lost");
  ASSERT_TRUE(WaitUntil([&] { return m_view.LogMessages.size() == 2; }));
  EXPECT_EQ(m_view.LogMessages[1],
            "Logging to '/dev/full' has stopped: No space left on device.");
  EXPECT_FALSE(m_session.Log().Active());
  m_pty.Write("on");
  EXPECT_TRUE(WaitUntil([&] { return m_view.Shown == "loston"; })) << m_view.Shown;
  EXPECT_TRUE(m_session.ThreadRunning());
}

}  // namespace
