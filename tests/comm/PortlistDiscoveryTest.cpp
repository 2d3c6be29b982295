/*
 * Tests port discovery against pseudo-terminal pairs. When the port map variable names a file,
 * discovery lists only the mapped entries whose device path exists, in file order, each named
 * "description (COMn)". Rules, usable-only filtering and rescans then act on that list. Without a
 * map the machine's own ports are scanned, and two separate scans must agree. The fixture points
 * the XDG config and runtime variables into a temporary folder and clears the map variable after
 * each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "portlist/PortMetrics.h"
#include "ports/PortDiscovery.h"
#include "SerialTestSupport.h"

namespace {

// Joins the names with "|" so that one comparison checks both the set of ports and their order.
std::string Listed(const TPortMetrics& m) {
  std::string out;
  for (int i = 0; i < m.Count(); ++i) out += (i ? "|" : "") + m.Name(i);
  return out;
}

class PortListDiscoveryTest : public testing::Test {
 protected:
  TTempFolder temp;
  TPtyPair a, b, c;
  void SetUp() override {
    // Every pty must open, or the mapped slave paths below would point at nothing.
    ASSERT_TRUE(a.Ok() && b.Ok() && c.Ok());
    ::setenv("XDG_CONFIG_HOME", (temp.Path() + "/config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (temp.Path() + "/run").c_str(), 1);
  }
  // Clears the map so it cannot leak into later tests that scan the machine.
  void TearDown() override { ::unsetenv(kPortMapVariable); }
};

TEST_F(PortListDiscoveryTest, PortMapGivesExactlyTheMappedPortsInOrder) {
  const std::string map = temp.Write(
      "map", "COM8 " + a.SlavePath() + " Zirko simulator\nCOM3 " + b.SlavePath() +
                 " Standard Serial over Bluetooth link\nCOM5 /nonexistent/tty Gone\nCOM4 " +
                 c.SlavePath() + " Scopelet\n");
  ::setenv(kPortMapVariable, map.c_str(), 1);
  TPortMetrics metrics;
  metrics.SetRules("+*");
  metrics.Rescan();
  // COM5 points at /nonexistent/tty and is dropped, while the other three keep the map's order 8,
  // 3, 4 rather than being sorted by number.
  EXPECT_EQ(Listed(metrics),
            "Zirko simulator (COM8)|Standard Serial over Bluetooth link (COM3)|Scopelet (COM4)");

  metrics.SetUsableOnly(true);
  metrics.SetRules(kDefaultPortRules);
  EXPECT_EQ(Listed(metrics), "Zirko simulator (COM8)");
  // The Bluetooth link and the Scopelet are the two present ports that the default rules exclude.
  EXPECT_EQ(metrics.ExcludedCount(), 2);

  // Closing c's master makes COM4 disappear on the next rescan, so the sort rule (4) has nothing
  // to move and (3) alone puts COM3 first.
  c.CloseMaster();
  metrics.SetRules("(4),(3)");
  metrics.Rescan();
  EXPECT_EQ(Listed(metrics),
            "Standard Serial over Bluetooth link (COM3)|Zirko simulator (COM8)");
}

TEST_F(PortListDiscoveryTest, MachinePortsKeepTheirComNumbersAcrossScans) {
  ::unsetenv(kPortMapVariable);
  TPortMetrics first;
  first.Rescan();
  TPortMetrics second;
  second.Rescan();
  ASSERT_EQ(Listed(first), Listed(second));
  for (int i = 0; i < first.Count(); ++i) std::cout << "present: " << first.Name(i) << "\n";
}

}  // namespace
