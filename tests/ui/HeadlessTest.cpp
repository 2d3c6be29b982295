// A program started without any display: it must come up offscreen and never wait.
#include "ui/CustomDialog.h"
#include "ui/DisplayPlatform.h"
#include "ui/MsgForm.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

TEST(HeadlessTest, WindowsComeUpOffscreenAndDialogsAnswerAtOnce) {
  // All three variables are cleared and SelectDisplayPlatform runs before the QApplication is
  // built, because Qt chooses its platform plugin in that constructor.
  qunsetenv("DISPLAY");
  qunsetenv("WAYLAND_DISPLAY");
  qunsetenv("QT_QPA_PLATFORM");
  SelectDisplayPlatform();
  int argc = 1;
  char name[] = "Zirkow";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
  EXPECT_TRUE(DialogsUnattended());
  TTCustomDialog dialog;
  // With dialogs unattended, both Show calls must return at once (kCancel, then 1) without any
  // input, or the test would hang.
  EXPECT_EQ(dialog.Show("Confirm Exit", "Exit?", 3, true, true), TTCustomDialog::kCancel);
  TMsgForm form;
  EXPECT_EQ(form.Show(TMsgForm::kError, "Error", "", false, {"OK"}, 0, "Failed."), 1);
}

}  // namespace
