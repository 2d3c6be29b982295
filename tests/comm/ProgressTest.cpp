// The progress model and the communication error dialog's texts.

#include <gtest/gtest.h>

#include "CommFixture.h"
#include "progress/CommErrorText.h"
#include "progress/ProgressModel.h"

namespace {

// Each row gives an error number, the mode CommErrorMode picks for it, the full text CommErrorText
// builds around the same headline, and the buttons of that mode. In these cases
// kCommErrorPreferences gives Preferences, 1 and 12 give ExcludedPorts, 0 gives Plain and -4 gives
// Crash. A count of 1 is spelled "One", and 12 reads "More than ten", as 10 does.
TEST(CommErrorText, EachModeBuildsItsTextAndButtons) {
  struct TCase {
    std::int64_t Number;
    TCommErrorMode Mode;
    const char* Text;
    QStringList Buttons;
  };
  const TCase cases[] = {
      {0, TCommErrorMode::Plain, "No BASIC Zirkos found.", {"&OK"}},
      {kCommErrorPreferences, TCommErrorMode::Preferences,
       "No BASIC Zirkos found.\r\n\r\n\r\nAll other serial ports were ignored due to preference "
       "settings.\r\nTo automatically scan multiple serial ports:\r\n    1) Click 'Preferences',"
       "\r\n    2) Change the Default Com Port setting to 'AUTO'.",
       {"&OK", "&Preferences..."}},
      {1, TCommErrorMode::ExcludedPorts,
       "No BASIC Zirkos found.\r\n\r\nOne serial port was excluded from the search.\r\n"
       "Click 'Edit Ports' for more information.",
       {"&OK", "&Edit Ports..."}},
      {12, TCommErrorMode::ExcludedPorts,
       "No BASIC Zirkos found.\r\n\r\nMore than ten serial ports were excluded from the "
       "search.\r\nClick 'Edit Ports' for more information.",
       {"&OK", "&Edit Ports..."}},
      {-4, TCommErrorMode::Crash, "No BASIC Zirkos found.",
       {"&OK", "&Edit Ports...", "&More Info..."}},
  };
  for (const TCase& c : cases) {
    // Tags every failure in the loop with the case's number.
    SCOPED_TRACE(c.Number);
    EXPECT_EQ(CommErrorMode(c.Number), c.Mode);
    EXPECT_EQ(CommErrorText("No BASIC Zirkos found.", c.Number).toStdString(), c.Text);
    EXPECT_EQ(CommErrorButtons(c.Mode), c.Buttons);
  }
  EXPECT_EQ(CountWord(9), "Nine");
  EXPECT_EQ(CountWord(10), "More than ten");
  // The port number follows "COM" in both texts, so 4 gives COM4.
  EXPECT_EQ(CrashExcludeCaption(4), "&Exclude COM4 from future searches.");
  EXPECT_TRUE(CrashMoreInfoText(4).startsWith("The BASIC Zirko Editor was unable to continue "
                                              "after scanning serial port COM4.\r\n\r\n"));
}

TEST(ProgressModel, RowsBarsAndProgressLines) {
  EnsureQtApp();
  // Collects the lines the model emits, checked after the progress steps below.
  TResultCapture capture;
  TProgressModel model;
  model.RebuildRows({});
  EXPECT_EQ(model.RowCount(), 1) << "at least one row";
  model.RebuildRows({"COM1", "COM12"});
  // The port cell has a colon appended; PortId returns the bare name.
  EXPECT_EQ(model.Cell(1, TProgressColumn::Port), "COM12:");
  EXPECT_EQ(model.PortId(1), "COM12");
  model.SetDeviceCode(1, 6);
  model.SetChoosable(1, true);
  EXPECT_EQ(model.DeviceCode(1), 6);
  EXPECT_TRUE(model.Choosable(1));
  EXPECT_EQ(model.Cell(7, TProgressColumn::Device), "") << "rows outside the grid read empty";

  model.AssignProgressBars({{"Slot 0", 3}, {}, {"Slot 2", 3}});
  EXPECT_FALSE(model.Bar(1).Visible) << "a slot between two programs has no bar";
  EXPECT_TRUE(model.Bar(2).Visible);
  // A second assignment replaces the first: slot 2 loses the bar it had, since this list has only
  // two entries.
  model.AssignProgressBars({{"0:main", 3}, {"1:second", 7}});
  EXPECT_TRUE(model.Bar(1).Visible);
  EXPECT_FALSE(model.Bar(2).Visible);
  // This step comes before SetProgressLines(true), so it moves bar 0 without printing a line. The
  // next one brings bar 0 to 2 of its 3 steps, printed as 66% (200 / 3, rounded down). Slot 1 has
  // 7 steps, so one step gives 14%. Slot 9 has no bar and adds no line.
  model.AdvanceProgress(0);
  model.SetProgressLines(true);
  model.AdvanceProgress(0);
  model.AdvanceProgress(1);
  model.AdvanceProgress(9);
  EXPECT_EQ(model.Bar(0).Position, 2);
  EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"INF:553-SLOT=0 PROGRESS=66%",
                                                       "INF:553-SLOT=1 PROGRESS=14%"}));

  // With false, ToggleStatusColour shades the Scanning text; with true, the Downloading text below
  // stays unshaded.
  model.ShowStatus(TStatusKind::Scanning, false);
  model.ToggleStatusColour();
  EXPECT_TRUE(model.StatusShaded());
  model.ShowStatus(TStatusKind::Downloading, true);
  model.ToggleStatusColour();
  EXPECT_FALSE(model.StatusShaded()) << "a steady status text keeps its colour";
  EXPECT_EQ(model.StatusText(), "Downloading...");
}

}  // namespace
