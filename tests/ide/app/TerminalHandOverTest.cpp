// The Run flow's hand-over to debug terminal 1 in batch and pipe modes, against a simulated
// module whose program writes once after the final byte: the text reaches the screen only
// when the terminal has configured the port before that byte.

#include "TestApplication.h"
#include "WaitUntil.h"
#include "app/WindowlessEditor.h"
#include "app/ZirkowOperations.h"

#include "CommFixture.h"

#include "cmdline/CommandLine.h"
#include "ui/DisplayPlatform.h"
#include "report/ResultLines.h"
#include "settings/Settings.h"
#include "screenview/ScreenView.h"
#include "terminal/DebugForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kOutput = "Hello from the module";

using test::App;

using test::kWaitLimitMs;
using test::WaitUntil;

// Every screen line without its trailing blanks, joined.
std::string ScreenText(const TDebugForm* form) {
  if (!form) return "(no terminal)";
  const TScreen& screen = form->Receiver()->Screen();
  std::string text;
  for (int i = 0; i < screen.LineCount(); ++i) {
    const std::string_view line = screen.Line(i);
    text += line.substr(0, line.find_last_not_of(' ') + 1);
  }
  return text;
}

class TerminalHandOver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_sims.Add(61, {"--model", "TM2", "--output", std::string(kOutput) + "\\r\\n"});
    m_sims.Publish();
    QFile source(m_dir.filePath("hello.tm2"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("'{$ZIRKO TM2}\r\nDEBUG \"Started\", CR\r\nEND\r\n");
    source.close();
    m_editor = std::make_unique<TWindowlessEditor>(m_settings, false);
  }
  void TearDown() override {
    m_editor.reset();
    SetDialogsUnattended(std::nullopt);
    ResultWriter().SetSwitchSet(0);
  }

  // Runs a batch /Download of hello.tm2 with the extra switches.
  void Download(std::uint32_t switches = 0) {
    TRunState state;
    state.FileName = m_dir.filePath("hello.tm2");
    state.Switches = kSwitchDownload | kSwitchFile | switches;
    ResultWriter().SetSwitchSet(state.Switches);
    TZirkowOperations(m_editor->Shell()).Execute(state);
  }
  TDebugForm* Terminal(int n) { return m_editor->Shell().Terminals().Terminal(n); }

  QApplication* m_app = App();
  QTemporaryDir m_dir;
  TSimPorts m_sims;
  TResultCapture m_results;
  TSettings m_settings{QDir(m_dir.path()).filePath("Zirko.ini")};
  std::unique_ptr<TWindowlessEditor> m_editor;
};

TEST_F(TerminalHandOver, BatchDownloadShowsTheProgramOutputInTerminal1) {
  Download();
  EXPECT_EQ(m_results.Lines(),
            (std::vector<std::string>{
                "INF:551-PROGRAM=0:" + m_dir.filePath("hello.tm2").toStdString() +
                    " STATUS=Tokenize Successful",
                "INF:552-PORT=COM61 DEVICE=BASIC Zirko 2 VERSION=v1.0 LOOPBACK=No ECHO=Yes",
                "EVT:503-Downloading to COM61.", "EVT:352-Download successful!"}));
  ASSERT_TRUE(m_editor->Shell().TerminalOpen(1));
  EXPECT_FALSE(m_editor->Shell().TerminalOpen(2));
  TDebugForm* form = Terminal(1);
  EXPECT_EQ(form->findChild<QComboBox*>("DComPort")->currentText(), "COM61");
  EXPECT_EQ(form->findChild<QComboBox*>("DBaudRate")->currentText(), "9600");
  // Nobody can see the terminal, so batch mode does not wait for it.
  TZirkowOperations(m_editor->Shell()).WaitForFirstTerminal();
  EXPECT_TRUE(WaitUntil([&] { return ScreenText(form) == kOutput; })) << ScreenText(form);

  // A second download to the same port takes the terminal's port and restarts it there.
  form->findChild<QPushButton*>("ClearButton")->click();
  ASSERT_EQ(ScreenText(form), "");
  Download();
  EXPECT_EQ(m_results.Lines().back(), "EVT:352-Download successful!");
  EXPECT_EQ(Terminal(1), form);
  EXPECT_FALSE(m_editor->Shell().TerminalOpen(2));
  EXPECT_TRUE(WaitUntil([&] { return ScreenText(form) == kOutput; })) << ScreenText(form);
}

// A program without DEBUG output downloaded to terminal 1's port restarts the terminal there
// but leaves it where it is among the windows; one with DEBUG output brings it to the front.
TEST_F(TerminalHandOver, OnlyADebugProgramBringsTheTerminalToTheFront) {
  SetDialogsUnattended(false);
  QFile quiet(m_dir.filePath("quiet.tm2"));
  ASSERT_TRUE(quiet.open(QIODevice::WriteOnly));
  quiet.write("'{$ZIRKO TM2}\r\nEND\r\n");
  quiet.close();
  Download(kSwitchNoPrompts);
  TDebugForm* form = Terminal(1);
  ASSERT_NE(form, nullptr);
  QWidget other;
  const auto activateOther = [&] {
    other.show();
    other.activateWindow();
    return QTest::qWaitForWindowActive(&other);
  };
  ASSERT_TRUE(activateOther());
  TRunState state;
  state.FileName = quiet.fileName();
  state.Switches = kSwitchDownload | kSwitchNoPrompts | kSwitchFile;
  ResultWriter().SetSwitchSet(state.Switches);
  TZirkowOperations(m_editor->Shell()).Execute(state);
  EXPECT_EQ(m_results.Lines().back(), "EVT:352-Download successful!");
  EXPECT_EQ(Terminal(1), form);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &other);

  Download(kSwitchNoPrompts);
  EXPECT_TRUE(QTest::qWaitForWindowActive(form));
  form->close();
}

