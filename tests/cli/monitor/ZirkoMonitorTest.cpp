// zirko-monitor as a process against simulated modules: a download through Zirkow's Run,
// what the running program sends, typed keys, the log, and the ends.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>

#include <string>

#include "ChildProgram.h"
#include "CommFixture.h"
#include "TempFolder.h"

namespace {

class ZirkoMonitor : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", (m_folder.Path() + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_folder.Path() + "/data").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
  }

  TTempFolder m_folder;
  TSimPorts m_ports;
};

// Run's download first (its result lines on standard error), then what the program sends,
// until the module goes away.
TEST_F(ZirkoMonitor, DownloadsThenShowsWhatTheProgramSendsUntilThePortVanishes) {
  m_ports.Add(71, {"--model", "TM2", "--output", "Hello\\r", "--output-every", "50"});
  m_ports.Publish();
  const std::string program = m_folder.Write("prog.tm2", "'{$ZIRKO TM2}\r\nEND\r\n");
  test::TChildProgram monitor(ZIRKO_MONITOR_BIN, {"--download", program, "COM71"});
  ASSERT_TRUE(monitor.ReadUntil("Hello\nHello\n")) << monitor.Output() << monitor.Errors();
  m_ports.Unplug(0);
  EXPECT_EQ(monitor.Wait(), 1);
  EXPECT_NE(monitor.Errors().find("INF:551-PROGRAM=0:" + program + " STATUS=Tokenize "
                                  "Successful\r\n"),
            std::string::npos)
      << monitor.Errors();
  EXPECT_NE(monitor.Errors().find("EVT:352-Download successful!"), std::string::npos);
  EXPECT_NE(monitor.Errors().find("zirko-monitor: Serial port COM71 removed while in use."),
            std::string::npos)
      << monitor.Errors();
}

// A download that finds no module of the program's model ends with Run's verdict.
TEST_F(ZirkoMonitor, ADownloadThatFindsNoModuleEndsWithItsResultLine) {
  m_ports.Add(72, {"--model", "TM2A"});
  m_ports.Publish();
  const std::string program = m_folder.Write("prog.tm2", "'{$ZIRKO TM2}\r\nEND\r\n");
  test::TChildProgram monitor(ZIRKO_MONITOR_BIN, {"--download", program, "AUTO"});
  EXPECT_EQ(monitor.Wait(), 1);
  EXPECT_NE(monitor.Errors().find("ERR:303-No BASIC Zirko 2 found."), std::string::npos)
      << monitor.Errors();
}

// Without a download: typed keys go to the module (whose line echoes them), every received
// byte goes to the log, and Ctrl+] ends the monitor.
TEST_F(ZirkoMonitor, TypedKeysTheLogAndCtrlRightBracket) {
  m_ports.Add(73, {"--model", "TM2"});
  m_ports.Publish();
  const std::string log = m_folder.Path() + "/received.log";
  test::TChildProgram monitor(ZIRKO_MONITOR_BIN, {"--hex", "--log", log, "COM73"});
  monitor.Send("hi\r");
  ASSERT_TRUE(monitor.ReadUntil("00000000  68 69 0d")) << monitor.Output() << monitor.Errors();
  monitor.Send("\x1d");
  EXPECT_EQ(monitor.Wait(), 0);
  EXPECT_EQ(TTempFolder::Read(log), "hi\r");
}

// A port another program holds is refused with the reason and what to do.
TEST_F(ZirkoMonitor, APortInUseIsRefusedWithTheReason) {
  m_ports.Add(74, {"--model", "TM2"});
  m_ports.Publish();
  const int held = ::open(m_ports.Sim(0).DevicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  test::TChildProgram monitor(ZIRKO_MONITOR_BIN, {"COM74"});
  EXPECT_EQ(monitor.Wait(), 1);
  ::close(held);
  EXPECT_NE(monitor.Errors().find("zirko-monitor: cannot open COM74: can't open port; in use by "),
            std::string::npos)
      << monitor.Errors();
  EXPECT_NE(monitor.Errors().find("fuser -v "), std::string::npos);
}

TEST_F(ZirkoMonitor, UsageErrors) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{}, {"--raw", "--timestamps", "COM1"},
                                             {"--hex", "--raw", "COM1"},
                                             {"--download", "x.tm2", "/dev/ttyS0"},
                                             {"--baud", "50", "COM1"},
                                             {"COM1", "COM2"}}) {
    test::TChildProgram monitor(ZIRKO_MONITOR_BIN, arguments);
    EXPECT_EQ(monitor.Wait(), 2) << ::testing::PrintToString(arguments);
    EXPECT_NE(monitor.Errors().find("usage: zirko-monitor"), std::string::npos);
  }
}

}  // namespace
