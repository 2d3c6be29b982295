/*
 * Tests the find/replace tool window against a real QsciScintilla view placed inside a plain main
 * widget. TRecordingHost stands in for the editor host: it hands out the view and records beeps
 * and message boxes, noting for each box whether the window was visible at the time, so tests
 * check messages and their timing without dialogs. The fixture creates settings in a temporary
 * folder, shows the main widget, then builds TFindReplace over the host and settings. Controls are
 * found by object name, and selections are set and read with raw Scintilla messages by position.
 */
#include "find/FindReplace.h"

#include "highlight/ScintillaText.h"
#include "highlight/ViewStyles.h"
#include "settings/Settings.h"

#include "TestApplication.h"

#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

namespace {

using S = QsciScintillaBase;

// Records the boxes and beeps, and whether the window showed when each box came.
class TRecordingHost : public TFindHost {
 public:
  // View and Window are set by the fixture; Window is assigned only after TFindReplace is created
  // and is read by both boxes.
  QsciScintilla* View = nullptr;
  const QWidget* Window = nullptr;
  int Beeps = 0;
  QStringList Errors;
  QStringList Informations;
  QList<bool> WindowShownAtBox;

  QsciScintilla* ActiveView() override { return View; }
  void Beep() override { ++Beeps; }
  void ErrorBox(const QString& text) override {
    Errors << text;
    // One entry per box, in order, across errors and informations alike.
    WindowShownAtBox << Window->isVisible();
  }
  void InformationBox(const QString& text) override {
    Informations << text;
    WindowShownAtBox << Window->isVisible();
  }
};

class FindReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    ASSERT_TRUE(m_dir.isValid());
    // The settings file lives in the temporary folder, so stored histories and positions start
    // empty in each test.
    m_settings = std::make_unique<TSettings>(m_dir.filePath("Zirko.ini"));
    m_main = std::make_unique<QWidget>();
    m_main->setGeometry(QRect(QPoint(0, 0), QSize(700, 500)));
    m_view = new QsciScintilla(m_main.get());
    m_view->setGeometry(m_main->rect());
    m_main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
    // The view is given to the host before the window is built, and the window is given to the
    // host right after, before any search can report.
    m_host.View = m_view;
    m_window = std::make_unique<TFindReplace>(m_host, *m_settings, m_main.get());
    m_host.Window = m_window.get();
  }

  template <typename T>
  T* Control(const char* name) {
    // A missing name is reported with the name itself; the lookup result is returned either way.
    T* control = m_window->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QComboBox* FindBox() { return Control<QComboBox>("FindText"); }
  QComboBox* ReplaceBox() { return Control<QComboBox>("ReplaceText"); }
  QPushButton* Button(const char* name) { return Control<QPushButton>(name); }
  bool Checked(const char* name) { return Control<QAbstractButton>(name)->isChecked(); }

  void Select(int anchor, int caret) {
    scintilla::Send(*m_view, S::SCI_SETSEL, anchor, caret);
  }
  TMatch Selection() const {
    // Start and end are ordered, whichever end holds the caret.
    return {static_cast<int>(scintilla::Send(*m_view, S::SCI_GETSELECTIONSTART)),
            static_cast<int>(scintilla::Send(*m_view, S::SCI_GETSELECTIONEND))};
  }
  void ShowWith(const QString& find, const QString& replace = {}) {
    // ShowFind can take the view's selection into the find box and clear the replace box, so the
    // texts are set only after it.
    m_window->ShowFind();
    FindBox()->setEditText(find);
    ReplaceBox()->setEditText(replace);
  }

  QTemporaryDir m_dir;
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<QWidget> m_main;
  QsciScintilla* m_view = nullptr;
  TRecordingHost m_host;
  std::unique_ptr<TFindReplace> m_window;
};

TEST_F(FindReplaceTest, IsAToolWindowWithItsControls) {
  EXPECT_EQ(m_window->windowTitle(), "Find/Replace");
  EXPECT_TRUE(m_window->windowFlags().testFlag(Qt::Tool));
  EXPECT_FALSE(m_window->isModal());
  EXPECT_EQ(m_window->parentWidget(), m_main.get());
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
  } controls[] = {
      {"WholeWords", "Whole Words", "Match whole words only"},
      {"MatchCase", "Case", "Match with case sensitivity"},
      {"Wildcards", "With Wildcards", "Use regular expression wildcards"},
      {"OriginTop", "Top", ""},
      {"ScopeEntireFile", "Entire File", ""},
      {"DirectionBackward", "Backward", ""},
      {"FindButton", "&Find", "Find next occurrence of desired text"},
      {"ReplaceButton", "&Replace", "Replace current selection"},
      {"ReplaceAllButton", "Replace &All", "Replace all occurrences of desired text"},
      {"CloseButton", "&Close", "Close Find/Replace dialog"},
  };
  for (const auto& c : controls) {
    auto* control = Control<QAbstractButton>(c.name);
    EXPECT_EQ(control->text(), c.caption) << c.name;
    EXPECT_EQ(control->toolTip(), c.hint) << c.name;
  }
  EXPECT_EQ(Control<QGroupBox>("OriginGroup")->toolTip(),
            "Begin search either at start of file or at current cursor position");
  EXPECT_EQ(Control<QGroupBox>("MatchGroup")->toolTip(), "Special searching criteria");
  EXPECT_EQ(FindBox()->lineEdit()->placeholderText(), "Enter text to find here");
  EXPECT_EQ(ReplaceBox()->lineEdit()->placeholderText(), "Enter replacement text here");
  // Return in the find box triggers this default button, which another test relies on.
  EXPECT_TRUE(Button("FindButton")->isDefault());
}

