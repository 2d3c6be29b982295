/*
 * Tests TSerial against a pseudo-terminal: opening by COM name through the port map, the crash
 * marker kept while a port is open, error codes and the messages passed to the error reporter,
 * read and write time-outs, the input queue, text sending that keeps an unsent remainder, modem
 * lines, line settings, event waits and their cancelling, and a device removed while in use. The
 * fixture maps COM7 to the pty's slave and COM9 to a missing device, puts the marker folder in a
 * temporary folder and records every reported error. TearDown closes the port before it removes
 * those hooks. Timed checks print how long a call took and bound it only by kHangBoundMs.
 */
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <iostream>
#include <thread>

#include "serial/CrashMarkers.h"
#include "serial/PortSlots.h"
#include "serial/Serial.h"
#include "serial/SerialLine.h"
#include "ThreadWaits.h"
#include "SerialTestSupport.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Catches a hang, never a slow machine.
constexpr long long kHangBoundMs = 3000;

class SerialTest : public testing::Test {
 protected:
  TPtyPair pty;
  TTempFolder temp;
  TSerial serial;
  // Every message the error reporter was given, in order; tests clear it to count the messages of
  // one step.
  std::vector<std::string> reported;

  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    const std::string map = temp.Write("portmap", "COM7 " + pty.SlavePath() + " Test pty\n" +
                                                      "COM9 /nonexistent/tty Missing\n");
    ::setenv("ZIRKO_PORTMAP", map.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (temp.Path() + "/data").c_str(), 1);
    InitMarkerFolder("9.9.9");
    SetMarkerDescriptionLookup([](const std::string& port) {
      return port == "COM7" ? std::string("Test pty") : std::string();
    });
    SetSerialErrorReporter([this](const std::string& m) { reported.push_back(m); });
  }
  void TearDown() override {
    serial.Close(true);
    SetSerialErrorReporter(nullptr);
    SetMarkerDescriptionLookup(nullptr);
    ::unsetenv("ZIRKO_PORTMAP");
  }
  // Opens at 9600 baud, no parity and 8 data bits. A failed ASSERT here returns only from this
  // helper, so the test goes on and fails at its next checks.
  void OpenCom7() { ASSERT_TRUE(serial.Open("COM7", "9600", "None", "8", true)); }
  std::vector<std::string> Markers() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(MarkerFolder()))
      names.push_back(e.path().filename().string());
    return names;
  }
  // Waits until the pty has moved count bytes into the slave's input queue.
  void WaitQueued(int count) {
    // Polls once a millisecond and gives up after kHangBoundMs, leaving the count check to the
    // caller.
    const auto start = Clock::now();
    while (serial.InQueueCount() < count && ElapsedMs(start) < kHangBoundMs)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

// The marker's name comes from the description the lookup gives for COM7. Another object opening
// COM7 is refused with access denied and a single reported message, and the first opener's marker
// is kept.
TEST_F(SerialTest, OpenKeepsAMarkerUntilCloseAndRefusesASecondOpener) {
  OpenCom7();
  EXPECT_TRUE(serial.Opened());
  EXPECT_EQ(serial.PortName(), "COM7");
  EXPECT_EQ(serial.DevicePath(), pty.SlavePath());
  EXPECT_EQ(serial.MarkerFile(), MarkerFolder() + "SerialScan_Test pty.COM7");
  EXPECT_EQ(Markers(), std::vector<std::string>{"SerialScan_Test pty.COM7"});
  EXPECT_EQ(MarkerFolder(), temp.Path() + "/data/Korvane/Zirko Editor/ARv9.9.9/");

  const int handle = serial.Handle();
  // Opening again while already open fails and leaves the open handle as it was.
  EXPECT_FALSE(serial.Open("COM7", "9600", "None", "8", true));
  EXPECT_EQ(serial.Handle(), handle);

  TSerial second;
  EXPECT_FALSE(second.Open("COM7", "9600", "None", "8", true));
  EXPECT_EQ(second.LastError(), kErrorAccessDenied);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0],
            "Could not open port: COM7.  Access Denied.\r\n"
            "This port may already be in use by another device.");
  EXPECT_EQ(Markers().size(), 1u);  // the first opener's marker survives

  serial.Configure("9600", "None", "8", true);  // a port taken over again keeps its marker
  EXPECT_EQ(serial.MarkerFile(), MarkerFolder() + "SerialScan_Test pty.COM7");
  serial.Close(true);
  EXPECT_FALSE(serial.Opened());
  EXPECT_EQ(serial.PortName(), "");
  EXPECT_TRUE(Markers().empty());
  // Once Close has released COM7 and deleted its marker, the second object can open it.
  EXPECT_TRUE(second.Open("COM7", "9600", "None", "8", false));
}

