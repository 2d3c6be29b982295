// zirko-ports as a process, over simulated modules listed through ZIRKO_PORTMAP and the
// editor's settings in a scratch configuration folder.

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/prctl.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "ChildProgram.h"
#include "CommFixture.h"
#include "settings/Settings.h"

namespace {

class ZirkoPorts : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", (m_config.Path()).c_str(), 1);
    m_ports.Add(61, {"--model", "TM2"});
    m_ports.Add(62, {"--model", "TM2A"});
    m_ports.Publish();
  }
  void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

  static nlohmann::json Listed(const std::vector<std::string>& arguments) {
    test::TChildProgram ports(ZIRKO_PORTS_BIN, arguments);
    EXPECT_EQ(ports.Wait(), 0) << ports.Errors();
    return nlohmann::json::parse(ports.Output())["ports"];
  }
  static const nlohmann::json* Port(const nlohmann::json& ports, const std::string& name) {
    for (const auto& port : ports)
      if (port["port"] == name) return &port;
    return nullptr;
  }

  TTempFolder m_config;
  TSimPorts m_ports;
};

// The ports the editor scans, with their devices; what the rules exclude only with --all.
TEST_F(ZirkoPorts, ListsTheSimulatorsAsTheEditorSeesThem) {
  TSettings settings(QString::fromStdString(m_config.Path() + "/KorvaneInc/Zirko.ini"));
  settings.SetText(TSetting::SerialSearchRules, "+*,-62");
  ASSERT_TRUE(settings.Save());

  const nlohmann::json listed = Listed({"--format", "json"});
  ASSERT_EQ(listed.size(), 1u) << listed;
  EXPECT_EQ(listed[0]["port"], "COM61");
  EXPECT_EQ(listed[0]["device"], m_ports.Sim(0).DevicePath());
  EXPECT_EQ(listed[0]["included"], true);
  EXPECT_EQ(listed[0]["rule"], "+*");
  EXPECT_EQ(listed[0]["access"], "free");

  const nlohmann::json all = Listed({"--all", "--format", "json"});
  const nlohmann::json* excluded = Port(all, "COM62");
  ASSERT_NE(excluded, nullptr) << all;
  EXPECT_EQ((*excluded)["included"], false);
  EXPECT_EQ((*excluded)["rule"], "-62");

  test::TChildProgram text(ZIRKO_PORTS_BIN, {"--all"});
  EXPECT_EQ(text.Wait(), 0);
  EXPECT_NE(text.Output().find("COM62  " + m_ports.Sim(1).DevicePath()), std::string::npos)
      << text.Output();
  EXPECT_NE(text.Output().find("excluded (-62)"), std::string::npos) << text.Output();
}

// A port another process holds names the holder.
TEST_F(ZirkoPorts, APortInUseNamesItsHolder) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    if (::open(m_ports.Sim(0).DevicePath().c_str(), O_RDWR | O_NOCTTY) < 0) ::_exit(1);
    ::prctl(PR_SET_NAME, "porthog");
    (void)!::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  const nlohmann::json listed = Listed({"--format", "json"});
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  const nlohmann::json* held = Port(listed, "COM61");
  ASSERT_NE(held, nullptr) << listed;
  EXPECT_EQ((*held)["access"], "in use by porthog (pid " + std::to_string(holder) + ")");
  EXPECT_EQ((*held)["holder"]["pid"], holder);
  EXPECT_EQ((*Port(listed, "COM62"))["access"], "free");
}

// --watch reports a module that goes away as the port watcher sees it.
TEST_F(ZirkoPorts, WatchReportsTheRemovalWhenASimulatorEnds) {
  test::TChildProgram watch(ZIRKO_PORTS_BIN, {"--watch", "--format", "json"});
  ASSERT_TRUE(watch.ReadUntil("\"COM62\"")) << watch.Output() << watch.Errors();
  m_ports.Unplug(1);
  // The map is rewritten in place, so a watcher may also see the other port flicker.
  const std::string removed = "{\"event\":\"removal\",\"port\":\"COM62\"";
  ASSERT_TRUE(watch.ReadUntil(removed)) << watch.Output() << watch.Errors();
  const std::string event = watch.Output().substr(watch.Output().find(removed));
  const nlohmann::json removal = nlohmann::json::parse(event.substr(0, event.find('\n')));
  EXPECT_EQ(removal["device"], m_ports.Sim(1).DevicePath());
}

}  // namespace
