/*
 * Tests port discovery: the parsing of "COMn path description" lines, the map file named by
 * kPortMapVariable, which replaces system discovery, the comports.conf lines and announced *.port
 * files that system discovery adds, the COM numbers remembered for each device identity, and the
 * watcher's arrival and removal signals. PortFilesTest points XDG_CONFIG_HOME and XDG_RUNTIME_DIR
 * into a temporary folder, so every file the code reads or writes belongs to the test. Each device
 * path is a symlink to a pseudo-terminal, so a test can make a device vanish. Discovery results
 * are compared as one summary string, so a failure shows the whole list.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ports/PortDiscovery.h"
#include "ports/PortWatcher.h"
#include "SerialTestSupport.h"

namespace {

// Joins the entries as "COMn path description" with "|" between them, e.g. two entries give "COM9
// /a X|COM4 /b Y"; an empty list gives an empty string, and the separator is left out only before
// the first entry.
std::string Summary(const std::vector<TPortEntry>& ports) {
  std::string out;
  for (const TPortEntry& p : ports)
    out += (out.empty() ? "" : "|") + p.PortId() + " " + p.DevicePath + " " + p.Description;
  return out;
}

// Each case gives a line and, for an accepted line, the expected number, path and description; a
// null path means ParsePortLine must return nothing. The cases show the rules: the COM prefix
// ignores case, surrounding whitespace and a trailing CR are dropped, inner spacing of the
// description is kept, a missing description becomes "Serial Port", the number must be positive
// and end at whitespace, the path must be absolute, and comments, empty lines and a number too big
// to hold are refused.
TEST(PortLines, ParsesComNamePathAndDescription) {
  const struct {
    const char* line;
    int number;
    const char* path;
    const char* description;
  } cases[] = {
      {"COM7 /dev/pts/3 Module simulator", 7, "/dev/pts/3", "Module simulator"},
      {"  com12\t/dev/ttyUSB0   FTDI  FT232R \r", 12, "/dev/ttyUSB0", "FTDI  FT232R"},
      {"COM4 /dev/ttyS9", 4, "/dev/ttyS9", "Serial Port"},
      {"COM0 /dev/x y", 0, nullptr, nullptr},
      {"COM /dev/x y", 0, nullptr, nullptr},
      {"COM3x /dev/x y", 0, nullptr, nullptr},
      {"COM3 relative/path y", 0, nullptr, nullptr},
      {"COM3", 0, nullptr, nullptr},
      {"# COM3 /dev/x", 0, nullptr, nullptr},
      {"", 0, nullptr, nullptr},
      {"COM99999999999 /dev/x", 0, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const auto entry = ParsePortLine(c.line);
    // ASSERT rather than EXPECT: an entry parsed where none was expected would otherwise be
    // compared below against null pointers.
    ASSERT_EQ(entry.has_value(), c.path != nullptr) << c.line;
    if (!entry) continue;
    EXPECT_EQ(entry->Number, c.number) << c.line;
    EXPECT_EQ(entry->DevicePath, c.path) << c.line;
    EXPECT_EQ(entry->Description, c.description) << c.line;
  }
  // FriendlyName puts the description first and the port id in parentheses.
  EXPECT_EQ(ParsePortLine("COM7 /dev/pts/3 Sim")->FriendlyName(), "Sim (COM7)");
  // The view's length of 15 keeps the embedded NUL and the bytes after it, so this checks that a
  // line holding a NUL is refused instead of being cut short at it.
  EXPECT_FALSE(ParsePortLine(std::string_view("COM3 /dev/x\0y z", 15)));
}

// The ports' device paths are links to pseudo-terminals in the test's own folder: a closed
// pty's number is at once reused by whoever opens the next one, so only removing the link
// makes a device path go away for sure.
class PortFilesTest : public testing::Test {
 protected:
  TTempFolder temp;
  // Two pseudo-terminals; first and second hold the symlink paths under temp/dev that lead to
  // their slaves.
  TPtyPair firstPty, secondPty;
  std::string first, second;  // device paths
  // Both pseudo-terminals must open before any link is made. The config and runtime folders then
  // point into temp, so comports.conf and ports.d are the test's own, and the map variable is
  // cleared so each test starts with system discovery.
  void SetUp() override {
    ASSERT_TRUE(firstPty.Ok() && secondPty.Ok());
    first = Link("first", firstPty);
    second = Link("second", secondPty);
    ::setenv("XDG_CONFIG_HOME", (temp.Path() + "/config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (temp.Path() + "/run").c_str(), 1);
    ::unsetenv(kPortMapVariable);
  }
  // Clears the map variable again so a map set by one test does not reach the tests that run after
  // it.
  void TearDown() override { ::unsetenv(kPortMapVariable); }

  // Creates temp/dev/<name> as a symlink to the pty's slave and returns that link's path, which is
  // the device path the tests give the code.
  std::string Link(const std::string& name, const TPtyPair& pty) const {
    const std::filesystem::path link = std::filesystem::path(temp.Path()) / "dev" / name;
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(pty.SlavePath(), link);
    return link.string();
  }
  // The device goes away: its path first, then the pty behind it.
  static void Unplug(const std::string& path, TPtyPair& pty) {
    std::filesystem::remove(path);
    pty.CloseMaster();
  }
};

// A bound for the watcher's event (its poll runs every second), not a measurement.
constexpr int kEventDeadlineMs = 30000;

// A map file overrides everything, so the comports.conf and announced lines that name the first
// pty do not appear. Discovery keeps the map's order, skips comments and malformed lines, leaves
// out an entry whose device does not exist, and keeps only the first line for a repeated COM
// number. DevicePathOfPort still resolves a mapped port whose device is absent.
TEST_F(PortFilesTest, PortMapReplacesDiscoveryAndKeepsFileOrder) {
  temp.Write("config/KorvaneInc/comports.conf", "COM20 " + first + " Conf\n");
  temp.Write("run/zirko/ports.d/sim.port", "COM21 " + first + " Announced\n");
  const std::string map = temp.Write(
      "map", "COM9 " + second + " Second pty\n# comment\nnonsense\n" +
                 "COM2 /nonexistent/tty Absent\n" + "COM4 " + first + " First\n" +
                 "COM9 " + first + " Duplicate number\n");
  ::setenv(kPortMapVariable, map.c_str(), 1);
  EXPECT_EQ(Summary(DiscoverPorts()),
            "COM9 " + second + " Second pty|COM4 " + first + " First");
  EXPECT_EQ(DevicePathOfPort("COM4"), first);
  // The lookup ignores the case of the port name.
  EXPECT_EQ(DevicePathOfPort("com9"), second);
  EXPECT_EQ(DevicePathOfPort("COM2"), "/nonexistent/tty");  // mapped but absent
  EXPECT_EQ(DevicePathOfPort("COM20"), std::nullopt);       // comports.conf is not read
  EXPECT_EQ(DevicePathOfPort("AUTO"), std::nullopt);

  // Once its link is gone, COM9 drops out of discovery even though the map still names it.
  Unplug(second, secondPty);
  EXPECT_EQ(Summary(DiscoverPorts()), "COM4 " + first + " First");
}

// Without a map, discovery gives the machine's own ports, captured in before so the host's ports
// need not be known, then the comports.conf lines, then the announced *.port files. COM41 is not
// listed because its device is missing, yet it still resolves. COM43 is dropped because its device
// is already listed as COM40, and c.txt is ignored because of its suffix.
TEST_F(PortFilesTest, SystemDiscoveryAddsConfLinesAndAnnouncedSimulators) {
  const std::vector<TPortEntry> before = DiscoverPorts();
  temp.Write("config/KorvaneInc/comports.conf",
             "COM40 " + first + " Manual line\nCOM41 /nonexistent/tty Gone\n");
  temp.Write("run/zirko/ports.d/a.port", "COM42 " + second + " Simulator\n");
  temp.Write("run/zirko/ports.d/b.port", "COM43 " + first + " Same device\n");
  temp.Write("run/zirko/ports.d/c.txt", "COM44 " + first + " Not a port file\n");
  std::vector<TPortEntry> expected = before;
  expected.push_back({40, first, "Manual line", {}});
  expected.push_back({42, second, "Simulator", {}});
  EXPECT_EQ(Summary(DiscoverPorts()), Summary(expected));
  EXPECT_EQ(DevicePathOfPort("COM41"), "/nonexistent/tty");

  // Unplugging the second pty takes away only the last expected entry, the announced COM42.
  Unplug(second, secondPty);
  expected.pop_back();
  EXPECT_EQ(Summary(DiscoverPorts()), Summary(expected));
  // The machine's own ports keep their numbers from run to run.
  EXPECT_EQ(Summary(DiscoverPorts()), Summary(expected));
}

// Without XDG_RUNTIME_DIR the folder is below the shared /tmp, where others may write.
TEST_F(PortFilesTest, OnlyOwnPortFilesAnnounceAPort) {
  // Only root can hand a file to uid and gid 65534. Of the three port files, the foreign-owned one
  // and the symlink to a file outside the folder add nothing; only mine.port, a regular file owned
  // by the running user, is expected to add a port.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  const std::vector<TPortEntry> before = DiscoverPorts();
  const std::string foreign = temp.Write("run/zirko/ports.d/foreign.port",
                                         "COM45 " + first + " Someone else's\n");
  ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  const std::string own = temp.Write("own", "COM46 " + second + " Linked\n");
  std::filesystem::create_symlink(own, temp.Path() + "/run/zirko/ports.d/link.port");
  temp.Write("run/zirko/ports.d/mine.port", "COM47 " + first + " Mine\n");
  std::vector<TPortEntry> expected = before;
  expected.push_back({47, first, "Mine", {}});
  EXPECT_EQ(Summary(DiscoverPorts()), Summary(expected));
}

// RememberedComNumber gives the number recorded in comports.conf for the entry's identity. For a
// new identity it picks a number that neither the file's lines nor the given ports use, appends a
// line for it, and returns that number.
TEST_F(PortFilesTest, ComNumbersAreRememberedPerDeviceIdentity) {
  const std::string conf = temp.Write("config/KorvaneInc/comports.conf",
                                      "COM3 /dev/serial/by-id/usb-A Adapter A\n"
                                      "COM5 /dev/ttyManual Manual\n");
  auto device = [](const char* identity) {
    return TPortEntry{0, "/dev/ttyUSB0", "Adapter", identity};
  };
  const std::vector<TPortEntry> ttyS = {{4, "/dev/ttyS3", "Communications Port", {}}};
  // usb-A is in the file as COM3 and no given port clashes with it. usb-B is new: 3 and 5 are in
  // the file and ttyS3 holds 4, so it gets 6.
  EXPECT_EQ(RememberedComNumber(device("/dev/serial/by-id/usb-A"), ttyS), 3);
  EXPECT_EQ(RememberedComNumber(device("/dev/serial/by-id/usb-B"), ttyS), 6);
  // usb-C is new and no ports are given, so 4, the gap left in the file, is free.
  EXPECT_EQ(RememberedComNumber(device("/dev/serial/by-id/usb-C"), {}), 4);
  EXPECT_EQ(RememberedComNumber(device("/dev/serial/by-id/usb-B"), {}), 6);
  std::ifstream in(conf);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // New identities are appended in the order first seen, each with the entry's description; the
  // existing lines stay as they were.
  EXPECT_EQ(text,
            "COM3 /dev/serial/by-id/usb-A Adapter A\nCOM5 /dev/ttyManual Manual\n"
            "COM6 /dev/serial/by-id/usb-B Adapter\nCOM4 /dev/serial/by-id/usb-C Adapter\n");

  // A serial card added later takes COM3 as ttyS2: the adapter must not vanish behind it.
  const std::vector<TPortEntry> ttyS2 = {{3, "/dev/ttyS2", "Communications Port", {}}};
  // COM3 is now held by ttyS2 and 4 to 6 are in the file, so usb-A gets 7. The same call gives 7
  // again, and once no port clashes it gets its remembered 3 back.
  EXPECT_EQ(RememberedComNumber(device("/dev/serial/by-id/usb-A"), ttyS2), 7);
  EXPECT_EQ(RememberedComNumber(device("/dev/serial/by-id/usb-A"), ttyS2), 7);
  EXPECT_EQ(RememberedComNumber(device("/dev/serial/by-id/usb-A"), {}), 3);
}

// QSignalSpy::wait runs an event loop, and the watcher's poll runs inside it; the QCoreApplication
// made here provides that loop.
TEST_F(PortFilesTest, WatcherReportsArrivalAndRemoval) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  // The starting map names only a missing device, so the watcher starts with no ports present and
  // its first event must come from the rewrite below.
  const std::string map = temp.Write("map", "COM5 /nonexistent/tty Absent\n");
  ::setenv(kPortMapVariable, map.c_str(), 1);
  TPortWatcher watcher;
  QSignalSpy spy(&watcher, &TPortWatcher::PortEvent);

  // Rewriting the map adds COM7 on a present device, which must give exactly one event.
  temp.Write("map", "COM5 /nonexistent/tty Absent\nCOM7 " + first + " Sim\n");
  ASSERT_TRUE(spy.wait(kEventDeadlineMs));
  ASSERT_EQ(spy.count(), 1);
  // Each signal carries the event kind first and the port id second.
  EXPECT_EQ(spy[0][0].toInt(), kPortArrival);
  EXPECT_EQ(spy[0][1].toString(), "COM7");

  // Removing the link makes COM7 vanish while the map still lists it, which must give the removal.
  Unplug(first, firstPty);
  ASSERT_TRUE(spy.wait(kEventDeadlineMs));
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy[1][0].toInt(), kPortRemoval);
  EXPECT_EQ(spy[1][1].toString(), "COM7");
}

}  // namespace
