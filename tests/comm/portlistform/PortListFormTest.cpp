// The search list windows over a fixed set of present ports, with a recorder answering the
// questions: grid, drag, menu actions, undo, the ways out, and the description editor.

#include "TestApplication.h"
#include "portlistform/PortDescForm.h"
#include "portlistform/PortListForm.h"

#include "settings/Settings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>

#include <gtest/gtest.h>

namespace {

// Answers from a queue (Dismissed when empty) and keeps every text it was shown.
class TRecordedPrompts : public TPortListPrompts {
 public:
  // Prefixes "warning: " or "question: " and returns queued answers in order; with the queue empty
  // it returns Dismissed, which leaves a close question unanswered.
  TPortListAnswer Ask(QWidget*, const QString& text, bool warning) override {
    Shown << (warning ? "warning: " : "question: ") + text;
    if (Answers.empty()) return TPortListAnswer::Dismissed;
    const TPortListAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  void Error(QWidget*, const QString& text) override { Shown << "error: " + text; }

  std::deque<TPortListAnswer> Answers;
  QStringList Shown;
};

class PortListFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::App(); }
  // The list starts with the default rules and the usable-only flag set, and the settings hold the
  // same rules, so shown and stored rules agree at the start.
  PortListFormTest() {
    m_list.SetRules(kDefaultPortRules);
    m_list.SetUsableOnly(true);
    m_settings.SetText(TSetting::SerialSearchRules, kDefaultPortRules);
  }
  void Open() {
    m_form.show();
    ASSERT_EQ(m_form.Grid()->rowCount(), 3);
  }
  // Maps a port name to its index in m_list, used as the grid row.
  int Row(const char* port) { return m_list.PortIndex(port); }
  bool Italic(int row) { return m_form.Grid()->item(row, 0)->font().italic(); }
  // Aims at column 1 of the row for mouse events.
  QPoint RowCentre(int row) {
    return m_form.Grid()->visualRect(m_form.Grid()->model()->index(row, 1)).center();
  }

  QTemporaryDir m_dir;
  // Lives in a fresh temporary folder. The declaration order matters: m_dir comes before
  // m_settings, and m_list and m_settings before m_form, which is built from them.
  TSettings m_settings{m_dir.filePath("Zirko.ini")};
  // Three fixed descriptions; COM9's holds "Bluetooth", which the default rules exclude, so it is
  // the one italic row.
  TPortMetrics m_list{[] {
    return std::vector<std::string>{"Communications Port (COM1)", "USB Serial Port (COM4)",
                                    "Standard Serial over Bluetooth link (COM9)"};
  }};
  TRecordedPrompts m_prompts;
  TPortListForm m_form{m_list, SettingsRulesStore(m_settings), m_prompts};
};

TEST_F(PortListFormTest, ListsExcludedPortsInItalicsWhileShown) {
  Open();
  EXPECT_EQ(m_form.windowTitle(), "Serial Port Search List");
  // While the form is shown the usable-only flag is cleared, so excluded ports appear too.
  EXPECT_FALSE(m_list.UsableOnly());
  QTableWidget* grid = m_form.Grid();
  EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Port Description");
  EXPECT_EQ(grid->item(2, 0)->text(), "COM9");
  EXPECT_EQ(grid->item(2, 2)->text(), "Yes");
  EXPECT_TRUE(Italic(2));
  EXPECT_FALSE(Italic(0));
  QStringList captions;
  // COM9 is excluded, so its menu offers Include first.
  for (QAction* action : m_form.BuildMenu(2)->actions()) captions << action->text();
  EXPECT_EQ(captions, (QStringList{"Include Port (COM9)", "Edit Port Description Rule...",
                                   "Remove Port Description Rule...",
                                   "Exclude All Ports By Default", "Clear All Rules"}));
  QTest::mouseMove(grid->viewport(), RowCentre(1));
  EXPECT_EQ(m_form.PendingHint(), "Included by default");
  m_form.reject();
  EXPECT_FALSE(m_form.isVisible());
  EXPECT_TRUE(m_list.UsableOnly()) << "flags back once closed";
  EXPECT_TRUE(m_prompts.Shown.isEmpty()) << "nothing changed, nothing asked";
}

