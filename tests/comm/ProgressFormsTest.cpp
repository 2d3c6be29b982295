// The communication error dialog and the progress window as windows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QKeyEvent>
#include <QScreen>
#include <QTableWidget>

#include "TestApplication.h"
#include "ui/DisplayPlatform.h"
#include "portlist/PortMetrics.h"
#include "progress/CommErrorForm.h"
#include "progress/ProgressForm.h"

namespace {

using test::App;

// Captions are compared with their & mnemonics. A missing caption returns nullptr, and clicking it
// in a timer would crash the test.
QPushButton* ButtonNamed(TCommError& dialog, const QString& caption) {
  for (QPushButton* button : dialog.Buttons())
    if (button->text() == caption) return button;
  return nullptr;
}

TEST(TCommError, CrashModeExcludesTheTickedPortOnOk) {
  App();
  // Attended mode makes Show run modally, so the zero-delay timer below acts from inside its event
  // loop.
  SetDialogsUnattended(false);
  TCommError dialog;
  int editPorts = 0;
  int excluded = 0;
  // The hooks are, in order, preferences (none here), edit ports, and exclude port, which takes a
  // port number.
  dialog.SetHooks({nullptr, [&] { ++editPorts; }, [&](int port) { excluded = port; }});
  bool preferencesEnabled = true;
  QTimer::singleShot(0, [&] {
    ButtonNamed(dialog, "&Edit Ports...")->click();  // opens the list, dialog stays
    dialog.CheckBox()->setChecked(true);
    ButtonNamed(dialog, "&OK")->click();
  });
  // A negative code gives crash mode for port 4, and the checkbox names COM4. OK returns 1, and
  // because the box is ticked the exclude hook gets 4. Edit Ports calls its hook without closing
  // the dialog.
  EXPECT_EQ(dialog.Show("Last session () ended abruptly", -4), 1);
  EXPECT_EQ(editPorts, 1);
  EXPECT_EQ(excluded, 4);
  EXPECT_EQ(dialog.CheckBox()->text(), "&Exclude COM4 from future searches.");

  QTimer::singleShot(0, [&] {
    preferencesEnabled = ButtonNamed(dialog, "&Preferences...")->isEnabled();
    ButtonNamed(dialog, "&OK")->click();
  });
  EXPECT_EQ(dialog.Show("Serial port COM9 does not exist or is excluded.", kCommErrorPreferences),
            1);
  // The preferences hook is null, so the button cannot be used. The unticked box leaves the
  // earlier exclusion value untouched.
  EXPECT_FALSE(preferencesEnabled) << "no preferences window yet: the button is disabled";
  EXPECT_EQ(excluded, 4);
  SetDialogsUnattended(std::nullopt);
}

}  // namespace

namespace {

// A search list over a device list the test sets; rules as the default has them.
class TListedPorts {
 public:
  // m_devices is declared before m_list, so it is constructed before the list's callback can read
  // it.
  TListedPorts() : m_list([this] { return m_devices; }) {}
  // Only fills the device vector; the list sees it at the form's next rescan.
  void Set(int count) {
    m_devices.clear();
    for (int n = 1; n <= count; ++n)
      m_devices.push_back("Communications Port (COM" + std::to_string(n) + ")");
  }
  TPortMetrics& List() { return m_list; }

 private:
  std::vector<std::string> m_devices;
  TPortMetrics m_list;
};

class ProgressFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App(); }  // before the form of the fixture is built

  void SetUp() override {
    m_form.SetSearchList(&m_ports.List());
  }
  // Hides the form so each test starts from a hidden window.
  void TearDown() override { m_form.hide(); }

  // Hooks that count scans and search list windows; silent unless said otherwise.
  void CountingHooks(bool silent = true) {
    // The hooks are scan, search list window and a silence query. A silent form lays itself out in
    // batch modes without showing or waiting.
    m_form.SetHooks({[this] { ++m_scans; }, [this] { ++m_listWindows; },
                     [silent] { return silent; }});
  }
  QPushButton* Button(const char* name) { return m_form.findChild<QPushButton*>(name); }

  TListedPorts m_ports;
  TProgressModel m_model;
  // Built from m_model, which must be declared above it so that it exists first.
  TProgressForm m_form{m_model};
  int m_scans = 0;
  int m_listWindows = 0;
};

