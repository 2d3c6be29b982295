// The module mismatch question of batch and pipe modes: the real dialog when someone can see
// it and prompts are not suppressed, Cancel otherwise; the prompts write no line of their own.

#include "TestApplication.h"
#include "app/WindowlessEditor.h"
#include "app/ZirkowOperations.h"

#include "CommFixture.h"

#include "app/RetokenizeForm.h"
#include "core/RetokenizeModel.h"
#include "core/ShellModels.h"

#include "cmdline/CommandLine.h"
#include "cmdline/Switches.h"
#include "ui/DisplayPlatform.h"
#include "report/ResultLines.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using test::App;

class WindowlessMismatch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_output.open());
    m_savedOutput = ResultWriter().OutputHandle();
    m_savedInput = ResultWriter().InputHandle();
    ResultWriter().SetHandles(static_cast<int>(m_output.handle()), kInvalidHandle);
    m_counts[2] = 1;  // a TM2
    m_counts[3] = 1;  // a TM2A
    m_dialog.Prepare(kTM2C, m_counts);
  }
  void TearDown() override {
    SetDialogsUnattended(std::nullopt);
    ResultWriter().SetHandles(m_savedOutput, m_savedInput);
    ResultWriter().SetSwitchSet(0);
  }

  // Asks, acting on the dialog once it is up; m_shown tells whether one came up.
  int Ask(const std::function<void(TRetokenizeForm&)>& action) {
    TWindowlessPrompts prompts([](const QString&) { return -1; });
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<TRetokenizeForm*>(QApplication::activeModalWidget());
      m_shown = form != nullptr;
      if (form) action(*form);
    });
    const int result = prompts.ModuleMismatch(m_dialog);
    QCoreApplication::processEvents();  // the timer has fired either way
    return result;
  }
  QByteArray Output() {
    QFile file(m_output.fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QApplication* m_app = App();
  QTemporaryFile m_output;
  int m_savedOutput = kInvalidHandle;
  int m_savedInput = kInvalidHandle;
  TKindCounts m_counts{};
  TRetokenizeModel m_dialog;
  bool m_shown = false;
};

TEST_F(WindowlessMismatch, DialogShowsTheModulesFoundAndAnswersTheChoice) {
  SetDialogsUnattended(false);
  ResultWriter().SetSwitchSet(kSwitchDownload);
  bool tm2Enabled = false;
  bool tm2cEnabled = true;
  const int result = Ask([&](TRetokenizeForm& form) {
    tm2Enabled = form.ModelButton(kTM2)->isEnabled();
    tm2cEnabled = form.ModelButton(kTM2C)->isEnabled();
    form.ModelButton(kTM2A)->click();
  });
  EXPECT_TRUE(m_shown);
  EXPECT_TRUE(tm2Enabled);
  EXPECT_FALSE(tm2cEnabled);
  EXPECT_EQ(result, RetokenizeResultOf(kTM2A));
  EXPECT_EQ(Output(), "");
}

TEST_F(WindowlessMismatch, EscapeCancels) {
  SetDialogsUnattended(false);
  ResultWriter().SetSwitchSet(kSwitchDownload);
  const int result = Ask([](TRetokenizeForm& form) { QTest::keyClick(&form, Qt::Key_Escape); });
  EXPECT_TRUE(m_shown);
  EXPECT_EQ(result, TRetokenizeModel::Cancel());
  EXPECT_EQ(Output(), "");
}

// Nothing comes up: prompts suppressed with a display, or no display without suppression.
TEST_F(WindowlessMismatch, CancelWithoutDialogWhenNobodyIsAsked) {
  const struct {
    bool Unattended;
    std::uint32_t Switches;
  } cases[] = {
      {false, kSwitchDownload | kSwitchNoPrompts},
      {true, kSwitchDownload},
  };
  for (const auto& c : cases) {
    SetDialogsUnattended(c.Unattended);
    ResultWriter().SetSwitchSet(c.Switches);
    const int result = Ask([](TRetokenizeForm& form) { form.ModelButton(kTM2)->click(); });
    EXPECT_FALSE(m_shown) << c.Switches;
    EXPECT_EQ(result, TRetokenizeModel::Cancel()) << c.Switches;
  }
  EXPECT_EQ(Output(), "");
}

// A pipe /Download of a TM2A project to the TM2 module that was found: choosing TM2 comments
// out the project list, so the members leave the project; the command still closes every page
// it opened, or the next command would compile stale member pages.
TEST(WindowlessMismatchProject, ChoosingASingleProgramModelLeavesNoPageOpen) {
  QApplication* app = test::App();
  ASSERT_NE(app, nullptr);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TSimPorts sims;
  sims.Add(61, {"--model", "TM2"});
  sims.Publish();
  TResultCapture results;
  TSettings settings(QDir(dir.path()).filePath("Zirko.ini"));
  for (const auto& [name, text] :
       {std::pair{"main.tma", "'{$ZIRKO TM2A, second}\r\nEND\r\n"},
        std::pair{"second.tma", "'{$ZIRKO TM2A}\r\nEND\r\n"}}) {
    QFile file(QDir(dir.path()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  SetDialogsUnattended(false);
  TWindowlessEditor editor(settings, true);
  TRunState state;
  state.FileName = QDir(dir.path()).filePath("main.tma");
  state.Switches = kSwitchDownload | kSwitchNoDebug | kSwitchFile;
  ResultWriter().SetSwitchSet(state.Switches);
  QTimer chooser;
  QObject::connect(&chooser, &QTimer::timeout, [] {
    if (auto* form = qobject_cast<TRetokenizeForm*>(QApplication::activeModalWidget()))
      form->ModelButton(kTM2)->click();
  });
  chooser.start(10);
  TZirkowOperations(editor.Shell()).Execute(state);
  chooser.stop();
  SetDialogsUnattended(std::nullopt);
  ResultWriter().SetSwitchSet(0);
  EXPECT_EQ(results.Lines().back(), "EVT:352-Download successful!");
  ASSERT_EQ(editor.Core().Pages().Count(), 1);
  EXPECT_TRUE(editor.Core().Pages().Page(0)->IsUntitledAndEmpty());
}

}  // namespace