// A COM name mapped to a missing device, an unmapped COM name and a missing path all give
// file-not-found, clear Reserved, make no marker and report one message that names the port as
// given.
TEST_F(SerialTest, MissingPortsGiveErrorTwoAndLeaveNoMarker) {
  for (const char* port : {"COM9", "COM42", "/dev/zirko-no-such-tty"}) {
    reported.clear();
    serial.SetReserved(true);
    EXPECT_FALSE(serial.Open(port, "9600", "None", "8", true)) << port;
    EXPECT_EQ(serial.LastError(), kErrorFileNotFound) << port;
    EXPECT_FALSE(serial.Reserved()) << port;
    EXPECT_TRUE(Markers().empty()) << port;
    ASSERT_EQ(reported.size(), 1u) << port;
    EXPECT_EQ(reported[0], std::string("Could not open port: ") + port +
                               ".  This port does not exist or is not configured properly.");
  }
  reported.clear();
  // With the last argument false, the failure is not reported.
  EXPECT_FALSE(serial.Open("COM9", "9600", "None", "8", false));
  EXPECT_TRUE(reported.empty());

  // A file that is no terminal cannot be configured.
  const std::string file = temp.Write("plain", "x");
  // The message for this case does not name the port.
  EXPECT_FALSE(serial.Open(file, "9600", "None", "8", true));
  EXPECT_EQ(reported.back(), "Unable to build data control block for serial port.");
  EXPECT_TRUE(Markers().empty());
}

// Root passes every permission check, so an unprivileged child process does the open.
TEST_F(SerialTest, PermissionFailureNamesTheDialoutGroup) {
  // Needs root, so the child can drop to uid and gid 65534, and a /root with no group or other
  // permissions, so the unprivileged child's open under /root fails with EACCES.
  struct stat st {};
  if (::geteuid() != 0 || ::stat("/root", &st) != 0 || (st.st_mode & 0077))
    GTEST_SKIP() << "needs root and a private /root";
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    // The group is changed before the user, because after setuid the process can no longer change
    // its group; exit code 99 means that step failed.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    std::string message;
    SetSerialErrorReporter([&](const std::string& m) { message = m; });
    TSerial port;
    // The reported message goes to the parent through the pipe, and LastError goes back as the
    // exit code, which must equal EACCES.
    const bool opened = port.Open("/root/zirko-tty", "9600", "None", "8", true);
    (void)!::write(fds[1], message.data(), message.size());
    ::_exit(opened ? 98 : static_cast<int>(port.LastError()));
  }
  ::close(fds[1]);
  // The buffer starts zeroed and one byte is kept back; a failed read counts as an empty message.
  char text[512] = {};
  const ssize_t n = ::read(fds[0], text, sizeof text - 1);
  ::close(fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EACCES);
  EXPECT_EQ(std::string(text, n > 0 ? n : 0),
            "Could not open port: /root/zirko-tty.  Permission denied.\r\n"
            "You may need to be a member of the dialout group to use this port.");
}

// A closed object gives ReadByte 1000 instead of the -1 of a time-out, ReadBlock -1, and zero or
// false elsewhere. SetTimeouts fails yet still stores the values, as Timeouts shows.
TEST_F(SerialTest, ClosedObjectAnswersWithTheNotOpenValues) {
  std::uint8_t byte = 0;
  EXPECT_EQ(serial.ReadByte(10), 1000);
  EXPECT_EQ(serial.ReadBlock(4, 10), -1);
  EXPECT_EQ(serial.ReadAvailable(&byte, 1), 0);
  EXPECT_FALSE(serial.WriteByte(1, 10));
  EXPECT_FALSE(serial.SendText("x"));
  EXPECT_FALSE(serial.SetDTR(1));
  EXPECT_EQ(serial.ModemStatus(), 0u);
  EXPECT_EQ(serial.WaitEvent(kEventRxChar), 0u);
  EXPECT_FALSE(serial.SetTimeouts({1, 2, 3, 4, 5}));
  EXPECT_EQ(serial.Timeouts(), (TSerialTimeouts{1, 2, 3, 4, 5}));
}