TEST_F(PortListFormTest, ActionsUndoAndARealDrag) {
  Open();
  m_form.RunAction(TPortAction::Include, Row("COM9"));
  EXPECT_FALSE(Italic(Row("COM9")));
  // Including COM9 puts "+9" right after "+*", ahead of the description rules.
  EXPECT_EQ(m_list.GetRules(), "+*,+9,-*Bluetooth*,-* BT *,-Scopelet");
  QTest::keyClick(&m_form, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Italic(Row("COM9")));
  QTest::keyClick(&m_form, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(Italic(Row("COM9"))) << "nothing left to undo: Ctrl+Z redoes";

  QWidget* viewport = m_form.Grid()->viewport();
  // Dragging COM9 from row 2 over row 1 to row 0 puts it first; the rule string then lists 9, 1
  // and 4 in the new order, each in parentheses, and the current row follows the moved port.
  QTest::mousePress(viewport, Qt::LeftButton, {}, RowCentre(2));
  QTest::mouseMove(viewport, RowCentre(1));
  QTest::mouseMove(viewport, RowCentre(0));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowCentre(0));
  EXPECT_EQ(m_list.GetRules(), "+*,(+9),(1),(4),-*Bluetooth*,-* BT *,-Scopelet");
  EXPECT_EQ(m_form.Grid()->item(0, 0)->text(), "COM9");
  EXPECT_EQ(m_form.Grid()->currentRow(), 0);
}

TEST_F(PortListFormTest, ClosingWithChangesAsksFirst) {
  Open();
  m_form.RunAction(TPortAction::Exclude, Row("COM1"));
  m_form.reject();  // the question is dismissed
  EXPECT_TRUE(m_form.isVisible());
  EXPECT_FALSE(m_list.UsableOnly()) << "still open: the flags stay overridden";
  EXPECT_EQ(m_prompts.Shown, QStringList{"question: Discard all changes to Serial Port Search "
                                         "List?"});
  m_prompts.Answers = {TPortListAnswer::Yes};
  m_form.reject();
  EXPECT_FALSE(m_form.isVisible());
  // Yes also reads the stored rules back into the list, and the settings stay unchanged.
  EXPECT_EQ(m_list.GetRules(), kDefaultPortRules) << "Yes reads the stored rules back";
  EXPECT_FALSE(m_settings.Changed());

  Open();
  m_form.RunAction(TPortAction::Exclude, Row("COM1"));
  m_prompts.Answers = {TPortListAnswer::No};
  m_form.reject();
  EXPECT_FALSE(m_form.isVisible());
  // The rules with "-1" now sit in the settings.
  EXPECT_EQ(m_settings.Text(TSetting::SerialSearchRules),
            "+*,-1,-*Bluetooth*,-* BT *,-Scopelet") << "No keeps the changes";
}

TEST_F(PortListFormTest, AcceptStoresAndRestoreDefaultsIsAChange) {
  // Shown and stored rules are both "-*,+4" and saved, so Changed() starts false.
  m_settings.SetText(TSetting::SerialSearchRules, "-*,+4");
  m_list.SetRules("-*,+4");
  m_settings.Save();
  Open();
  m_prompts.Answers = {TPortListAnswer::Yes};
  m_form.RestoreDefaults();
  EXPECT_EQ(m_prompts.Shown.back(),
            "question: Discard all custom rules and reset them to defaults?");
  EXPECT_EQ(m_list.GetRules(), kDefaultPortRules);
  EXPECT_FALSE(m_settings.Changed()) << "stored only by Accept";
  EXPECT_TRUE(m_form.Model().CanUndo());
  m_form.AcceptRules();
  EXPECT_FALSE(m_form.isVisible());
  EXPECT_EQ(m_settings.Text(TSetting::SerialSearchRules), kDefaultPortRules);
  EXPECT_TRUE(m_settings.Changed());
}

TEST_F(PortListFormTest, RemovingADescriptionRuleAsksWithTheOtherPorts) {
  Open();
  // The first removal is answered No and changes nothing; the second, answered Yes, drops only
  // "-*Bluetooth*".
  m_prompts.Answers = {TPortListAnswer::No, TPortListAnswer::Yes};
  m_form.RunAction(TPortAction::RemoveDescriptionRule, Row("COM9"));
  EXPECT_EQ(m_list.GetRules(), kDefaultPortRules);
  m_form.RunAction(TPortAction::RemoveDescriptionRule, Row("COM9"));
  EXPECT_EQ(m_list.GetRules(), "+*,-* BT *,-Scopelet");
  EXPECT_EQ(m_prompts.Shown.back(),
            "question: Delete the Port Description rule affecting this port?\r\n\r\n(This rule "
            "is not currently affecting any other ports.)");
}