TEST_F(FindReplaceTest, OnShowTakesTheSelection) {
  m_view->setText("x = 1\ngoto main\ngoto end\n");
  FindBox()->setEditText("earlier");
  ReplaceBox()->setEditText("old");
  // With no selection, the find text is expected to stay, while the replace text is emptied.
  m_window->ShowFind();  // nothing selected: the text stays
  EXPECT_EQ(FindBox()->currentText(), "earlier");
  EXPECT_EQ(ReplaceBox()->currentText(), "");
  EXPECT_TRUE(Checked("ScopeEntireFile"));

  m_view->setSelection(1, 0, 1, 5);  // "goto " on one line
  Control<QRadioButton>("OriginCursor")->setChecked(true);
  m_window->ShowFind();
  EXPECT_EQ(FindBox()->currentText(), "goto");
  EXPECT_TRUE(Checked("OriginTop"));
  EXPECT_TRUE(Checked("ScopeEntireFile"));
  EXPECT_TRUE(m_window->FindNext());
  EXPECT_EQ(Selection(), (TMatch{6, 10}));  // from the top of the file

  m_view->setSelection(1, 0, 3, 0);  // two lines: they become the block searched
  m_window->ShowFind();
  EXPECT_TRUE(Checked("ScopeSelection"));
  EXPECT_EQ(FindBox()->currentText(), "goto");
  FindBox()->setEditText("e");
  EXPECT_TRUE(m_window->FindNext());
  EXPECT_EQ(Selection(), (TMatch{21, 22}));  // "end": the block has no other e
  EXPECT_FALSE(m_window->FindNext());
  EXPECT_EQ(m_host.Informations, QStringList{"No more occurrences of 'e' were found."});
}

TEST_F(FindReplaceTest, ScopeNeedsASelectionWhenTheWindowIsActivated) {
  // A tool window counts as active with its parent: wait for the focus itself.
  const auto activate = [](QWidget* window) {
    window->activateWindow();
    // Waits until the window really holds focus, because an active parent would otherwise make the
    // tool window count as active too.
    return QTest::qWaitFor(
        [window] { return QGuiApplication::focusWindow() == window->windowHandle(); });
  };
  m_view->setText("goto\ngoto\n");
  m_window->ShowFind();
  ASSERT_TRUE(activate(m_window.get()));
  // The scope group is updated on activation, so each selection change is followed by switching to
  // the main widget and back.
  EXPECT_FALSE(Control<QGroupBox>("ScopeGroup")->isEnabled());
  m_view->setSelection(0, 0, 1, 2);
  ASSERT_TRUE(activate(m_main.get()));
  ASSERT_TRUE(activate(m_window.get()));
  EXPECT_TRUE(Control<QGroupBox>("ScopeGroup")->isEnabled());
  Control<QRadioButton>("ScopeSelection")->setChecked(true);
  m_view->setSelection(0, 0, 0, 0);
  ASSERT_TRUE(activate(m_main.get()));
  ASSERT_TRUE(activate(m_window.get()));
  EXPECT_TRUE(Control<QGroupBox>("ScopeGroup")->isEnabled());  // the block stays marked
  EXPECT_TRUE(Checked("ScopeSelection"));
}