// ReadByte stores its time-out in the third of the five time-out values.
TEST_F(SerialTest, ReadsBytesAndBlocksWithinTheirTimeOuts) {
  OpenCom7();
  EXPECT_EQ(serial.Timeouts(), TSerialTimeouts{});
  pty.Send("\xA5Z");
  EXPECT_EQ(serial.ReadByte(1000), 0xA5);
  EXPECT_EQ(serial.ReadByte(1000), 'Z');
  EXPECT_EQ(serial.Timeouts(), (TSerialTimeouts{0, 0, 1000, 0, 0}));

  // Each time-out must be waited in full, allowing one millisecond of clock rounding.
  for (std::uint32_t timeout : {40u, 240u}) {
    const auto start = Clock::now();
    EXPECT_EQ(serial.ReadByte(timeout), -1);
    const long long took = ElapsedMs(start);
    std::cout << "ReadByte(" << timeout << ") timed out after " << took << " ms\n";
    EXPECT_GE(took, timeout - 1);
    EXPECT_LT(took, kHangBoundMs);
  }

  pty.Send("hello");
  // With five bytes queued, a request for three returns at once. A request for ten then returns
  // the other two in Buffer() only after waiting its full 100 ms.
  EXPECT_EQ(serial.ReadBlock(3, 1000), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(serial.Buffer()), 3), "hel");
  const auto start = Clock::now();
  EXPECT_EQ(serial.ReadBlock(10, 100), 2);
  const long long took = ElapsedMs(start);
  std::cout << "ReadBlock(10, 100) with 2 bytes queued returned after " << took << " ms\n";
  EXPECT_GE(took, 99);
  EXPECT_LT(took, kHangBoundMs);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(serial.Buffer()), 2), "lo");

  // A byte arriving during the wait ends it.
  std::thread late([this, reader = test::ThreadId()] {
    EXPECT_TRUE(test::WaitUntilPolling(reader));
    pty.Send("!");
  });
  EXPECT_EQ(serial.ReadByte(2000), '!');
  late.join();
}

TEST_F(SerialTest, DrainsTheInputQueueAndCountsIt) {
  OpenCom7();
  pty.Send(std::string(3000, 'x'));
  WaitQueued(3000);
  EXPECT_EQ(serial.InQueueCount(), 3000);
  // ReadBlock(0, 0) reads everything queued, here 3000 bytes, and sets the first time-out value to
  // kMaxDword and the others to zero.
  EXPECT_EQ(serial.ReadBlock(0, 0), 3000);
  EXPECT_EQ(serial.Timeouts(), (TSerialTimeouts{kMaxDword, 0, 0, 0, 0}));
  EXPECT_EQ(serial.InQueueCount(), 0);
  // With nothing queued and a zero time-out, even a request for 5000 gives 0.
  EXPECT_EQ(serial.ReadBlock(5000, 0), 0);

  pty.Send("abcdef");
  WaitQueued(6);
  std::uint8_t dest[4] = {};
  // ReadAvailable copies at most the given count of queued bytes and gives 0 on an empty queue.
  EXPECT_EQ(serial.ReadAvailable(dest, 4), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dest), 4), "abcd");
  EXPECT_EQ(serial.ReadAvailable(dest, 4), 2);
  EXPECT_EQ(serial.ReadAvailable(dest, 4), 0);
}

TEST_F(SerialTest, WritesReachTheOtherSide) {
  OpenCom7();
  EXPECT_TRUE(serial.WriteByte('T', 1000));
  const std::uint8_t block[] = {0x00, 0xFF, '\n', '\r', 0x11};
  EXPECT_TRUE(serial.WriteBlock(block, 5, 1000));
  // Writes store their time-out in the fifth time-out value.
  EXPECT_EQ(serial.Timeouts(), (TSerialTimeouts{0, 0, 0, 0, 1000}));
  EXPECT_EQ(pty.Receive(6), std::string("T\x00\xFF\n\r\x11", 6));  // raw: no translation
}

