// The search list window's rule edits over a fixed set of present ports: which menu items a
// row offers, what each edit makes of the rules, undo and redo, the hints and the texts of
// the questions and of the description rule editor.

#include "portlistform/PortListModel.h"

#include <gtest/gtest.h>

namespace {

// Four present ports, in the order the list shows them as rows: COM1, COM4, COM9, COM5. The rules
// name a port by its number, so "-4" acts on COM4. The COM5 name holds a comma, which the
// description editor test uses to check escaping.
const std::vector<std::string> kDevices = {
    "Communications Port (COM1)", "USB Serial Port (COM4)",
    "Standard Serial over Bluetooth link (COM9)", "Adapter, rev 2 (COM5)"};

// Each test starts from a list of the present ports under the default rules, with only usable
// ports shown. The model is built over that list and over a store that records what it writes.
class PortListModelTest : public ::testing::Test {
 protected:
  // The lambda reads m_devices each time it is called. A test can therefore reassign m_devices and
  // call Rescan to change the present ports, as the description question test does.
  PortListModelTest() : m_list([this] { return m_devices; }) {
    // These flags are set before Enter on purpose, so the first test can check that Leave puts
    // them back.
    m_list.SetUsableOnly(true);
    m_list.SetRules(kDefaultPortRules);
    m_list.Rescan();
  }
  // The rules are set before Enter so that the model takes them up when it enters. Every case
  // calls this to start from its own rules.
  void Rules(const std::string& rules) {
    m_list.SetRules(rules);
    m_model.Enter();
  }
  int Row(const std::string& port) { return m_list.PortIndex(port); }
  std::vector<std::string> Captions(const std::string& port) {
    std::vector<std::string> captions;
    for (const TPortMenuItem& item : m_model.MenuItems(Row(port)))
      captions.push_back(item.Caption);
    return captions;
  }