TEST_F(FindReplaceTest, CaptionsFollowTheSearch) {
  m_view->setText("goto goto");
  ShowWith("goto");
  // The first find is expected to change the caption to "&Find Next" and switch the origin to the
  // cursor. Changing a match option restores "&Find".
  QTest::keyClick(FindBox()->lineEdit(), Qt::Key_Return);  // the default button
  EXPECT_EQ(Selection(), (TMatch{0, 4}));
  EXPECT_EQ(Button("FindButton")->text(), "&Find Next");
  EXPECT_TRUE(Checked("OriginCursor"));
  Control<QCheckBox>("WholeWords")->setChecked(true);
  EXPECT_EQ(Button("FindButton")->text(), "&Find");

  Control<QRadioButton>("DirectionBackward")->setChecked(true);
  // Searching backward is expected to rename the origin choice to "Bottom"; going forward again
  // restores "Top".
  EXPECT_EQ(Control<QRadioButton>("OriginTop")->text(), "Bottom");
  Control<QRadioButton>("DirectionForward")->setChecked(true);
  EXPECT_EQ(Control<QRadioButton>("OriginTop")->text(), "Top");

  // Holding Ctrl is expected to turn Replace into Replace/Find; releasing it restores the caption.
  QTest::keyPress(FindBox()->lineEdit(), Qt::Key_Control);
  EXPECT_EQ(Button("ReplaceButton")->text(), "&Replace/Find");
  QTest::keyRelease(FindBox()->lineEdit(), Qt::Key_Control);
  EXPECT_EQ(Button("ReplaceButton")->text(), "&Replace");
}

TEST_F(FindReplaceTest, NotFoundMessagesOnlyWhileShown) {
  m_view->setText("goto goto");
  FindBox()->setEditText("goto");
  // While the window is hidden, searches still run: two hits, then a quiet failure with no beep
  // and no box.
  EXPECT_TRUE(m_window->FindNext());  // hidden: F3 still searches
  EXPECT_TRUE(m_window->FindNext());
  EXPECT_FALSE(m_window->FindNext());
  EXPECT_EQ(m_host.Beeps, 0);
  EXPECT_TRUE(m_host.Errors.isEmpty() && m_host.Informations.isEmpty());

  ShowWith("gosub");
  // Once shown, a failed search is expected to give one error box and one beep.
  EXPECT_FALSE(m_window->FindNext());
  EXPECT_EQ(m_host.Errors, QStringList{"Search string 'gosub' not found."});
  EXPECT_EQ(m_host.Beeps, 1);
  EXPECT_EQ(m_window->SearchText(), "gosub");
}

TEST_F(FindReplaceTest, ReplaceAndReplaceAll) {
  m_view->setText("goto a\ngoto b\ngoto c\n");
  m_view->setModified(false);
  ShowWith("x", "y");
  // No match: the error is reported and the view stays unmodified.
  m_window->ReplaceAll();
  EXPECT_EQ(m_host.Errors, QStringList{"Search string 'x' not found."});
  EXPECT_FALSE(m_view->isModified());

  ShowWith("goto", "GOSUB");
  EXPECT_FALSE(Button("ReplaceButton")->isEnabled());  // no match selected yet
  EXPECT_TRUE(m_window->FindNext());
  EXPECT_TRUE(Button("ReplaceButton")->isEnabled());
  m_window->Replace(false);
  EXPECT_EQ(m_view->text(), "GOSUB a\ngoto b\ngoto c\n");
  EXPECT_FALSE(Button("ReplaceButton")->isEnabled());
  // Replace(true) replaces a selected match and selects the next one. The third line starts at 16
  // after two 8-character lines, so "goto" there is 16 to 20.
  m_window->Replace(true);  // nothing selected: finds the next one
  m_window->Replace(true);  // replaces it and finds the last
  EXPECT_EQ(m_view->text(), "GOSUB a\nGOSUB b\ngoto c\n");
  EXPECT_EQ(Selection(), (TMatch{16, 20}));
  EXPECT_TRUE(m_window->isVisible());
  m_window->Replace(true);  // the last one: nothing follows, so the window closes
  EXPECT_EQ(m_view->text(), "GOSUB a\nGOSUB b\nGOSUB c\n");
  EXPECT_FALSE(m_window->isVisible());

  ShowWith("GOSUB", "goto");
  Control<QCheckBox>("MatchCase")->setChecked(true);
  m_window->ReplaceAll();
  EXPECT_EQ(m_view->text(), "goto a\ngoto b\ngoto c\n");
  EXPECT_EQ(m_host.Informations,
            QStringList{"Replaced 3 occurrences of 'GOSUB' with 'goto'."});
  // The summary box is expected to come after the window has hidden, and a single undo to restore
  // all three replacements.
  EXPECT_EQ(m_host.WindowShownAtBox.last(), false);
  m_view->undo();
  EXPECT_EQ(m_view->text(), "GOSUB a\nGOSUB b\nGOSUB c\n");
}

TEST_F(FindReplaceTest, ReadOnlyPagesAreNeverChanged) {
  m_view->setText("goto a\n");
  m_view->setReadOnly(true);
  ShowWith("goto", "GOSUB");
  EXPECT_TRUE(m_window->FindNext());
  EXPECT_TRUE(Button("FindButton")->isEnabled());
  // On a read-only view, finding still works while both replace buttons are disabled, and calling
  // the replace methods changes nothing and reports nothing.
  EXPECT_FALSE(Button("ReplaceButton")->isEnabled());
  EXPECT_FALSE(Button("ReplaceAllButton")->isEnabled());
  m_window->Replace(false);
  m_window->ReplaceAll();
  EXPECT_EQ(m_view->text(), "goto a\n");
  EXPECT_TRUE(m_host.Errors.isEmpty() && m_host.Informations.isEmpty());
}

