// The communication error dialog as a window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include "dialogs/DisplayPlatform.h"
#include "progress/CommErrorForm.h"
#include "progress/ProgressForm.h"
#include <QTableWidget>

namespace {

// QApplication keeps referring to argc and argv while it exists, so they are static, like the
// application itself. Every test calls this first, and only the first call constructs it.
QApplication& App() {
  static int argc = 1;
  static char name[] = "progress_forms_test";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// The caption is compared with its "&" mnemonic included. The result is nullptr when no button
// matches, and the timed clicks call it without checking.
QPushButton* ButtonNamed(TCommError& dialog, const QString& caption) {
  for (QPushButton* button : dialog.Buttons())
    if (button->text() == caption) return button;
  return nullptr;
}

// Show runs its own event loop until the dialog closes. The clicks are queued with singleShot(0)
// so that they run inside that loop. Passing -4 makes the check box name COM4, and the exclusion
// hook receives 4 once OK is clicked with the box ticked.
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

  // The same dialog is shown again in preferences mode. OK does not call the exclusion hook this
  // time, so excluded keeps its earlier 4.
  QTimer::singleShot(0, [&] {
    preferencesEnabled = ButtonNamed(dialog, "&Preferences...")->isEnabled();
    ButtonNamed(dialog, "&OK")->click();
  });
  EXPECT_EQ(dialog.Show("Serial port COM9 does not exist or is excluded.", kCommErrorPreferences),
            1);
  EXPECT_FALSE(preferencesEnabled) << "no preferences window yet: the button is disabled";
  EXPECT_EQ(excluded, 4);
  // Resets the unattended setting, so later tests in the process do not inherit false.
  SetDialogsUnattended(std::nullopt);
}

}  // namespace

namespace {

// Builds "COM1" to "COMcount"; a count of zero gives an empty list.
QStringList Ports(int count) {
  QStringList ids;
  for (int n = 1; n <= count; ++n) ids << QString("COM%1").arg(n);
  return ids;
}

// Five rows give a height of 6 * kGridRowHeight + 4. Seven rows switch to the fixed
// kGridScrolledHeight and widen the grid by kGridScrollBarWidth. ShowFor returns 0 here without
// any queued click.
TEST(TProgressForm, GridSizeFollowsTheRowCount) {
  App();
  TProgressModel model;
  TProgressForm form(model);
  form.SetHooks({nullptr, nullptr, nullptr, [] { return true; }});
  EXPECT_EQ(form.ShowFor(false, true, Ports(5), {}, false, true), 0);
  EXPECT_EQ(form.Grid()->height(), 6 * kGridRowHeight + 4);
  EXPECT_TRUE(form.Grid()->isColumnHidden(5));
  EXPECT_TRUE(form.Grid()->isColumnHidden(6));
  EXPECT_EQ(form.windowTitle(), "Identification");
  int plainWidth = form.Grid()->width();
  form.ShowFor(false, true, Ports(7), {}, false, true);
  EXPECT_EQ(form.Grid()->height(), kGridScrolledHeight);
  EXPECT_EQ(form.Grid()->width(), plainWidth + kGridScrollBarWidth);
  EXPECT_EQ(form.Grid()->item(6, 0)->text(), "COM7:");
}

// Signals are emitted directly to stand in for clicks on cells. Clicking row 0, which is not
// choosable, selects nothing. Row 1 is choosable, so clicking it enables Download, and the
// Download click makes ShowFor return kRetry.
TEST(TProgressForm, ChoiceSelectsOnlyMarkedRowsAndReturnsRetry) {
  App();
  TProgressModel model;
  TProgressForm form(model);
  model.RebuildRows(Ports(3));
  model.SetChoosable(1, true);
  bool downloadEnabledBefore = true;
  QTimer::singleShot(0, [&] {
    downloadEnabledBefore = form.DownloadButton()->isEnabled();
    emit form.Grid()->cellClicked(0, 0);  // not marked: no selection
    EXPECT_EQ(form.SelectedRow(), -1);
    emit form.Grid()->cellClicked(1, 0);
    EXPECT_TRUE(form.DownloadButton()->isEnabled());
    form.DownloadButton()->click();
  });
  EXPECT_EQ(form.ShowFor(true, false, {}, "Several modules found.", true, true),
            TProgressForm::kRetry);
  EXPECT_FALSE(downloadEnabledBefore);
  EXPECT_EQ(form.SelectedRow(), 1);
  EXPECT_EQ(form.windowTitle(), "Download Progress");
  EXPECT_FALSE(form.IgnoreTM1Box()->isEnabled()) << "a TM1 source always probes TM1";
  EXPECT_FALSE(form.IgnoreTM1Box()->isChecked());

  // With the hook installed and the fifth argument false, the same call returns kCancel, and no
  // click is queued.
  form.SetHooks({nullptr, nullptr, nullptr, [] { return true; }});
  EXPECT_EQ(form.ShowFor(true, false, {}, "Several modules found.", false, true),
            TProgressForm::kCancel)
      << "silent batch modes never wait";
}

}  // namespace