TEST_F(ProgressFormTest, RowsComeFromTheSearchListAndSizeTheGrid) {
  CountingHooks();
  m_ports.Set(5);
  EXPECT_EQ(m_form.ShowFor(false, true, {}, false, true), 0);
  EXPECT_FALSE(m_form.isVisible()) << "silent batch modes only lay the window out";
  EXPECT_EQ(m_model.RowCount(), 5);
  // Five rows plus the header take six row heights, plus 4 pixels of frame.
  EXPECT_EQ(m_form.Grid()->height(), 6 * kGridRowHeight + 4);
  EXPECT_TRUE(m_form.Grid()->isColumnHidden(5));
  EXPECT_TRUE(m_form.Grid()->isColumnHidden(6));
  EXPECT_EQ(m_form.windowTitle(), "Identification");
  int plainWidth = m_form.Grid()->width();
  m_ports.Set(6);
  m_form.ShowFor(false, true, {}, false, true);
  // Past that size the grid stays at the scrolled height. It gains a scroll bar and its width only
  // once the rows no longer fit, as at seven ports.
  EXPECT_EQ(m_form.Grid()->height(), kGridScrolledHeight);
  EXPECT_EQ(m_form.Grid()->width(), plainWidth) << "seven rows fit: no bar, no extra width";
  EXPECT_EQ(m_form.Grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  m_ports.Set(7);
  m_form.ShowFor(false, true, {}, false, true);
  EXPECT_EQ(m_form.Grid()->height(), kGridScrolledHeight);
  EXPECT_EQ(m_form.Grid()->width(), plainWidth + kGridScrollBarWidth);
  EXPECT_EQ(m_form.Grid()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(m_form.Grid()->item(6, 0)->text(), "COM7:");

  // Without rebuilding, the rows stay while the list is refreshed.
  m_ports.Set(2);
  // The second argument false keeps the existing rows, yet the list is still rescanned to 2 ports.
  m_form.ShowFor(false, false, {}, false, true);
  EXPECT_EQ(m_model.RowCount(), 7);
  EXPECT_EQ(m_ports.List().Count(), 2);
}

TEST_F(ProgressFormTest, RefreshAndEditPortsRebuildFromTheListAndScanAgain) {
  CountingHooks();
  m_ports.Set(2);
  m_form.ShowFor(false, true, {}, false, true);
  EXPECT_FALSE(Button("RefreshButton")->isEnabled()) << "disabled until the scan ends";
  m_model.SetPortButtonsEnabled(true);
  ASSERT_TRUE(Button("RefreshButton")->isEnabled());
  ASSERT_TRUE(Button("EditButton")->isEnabled());

  m_ports.Set(3);
  QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
  m_form.show();
  // F6 acts as Refresh. It rescans the list, rebuilds the rows and calls the scan hook once.
  QApplication::sendEvent(&m_form, &f6);
  EXPECT_EQ(m_scans, 1);
  EXPECT_EQ(m_model.RowCount(), 3);
  EXPECT_EQ(m_model.Cell(2, TProgressColumn::Port), "COM3:");

  // Each port action leaves the buttons disabled, so they are enabled again before the next step.
  m_model.SetPortButtonsEnabled(true);
  m_ports.Set(4);
  Button("EditButton")->click();
  EXPECT_EQ(m_listWindows, 1);
  EXPECT_EQ(m_scans, 2);
  EXPECT_EQ(m_model.RowCount(), 4);

  // Every port taken off the list: the grid keeps one empty row and nothing is scanned.
  m_model.SetPortButtonsEnabled(true);
  m_ports.Set(0);
  // The list window hook runs, but with no ports the scan hook is skipped.
  Button("EditButton")->click();
  EXPECT_EQ(m_listWindows, 2);
  EXPECT_EQ(m_scans, 2);
  EXPECT_EQ(m_model.RowCount(), 1);
  EXPECT_EQ(m_model.Cell(0, TProgressColumn::Port), "");

  // A shell without a scan or a list window leaves the buttons disabled.
  m_form.SetHooks({});
  m_model.SetPortButtonsEnabled(true);
  EXPECT_FALSE(Button("RefreshButton")->isEnabled());
  EXPECT_FALSE(Button("EditButton")->isEnabled());
}

TEST_F(ProgressFormTest, TickingIgnoreTM1TellsTheHook) {
  std::vector<bool> ticks;
  m_form.SetHooks({nullptr, nullptr, [] { return true; },
                   [&](bool ignore) { ticks.push_back(ignore); }});
  m_form.ShowFor(false, true, {}, false, true);
  ASSERT_TRUE(m_form.IgnoreTM1Box()->isChecked());
  m_form.IgnoreTM1Box()->click();
  m_form.IgnoreTM1Box()->click();
  // The box starts ticked, so the first click reports false and the second reports true.
  EXPECT_EQ(ticks, (std::vector<bool>{false, true}));
}

TEST_F(ProgressFormTest, PlacedOnTheMainWindowOrTheScreen) {
  CountingHooks();
  m_form.ShowFor(false, true, {}, false, true);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // A form without a parent is centred on the available screen area, with one pixel allowed for
  // rounding.
  EXPECT_LE((m_form.geometry().center() - screen.center()).manhattanLength(), 1)
      << "batch and pipe modes";

  QWidget mainWindow;
  mainWindow.setGeometry(screen.left() + 40, screen.top() + 30, 600, 500);
  TProgressModel model;
  TProgressForm form(model, &mainWindow);
  form.SetHooks({nullptr, nullptr, [] { return true; }});
  form.ShowFor(false, true, {}, false, true);
  EXPECT_LE((form.frameGeometry().center() - mainWindow.frameGeometry().center())
                .manhattanLength(), 1);

  // A main window mostly off the screen's top left corner: kept at the origin.
  mainWindow.move(-550, -450);
  form.ShowFor(false, true, {}, false, true);
  const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
  EXPECT_EQ(form.pos(), origin);
}

TEST_F(ProgressFormTest, ChoiceSelectsOnlyMarkedRowsAndReturnsRetry) {
  CountingHooks(false);
  m_ports.Set(3);
  m_model.RebuildRows({"COM1", "COM2", "COM3"});
  // Only row 1 is marked, so only a click in its port column, column 0, selects it.
  m_model.SetChoosable(1, true);
  bool downloadEnabledBefore = true;
  const auto click = [this](int row, int column) {
    QTableWidget* grid = m_form.Grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, column)).center());
  };
  QTimer::singleShot(0, [&] {
    downloadEnabledBefore = m_form.DownloadButton()->isEnabled();
    click(0, 0);  // not marked: no selection
    EXPECT_EQ(m_form.SelectedRow(), -1);
    click(1, 1);  // marked, but not its port column
    EXPECT_EQ(m_form.SelectedRow(), -1);
    EXPECT_FALSE(m_form.DownloadButton()->isEnabled());
    click(1, 0);
    EXPECT_EQ(m_form.SelectedRow(), 1);
    EXPECT_TRUE(m_form.DownloadButton()->isEnabled());
    click(2, 1);  // another row's cell keeps the choice
    EXPECT_EQ(m_form.SelectedRow(), 1);
    // If an earlier check failed, the Download button may be disabled. Rejecting then still ends
    // the modal dialog, so the test cannot hang.
    if (m_form.DownloadButton()->isEnabled())
      m_form.DownloadButton()->click();
    else
      m_form.reject();  // the failures above are reported; the dialog must still end
  });
  // A true first argument gives the download title. The Download button returns kRetry and keeps
  // the selected row.
  EXPECT_EQ(m_form.ShowFor(true, false, "Several modules found.", true, true),
            TProgressForm::kRetry);
  EXPECT_FALSE(downloadEnabledBefore);
  EXPECT_EQ(m_form.SelectedRow(), 1);
  EXPECT_EQ(m_form.windowTitle(), "Download Progress");
  EXPECT_FALSE(m_form.IgnoreTM1Box()->isEnabled()) << "a TM1 source always probes TM1";
  EXPECT_FALSE(m_form.IgnoreTM1Box()->isChecked());

  CountingHooks(true);
  // In silent mode with the fourth argument false, ShowFor returns kCancel at once without running
  // the dialog.
  EXPECT_EQ(m_form.ShowFor(true, false, "Several modules found.", false, true),
            TProgressForm::kCancel)
      << "silent batch modes never wait";
}

}  // namespace
