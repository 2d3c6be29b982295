/*
 * Tests the port list model over a fixed set of friendly device names. The cases cover how rule
 * text is parsed and written back in canonical form, and how rules decide the listed order, the
 * states and the excluded count. They also cover the column and rule queries, switching rules off,
 * port events, loading rules through a hook, the pattern helpers, friendly-name parsing and
 * turning custom port lists into rules. The fixture's device callback returns its mutable vector
 * by capture. A test can therefore add a device and see it on the next rescan.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "portlist/PortMetrics.h"
#include "portlist/RulesMigration.h"

namespace {

// Eight COM devices plus one LPT port. Non-COM devices never appear in the list, so a plain rescan
// lists 8 rows.
const std::vector<std::string> kDevices = {
    "Communications Port (COM1)",
    "USB Serial Port (COM3)",
    "Standard Serial over Bluetooth link (COM5)",
    "Generic BT Port (COM6)",
    "BTPORT (COM7)",
    "Scopelet (COM8)",
    "Scopelet Pro (COM9)",
    "Prolific, Inc. USB-Serial (COM10)",
    "Printer port (LPT1)",
};

// The list as "COMn:state" items joined by blanks.
std::string Listed(const TPortMetrics& m) {
  std::string out;
  for (int i = 0; i < m.Count(); ++i)
    out += (i ? " " : "") + m.PortId(i) + ":" + std::to_string(m.State(i));
  return out;
}

class PortMetricsTest : public testing::Test {
 protected:
  std::vector<std::string> devices = kDevices;
  // The lambda reads devices at scan time, so changes to the vector show only after a rescan.
  TPortMetrics metrics{[this] { return devices; }};
  void SetUp() override { metrics.Rescan(); }
};

struct TRulesCase {
  const char* text;
  const char* written;
};

TEST(PortRulesText, ReadsAndWritesBackInCanonicalOrder) {
  // The expected texts show the canonical order: the star rule first (+* is added when none is
  // given), then sort rules in their given order, then port ID rules, then description rules.
  // Entries without a sign, with an unbalanced parenthesis, with an overlong number or with an
  // invalid escape are dropped. Several mentions of one port merge: the last sign wins, and the
  // rule stays a sort rule if any mention was one. For example, "-7,+2,(7)" becomes "+*,(7),+2".
  // Duplicate description rules are kept.
  const TRulesCase cases[] = {
      {"+*,-*Bluetooth*,-* BT *,-Scopelet", "+*,-*Bluetooth*,-* BT *,-Scopelet"},
      {"", "+*"},
      {"-*", "-*"},
      {"  - *  ", "-*"},
      {"+3abc,-,(abc,++", "+*,+3"},
      {"-Scopelet,+4,(7),-*,(3)", "-*,(7),(3),+4,-Scopelet"},
      {"(7),-7", "+*,(-7)"},
      {"(-7),+7,(7)", "+*,(7)"},
      {"-7,+2,(7)", "+*,(7),+2"},
      {"+3,-3", "+*,-3"},
      {" + 5, (-6) ,( 8)", "+*,(-6),(8),+5"},
      {"+007,(+00)", "+*,(+0),+7"},
      {"+12345678901,(99999999999)", "+*"},
      {"+*x,-*", "-*,+*x"},
      {"-a\\,b,-a\\b,-c\\", "+*,-a\\,b"},
      {"-x\\\\,+y", "+*,-x\\\\,+y"},
      {"-Scopelet,-Scopelet", "+*,-Scopelet,-Scopelet"},
      {"Scopelet,*,3,(", "+*"},
  };
  for (const TRulesCase& c : cases) {
    TPortMetrics m([] { return std::vector<std::string>{}; });
    m.SetRules(c.text);
    EXPECT_EQ(m.GetRules(), c.written) << "rules: " << c.text;
  }
}

struct TListCase {
  const char* rules;
  bool usableOnly;
  const char* listed;
  int excluded;
};

TEST_F(PortMetricsTest, BuildsTheListFromRules) {
  // Port ID rules decide before description rules. In the last case +3 includes COM3 even under
  // -*, and *Serial* adds COM5 and COM10, leaving 5 of the 8 present ports excluded. A rule naming
  // an absent port lists it with state 0 or 1. Usable-only drops those rows and the excluded ones,
  // but only present excluded ports count in ExcludedCount.
  const TListCase cases[] = {
      {kDefaultPortRules, false, "COM1:2 COM3:2 COM5:3 COM6:3 COM7:2 COM8:3 COM9:2 COM10:2", 0},
      {kDefaultPortRules, true, "COM1:2 COM3:2 COM7:2 COM9:2 COM10:2", 3},
      {"+*,-*Bluetooth*,+5", false, "COM1:2 COM3:2 COM5:2 COM6:2 COM7:2 COM8:2 COM9:2 COM10:2",
       0},
      {"(7),(3)", false, "COM7:2 COM3:2 COM1:2 COM5:2 COM6:2 COM8:2 COM9:2 COM10:2", 0},
      {"(4),(3)", false, "COM3:2 COM1:2 COM5:2 COM6:2 COM7:2 COM8:2 COM9:2 COM10:2", 0},
      {"(-4),(+2),(1)", false,
       "COM4:1 COM2:0 COM1:2 COM3:2 COM5:2 COM6:2 COM7:2 COM8:2 COM9:2 COM10:2", 0},
      {"(-4),(+2)", true, "COM1:2 COM3:2 COM5:2 COM6:2 COM7:2 COM8:2 COM9:2 COM10:2", 0},
      {"-4,-1", false, "COM1:3 COM3:2 COM5:2 COM6:2 COM7:2 COM8:2 COM9:2 COM10:2 COM4:1", 0},
      {"-*,+*usb*", true, "COM3:2 COM10:2", 6},
      {"-prolific\\, inc.*", false, "COM1:2 COM3:2 COM5:2 COM6:2 COM7:2 COM8:2 COM9:2 COM10:3",
       0},
      {"-Prolific, Inc.*", false, "COM1:2 COM3:2 COM5:2 COM6:2 COM7:2 COM8:2 COM9:2 COM10:2",
       0},
      {"-*,(-3),+3,+*Serial*", true, "COM3:2 COM5:2 COM10:2", 5},
  };
  for (const TListCase& c : cases) {
    metrics.SetUsableOnly(c.usableOnly);
    metrics.SetRules(c.rules);
    EXPECT_EQ(Listed(metrics), c.listed) << "rules: " << c.rules;
    EXPECT_EQ(metrics.ExcludedCount(), c.excluded) << "rules: " << c.rules;
  }
}

TEST_F(PortMetricsTest, DefaultRulesExcludeBluetoothBtAndScopeletOnly) {
  metrics.SetRules(kDefaultPortRules);
  const struct {
    const char* port;
    bool excluded;
    int rule;
  } cases[] = {{"COM5", true, 1}, {"COM6", true, 2}, {"COM7", false, -1},
               {"COM8", true, 3},  {"COM9", false, -1}};
  for (const auto& c : cases) {
    const int i = metrics.PortIndex(c.port);
    ASSERT_GE(i, 0) << c.port;
    EXPECT_EQ(metrics.Excluded(i), c.excluded) << c.port;
    EXPECT_EQ(metrics.HasExplicitRule(i), c.rule >= 0) << c.port;
    EXPECT_EQ(metrics.RuleIndexOf(i), c.rule) << c.port;
  }
  // A Port ID rule decides before every description rule.
  metrics.SetRules(std::string(kDefaultPortRules) + ",+5");
  const int com5 = metrics.PortIndex("com5");
  EXPECT_TRUE(metrics.Included(com5));
  EXPECT_TRUE(metrics.IsPortIdRule(metrics.RuleIndexOf(com5)));
}

TEST_F(PortMetricsTest, ColumnsAndQueries) {
  // Rules are indexed 0 -*, 1 (+12), 2 (3), 3 -*Bluetooth*, 4 +*USB*. The sort rules put the
  // absent COM12 first and COM3 second.
  metrics.SetRules("-*,(+12),(3),-*Bluetooth*,+*USB*");
  ASSERT_EQ(metrics.PortId(0), "COM12");
  EXPECT_EQ(metrics.Name(0), "<port unknown> (COM12)");
  EXPECT_EQ(metrics.Description(0), "<port unknown>");
  EXPECT_FALSE(metrics.Present(0));
  EXPECT_EQ(metrics.Name(1), "USB Serial Port (COM3)");
  EXPECT_EQ(metrics.Description(1), "USB Serial Port");
  EXPECT_TRUE(metrics.Present(1));
  EXPECT_EQ(metrics.PortIndex("COM2"), -1);
  EXPECT_EQ(metrics.DescriptionOfPort("COM10"), "Prolific, Inc. USB-Serial");
  EXPECT_EQ(metrics.DescriptionOfPort("COM2"), "");

  ASSERT_EQ(metrics.RuleCount(), 5);
  EXPECT_TRUE(metrics.DefaultExcludes());
  EXPECT_TRUE(metrics.IsSortRule(1) && metrics.IsPortIdRule(1));
  EXPECT_TRUE(metrics.IsSortRule(2) && !metrics.IsPortIdRule(2));
  EXPECT_TRUE(metrics.IsDescriptionRule(3) && !metrics.IsPortIdRule(3));
  EXPECT_EQ(metrics.MatchCount(3), 1);
  // +*USB* matches COM3 and COM10. The absent COM12 in rule 1 matches no device.
  EXPECT_EQ(metrics.MatchCount(4), 2);
  EXPECT_EQ(metrics.MatchCount(1), 0);
  EXPECT_EQ(metrics.MatchCount("*port*"), 5);  // with the absent COM12
  EXPECT_EQ(metrics.MatchCount("*port,*"), 0);
}

TEST_F(PortMetricsTest, RulesOffListsEveryPresentPortIncluded) {
  // With rules off, all eight present ports are included and the rule-only COM4 is not listed.
  // Turning them back on adds COM4 for 9 rows.
  metrics.SetRules("-*,(-4),-1");
  metrics.SetApplyRules(false);
  EXPECT_EQ(Listed(metrics), "COM1:2 COM3:2 COM5:2 COM6:2 COM7:2 COM8:2 COM9:2 COM10:2");
  metrics.SetApplyRules(true);
  EXPECT_EQ(metrics.Count(), 9);
}

TEST_F(PortMetricsTest, PortEventRescansAndReportsThePortId) {
  std::vector<std::pair<TPortEventKind, std::string>> events;
  metrics.OnPortEvent = [&](TPortEventKind k, const std::string& id) {
    events.push_back({k, id});
  };
  devices.push_back("New Adapter (COM11)");
  // Only an exact port ID counts, and it is reported upper-cased. "COM" without a number, LPT1 and
  // "Port COM3" produce no callback.
  metrics.PortEvent(TPortEventKind::Arrival, "com11");
  metrics.PortEvent(TPortEventKind::Arrival, "COM");
  metrics.PortEvent(TPortEventKind::Arrival, "LPT1");
  metrics.PortEvent(TPortEventKind::Removal, "Port COM3");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, TPortEventKind::Arrival);
  EXPECT_EQ(events[0].second, "COM11");
  EXPECT_GE(metrics.PortIndex("COM11"), 0);
}

TEST_F(PortMetricsTest, LoadRulesReadsTheCurrentRules) {
  metrics.OnReadRules = [](TRulesSource which) {
    return std::string(which == TRulesSource::Current ? "-*" : kDefaultPortRules);
  };
  // Only the Current source is asked for, so the default text must not appear.
  metrics.LoadRules();
  EXPECT_EQ(metrics.GetRules(), "-*");
}

TEST(PortPatterns, EscapesMatchesAndFindsInvalidPositions) {
  EXPECT_EQ(EscapePattern("a*b,c\\d"), "a\\*b\\,c\\\\d");
  EXPECT_EQ(UnescapePattern("a\\*b\\,c\\\\d\\"), "a*b,c\\d");
  const struct {
    const char* pattern;
    int invalidAt;
  } positions[] = {{"abc", 0}, {"a\\,b", 0}, {"a,b", 2}, {"ab\\c", 3}, {"ab\\", 3},
                   {"\\\\,", 3}, {"", 0}};
  for (const auto& c : positions)
    EXPECT_EQ(InvalidPatternPosition(c.pattern), c.invalidAt) << c.pattern;

  const struct {
    const char* pattern;
    const char* description;
    bool matches;
  } matches[] = {
      {"*Bluetooth*", "Standard Serial over BLUETOOTH link", true},
      {"* BT *", "Generic BT Port", true},
      {"* BT *", "BTPORT", false},
      {"Scopelet", "scopelet", true},
      {"Scopelet", "Scopelet Pro", false},
      {"Scopelet", "My Scopelet", false},
      {"USB*", "USB Serial", true},
      {"*Serial", "USB Serial", true},
      {"*", "", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"a\\*b", "a*b", true},
      {"a\\*b", "aXb", false},
      {"x\\, y", "x, y", true},
      {"c:\\\\*", "C:\\dev", true},
  };
  for (const auto& c : matches)
    EXPECT_EQ(PatternMatches(c.pattern, c.description), c.matches)
        << c.pattern << " vs " << c.description;
}

TEST(PortNames, PortIdAndDescriptionFromFriendlyNames) {
  const struct {
    const char* name;
    const char* id;
    const char* description;
  } cases[] = {
      {"USB Serial Port (COM3)", "COM3", "USB Serial Port"},
      {"Modem [com12] line", "COM12", "Modem  line"},
      {"Modem {COM4}\t \x01", "COM4", "Modem"},
      {"COM1", "COM1", ""},
      {"Comet COMX COM7x", "COM7", "Comet COMX x"},
      // The bracketed port wins over digits of the description.
      {"USB-COM485-Plus1 (COM7)", "COM7", "USB-COM485-Plus1"},
      {"COM3 to COM4 bridge [COM12] spare", "COM12", "COM3 to COM4 bridge  spare"},
      {"Caf\xc3\xa9 (COM9)", "COM9", "Caf"},  // bytes above 7Fh at the end go
      {"No port here", "", "No port here"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PortIdOf(c.name), c.id) << c.name;
    EXPECT_EQ(DescriptionOf(c.name), c.description) << c.name;
  }
  EXPECT_TRUE(NamesComPort("x (COM3)"));
  EXPECT_FALSE(NamesComPort("x (com3)"));
  EXPECT_EQ(PortNumberOf("COM17"), 17);
  EXPECT_EQ(PortNumberOf("AUTO"), 0);
}

TEST(CustomPortRulesTest, TurnsPortNumbersIntoPortIdRules) {
  const struct {
    const char* customPorts;
    const char* rules;
  } cases[] = {
      {"", ""},
      {"COM1,COM4", ",+1,+4"},
      {"com3", ",+3"},
      {"COM1,COM4,", ",+1,+4"},
      {"COM-2", ",-2"},
      {"5 7;COM0", ",+5,+7,+0"},
      {"COMX", ""},
      {"COMCOM2", ",+2"},
  };
  // Items are split on commas, blanks and semicolons, and an optional COM prefix in any case is
  // accepted. Each number becomes ",+n" or ",-n", and items without digits yield nothing.
  for (const auto& c : cases) EXPECT_EQ(CustomPortRules(c.customPorts), c.rules) << c.customPorts;
}

}  // namespace
