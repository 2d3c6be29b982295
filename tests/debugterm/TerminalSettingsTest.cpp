/*
 * Checks how one terminal's settings are read from and written to a settings file in a temporary
 * folder. It covers the saved line, the window placement with the transmit pane height, the echo
 * flag and the shared look, along with the functions that choose enabled controls and window
 * captions. A TTerminalSettings is built from the shared TSettings and a terminal number, and that
 * number selects the numbered keys such as BaudRate3 or EchoOff4.
 */
#include "terminal/TerminalSession.h"
#include "terminal/TerminalSettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "settings/Settings.h"

namespace {

class TerminalSettings : public ::testing::Test {
 protected:
  // m_dir is declared before m_settings, so the folder exists when the settings file path is taken
  // from it.
  QTemporaryDir m_dir;
  TSettings m_settings{m_dir.filePath("Zirko.ini")};
};

TEST_F(TerminalSettings, SavedLineFallsBackForTextsThatAreNoItems) {
  struct TCase {
    const char* Port;
    const char* Baud;
    const char* Parity;
    const char* DataBits;
    const char* Flow;
    TTerminalLine Expected;
  };
  // Each field falls back on its own: "NONE" is kept as a port, while texts that are no list item,
  // including ones that differ only in case or a trailing space, give 9600, None, 8 or Off.
  const TCase cases[] = {
      {"COM7", "19200", "Even", "7", "On", {"COM7", "19200", "Even", "7", "On"}},
      {"NONE", "57600", "Odd", "5", "Xon", {"NONE", "9600", "None", "8", "Off"}},
      {"COM3", "300", "even", "8 ", "off", {"COM3", "300", "None", "8", "Off"}},
  };
  for (const TCase& c : cases) {
    // Terminal 3 reads the third value of each kind.
    m_settings.SetText(TSetting::DebugComPort3, c.Port);
    m_settings.SetText(TSetting::BaudRate3, c.Baud);
    m_settings.SetText(TSetting::Parity3, c.Parity);
    m_settings.SetText(TSetting::DataBits3, c.DataBits);
    m_settings.SetText(TSetting::FlowControl3, c.Flow);
    EXPECT_EQ(TTerminalSettings(m_settings, 3).SavedLine(), c.Expected) << c.Port << c.Baud;
    // Terminal 2's keys are never set, so it reads the default line in every round.
    EXPECT_EQ(TTerminalSettings(m_settings, 2).SavedLine(), TTerminalLine{});
  }
}

TEST_F(TerminalSettings, PlacementHoldsTheTransmitPaneHeight) {
  const TTerminalPlacement fresh = TTerminalSettings(m_settings, 1).Placement();
  EXPECT_FALSE(fresh.Window.Stored());
  // With no stored placement, the transmit pane height defaults to 20.
  EXPECT_EQ(fresh.TransmitHeight, 20);

  // Six zero-padded four-digit fields give x, y, width, height, window state and pane height; a
  // state of 2 reads as kMaximized, and Format gives back the same text.
  const TTerminalPlacement parsed = TTerminalPlacement::Parse(u"0010,0020,0500,0400,0002,0080");
  EXPECT_EQ(parsed.Window, (TWindowPlacement{10, 20, 500, 400, TWindowPlacement::kMaximized}));
  EXPECT_EQ(parsed.TransmitHeight, 80);
  EXPECT_EQ(parsed.Format(), "0010,0020,0500,0400,0002,0080");
}

TEST_F(TerminalSettings, SavingMarksChangesOnlyWhenValuesDiffer) {
  TTerminalSettings terminal(m_settings, 4);
  // Saving the values just read leaves Changed false; only a value that differs marks a change.
  terminal.Save(terminal.Placement(), terminal.EchoOff());
  EXPECT_FALSE(m_settings.Changed());

  terminal.Save(terminal.Placement(), true);
  EXPECT_TRUE(m_settings.Changed());
  EXPECT_TRUE(m_settings.Boolean(TSetting::EchoOff4));
  EXPECT_FALSE(m_settings.Boolean(TSetting::EchoOff1));

  const TTerminalPlacement moved{{5, 6, 700, 500, TWindowPlacement::kNormal}, 44};
  terminal.Save(moved, true);
  // kNormal is written as 0000 and the pane height 44 as 0044; reading the text back gives moved.
  EXPECT_EQ(m_settings.Text(TSetting::Debug4Pos), "0005,0006,0700,0500,0000,0044");
  EXPECT_EQ(TTerminalSettings(m_settings, 4).Placement(), moved);
}

TEST_F(TerminalSettings, LookIsShared) {
  // The look keys carry no terminal number, so they are written once and read through terminal 2;
  // the unset TransmitText reads 0, and "Page" leaves the transmit pane unwrapped.
  m_settings.SetInteger(TSetting::TxBgColor, 0x00FF00);
  m_settings.SetText(TSetting::DebugFtSize, "12");
  m_settings.SetText(TSetting::DebugWrap, "Page");
  const TTerminalLook look = TTerminalSettings(m_settings, 2).Look();
  EXPECT_EQ(look.TransmitBackground, 0x00FF00u);
  EXPECT_EQ(look.TransmitText, 0u);
  EXPECT_EQ(look.FontSize, 12);
  EXPECT_FALSE(look.WrapTransmitPane);
}

TEST(TerminalControls, FollowPortStateAndMode) {
  struct TCase {
    bool Open;
    TTerminalMode Mode;
    TTerminalControls Expected;  // port list, lists, lines, tx, tx shown, rx, pause, lamps, echo
  };
  // A closed User port keeps the port list, the shown transmit pane and echo enabled so that a
  // port can be chosen; TM1 disables transmit and echo even while open, and SecondGeneration
  // disables the port list and the lists.
  const TCase cases[] = {
      {true, TTerminalMode::User, {true, true, true, true, true, true, true, true, true}},
      {false, TTerminalMode::User, {true, false, false, false, true, false, false, false, true}},
      {true, TTerminalMode::SecondGeneration,
       {false, false, true, true, true, true, true, true, true}},
      {true, TTerminalMode::TM1, {false, false, false, false, false, true, true, true, false}},
      {false, TTerminalMode::TM1,
       {false, false, false, false, false, false, false, false, false}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ControlsFor(c.Open, c.Mode), c.Expected)
        << "open " << c.Open << " mode " << int(c.Mode);
}

TEST(TerminalCaptions, RemovalAndReopening) {
  // Both captions put the port name inside the brackets after "Debug Terminal - ".
  EXPECT_EQ(RemovedCaption("COM3"), "Debug Terminal - [Port COM3 Removed]");
  EXPECT_EQ(ReopeningCaption("COM3"), "Debug Terminal - [...Reopening COM3...]");
}

}  // namespace
