/*
 * Checks how ScreenConfigFromSettings turns stored settings into a TScreenConfig. A settings file
 * in a fresh temporary directory yields the defaults. Changed values are parsed and brought into
 * range, and each control-code switch maps onto Enabled for its code.
 */
#include "screen/ScreenSettings.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TEST(ScreenSettings, DefaultsGiveTheDefaultScreen) {
  QTemporaryDir dir;
  // The file does not exist yet inside the new temporary directory, so every setting reads as its
  // default; the directory is removed when the test ends.
  const TSettings settings(dir.filePath("Zirko.ini"));
  const TScreenConfig config = ScreenConfigFromSettings(settings);
  EXPECT_EQ(config.Wrap, TWrapMode::Pane);
  EXPECT_EQ(config.PageWidth, 32);
  EXPECT_EQ(config.TabWidth, 8);
  EXPECT_EQ(config.MaxLines, 1024);
  EXPECT_EQ(config.HexPauseMs, 100);
  EXPECT_EQ(config.Controls, TScreenConfig::AllControlsOn());
}

TEST(ScreenSettings, ChangedValuesAndEachSwitch) {
  QTemporaryDir dir;
  TSettings settings(dir.filePath("Zirko.ini"));
  settings.SetText(TSetting::DebugWrap, "Page");
  // Only the leading number is taken, so this gives a width of 40. The lines below set values that
  // must be clamped: tab width 0 becomes 1, an oversized buffer becomes kMaxScrollBackLines, and a
  // negative pause becomes 0.
  settings.SetText(TSetting::DebugWidth, "40 columns");
  settings.SetText(TSetting::DebugNumChars, "0");
  settings.SetText(TSetting::DebugMaxBufSize, "99999999");
  settings.SetInteger(TSetting::DebugHexPauseMs, -5);
  settings.SetBoolean(TSetting::CtrlBell, false);
  settings.SetBoolean(TSetting::CtrlMoveToY, false);
  const TScreenConfig config = ScreenConfigFromSettings(settings);
  EXPECT_EQ(config.Wrap, TWrapMode::Page);
  EXPECT_EQ(config.PageWidth, 40);
  EXPECT_EQ(config.TabWidth, 1);
  EXPECT_EQ(config.MaxLines, kMaxScrollBackLines);
  EXPECT_EQ(config.HexPauseMs, 0);
  // Every control code is checked, not just the two switched off, so a switch cannot leak onto a
  // neighbouring code.
  for (int code = 0; code < kControlCodeCount; ++code) {
    const auto control = static_cast<TControlCode>(code);
    const bool off = control == TControlCode::Bell || control == TControlCode::MoveToY;
    EXPECT_EQ(config.Enabled(control), !off) << "code " << code;
  }
}

}  // namespace