// NUL bytes are removed before sending, so the six bytes go out as three.
TEST_F(SerialTest, SendTextDropsNulsAndKeepsWhatDidNotGoOut) {
  OpenCom7();
  EXPECT_TRUE(serial.SendText(std::string("a\0b\0\0c", 6)));
  EXPECT_EQ(pty.Receive(3), "abc");
  EXPECT_EQ(serial.PendingText(), "");

  // Nobody reads the other side: the pty fills up, the text waits in PendingText.
  const std::string text(256 * 1024, 'q');
  const auto start = Clock::now();
  // The call fails once the pty stops taking bytes and keeps the part not sent, which lies
  // strictly between none and all of the text.
  EXPECT_FALSE(serial.SendText(text));
  std::cout << "SendText gave up on a full line after " << ElapsedMs(start) << " ms\n";
  const size_t pending = serial.PendingText().size();
  EXPECT_GT(pending, 0u);
  EXPECT_LT(pending, text.size());

  std::atomic<bool> done{false};
  size_t received = 0;
  // Drains the other side in 50 ms slices until told to stop, then takes one more slice for what
  // is still on its way.
  std::thread reader([&] {
    while (!done) received += pty.Receive(text.size(), 50).size();
    received += pty.Receive(text.size(), 50).size();
  });
  // The count starts at 1 for the failed SendText above; each further failed SendText("") retries
  // the pending text, up to 50 calls in all.
  int failures = 1;
  while (!serial.SendText("") && failures < 50) ++failures;
  done = true;
  reader.join();
  EXPECT_EQ(serial.PendingText(), "");
  // Each failed call loses the one character it was writing.
  EXPECT_EQ(received, text.size() - failures);
}

// States 1 and 0 succeed for break, DTR and RTS although a pty has none of these lines, and other
// values fail. ModemStatus reads 0 and LastError stays 0.
TEST_F(SerialTest, PseudoTerminalHasNoLinesButTheCallsSucceed) {
  OpenCom7();
  for (int state : {1, 0}) {
    EXPECT_TRUE(serial.SetBreak(state));
    EXPECT_TRUE(serial.SetDTR(state));
    EXPECT_TRUE(serial.SetRTS(state));
  }
  EXPECT_FALSE(serial.SetDTR(2));
  EXPECT_FALSE(serial.SetBreak(-1));
  EXPECT_EQ(serial.ModemStatus(), 0u);
  EXPECT_EQ(serial.InQueueCount(), 0);
  EXPECT_EQ(serial.LastError(), 0u);
}

TEST_F(SerialTest, ConfigureReadsLenientNumbers) {
  OpenCom7();
  // Reads the slave's current termios through the open handle.
  auto settings = [this] {
    termios t{};
    EXPECT_EQ(::tcgetattr(serial.Handle(), &t), 0);
    return t;
  };
  // Open has set 9600 baud, 8 bits, no parity, one stop bit, no hardware flow control, and raw
  // mode: no canonical input, echo, signals, input translation or output processing.
  termios t = settings();
  EXPECT_EQ(::cfgetospeed(&t), B9600);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS));
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(t.c_iflag & (IXON | ICRNL | INPCK));
  EXPECT_FALSE(t.c_oflag & OPOST);

  // A pseudo-terminal keeps its own character size and parity; the rates it takes.
  const struct {
    const char* baud;
    speed_t speed;
  } rates[] = {{"19200", B19200}, {"baud 4800", B4800}, {"100", B4800},
               {"no number", B4800}, {"-9600", B4800}, {"110", B110}};
  // The first number in the string is used, so "baud 4800" gives 4800. A value below 110, no
  // number, or a negative number keeps the rate set before.
  for (const auto& c : rates) {
    serial.Configure(c.baud, "None", "8", false);
    t = settings();
    EXPECT_EQ(::cfgetospeed(&t), c.speed) << c.baud;
  }
  serial.Configure("14400", "None", "8", false);  // no B constant: set through termios2
  // None of the rate changes, the 14400 set another way included, reported an error.
  EXPECT_TRUE(reported.empty());
}

