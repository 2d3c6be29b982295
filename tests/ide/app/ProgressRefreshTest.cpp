// Refresh (F6) in the progress window of a batch or pipe /Identify that someone can see: the
// listed ports are scanned again; in pipe mode the reply has ended, so nothing more is written.

#include "TestApplication.h"
#include "app/WindowlessEditor.h"
#include "app/ZirkowOperations.h"

#include "CommFixture.h"

#include "cmdline/CommandLine.h"
#include "ui/DisplayPlatform.h"
#include "report/ResultLines.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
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

  QApplication* m_app = App();
  QTemporaryDir m_dir;
  TSimPorts m_sims;
  TResultCapture m_results;
  TSettings m_settings{QDir(m_dir.path()).filePath("Zirko.ini")};
};

// Once the first scan has been reported, a module is plugged in and F6 pressed; then the user
// closes the window.
TEST_P(ProgressRefresh, F6ScansTheListedPortsAgain) {
  const bool pipeMode = GetParam();
  TWindowlessEditor editor(m_settings, pipeMode);
  TProgressForm& form = editor.Shell().ProgressForm();
  bool pressed = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    const std::vector<std::string> shown = m_results.Lines();
    if (pressed || shown.empty() || shown.back() != kFound || !form.isVisible()) return;
    pressed = true;
    m_sims.Add(63, {"--model", "TM2A"});
    m_sims.Publish();
    QTest::keyClick(&form, Qt::Key_F6);
    form.close();
  });
  user.start(20);
  TRunState state;
  state.Switches = kSwitchIdentify;
  ResultWriter().SetSwitchSet(state.Switches);
  TZirkowOperations(editor.Shell()).Execute(state);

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

INSTANTIATE_TEST_SUITE_P(Modes, ProgressRefresh, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Pipe" : "Batch"; });

}  // namespace
