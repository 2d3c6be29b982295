/*
 * Checks the help viewer's rules without showing a window. It covers which page a folder or
 * argument opens, the name and caption the viewer takes, and how its program path is made
 * absolute. It also covers how a stored window position is read, written, compared and fitted onto
 * the screens, which links open outside the viewer, and where preferences are stored. Each
 * file-system case builds its own temporary folder with Folder and compares full cleaned paths, so
 * the expected values do not depend on where the temporary folder lies.
 */
#include "rules/HelpViewRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Google Test calls these to print a QString or TBrowserPos in a failed expectation, so failures
// show readable text and fields instead of raw bytes.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
void PrintTo(const TBrowserPos& p, std::ostream* out) {
  *out << p.Left << "," << p.Top << "," << p.Right << "," << p.Bottom << " state " << p.State;
}

namespace {

// Parent folders are made first because QFile does not create them. Opening for writing creates an
// empty file. A failed ASSERT_TRUE only returns from Touch, so the test then goes on and fails on
// its own expectations.
void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A folder made of the given entries; names ending in "/" are folders.
class Folder {
 public:
  // Entries are made in list order, so two names that differ only in case both exist on a
  // case-sensitive file system. A name such as "Default.htm/" becomes a folder, letting a test
  // check that a folder with a page's name is skipped.
  explicit Folder(const QStringList& entries) {
    for (const QString& entry : entries) {
      if (entry.endsWith(u'/')) {
        QDir().mkpath(Path(entry));
      } else {
        Touch(Path(entry));
      }
    }
  }
  // cleanPath drops "." and ".." parts and trailing slashes, so a path built here matches the
  // cleaned path that the rules return.
  QString Path(const QString& relative = {}) const {
    return relative.isEmpty() ? m_dir.path() : QDir::cleanPath(m_dir.filePath(relative));
  }