// ApplyLineSettings changes t in place, so each case starts from the last one's result, and a
// value that is refused keeps what the case before set: 5 bits keep the 7 from the first case,
// "100" keeps 4800. Only "even" in any case and without trailing spaces turns parity on. Every
// case clears two stop bits, hardware flow control, odd parity and every non-raw flag.
TEST(SerialLine, LenientParityDataBitsAndBaud) {
  const struct {
    const char* baud;
    const char* parity;
    const char* bits;
    speed_t speed;
    tcflag_t size;
    bool even;
    long long custom;
  } cases[] = {
      {"19200", "even", "7", B19200, CS7, true, 0},
      {"baud 4800", "EvEn", "5", B4800, CS7, true, 0},  // 5 data bits keep the current 7
      {"100", "Odd", "8", B4800, CS8, false, 0},        // below 110 keeps the rate
      {"no number", "EVEN ", "x", B4800, CS8, false, 0},
      {"-9600", "None", "-8", B4800, CS8, false, 0},
      {"14400", "none", "7", B4800, CS7, false, 14400},
      {"110", "none", "8", B110, CS8, false, 0},
  };
  // The start state holds every flag the function must clear, with 6 bits at 9600 baud.
  termios t{};
  ::cfsetospeed(&t, B9600);
  t.c_cflag = CS6 | CSTOPB | CRTSCTS | PARODD;
  t.c_iflag = IXON | ICRNL | INPCK;
  t.c_lflag = ICANON | ECHO | ISIG;
  t.c_oflag = OPOST;
  for (const auto& c : cases) {
    // A rate with no B constant, 14400, is returned for the caller to set, and the speed in t is
    // left alone; otherwise the result is 0.
    EXPECT_EQ(ApplyLineSettings(t, c.baud, c.parity, c.bits), c.custom) << c.baud;
    EXPECT_EQ(::cfgetospeed(&t), c.speed) << c.baud;
    EXPECT_EQ(t.c_cflag & CSIZE, c.size) << c.bits;
    EXPECT_EQ(static_cast<bool>(t.c_cflag & PARENB), c.even) << c.parity;
    EXPECT_FALSE(t.c_cflag & (CSTOPB | CRTSCTS | PARODD)) << c.baud;
    EXPECT_FALSE((t.c_iflag & (IXON | ICRNL | INPCK)) || (t.c_lflag & (ICANON | ECHO | ISIG)) ||
                 (t.c_oflag & OPOST));
  }
}

// Closing the master makes the device vanish. The next read fails with -1 and marks the port
// removed; the call after it throws EPortRemoved, closes the port and deletes the marker, but
// keeps the port name.
TEST_F(SerialTest, VanishedDeviceRaisesPortRemovedOnTheNextOperation) {
  OpenCom7();
  pty.CloseMaster();
  EXPECT_EQ(serial.ReadByte(1000), -1);
  EXPECT_TRUE(serial.Removed());
  try {
    serial.WriteByte(1, 100);
    FAIL() << "no EPortRemoved";
  } catch (const EPortRemoved& e) {
    EXPECT_STREQ(e.what(), "Serial port COM7 removed while in use.");
  }
  EXPECT_FALSE(serial.Opened());
  EXPECT_EQ(serial.PortName(), "COM7");  // kept so a terminal can reopen it
  EXPECT_TRUE(Markers().empty());
  // Now closed, ReadByte gives the not-open value.
  EXPECT_EQ(serial.ReadByte(10), 1000);
  // Close clears both the kept name and the removed flag.
  serial.Close(true);
  EXPECT_EQ(serial.PortName(), "");
  EXPECT_FALSE(serial.Removed());
}

// On a closed port MarkRemoved does nothing. On an open one the next call throws, and that throw
// closes the port, so CheckOpen then gives false.
TEST_F(SerialTest, MarkRemovedOnlyMarksAnOpenPort) {
  serial.MarkRemoved();
  EXPECT_FALSE(serial.Removed());
  OpenCom7();
  serial.MarkRemoved();
  EXPECT_THROW(serial.InQueueCount(), EPortRemoved);
  EXPECT_FALSE(serial.CheckOpen());
}

