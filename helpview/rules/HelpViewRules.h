#pragma once
// What HelpView decides without a window: the page to show, the program's identity and
// caption, the BrowserPos text, where the window goes, and which links leave the help.

#include <QList>
#include <QRect>
#include <QString>
#include <QUrl>

#include <array>

// Tried in a folder in this order; each matched without regard to case.
inline constexpr std::array<const char*, 4> kDefaultPageNames = {
    "Default.htm", "Default.html", "Index.htm", "Index.html"};

enum class TFindOutcome {
  Found,          // Path is the page
  NothingToShow,  // no argument and no default page, or a folder without one: no box
  NotFound,       // the named file or folder does not exist; Path is its full path
};

struct TShownFile {
  TFindOutcome Outcome = TFindOutcome::NothingToShow;
  QString Path;
};

// `argument` is the first command-line argument (empty when none); a relative one is taken
// from `currentFolder`. Without an argument the default pages of `ownFolder` are tried.
TShownFile FindShownFile(const QString& argument, const QString& ownFolder,
                         const QString& currentFolder);

// The program's name without folder and extension; under the generic names "HelpView" and
// "Help" (any case) the shown file's name instead, empty when nothing is shown.
QString IdentityName(const QString& invokedPath, const QString& shownFile);

QString Caption(const QString& identity, bool fileFound);
QString NotFoundMessage(const QString& path);

// The normal-state window rectangle (right and bottom exclusive) and the window state.
struct TBrowserPos {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int State = 0;

  bool operator==(const TBrowserPos&) const = default;
  bool Maximized() const { return State == kMaximized; }
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  static constexpr int kNormal = 0;
  static constexpr int kMaximized = 2;
};

inline constexpr const char* kBrowserPosName = "BrowserPos";
inline constexpr const char* kDefaultBrowserPos = "0000,0000,1180,0924";

// Field n skips n commas and reads the next six characters leniently; a value of four
// numbers reads its last one again as the state.
TBrowserPos ParseBrowserPos(const QString& text);
// Every number zero-padded to at least five digits.
QString FormatBrowserPos(const TBrowserPos& pos);
// Same rectangle and the same maximized state.
bool SamePlacement(const TBrowserPos& a, const TBrowserPos& b);

// Decoration heights in pixels, for the middle of the title bar.
struct TWindowFrame {
  int FrameHeight = 0;
  int CaptionHeight = 0;
};

// A rectangle without a usable size takes the default size; one whose title-bar middle is on
// no screen keeps its size and is centred on the nearest screen, not left of or above it.
TBrowserPos PlaceOnScreens(TBrowserPos pos, const TWindowFrame& frame,
                           const QList<QRect>& screens);

// Web and mail links, and local files that are not pages, open in the desktop's programs.
bool LeavesHelp(const QUrl& url);

// $XDG_CONFIG_HOME/KorvaneInc/Browser.ini (~/.config when the variable is unset or relative).
QString BrowserSettingsPath();
// identity + "/1.0", or "1.0" for an empty identity.
QString SettingsGroup(const QString& identity);

// The one-entry settings table of the program: BrowserPos and whether it changed.
class TPrefs {
 public:
  // Keeps the default when the file, the group or the value is missing.
  void Read(const QString& path, const QString& group);
  // Writes only after a change.
  void Write(const QString& path, const QString& group);

  const QString& BrowserPos() const { return m_browserPos; }
  void SetBrowserPos(const QString& value);
  bool Changed() const { return m_changed; }

 private:
  QString m_browserPos = QString::fromLatin1(kDefaultBrowserPos);
  bool m_changed = false;
};

// The program's own path as it was started: argv[0] made absolute (looked up on PATH when it
// names no folder), links not resolved, so a link's name is the identity.
QString InvokedPath(const QString& argv0, const QString& currentFolder);