// "&Macros..." opens the one Macro Keys window over the terminal, modally, each time.
TEST_F(TerminalHandOver, MacrosButtonOpensTheMacroKeysWindow) {
  Download();
  TDebugForm* form = Terminal(1);
  ASSERT_NE(form, nullptr);
  std::vector<QWidget*> shown;
  for (int time = 0; time < 2; ++time) {
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      shown.push_back(modal);
      if (modal) modal->close();
    });
    form->findChild<QPushButton*>("MacrosButton")->click();
  }
  ASSERT_EQ(shown.size(), 2u);
  ASSERT_NE(shown[0], nullptr);
  EXPECT_EQ(shown[0]->objectName(), "MacroKeyForm");
  EXPECT_EQ(shown[1], shown[0]);
}

TEST_F(TerminalHandOver, NoDebugKeepsTheTerminalClosed) {
  Download(kSwitchNoDebug);
  EXPECT_EQ(m_results.Lines().back(), "EVT:352-Download successful!");
  EXPECT_FALSE(m_editor->Shell().TerminalOpen(1));
}

// Batch mode has no main window, yet device notices still reach the terminal: unplugging
// the module shows the removal, plugging it back in reopens the port.
TEST_F(TerminalHandOver, TerminalFollowsTheModuleUnpluggedAndPluggedBackIn) {
  Download();
  TDebugForm* form = Terminal(1);
  ASSERT_NE(form, nullptr);
  QStringList titles;
  QObject::connect(form, &QWidget::windowTitleChanged,
                   [&](const QString& title) { titles << title; });

  m_sims.Unplug(0);
  const QString removed = "Debug Terminal - [Port COM61 Removed]";
  EXPECT_TRUE(WaitUntil([&] { return form->windowTitle() == removed; }))
      << form->windowTitle().toStdString();
  m_sims.PlugBackIn(0);
  EXPECT_TRUE(WaitUntil([&] { return form->windowTitle() == "Debug Terminal"; }))
      << titles.join("|").toStdString();
  EXPECT_TRUE(titles.contains("Debug Terminal - [...Reopening COM61...]"))
      << titles.join("|").toStdString();
  EXPECT_EQ(form->findChild<QComboBox*>("DComPort")->currentText(), "COM61");
}

// Someone can see the terminal: batch mode ends once terminal 1 has been closed.
TEST_F(TerminalHandOver, BatchModeWaitsUntilTerminal1Closes) {
  SetDialogsUnattended(false);
  Download(kSwitchNoPrompts);
  ASSERT_TRUE(m_editor->Shell().TerminalOpen(1));
  bool shownBeforeClosing = false;
  const QDeadlineTimer deadline(kWaitLimitMs);
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    TDebugForm* form = Terminal(1);
    if (!form) return;
    shownBeforeClosing = ScreenText(form) == kOutput;
    if (shownBeforeClosing || deadline.hasExpired()) form->close();
  });
  closer.start(20);
  TZirkowOperations(m_editor->Shell()).WaitForFirstTerminal();
  EXPECT_TRUE(shownBeforeClosing);
  EXPECT_FALSE(m_editor->Shell().TerminalOpen(1));
}

// A TM1 terminal formats reports with the DEBUG table of the compile that the download sent.
TEST(TerminalHandOverTM1, TerminalsGetTheDebugTableOfTheLastCompile) {
  QApplication* app = App();
  ASSERT_NE(app, nullptr);
  QTemporaryDir dir;
  TSettings settings(dir.filePath("Zirko.ini"));
  TResultCapture results;
  TWindowlessEditor editor(settings, false);
  EXPECT_EQ(editor.Shell().TM1DebugTable().EntryCount, 0);
  TRunState state;
  state.FileName = QString(ZIRKO_SOURCE_DIR) + "/examples/doorbell.tm1";
  state.Switches = kSwitchTokenize | kSwitchFile;
  ResultWriter().SetSwitchSet(state.Switches);
  TZirkowOperations(editor.Shell()).Execute(state);
  ResultWriter().SetSwitchSet(0);
  ASSERT_EQ(results.Lines().back(), "EVT:401-File(s) Tokenized Successfully.");
  const TTM1DebugTable table = editor.Shell().TM1DebugTable();
  EXPECT_EQ(table.EntryCount, 1);
  // The entry's format text holds the literal of DEBUG "rings=".
  const std::string data(table.Data.begin(), table.Data.end());
  EXPECT_NE(data.find("rings="), std::string::npos);
}

}  // namespace
