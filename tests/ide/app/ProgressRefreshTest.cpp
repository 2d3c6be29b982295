// Refresh (F6) and Edit Ports in the progress window of a batch or pipe /Identify that someone
// can see: the listed ports are scanned again; in pipe mode the reply has ended, so nothing
// more is written. Edit Ports of the communication error dialog reaches the same window.

#include "TestApplication.h"
#include "app/WindowlessEditor.h"
#include "app/ZirkowOperations.h"

#include "CommFixture.h"

#include "cmdline/CommandLine.h"
#include "portlistform/PortListForm.h"
#include "progress/CommErrorForm.h"
#include "report/ResultLines.h"
#include "settings/Settings.h"
#include "ui/DisplayPlatform.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using test::App;

const std::string kFirst = "INF:552-PORT=COM61 DEVICE=BASIC Zirko 2 VERSION=v1.0 LOOPBACK=No "
                           "ECHO=Yes";
const std::string kSecond = "INF:552-PORT=COM63 DEVICE=BASIC Zirko 2A VERSION=v1.2 LOOPBACK=No "
                            "ECHO=Yes";
const std::string kFound = "EVT:353-One or more BASIC Zirkos found.";

class ProgressRefresh : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_sims.Add(61, {"--model", "TM2"});
    m_sims.Publish();
    SetDialogsUnattended(false);
  }
  void TearDown() override {
    SetDialogsUnattended(std::nullopt);
    ResultWriter().SetSwitchSet(0);
  }

  // A batch /Identify; once its first scan has been reported and the window shows, a TM2A
  // is plugged in as COM63 and `press` acts on the window, which the user then closes.
  // False when the window never came.
  bool IdentifyAndPress(TWindowlessEditor& editor,
                        const std::function<void(TProgressForm&)>& press) {
    TProgressForm& form = editor.Shell().ProgressForm();
    bool pressed = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      const std::vector<std::string> shown = m_results.Lines();
      if (pressed || shown.empty() || shown.back() != kFound || !form.isVisible()) return;
      pressed = true;
      m_sims.Add(63, {"--model", "TM2A"});
      m_sims.Publish();
      press(form);
      form.close();
    });
    user.start(20);
    TRunState state;
    state.Switches = kSwitchIdentify;
    ResultWriter().SetSwitchSet(state.Switches);
    TZirkowOperations(editor.Shell()).Execute(state);
    return pressed;
  }

  QApplication* m_app = App();
  QTemporaryDir m_dir;
  TSimPorts m_sims;
  TResultCapture m_results;
  TSettings m_settings{QDir(m_dir.path()).filePath("Zirko.ini")};
};

// F6 scans the listed ports again.
TEST_P(ProgressRefresh, F6ScansTheListedPortsAgain) {
  const bool pipeMode = GetParam();
  TWindowlessEditor editor(m_settings, pipeMode);
  const bool pressed = IdentifyAndPress(
      editor, [](TProgressForm& form) { QTest::keyClick(&form, Qt::Key_F6); });

  ASSERT_TRUE(pressed);
  ASSERT_EQ(editor.Shell().Progress().RowCount(), 2);
  EXPECT_EQ(editor.Shell().Progress().Cell(1, TProgressColumn::Device), "BASIC Zirko 2A");
  std::vector<std::string> lines = m_results.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], kFirst);
  EXPECT_EQ(lines[1], kFound);
  std::vector<std::string> rescan(lines.begin() + 2, lines.end());
  std::sort(rescan.begin(), rescan.end());
  const std::vector<std::string> expected =
      pipeMode ? std::vector<std::string>() : std::vector<std::string>{kFirst, kSecond};
  EXPECT_EQ(rescan, expected) << "pipe mode: the reply ended with 353";
}

// The same with "&Edit Ports...": the search list window shows the new module's port, and
// once it is closed the rows are rebuilt from the list and scanned again.
TEST_P(ProgressRefresh, EditPortsShowsTheSearchListThenScansAgain) {
  const bool pipeMode = GetParam();
  TWindowlessEditor editor(m_settings, pipeMode);
  QStringList listed;
  const bool pressed = IdentifyAndPress(editor, [&](TProgressForm& form) {
    QTimer::singleShot(0, [&] {
      auto* list = qobject_cast<TPortListForm*>(QApplication::activeModalWidget());
      ASSERT_NE(list, nullptr);
      for (int row = 0; row < list->Grid()->rowCount(); ++row)
        listed << list->Grid()->item(row, 0)->text();
      list->AcceptRules();
    });
    form.findChild<QPushButton*>("EditButton")->click();
  });

  ASSERT_TRUE(pressed);
  EXPECT_EQ(listed, (QStringList{"COM61", "COM63"}));
  ASSERT_EQ(editor.Shell().Progress().RowCount(), 2);
  EXPECT_EQ(editor.Shell().Progress().Cell(1, TProgressColumn::Device), "BASIC Zirko 2A");
}

// "&Edit Ports..." of the communication error dialog: with every port excluded the scan stops
// at that dialog; the search list window it opens includes them again, and once the dialog is
// closed the scan finds the module. Then the user closes the progress window.
TEST_P(ProgressRefresh, ErrorDialogEditPortsOpensTheSearchList) {
  m_settings.SetText(TSetting::SerialSearchRules, "-*");
  TWindowlessEditor editor(m_settings, GetParam());
  TProgressForm& form = editor.Shell().ProgressForm();
  bool listShown = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TCommError*>(QApplication::activeModalWidget());
    const std::vector<std::string> shown = m_results.Lines();
    if (!dialog && !shown.empty() && shown.back() == kFound && form.isVisible()) form.close();
    if (!dialog) return;
    QPushButton* button = nullptr;
    for (QPushButton* candidate : dialog->findChildren<QPushButton*>())
      if (candidate->text() == (listShown ? "&OK" : "&Edit Ports...")) button = candidate;
    if (!button || !button->isEnabled()) {
      ADD_FAILURE() << "no working button " << (listShown ? "OK" : "Edit Ports");
      dialog->reject();
      return;
    }
    if (!listShown)
      QTimer::singleShot(0, [&] {
        auto* list = qobject_cast<TPortListForm*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        listShown = true;
        list->RunAction(TPortAction::ClearAll, 0);
        list->AcceptRules();
      });
    button->click();
  });
  user.start(20);
  TRunState state;
  state.Switches = kSwitchIdentify;
  ResultWriter().SetSwitchSet(state.Switches);
  TZirkowOperations(editor.Shell()).Execute(state);

  EXPECT_TRUE(listShown);
  EXPECT_EQ(m_settings.Text(TSetting::SerialSearchRules).toStdString(), "+*");
  EXPECT_EQ(m_results.Lines(), (std::vector<std::string>{kFirst, kFound}));
}

INSTANTIATE_TEST_SUITE_P(Modes, ProgressRefresh, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Pipe" : "Batch"; });

}  // namespace
