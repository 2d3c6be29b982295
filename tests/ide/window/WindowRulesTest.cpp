// The main window's rules without widgets: hints, help files, the start-up directory,
// placement and the dialogs' filters.

#include "window/WindowRules.h"

#include "QtTempFolder.h"

#include "settings/SettingFormats.h"
#include "settings/Settings.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Each case pairs a hint with whether HintShown lets it reach the status bar. A hint with no blank
// is refused, and so is one whose second character is ":". The listed button hints are refused
// only when they match exactly, so "Memory Map..." is shown while "Memory Map" is not. Text with a
// blank in it, such as a recent file's leading-blank path, is shown.
TEST(WindowRules, OnlyMenuHintsReachTheStatusBar) {
  const struct {
    const char* Hint;
    bool Shown;
  } cases[] = {
      {"Create a new editor file", true},
      {" /home/user/R&D.tm2", true},          // a recent file's hint
      {"Go to bookmark position: 3", true},
      {"", false},
      {"New", false},                         // no blank: a button's hint
      {"C: drive", false},                    // second character ":"
      {"Zirko Mode: TM2A", false},
      {"TBASIC Language: 2.5", false},
      {"Syntax Check", false},
      {"Memory Map", false},
      {"New Debug", false},
      {"Debug Terminal 3", false},
      {"Generate BASIC Zirko loader", false},
      {"Load Names and Message texts", false},
      {"Edit the Zirko Loader's messages", false},
      {"Show the Introduction window", false},
      {"Memory Map...", true},                // only the exact button hint is its own
  };
  // Streaming the hint names the failing case in the message, since one loop covers every case.
  for (const auto& c : cases) EXPECT_EQ(HintShown(QString(c.Hint)), c.Shown) << c.Hint;
}

// The folders are searched in order, and within the first folder that has a match the last match
// wins. The program folder has manuals "1" and "2", so Manual gives "2". The guide and the readme
// exist only in the share folder, so the search falls through to it. A Manual search over the
// share folder alone finds nothing and gives an empty string.
TEST(WindowRules, HelpFilesAreTheLastMatchOfTheFirstFolderThatHasOne) {
  test::TQtTempFolder program;
  test::TQtTempFolder share;
  QDir(program.FolderPath()).mkpath("Help");
  program.Write("Help/BASIC1Zirko2Help3", "#!/bin/sh\n");
  program.Write("BASIC Zirko Manual 1.pdf", "%PDF");
  program.Write("BASIC Zirko Manual 2.pdf", "%PDF");
  share.Write("Getting Started Guide.pdf", "%PDF");
  share.Write("README.md", "read me");
  const QStringList folders{program.FolderPath(), share.FolderPath()};
  EXPECT_EQ(FindHelpFile(THelpFile::Help, folders), program.FilePath("Help/BASIC1Zirko2Help3"));
  EXPECT_EQ(FindHelpFile(THelpFile::Manual, folders),
            program.FilePath("BASIC Zirko Manual 2.pdf"));
  EXPECT_EQ(FindHelpFile(THelpFile::GettingStarted, folders),
            share.FilePath("Getting Started Guide.pdf"));
  EXPECT_EQ(FindHelpFile(THelpFile::Readme, folders), share.FilePath("README.md"));
  EXPECT_EQ(FindHelpFile(THelpFile::Manual, {share.FolderPath()}), QString());
  // Only the first two entries are checked: the given folder itself, then the share folder beside
  // its parent.
  EXPECT_EQ(HelpFolders("/opt/zirko/bin").mid(0, 2),
            QStringList({"/opt/zirko/bin", "/opt/zirko/share/zirko"}));
}

TEST(WindowRules, StartupDirectoryFollowsItsSettingOrFallsBackToTheCurrentOne) {
  test::TQtTempFolder folder;
  QDir(folder.FolderPath()).mkpath("last");
  QDir(folder.FolderPath()).mkpath("tm2a");
  QDir(folder.FolderPath()).mkpath("fav");
  QDir(folder.FolderPath()).mkpath("current");
  const QString current = folder.FilePath("current");
  // "Set Via Shortcut" keeps the current folder, and the named defaults return their stored
  // folder. An unset default (TM2B) falls back to the current folder. "Work" is matched against
  // the label before "|" in the favourite entry and returns the path exactly as stored, trailing
  // "/" included. An unknown name falls back too.
  const struct {
    const char* Choice;
    QString Expected;
  } cases[] = {
      {"Set Via Shortcut", current},
      {"Last Used", folder.FilePath("last")},
      {"Default TM2A Directory", folder.FilePath("tm2a")},
      {"Default TM2B Directory", current},  // not set
      {"Work", folder.FilePath("fav") + "/"},
      {"Nobody's favourite", current},
  };
  for (const auto& c : cases) {
    // All four settings are written again on each pass, so no case depends on what an earlier pass
    // wrote.
    TSettings settings(folder.FilePath("Zirko.ini"));
    settings.SetText(TSetting::StartupDirectory, c.Choice);
    settings.SetText(TSetting::LastUsedDirectory, folder.FilePath("last"));
    settings.SetText(TSetting::TM2ADirectory, folder.FilePath("tm2a"));
    // A favourite is stored as "label|path".
    settings.SetText(TSetting::FavoriteDirectory01, "Work|" + folder.FilePath("fav") + "/");
    EXPECT_EQ(StartupDirectory(settings, current), c.Expected) << c.Choice;
    // A fallback rewrites LastUsedDirectory to the current folder. "Set Via Shortcut" also yields
    // the current folder but is not a fallback, so the stored last-used folder stays.
    const bool fellBack = c.Expected == current && QString(c.Choice) != "Set Via Shortcut";
    EXPECT_EQ(settings.Text(TSetting::LastUsedDirectory),
              fellBack ? current : folder.FilePath("last"))
        << c.Choice;
  }
  // A stored folder that has gone: the current one, stored as the last used.
  TSettings settings(folder.FilePath("Zirko.ini"));
  // "gone" is never created, so the stored last-used folder does not exist.
  settings.SetText(TSetting::LastUsedDirectory, folder.FilePath("gone"));
  EXPECT_EQ(StartupDirectory(settings, current), current);
  EXPECT_EQ(settings.Text(TSetting::LastUsedDirectory), current);
}

