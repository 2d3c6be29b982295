// The communication error dialog as a window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include "dialogs/DisplayPlatform.h"
#include "progress/CommErrorForm.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "progress_forms_test";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

QPushButton* ButtonNamed(TCommError& dialog, const QString& caption) {
  for (QPushButton* button : dialog.Buttons())
    if (button->text() == caption) return button;
  return nullptr;
}

TEST(TCommError, CrashModeExcludesTheTickedPortOnOk) {
  App();
  SetDialogsUnattended(false);
  TCommError dialog;
  int editPorts = 0;
  int excluded = 0;
  dialog.SetHooks({nullptr, [&] { ++editPorts; }, [&](int port) { excluded = port; }});
  bool preferencesEnabled = true;
  QTimer::singleShot(0, [&] {
    ButtonNamed(dialog, "&Edit Ports...")->click();  // opens the list, dialog stays
    dialog.CheckBox()->setChecked(true);
    ButtonNamed(dialog, "&OK")->click();
  });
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
  EXPECT_FALSE(preferencesEnabled) << "no preferences window yet: the button is disabled";
  EXPECT_EQ(excluded, 4);
  SetDialogsUnattended(std::nullopt);
}

}  // namespace