  // m_devices is declared before m_list, so it is built first.
  std::vector<std::string> m_devices = kDevices;
  TPortMetrics m_list;
  // Each string passed to the store's writer is kept here. Accept is expected to add exactly one
  // entry.
  std::vector<std::string> m_written;
  // The reader returns kDefaultPortRules for TRulesSource::Default and "+*,-4" for any other
  // source. Discard is expected to restore "+*,-4".
  TRulesStore m_store{[](TRulesSource source) {
                        return source == TRulesSource::Default ? std::string(kDefaultPortRules)
                                                               : std::string("+*,-4");
                      },
                      [this](const std::string& rules) { m_written.push_back(rules); }};
  // Members are built in the order they are declared, so m_list and m_store exist before the model
  // that refers to them.
  TPortListModel m_model{m_list, m_store};
};

// Enter lists every port, not only usable ones. Four present ports plus the absent COM7, named by
// a Port ID rule, give five rows. Leave restores both flags as they were before Enter.
TEST_F(PortListModelTest, EnteringListsEveryPortAndLeavingRestoresTheFlags) {
  m_list.SetApplyRules(false);
  ASSERT_EQ(m_list.Count(), 4);
  Rules("+*,-*Bluetooth*,-7");
  EXPECT_TRUE(m_list.ApplyRules());
  EXPECT_FALSE(m_list.UsableOnly());
  EXPECT_EQ(m_list.Count(), 5) << "the excluded COM9 and the absent COM7 are listed";
  m_model.Leave();
  EXPECT_FALSE(m_list.ApplyRules());
  EXPECT_TRUE(m_list.UsableOnly());
}

// One case: the rules to enter, the port whose row is opened, and the full list of captions in
// menu order.
struct TMenuCase {
  const char* Rules;
  const char* Port;
  std::vector<std::string> Captions;
};

// A port with its own Port ID rule gets a "Re-" item instead of "Include" or "Exclude". A port
// excluded by a description rule gets edit and remove items for that rule. An absent port gets
// only its remove item and the two default items. Unsigned sort rules such as "(3)" leave COM1's
// menu as it is under the default rules. "-*" on its own offers no "Clear All Rules", while every
// case that has a second rule ends with it.
TEST_F(PortListModelTest, MenuItemsFollowTheRowsState) {
  const TMenuCase cases[] = {
      {kDefaultPortRules, "COM1",
       {"Exclude Port (COM1)", "Filter Port(s) By Description...", "Exclude All Ports By Default",
        "Clear All Rules"}},
      {kDefaultPortRules, "COM9",
       {"Include Port (COM9)", "Edit Port Description Rule...", "Remove Port Description Rule...",
        "Exclude All Ports By Default", "Clear All Rules"}},
      {"+*,+9,-*Bluetooth*", "COM9", {"Re-Exclude Port (COM9)", "Exclude All Ports By Default",
                                      "Clear All Rules"}},
      {"-*,-4", "COM4", {"Re-Include Port (COM4)", "Include All Ports By Default",
                         "Clear All Rules"}},
      {"-*", "COM1", {"Include Port (COM1)", "Filter Port(s) By Description...",
                      "Include All Ports By Default"}},
      {"+*,-7", "COM7", {"Remove Port (COM7) Rule", "Exclude All Ports By Default",
                         "Clear All Rules"}},
      {"+*,(3),(1)", "COM1", {"Exclude Port (COM1)", "Filter Port(s) By Description...",
                              "Exclude All Ports By Default", "Clear All Rules"}},
  };
  for (const TMenuCase& c : cases) {
    Rules(c.Rules);
    EXPECT_EQ(Captions(c.Port), c.Captions) << c.Rules << " / " << c.Port;
  }
}

struct TEditCase {
  const char* Name;
  const char* Rules;
  std::function<void(TPortListModel&, const TPortMetrics&)> Edit;
  const char* Result;
};

// The lambdas in the edit cases capture nothing, so they cannot reach the fixture's Row. This
// helper takes the list as an argument instead.
int RowOf(const TPortMetrics& list, const char* port) { return list.PortIndex(port); }

// Traced results: excluding COM1 puts "-1" right after "+*", ahead of the description rules.
// Re-excluding COM9 drops "+9", since the description rule already excludes it. Including COM4
// turns "(-4)" into "(4)". A drag writes a sort rule for every row in its new order. Row 3 is
// COM5, so MoveRow(3, 0) gives (5),(1),(4),(9). A "-9" Port ID rule is folded into the dragged
// row's sort rule as "(-9)". Setting either default drops the Port ID and description rules.
TEST_F(PortListModelTest, EditsRewriteTheRules) {
  const TEditCase cases[] = {
      {"exclude a port", kDefaultPortRules,
       [](auto& m, auto& l) { m.Exclude(RowOf(l, "COM1")); },
       "+*,-1,-*Bluetooth*,-* BT *,-Scopelet"},
      {"include one a description excludes", kDefaultPortRules,
       [](auto& m, auto& l) { m.Include(RowOf(l, "COM9")); },
       "+*,+9,-*Bluetooth*,-* BT *,-Scopelet"},
      {"re-exclude drops the Port ID rule", "+*,+9,-*Bluetooth*",
       [](auto& m, auto& l) { m.Exclude(RowOf(l, "COM9")); }, "+*,-*Bluetooth*"},
      {"re-include of a signed sort rule drops its sign", "+*,(-4),(1)",
       [](auto& m, auto& l) { m.Include(RowOf(l, "COM4")); }, "+*,(4),(1)"},
      {"remove an absent port's rule", "+*,-7,+4",
       [](auto& m, auto& l) { m.RemovePortRule(RowOf(l, "COM7")); }, "+*,+4"},
      {"remove the description rule", kDefaultPortRules,
       [](auto& m, auto& l) { m.RemoveDescriptionRule(RowOf(l, "COM9")); },
       "+*,-* BT *,-Scopelet"},
      {"add a description rule", "+*", [](auto& m, auto&) { m.AddDescriptionRule('-', "USB*"); },
       "+*,-USB*"},
      {"edit a description rule in place", "+*,-*Bluetooth*,-Scopelet",
       [](auto& m, auto&) { m.ReplaceRule(1, '+', "*Blue\\,tooth*"); },
       "+*,+*Blue\\,tooth*,-Scopelet"},
      {"exclude by default keeps sort rules unsigned", "+*,(3),(-4),+9,-*Bluetooth*",
       [](auto& m, auto&) { m.SetDefault(false); }, "-*,(3),(4)"},
      {"include by default", "-*,-Scopelet", [](auto& m, auto&) { m.SetDefault(true); }, "+*"},
      {"clear all", kDefaultPortRules, [](auto& m, auto&) { m.ClearAll(); }, "+*"},
      {"restore defaults", "-*", [](auto& m, auto&) { m.RestoreDefaults(); }, kDefaultPortRules},
      {"drag the last row first", "+*",
       [](auto& m, auto&) { m.MoveRow(3, 0); }, "+*,(5),(1),(4),(9)"},
      {"drag merges a later Port ID rule into the sort rule", "+*,-9",
       [](auto& m, auto& l) { m.MoveRow(RowOf(l, "COM9"), 0); }, "+*,(-9),(1),(4),(5)"},
      {"a drag onto itself changes nothing", "+*,-9",
       [](auto& m, auto&) { m.MoveRow(1, 1); }, "+*,-9"},
  };
  for (const TEditCase& c : cases) {
    Rules(c.Rules);
    c.Edit(m_model, m_list);
    EXPECT_EQ(m_list.GetRules(), c.Result) << c.Name;
  }
}

// Only one step is kept. After two excludes, Undo takes back only the second one. UndoOrRedo
// undoes when it can, otherwise redoes, so calling it twice in a row goes back and forth. With
// neither available it leaves the rules as they are.
TEST_F(PortListModelTest, OneLevelOfUndoAndRedo) {
  Rules("+*");
  EXPECT_FALSE(m_model.CanUndo());
  m_model.UndoOrRedo();
  EXPECT_EQ(m_list.GetRules(), "+*") << "Ctrl+Z with nothing to undo or redo";
  m_model.Exclude(Row("COM1"));
  m_model.Exclude(Row("COM4"));
  EXPECT_EQ(m_list.GetRules(), "+*,-1,-4");
  m_model.Undo();
  EXPECT_EQ(m_list.GetRules(), "+*,-1");
  EXPECT_FALSE(m_model.CanUndo()) << "one level";
  EXPECT_TRUE(m_model.CanRedo());
  EXPECT_EQ(m_model.MenuItems(0).back().Caption, "Clear All Rules");
  m_model.UndoOrRedo();
  EXPECT_EQ(m_list.GetRules(), "+*,-1,-4") << "undo again redoes";
  m_model.UndoOrRedo();
  EXPECT_EQ(m_list.GetRules(), "+*,-1");
  m_model.Redo();
  // A new edit after a redo leaves nothing to redo.
  m_model.Exclude(Row("COM5"));
  EXPECT_FALSE(m_model.CanRedo()) << "a change clears the redo";
}

// Accept passes the current rules to the store's writer and resets Changed. Discard reads the
// non-default source back, which this fixture's store gives as "+*,-4".
TEST_F(PortListModelTest, AcceptWritesAndDiscardReadsBack) {
  Rules("+*");
  EXPECT_FALSE(m_model.Changed());
  m_model.Exclude(Row("COM1"));
  EXPECT_TRUE(m_model.Changed());
  m_model.Accept();
  EXPECT_EQ(m_written, std::vector<std::string>{"+*,-1"});
  EXPECT_FALSE(m_model.Changed());
  m_model.ClearAll();
  m_model.Discard();
  EXPECT_EQ(m_list.GetRules(), "+*,-4") << "the stored rules";
  EXPECT_FALSE(m_model.Changed());
}

// Each hint names what decided the row: the default, a Port ID rule (COM4 through "+4") or a
// description rule (COM9). An absent port gets an extra line saying so.
TEST_F(PortListModelTest, HintsTellWhatDecidedTheRow) {
  Rules("+*,-7,+4,-*Bluetooth*");
  EXPECT_EQ(m_model.Hint(Row("COM1")), "Included by default");
  EXPECT_EQ(m_model.Hint(Row("COM4")), "Included by Port ID rule");
  EXPECT_EQ(m_model.Hint(Row("COM9")), "Excluded by Port Description rule");
  EXPECT_EQ(m_model.Hint(Row("COM7")),
            "Excluded by Port ID rule\n(This port is currently absent)");
}

// The default rules exclude every "Bluetooth" port. With n such ports, the question counts the n -
// 1 others. For n = 3 (COM20 to COM22) that reads "2 other ports", n = 2 uses the singular, and n
// = 1 uses the "not ... any" wording.
TEST_F(PortListModelTest, RemoveDescriptionQuestionCountsTheOtherPorts) {
  const std::pair<int, const char*> cases[] = {
      {1, "not currently affecting any other ports.)"},
      {2, "currently affecting 1 other port as well.)"},
      {3, "currently affecting 2 other ports as well.)"}};
  for (const auto& [ports, ending] : cases) {
    m_devices = {"Communications Port (COM1)"};
    for (int n = 0; n < ports; ++n)
      m_devices.push_back("Serial over Bluetooth (COM" + std::to_string(20 + n) + ")");
    // Rescan has to run before Rules, because Rules enters the model over the list as it stands.
    m_list.Rescan();
    Rules(kDefaultPortRules);
    EXPECT_EQ(m_model.RemoveDescriptionQuestion(Row("COM20")),
              std::string("Delete the Port Description rule affecting this port?\r\n\r\n"
                          "(This rule is ") + ending);
  }
}

// "Adapter, rev 2" fails at character 8, the unescaped comma, counting from 1. "a\b" fails at
// character 2, the backslash. The escaped form gives an empty error text and matches the one
// present COM5 port. "*port*" matches two names, both of which spell it "Port", so matching
// ignores case.
TEST_F(PortListModelTest, DescriptionEditorTexts) {
  Rules("+*");
  EXPECT_EQ(DescriptionPurpose('+'),
            "Serial ports matching the description below will be included in the search.");
  EXPECT_EQ(DescriptionPurpose('-'),
            "Serial ports matching the description below will be excluded from the search.");
  EXPECT_EQ(InvalidDescriptionText("Adapter, rev 2"),
            "Invalid Description at character# 8.\r\n\r\nComma characters  ( , )  must be "
            "\"escaped\"  ( \\, )  in the Description.");
  EXPECT_EQ(InvalidDescriptionText("a\\b"),
            "Invalid Description at character# 2.\r\n\r\nBackslash characters  ( \\ )  must be "
            "escaped  ( \\\\ )  in the Description.");
  EXPECT_EQ(InvalidDescriptionText("Adapter\\, rev 2"), "");
  EXPECT_EQ(PresentMatchCount(m_list, "Adapter\\, rev 2"), 1) << "a comma matched escaped";
  EXPECT_EQ(PresentMatchCount(m_list, "*port*"), 2);
  EXPECT_EQ(PresentMatchCount(m_list, "Nothing*"), 0);
  EXPECT_EQ(NoPresentMatchText("Nothing*"),
            "Port Description rule \"Nothing*\" does not match any present serial ports!\r\n\r\n"
            "If you save this Port Description rule, it may match a serial port in the future, "
            "however you will not be able to edit this rule again until such a port is present."
            "\r\n\r\nContinue saving this Port Description rule?");
}

}  // namespace