// WaitEvent gives the events from its mask that happened: input gives kEventRxChar, and a finished
// write gives kEventTxEmpty.
TEST_F(SerialTest, WaitEventSeesInputAndEndsOnCancel) {
  OpenCom7();
  std::thread sender([this, waiter = test::ThreadId()] {
    EXPECT_TRUE(test::WaitUntilPolling(waiter));
    pty.Send("x");
  });
  EXPECT_EQ(serial.WaitEvent(kEventRxChar | kEventCts | kEventDsr), kEventRxChar);
  sender.join();
  // Reads the x so that the later wait does not end on it at once.
  serial.ReadByte(100);

  EXPECT_TRUE(serial.WriteByte('y', 100));
  EXPECT_EQ(serial.WaitEvent(kEventTxEmpty), kEventTxEmpty);
  pty.Receive(1);

  // A cancel ends only a wait that has begun: it comes once the waiter sleeps in the wait.
  std::atomic<pid_t> waiter{0};
  auto wait = std::async(std::launch::async, [&] {
    waiter = test::ThreadId();
    return serial.WaitEvent(kEventRxChar | kEventCts);
  });
  while (waiter == 0) std::this_thread::yield();
  ASSERT_TRUE(test::WaitUntilPolling(waiter));
  const auto start = Clock::now();
  EXPECT_TRUE(serial.CancelEvents());
  const bool ended =
      wait.wait_for(std::chrono::milliseconds(kHangBoundMs)) == std::future_status::ready;
  std::cout << "WaitEvent ended " << ElapsedMs(start) << " ms after CancelEvents\n";
  if (!ended) {
    ADD_FAILURE() << "CancelEvents did not end the wait";
    serial.Close(true);  // ends it, so the test does not hang
  }
  // A cancelled wait gives 0.
  EXPECT_EQ(wait.get(), 0u);
}

// The event wait runs without the terminal's port lock, so a removal only ends it with the
// error event; the closing and EPortRemoved come from the next call, made under that lock.
TEST_F(SerialTest, WaitEventReportsARemovalAndLeavesTheClosingToTheNextCall) {
  // An EPortRemoved thrown from the wait becomes 0xDEAD, so the check below can tell it from
  // kEventErr.
  const auto wait = [this] {
    try {
      return serial.WaitEvent(kEventRxChar | kEventErr);
    } catch (const EPortRemoved&) {
      return 0xDEADu;  // closed the port itself
    }
  };
  // Both orders are run: the removal is marked before the wait starts, and after the wait has been
  // started.
  for (const bool markedFirst : {true, false}) {
    OpenCom7();
    if (markedFirst) serial.MarkRemoved();
    auto waiting = std::async(std::launch::async, wait);
    if (!markedFirst) serial.MarkRemoved();
    const bool ended =
        waiting.wait_for(std::chrono::milliseconds(kHangBoundMs)) == std::future_status::ready;
    if (!ended) {
      EXPECT_THROW(serial.CancelEvents(), EPortRemoved);
    }
    EXPECT_TRUE(ended) << markedFirst << ": the wait did not see the removal";
    EXPECT_EQ(waiting.get(), kEventErr) << markedFirst;
    // The wait itself leaves the port open; CheckOpen, the next call, throws and closes it.
    EXPECT_TRUE(serial.Opened()) << markedFirst;
    EXPECT_THROW(serial.CheckOpen(), EPortRemoved) << markedFirst;
    EXPECT_FALSE(serial.Opened()) << markedFirst;
    serial.Close(true);
  }
}

// Every slot from kFirstPortSlot to kLastPortSlot is a separate object, -4 and 5 just outside that
// range throw out_of_range, and a slot not yet used is not open.
TEST_F(SerialTest, EightPortSlotsNumberedMinusThreeToFour) {
  for (int slot = kFirstPortSlot; slot <= kLastPortSlot; ++slot)
    for (int other = slot + 1; other <= kLastPortSlot; ++other)
      EXPECT_NE(&PortSlot(slot), &PortSlot(other));
  EXPECT_THROW(PortSlot(-4), std::out_of_range);
  EXPECT_THROW(PortSlot(5), std::out_of_range);
  EXPECT_FALSE(PortSlot(0).Opened());
}

}  // namespace
