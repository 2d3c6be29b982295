// Run, Identify and the Directive menu from the main window against simulated modules: the
// status panels, the pages' downloaded marks, the debug terminal items, and the busy cursor
// after a module vanishes.

#include "WindowFixture.h"

#include "CommFixture.h"

#include "screenview/ScreenView.h"
#include "terminal/DebugForm.h"
#include "ui/DisplayPlatform.h"

#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>

#include <nlohmann/json.hpp>

namespace {

using A = TActionId;

constexpr const char* kProgram0 =
    "'{$ZIRKO TM2A, second}\r\n"
    "DEBUG \"Hello from slot 0\", CR\r\n"
    "END\r\n";
constexpr const char* kProgram1 = "'{$ZIRKO TM2A}\r\nHIGH 1\r\nEND\r\n";

class WindowRunTest : public WindowTest {
 protected:
  void PublishPorts() override {
    m_ports.Add(71, SimArguments());
    m_ports.Publish();
  }
  virtual std::vector<std::string> SimArguments() {
    return {"--model", "TM2A", "--firmware", "1.2", "--output", "Module says hi\r\n"};
  }
  nlohmann::json SimLog() {
    m_ports.Sim(0).Stop();
    return nlohmann::json::parse(TTempFolder::Read(m_ports.LogPath(0)), nullptr, false);
  }
  static std::string PacketsOf(const TSlotResult& result) {
    return ToHex(TBytes(result.Packets, result.Packets + result.PacketCount * zirko::kPacketSize));
  }
  std::string TerminalText(int terminal) {
    TDebugForm* form = m_form->Shell().Terminals().Terminal(terminal);
    if (form == nullptr) return {};
    std::string text;
    const TScreen& screen = form->Receiver()->Screen();
    for (int line = 0; line < screen.LineCount(); ++line) text += screen.Line(line);
    return text;
  }

  TSimPorts m_ports;
};

// F9 on a two-program project: both programs go down, the pages are marked, the DEBUG
// program's terminal opens with what the module sends, and its item and button appear.
TEST_F(WindowRunTest, F9DownloadsTheProjectAndOpensTheDebugTerminal) {
  const QString main = Write("first.tma", kProgram0);
  Write("second.tma", kProgram1);
  ASSERT_TRUE(Open(main));
  ASSERT_EQ(m_form->Tabs()->tabText(1), "[first] 1:second.tma");
  Focus(View());
  QTest::keyClick(&View(), Qt::Key_F9);
  EXPECT_EQ(Panel(TPanel::Downloaded), "Downloaded");
  EXPECT_EQ(Panel(TPanel::Result), "Tokenize/Download Successful");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(Pages().Page(0)->Downloaded && Pages().Page(1)->Downloaded);
  EXPECT_TRUE(Action(A::DebugTerminal1)->isVisible());
  EXPECT_TRUE(Action(A::DebugTerminalButton1)->isEnabled());
  EXPECT_FALSE(Action(A::DebugTerminalButton2)->isEnabled());
  EXPECT_TRUE(test::WaitUntil(
      [&] { return TerminalText(1).find("Module says hi") != std::string::npos; }));
  EXPECT_EQ(m_prompts.Shown, QStringList{});

  const nlohmann::json log = SimLog();
  const std::string received = log["received"];
  for (int slot = 0; slot < 2; ++slot)
    EXPECT_NE(received.find(PacketsOf(Core().SlotResults().At(kTM2A, slot))), std::string::npos)
        << slot;
  EXPECT_EQ(log["eeprom"].size(), 2u);

  m_form->Shell().Terminals().CloseAll();
  EXPECT_TRUE(test::WaitUntil([&] { return !Action(A::DebugTerminal1)->isVisible(); }));
  EXPECT_FALSE(Action(A::DebugTerminalButton1)->isEnabled());
}

TEST_F(WindowRunTest, PortSubmenuListsThePortsAndForcesTheChosenOne) {
  ASSERT_TRUE(Open(Write("single.tm2", "'{$ZIRKO TM2}\r\nEND\r\n")));
  m_form->RebuildPortMenu();
  const QList<QAction*> items = m_form->Submenu(A::Port)->actions();
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0]->text(), "COM71");
  EXPECT_EQ(items[0]->statusTip(), " Set code to download only to COM71");
  items[0]->trigger();
  EXPECT_TRUE(Pages().Active()->Text.Text().contains("' {$PORT COM71}"));
  EXPECT_EQ(Panel(TPanel::Result), "");
}

// Identify again while the debug terminal is in front: the identification window the user
// asked for comes to the front, not just its table, with Return on its Close button.
TEST_F(WindowRunTest, IdentifyBringsItsWindowInFrontOfTheTerminal) {
  SetDialogsUnattended(false);  // the window shows, as on a display
  const auto restore = qScopeGuard([] { SetDialogsUnattended(std::nullopt); });
  ASSERT_TRUE(Open(Write("single.tma", kProgram1)));
  Action(A::Identify)->trigger();
  QWidget* identification = m_form->findChild<QWidget*>("ProgressForm");
  ASSERT_NE(identification, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(identification));
  Action(A::NewDebug)->trigger();
  m_form->Shell().Terminals().GiveDebugFocus(1);
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_form->Shell().Terminals().Terminal(1)));
  Action(A::Identify)->trigger();
  EXPECT_TRUE(QTest::qWaitForWindowActive(identification));
  EXPECT_EQ(identification->windowTitle(), "Identification");
  auto* close = identification->findChild<QPushButton*>("CloseButton");
  EXPECT_TRUE(close->hasFocus() && close->isDefault()) << "Return closes, not Edit Ports";
}

class VanishingModuleTest : public WindowRunTest {
 protected:
  std::vector<std::string> SimArguments() override {
    return {"--model", "TM2B", "--firmware", "1.3", "--vanish-at", "2"};
  }
};

// The module goes while its program goes down: the removal is reported, the panels say the
// download failed, and the cursor is normal again.
TEST_F(VanishingModuleTest, AVanishedModuleLeavesTheWindowReady) {
  ASSERT_TRUE(Open(Write("gone.tmb", "'{$ZIRKO TM2B}\r\nSteps DATA 1, 2, 3\r\nHIGH 0\r\n")));
  TResultCapture capture;
  Action(A::Run)->trigger();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  const std::vector<std::string> lines = capture.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "ERR:Serial port COM71 removed while in use.");
  EXPECT_EQ(Panel(TPanel::Result), "Tokenize Successful, Download Failed");
  EXPECT_EQ(Panel(TPanel::Downloaded), "");
  EXPECT_TRUE(Action(A::Run)->isEnabled());
}

}  // namespace