// The screens sit side by side: 1920x1080 at the origin and 1280x1024 from x = 1920. Centring uses
// the first screen. An 800x600 default lands at ((1920-800)/2, (1080-600)/2) = (560, 240). A
// 600x400 window from x = 4000, which lies past both screens, lands at (660, 340).
TEST(WindowRules, PlacementRestoresOnAScreenAndCentresOtherwise) {
  const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  const QSize defaultSize(800, 600);
  const auto placed = [&](const char* stored) {
    return PlaceWindow(TWindowPlacement::Parse(QString(stored)), screens, defaultSize);
  };
  // The fields read as left, top, right and bottom, then a flag. Here that is 900-100 = 800 wide
  // and 650-50 = 600 high. Flag 0000 leaves the window unmaximized, while 0002 in the next case
  // maximizes it.
  TWindowPlace place = placed("0100,0050,0900,0650,0000");
  EXPECT_EQ(place.Geometry, QRect(100, 50, 800, 600));
  EXPECT_FALSE(place.Maximized);
  // Right edge 2600 minus left edge 2000 gives width 600, and 500-100 gives height 400. The
  // rectangle lies on the second screen, so it is kept there.
  EXPECT_EQ(placed("2000,0100,2600,0500,0002").Geometry, QRect(2000, 100, 600, 400));
  EXPECT_TRUE(placed("2000,0100,2600,0500,0002").Maximized);
  // Unstored: the default size in the middle of the first screen.
  EXPECT_EQ(placed("0000,0000,0000,0000,0000").Geometry, QRect(560, 240, 800, 600));
  // On a monitor that has gone: its size, centred on the first screen.
  EXPECT_EQ(placed("4000,0100,4600,0500,0000").Geometry, QRect(660, 340, 600, 400));
  // What the window stores reads back as the same rectangle.
  EXPECT_EQ(PlaceWindow(PlacementOf(QRect(10, 20, 640, 480), false), screens, defaultSize)
                .Geometry,
            QRect(10, 20, 640, 480));
}

// The ten filters are numbered from 1, and DialogFilterEntry maps a filter back to its number, or
// 0 when the filter is unknown. In the cases, entry 4 turns ".tm2" into ".tma" and entry 9 gives
// ".txt". Only the last extension is swapped, so "a.b.tm1" becomes "a.b.txt". A name without an
// extension is left alone, and so is any name under entries 1 and 10.
TEST(WindowRules, DialogFiltersCarryBothCasesAndSwapExtensions) {
  EXPECT_EQ(DialogFilters().size(), 10);
  EXPECT_EQ(DialogFilter(3), "BASIC Zirko 2 files (*.tm2 *.TM2)");
  EXPECT_EQ(DialogFilter(9), "Text Files (*.txt *.TXT)");
  EXPECT_EQ(DialogFilter(10), "All Files (*)");
  EXPECT_EQ(DialogFilterEntry(DialogFilter(4)), 4);
  EXPECT_EQ(DialogFilterEntry("Something else (*)"), 0);
  const struct {
    const char* Typed;
    int Entry;
    const char* Expected;
  } cases[] = {
      {"demo.tm2", 4, "demo.tma"}, {"demo", 4, "demo"},           {"a.b.tm1", 9, "a.b.txt"},
      {"demo.tm2", 1, "demo.tm2"}, {"demo.tm2", 10, "demo.tm2"},  {"x.bas", 2, "x.tm1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SwapExtension(c.Typed, c.Entry), c.Expected) << c.Typed << " " << c.Entry;
  // Every "&" is doubled, so "&&" becomes four.
  EXPECT_EQ(EscapeAmpersands("R&D && more"), "R&&D &&&& more");
}

}  // namespace