 private:
  // QTemporaryDir deletes the folder and its contents when the Folder is destroyed, so each loop
  // iteration starts from an empty folder.
  QTemporaryDir m_dir;
};

TEST(FindShownFile, FolderAndOwnFolderTakeTheFirstDefaultPageInAnyCase) {
  // The expected pages show the order of preference. Default.htm comes before Default.html, which
  // comes before the Index pages, and .htm comes before .html whatever the case ("INDEX.HTM" beats
  // "index.html"). Where index.htm and Index.htm both exist, Index.htm is expected. Without any of
  // these names nothing is shown.
  const struct {
    QStringList Entries;
    QString Expected;  // relative to the folder, empty when nothing is shown
  } cases[] = {
      {{"Index.htm", "Default.html"}, "Default.html"},
      {{"Default.htm", "Default.html", "Index.htm"}, "Default.htm"},
      {{"INDEX.HTM", "index.html"}, "INDEX.HTM"},
      {{"index.html", "notes.htm"}, "index.html"},
      {{"index.htm", "Index.htm"}, "Index.htm"},
      {{"Default.htm/", "Index.html"}, "Index.html"},
      {{"Start.htm", "Readme.txt"}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Entries.join(", ").toStdString());
    const Folder folder(c.Entries);
    const TFindOutcome expected =
        c.Expected.isEmpty() ? TFindOutcome::NothingToShow : TFindOutcome::Found;
    // Each case is checked twice: once with the folder given as the argument and a second folder
    // that does not exist, and once with an empty argument, so the second folder is used instead.
    for (const TShownFile& shown : {FindShownFile(folder.Path(), "/nowhere", "/"),
                                    FindShownFile({}, folder.Path(), "/")}) {
      EXPECT_EQ(shown.Outcome, expected);
      // When there is nothing to show, the returned path is an empty QString, not the folder.
      EXPECT_EQ(shown.Path, c.Expected.isEmpty() ? QString() : folder.Path(c.Expected));
    }
  }
}

// Relative arguments are resolved against the third parameter and cleaned. A folder argument opens
// its default page, and an empty folder gives NothingToShow with no path. A missing file or folder
// gives NotFound but keeps its cleaned absolute path, so it can be reported.
TEST(FindShownFile, ArgumentIsTakenFromTheCurrentFolder) {
  const Folder current({"docs/intro.htm", "docs/Index.htm", "empty/"});
  const struct {
    QString Argument;
    TFindOutcome Outcome;
    QString Path;  // relative to the current folder
  } cases[] = {
      {"docs/intro.htm", TFindOutcome::Found, "docs/intro.htm"},
      {"./docs/../docs/intro.htm", TFindOutcome::Found, "docs/intro.htm"},
      {"docs", TFindOutcome::Found, "docs/Index.htm"},
      {"empty", TFindOutcome::NothingToShow, ""},
      {"docs/missing.htm", TFindOutcome::NotFound, "docs/missing.htm"},
      {"gone", TFindOutcome::NotFound, "gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Argument.toStdString());
    const TShownFile shown = FindShownFile(c.Argument, "/nowhere", current.Path());
    EXPECT_EQ(shown.Outcome, c.Outcome);
    EXPECT_EQ(shown.Path, c.Path.isEmpty() ? QString() : current.Path(c.Path));
  }
  // An absolute argument ignores the current folder "/".
  EXPECT_EQ(FindShownFile(current.Path("docs/intro.htm"), "/nowhere", "/").Path,
            current.Path("docs/intro.htm"));
}

// The program's file name, minus its last suffix, is the identity unless it is a generic name.
// HelpView, helpview, HELP and Help.bin are generic in any case, but HelpViewer is not. For a
// generic name the shown page's name minus its last suffix is used, so "my.notes.htm" gives
// "my.notes". With no page the identity is empty, and the missing caption then has no " - "
// prefix.
TEST(Identity, ProgramNameUnlessGenericThenThePage) {
  const struct {
    QString Invoked;
    QString Shown;
    QString Identity;
    QString FoundCaption;
    QString MissingCaption;
  } cases[] = {
      {"/opt/zirko/Help/BASIC Zirko Help", "/opt/zirko/Help/Index.htm", "BASIC Zirko Help",
       "BASIC Zirko Help", "BASIC Zirko Help - No file found..."},
      {"/usr/bin/HelpView", "/home/u/docs/intro.htm", "intro", "intro", "intro - No file found..."},
      {"/usr/bin/helpview", "/d/Default.html", "Default", "Default", "Default - No file found..."},
      {"/usr/bin/HELP", "/d/my.notes.htm", "my.notes", "my.notes", "my.notes - No file found..."},
      {"/usr/bin/Help.bin", "/d/Index.htm", "Index", "Index", "Index - No file found..."},
      {"/usr/bin/HelpView", "", "", "", "No file found..."},
      {"/usr/bin/Zirko.Help", "", "Zirko", "Zirko", "Zirko - No file found..."},
      {"/usr/bin/HelpViewer", "/d/Index.htm", "HelpViewer", "HelpViewer",
       "HelpViewer - No file found..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Invoked.toStdString());
    const QString identity = IdentityName(c.Invoked, c.Shown);
    EXPECT_EQ(identity, c.Identity);
    EXPECT_EQ(Caption(identity, true), c.FoundCaption);
    EXPECT_EQ(Caption(identity, false), c.MissingCaption);
  }
  EXPECT_EQ(NotFoundMessage("/home/u/gone.htm"), "File or folder not found: '/home/u/gone.htm'");
}

// A path containing a slash is made absolute against the given folder while keeping the link's own
// name, not bin/HelpView. A bare name is searched on PATH, the same way
// QStandardPaths::findExecutable does.
TEST(InvokedPath, MadeAbsoluteWithoutResolvingLinks) {
  const Folder folder({"bin/HelpView", "Help/"});
  ASSERT_TRUE(QFile::link(folder.Path("bin/HelpView"), folder.Path("Help/BASIC Zirko Help")));
  EXPECT_EQ(InvokedPath("./Help/BASIC Zirko Help", folder.Path()),
            folder.Path("Help/BASIC Zirko Help"));
  EXPECT_EQ(InvokedPath(folder.Path("Help/BASIC Zirko Help"), "/"),
            folder.Path("Help/BASIC Zirko Help"));
  EXPECT_EQ(InvokedPath("sh", "/"), QStandardPaths::findExecutable("sh"));
  EXPECT_TRUE(QFileInfo(InvokedPath("sh", "/")).isAbsolute());
}

// Reading never fails; the cases trace its leniency. Four fields repeat the last value as the
// state ("1,2,3,2" gives state 2). A field without digits takes the next number ("abc,4" gives 4
// for both Right and Bottom). Only six digits are kept (1234567 reads 123456), "-x" reads 0, and
// an empty text gives all zeros.
TEST(BrowserPos, FieldsAreReadLeniently) {
  const struct {
    QString Text;
    TBrowserPos Pos;
  } cases[] = {
      {"0000,0000,1180,0924", {0, 0, 1180, 924, 924}},
      {"00010,00020,01190,00944,00002", {10, 20, 1190, 944, 2}},
      {"-0005,00020,01190,00944,00000", {-5, 20, 1190, 944, 0}},
      {"1,2,3,2", {1, 2, 3, 2, 2}},
      {"  x12, y-7,abc,4,5", {12, -7, 4, 4, 5}},
      {"1234567,8,9,10,11", {123456, 8, 9, 10, 11}},
      {"12,,30", {12, 30, 30, 0, 0}},
      {"-x,5,6,7,8", {0, 5, 6, 7, 8}},
      {"", {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    EXPECT_EQ(ParseBrowserPos(c.Text), c.Pos);
  }
}

// Each field is padded with zeros to five digits, and a minus sign comes before the padding. Wider
// values stay whole, as 123456 does. Each text also reads back to the same position.
TEST(BrowserPos, WrittenWithFiveDigitsAndReadBackUnchanged) {
  const struct {
    TBrowserPos Pos;
    QString Text;
  } cases[] = {
      {{0, 0, 1180, 924, 0}, "00000,00000,01180,00924,00000"},
      {{-8, -31, 1912, 1080, 2}, "-00008,-00031,01912,01080,00002"},
      {{2560, 0, 123456, 7, 0}, "02560,00000,123456,00007,00000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatBrowserPos(c.Pos), c.Text);
    EXPECT_EQ(ParseBrowserPos(c.Text), c.Pos);
  }
}

TEST(BrowserPos, ThePlacementComparesRectangleAndMaximizedState) {
  const TBrowserPos standard = ParseBrowserPos(kDefaultBrowserPos);
  // The stored default matches the 0,0,1180,924 rectangle in the normal state. Changing the state
  // or any single edge breaks the match.
  EXPECT_TRUE(SamePlacement(standard, {0, 0, 1180, 924, TBrowserPos::kNormal}));
  EXPECT_FALSE(SamePlacement(standard, {0, 0, 1180, 924, TBrowserPos::kMaximized}));
  EXPECT_FALSE(SamePlacement(standard, {1, 0, 1181, 924, TBrowserPos::kNormal}));
  EXPECT_FALSE(SamePlacement(standard, {0, 0, 1180, 925, TBrowserPos::kNormal}));
}

TEST(PlaceOnScreens, TitleBarOnNoScreenCentresOnTheNearest) {
  const TWindowFrame frame{4, 20};  // title-bar middle 14 below the top
  const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  const struct {
    const char* Name;
    TBrowserPos Stored;
    TBrowserPos Placed;
  } cases[] = {
      {"on the first screen", {100, 50, 900, 650, 0}, {100, 50, 900, 650, 0}},
      {"title bar on the second screen", {1500, 10, 2800, 700, 2}, {1500, 10, 2800, 700, 2}},
      {"title bar just above the top", {100, -15, 900, 585, 0}, {560, 240, 1360, 840, 0}},
      {"title bar just on the top", {100, -14, 900, 586, 0}, {100, -14, 900, 586, 0}},
      {"vanished screen on the right", {3300, 100, 4100, 700, 0}, {2160, 212, 2960, 812, 0}},
      {"vanished screen below", {200, 2000, 1000, 2600, 2}, {560, 240, 1360, 840, 2}},
      {"larger than the nearest screen", {3300, 0, 4800, 1500, 0}, {1920, 0, 3420, 1500, 0}},
      {"no size", {3300, 100, 3300, 100, 0}, {1970, 50, 3150, 974, 0}},
      {"negative size on screen", {400, 300, 100, 200, 0}, {400, 300, 1580, 1224, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PlaceOnScreens(c.Stored, frame, screens), c.Placed);
  }
  // With no screens the position is returned unchanged.
  EXPECT_EQ(PlaceOnScreens({5000, 5000, 5100, 5100, 0}, frame, {}),
            (TBrowserPos{5000, 5000, 5100, 5100, 0}));
}

// Web links in any letter case and mail links leave the viewer, as do file links to anything but
// .htm or .html pages in any case. Folders, relative pages and bare fragments stay inside.
TEST(LeavesHelp, WebMailAndOtherFilesOpenOutside) {
  const struct {
    const char* Url;
    bool Leaves;
  } cases[] = {
      {"https://www.example.com/zirko", true},
      {"http://www.example.com/", true},
      {"HTTP://www.example.com/", true},
      {"mailto:support@example.com", true},
      {"file:///opt/zirko/Help/Language.htm#for", false},
      {"file:///opt/zirko/Help/Index.HTML", false},
      {"file:///opt/zirko/Help/", false},
      {"Messages.htm", false},
      {"#m109", false},
      {"file:///opt/zirko/BASIC Zirko Manual.pdf", true},
      {"Readme.txt", true},
  };
  for (const auto& c : cases) EXPECT_EQ(LeavesHelp(QUrl(c.Url)), c.Leaves) << c.Url;
}

// The path honours an absolute XDG_CONFIG_HOME and falls back to ~/.config when the variable is
// relative or unset. The variable is saved and put back so later tests see its earlier value.
TEST(BrowserSettings, FileBesideTheEditorsAndGroupPerIdentity) {
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
  EXPECT_EQ(BrowserSettingsPath(), "/tmp/cfg/KorvaneInc/Browser.ini");
  qputenv("XDG_CONFIG_HOME", "relative/cfg");
  EXPECT_EQ(BrowserSettingsPath(), QDir::homePath() + "/.config/KorvaneInc/Browser.ini");
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(BrowserSettingsPath(), QDir::homePath() + "/.config/KorvaneInc/Browser.ini");
  qputenv("XDG_CONFIG_HOME", saved);
  // The group is the identity followed by "/1.0", and an empty identity gives just "1.0".
  EXPECT_EQ(SettingsGroup("BASIC Zirko Help"), "BASIC Zirko Help/1.0");
  EXPECT_EQ(SettingsGroup(""), "1.0");
}

// Reading a file that does not exist gives the default position. Setting the value it already
// holds does not count as a change, and writing without a change creates no file. A real change is
// saved, which clears Changed, and is read back only under the same identity's group. Reading
// alone never marks a change.
TEST(Prefs, WrittenOnlyAfterAChangeAndReadPerIdentity) {
  const Folder folder({});
  const QString path = folder.Path("KorvaneInc/Browser.ini");
  TPrefs prefs;
  prefs.Read(path, SettingsGroup("BASIC Zirko Help"));
  EXPECT_EQ(prefs.BrowserPos(), kDefaultBrowserPos);
  prefs.SetBrowserPos(kDefaultBrowserPos);
  EXPECT_FALSE(prefs.Changed());
  prefs.Write(path, SettingsGroup("BASIC Zirko Help"));
  EXPECT_FALSE(QFile::exists(path));

  prefs.SetBrowserPos("00010,00020,01190,00944,00002");
  EXPECT_TRUE(prefs.Changed());
  prefs.Write(path, SettingsGroup("BASIC Zirko Help"));
  EXPECT_FALSE(prefs.Changed());
  TPrefs other;
  other.Read(path, SettingsGroup("intro"));
  EXPECT_EQ(other.BrowserPos(), kDefaultBrowserPos);
  other.Read(path, SettingsGroup("BASIC Zirko Help"));
  EXPECT_EQ(other.BrowserPos(), "00010,00020,01190,00944,00002");
  EXPECT_FALSE(other.Changed());
}

// An unquoted INI value with commas would normally be split into a list by QSettings; here the
// whole text is expected back.
TEST(Prefs, AValueWrittenByHandWithoutQuotesReadsWhole) {
  const Folder folder({});
  const QString path = folder.Path("Browser.ini");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[1.0]\nBrowserPos=00100,00200,00900,00800,00000\n");
  file.close();
  TPrefs prefs;
  prefs.Read(path, SettingsGroup(""));
  EXPECT_EQ(prefs.BrowserPos(), "00100,00200,00900,00800,00000");
}

}  // namespace
