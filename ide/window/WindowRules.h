#pragma once
// The main window's rules that need no widget: which hints the status bar shows, where the
// help files are, the explorer's start-up directory, where the window goes on the screens,
// and the file dialogs' filters.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStringView>

class TSettings;
struct TWindowPlacement;

// A hint goes to the status bar's simple panel when it is not empty, its second character
// is not ":", it holds a blank, and it is none of the toolbar's own hints.
bool HintShown(QStringView hint);

// Menu captions show "&" only when doubled.
QString EscapeAmpersands(QString text);

// The Help menu's items that open a file, by tag.
enum class THelpFile : int { Help = 0, Manual = 1, GettingStarted = 2, Readme = 6 };
// Folders the help files are looked for in: the program's, its ../share/zirko, and the
// "zirko" folder of each XDG data directory.
QStringList HelpFolders(const QString& programDirectory);
// The last file (by name) that matches the item's pattern in the first folder that has one;
// empty when none does.
QString FindHelpFile(THelpFile file, const QStringList& folders);

// The explorer's directory at start by the StartupDirectory setting ("Set Via Shortcut",
// "Last Used", "Default <model> Directory" or a favourite's name). A directory that does not
// exist gives the current one, which is then stored as LastUsedDirectory.
QString StartupDirectory(TSettings& settings, const QString& currentDirectory);

// A window rectangle meets one of the screens.
bool OnAScreen(const QRect& rect, const QList<QRect>& screens);
// Where the main window goes: the stored normal rectangle when one is stored and it meets a
// screen, else that size (or the default one) centred on the first screen.
struct TWindowPlace {
  QRect Geometry;
  bool Maximized = false;
};
TWindowPlace PlaceWindow(const TWindowPlacement& stored, const QList<QRect>& screens,
                         QSize defaultSize);
// The placement to store for a window's normal rectangle and state.
TWindowPlacement PlacementOf(const QRect& normal, bool maximized);

// Filter entry (1-based) of the open and save dialogs as Qt writes it, "Text Files (*.txt)",
// with the upper-case patterns too, so files made on other systems show.
QString DialogFilter(int entry);
QStringList DialogFilters();
// The entry a Qt filter string belongs to; 0 when none.
int DialogFilterEntry(const QString& filter);
// A typed file name with its extension swapped for the filter's (entries 2..9) when it has
// one; otherwise unchanged.
QString SwapExtension(const QString& typedName, int entry);
