// The shell composition as a window plugs into it: what the terminals and the progress
// window call back reaches the window's views or the settings.

#include "TestApplication.h"
#include "shell/EditorShell.h"

#include "settings/Settings.h"

#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Settings live in a file inside a temporary folder. m_dir is declared before m_settings, so the
// folder exists when the path is built.
class EditorShellTest : public ::testing::Test {
 protected:
  QApplication* m_app = test::App();
  QTemporaryDir m_dir;
  TSettings m_settings{QDir(m_dir.path()).filePath("Zirko.ini")};
  TSilentPrompts m_prompts;
};

TEST_F(EditorShellTest, TerminalKeysReachTheWindowsViews) {
  std::vector<const char*> called;
  TShellViews views;
  views.Run = [&] { called.push_back("Run"); };
  views.FocusMainWindow = [&] { called.push_back("Focus"); };
  views.TerminalsChanged = [&] { called.push_back("Changed"); };
  TEditorShell shell(m_settings, m_prompts, false, std::move(views));
  TTerminalShell& terminals = shell.Terminals().Shell();
  terminals.Run();
  terminals.FocusMainWindow();
  terminals.TerminalsChanged();
  // The callbacks ran once each, in the order they were called.
  EXPECT_EQ(called, (std::vector<const char*>{"Run", "Focus", "Changed"}));
  EXPECT_FALSE(terminals.PipeMode());

  // Without views the same keys do nothing.
  TEditorShell windowless(m_settings, m_prompts, true);
  windowless.Terminals().Shell().Run();
  EXPECT_TRUE(windowless.Terminals().Shell().PipeMode());
}

TEST_F(EditorShellTest, TickingIgnoreTM1StoresThePreference) {
  TEditorShell shell(m_settings, m_prompts, false);
  m_settings.SetBoolean(TSetting::IgnoreTM1, true);
  // The setting starts true. Each click on the box must write the stored value at once, flipping
  // it to false and then back to true.
  shell.ProgressForm().ShowFor(false, true, {}, false, true);
  shell.ProgressForm().IgnoreTM1Box()->click();
  EXPECT_FALSE(m_settings.Boolean(TSetting::IgnoreTM1));
  shell.ProgressForm().IgnoreTM1Box()->click();
  EXPECT_TRUE(m_settings.Boolean(TSetting::IgnoreTM1));
  // The progress window is hidden again before the shell goes away.
  shell.ProgressForm().hide();
}

}  // namespace