TEST_F(PortListFormTest, FilterByDescriptionStartsFromThePortAndAddsTheRule) {
  Open();
  QString purpose;
  QString pattern;
  // RunAction blocks while the editor is modal; a zero timer runs once its event loop has started,
  // reads the editor and accepts it.
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<TPortDescForm*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    purpose = editor->PurposeLabel()->text();
    pattern = editor->DescriptionEdit()->text();
    editor->DescriptionEdit()->setText("USB*");
    editor->accept();
  });
  m_form.RunAction(TPortAction::FilterByDescription, Row("COM4"));
  EXPECT_EQ(purpose,
            "Serial ports matching the description below will be excluded from the search.")
      << "a new rule starts opposite to the default";
  // The editor starts from COM4's description without the " (COM4)" part.
  EXPECT_EQ(pattern, "USB Serial Port");
  // Under the default "+*" the new rule is an exclusion and goes to the end.
  EXPECT_EQ(m_list.GetRules(), "+*,-*Bluetooth*,-* BT *,-Scopelet,-USB*");
  EXPECT_TRUE(Italic(Row("COM4")));
}

TEST_F(PortListFormTest, DescriptionEditorCountsChecksAndWarns) {
  Open();
  TPortDescForm editor(m_list, '+', "", m_prompts);
  editor.show();
  QTest::keyClicks(editor.DescriptionEdit(), "*port*");
  // "*port*" matches COM1 and COM4, whose descriptions hold "Port" with a capital P, so matching
  // ignores case; COM9's description has no "port".
  EXPECT_EQ(editor.MatchesLabel()->text(), "Matches Found: 2");
  // Index 1 of the filter box gives the sign '-'.
  editor.FilterBox()->setCurrentIndex(1);
  EXPECT_EQ(editor.Sign(), '-');
  EXPECT_EQ(editor.PurposeLabel()->text(),
            "Serial ports matching the description below will be excluded from the search.");

  // An unescaped comma is rejected, with its position counted from 1, so "a,b" names character 2.
  editor.DescriptionEdit()->setText("a,b");
  editor.accept();
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(m_prompts.Shown.back(),
            "error: Invalid Description at character# 2.\r\n\r\nComma characters  ( , )  must "
            "be \"escaped\"  ( \\, )  in the Description.");
  // No present port matches "Printer*", so accepting warns: No keeps the editor open, and Yes
  // closes it as accepted.
  editor.DescriptionEdit()->setText("Printer*");
  m_prompts.Answers = {TPortListAnswer::No};
  editor.accept();
  EXPECT_TRUE(editor.isVisible()) << "No keeps the editor open";
  EXPECT_TRUE(m_prompts.Shown.back().startsWith(
      "warning: Port Description rule \"Printer*\" does not match any present serial ports!"));
  m_prompts.Answers = {TPortListAnswer::Yes};
  editor.accept();
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(editor.result(), QDialog::Accepted);
}

TEST_F(PortListFormTest, ShowPortListPlacesAndRemembersTheWindow) {
  // The first two fields place the window at (100, 120); after it is moved to (140, 160) they are
  // stored as "0140" and "0160", four digits with leading zeros, and the third field is kept.
  m_settings.SetText(TSetting::PortListPos, "0100,0120,0001");
  QPoint shownAt;
  // Fires inside ShowPortList's modal loop, which is why the window can be found as the active
  // modal widget.
  QTimer::singleShot(0, [&] {
    QWidget* window = QApplication::activeModalWidget();
    ASSERT_NE(window, nullptr);
    shownAt = window->pos();
    window->move(140, 160);
    qobject_cast<QDialog*>(window)->reject();
  });
  ShowPortList(m_list, m_settings, nullptr);
  EXPECT_EQ(shownAt, QPoint(100, 120));
  EXPECT_EQ(m_settings.Text(TSetting::PortListPos), "0140,0160,0001");
  // Closing restores the usable-only flag that the open window had cleared.
  EXPECT_TRUE(m_list.UsableOnly());
}

}  // namespace