TEST_F(FindReplaceTest, HistoriesAndPositionPersist) {
  m_view->setText("x");
  m_window->ShowFind();
  for (int i = 1; i <= 11; ++i) {
    FindBox()->setEditText("text" + QString::number(i));
    m_window->FindNext();
  }
  FindBox()->setEditText("text4");
  m_window->FindNext();
  // Eleven searches plus a repeat: the history is expected to keep 10 items with the newest first.
  // Text1 falls off, and reusing text4 moves it to the front, so the order is text4, text11,
  // text10 down to text5, text3, text2.
  EXPECT_EQ(FindBox()->count(), 10);
  EXPECT_EQ(FindBox()->itemText(0), "text4");
  m_window->SetPosition(QPoint(100, 50));
  m_window->StoreSettings();
  EXPECT_EQ(m_settings->Text(TSetting::Find01), "text4");
  EXPECT_EQ(m_settings->Text(TSetting::Find02), "text11");
  EXPECT_EQ(m_settings->Text(TSetting::Find10), "text2");
  EXPECT_EQ(m_settings->Text(TSetting::FindReplacePos), "0100,0050,0001");

  // A second window built from the same settings is expected to restore the position and the
  // history.
  TFindReplace again(m_host, *m_settings, m_main.get());
  EXPECT_EQ(again.Position(), QPoint(100, 50));
  auto* box = again.findChild<QComboBox*>("FindText");
  EXPECT_EQ(box->count(), 10);
  EXPECT_EQ(box->itemText(1), "text11");
}

TEST_F(FindReplaceTest, TheWindowKeepsOffTheMatch) {
  QString text;
  for (int line = 0; line < 200; ++line) text += line == 100 ? "target\n" : "line\n";
  const int target = static_cast<int>(text.indexOf("target"));
  const auto lineRect = [this](int position) {
    const int height = static_cast<int>(scintilla::Send(*m_view, S::SCI_TEXTHEIGHT, 0));
    const QPoint at(
        static_cast<int>(scintilla::Send(*m_view, S::SCI_POINTXFROMPOSITION, 0, position)),
        static_cast<int>(scintilla::Send(*m_view, S::SCI_POINTYFROMPOSITION, 0, position)));
    // A 40-pixel-wide box one text line high at the position, in global coordinates, so it can be
    // compared with the window frame.
    return QRect(m_view->viewport()->mapToGlobal(at), QSize(40, height));
  };
  const auto coverLine = [&](int position) {
    // Placing the window 10 pixels above the line makes its frame cover the line's start, which is
    // asserted.
    m_window->move(lineRect(position).topLeft() - QPoint(0, 10));
    ASSERT_TRUE(m_window->frameGeometry().intersects(lineRect(position)));
  };
  m_view->setText(text);
  ShowWith("target");
  scintilla::Send(*m_view, S::SCI_SETFIRSTVISIBLELINE, 95);
  coverLine(target);
  ASSERT_TRUE(m_window->FindNext());
  EXPECT_FALSE(m_window->frameGeometry().intersects(lineRect(target)));
  EXPECT_NE(scintilla::Send(*m_view, S::SCI_GETFIRSTVISIBLELINE), 95);

  // A short text cannot scroll: the window moves down.
  m_view->setText("target\nend\n");
  Control<QRadioButton>("OriginTop")->setChecked(true);
  coverLine(0);
  const int top = m_window->pos().y();
  ASSERT_TRUE(m_window->FindNext());
  EXPECT_FALSE(m_window->frameGeometry().intersects(lineRect(0)));
  EXPECT_GT(m_window->pos().y(), top);
}

TEST_F(FindReplaceTest, TheMatchIsMarkedUntilTheSelectionLeavesIt) {
  m_view->setText("a goto b");
  ShowWith("goto");
  ASSERT_TRUE(m_window->FindNext());
  const auto marked = [this](int position) {
    // Reads the search-match indicator at a position. Position 2 is the "g" of "goto" and 0 is the
    // "a" before it, so only 2 is expected to be marked until the selection moves away.
    return scintilla::Send(*m_view, S::SCI_INDICATORVALUEAT, kSearchMatchIndicator, position) != 0;
  };
  EXPECT_TRUE(marked(2));
  EXPECT_FALSE(marked(0));
  Select(0, 0);
  QTest::qWait(50);  // the view draws and reports its selection
  EXPECT_FALSE(marked(2));
}

}  // namespace
