/*
 * Holds the main window's widget-free rules, each in its own function. They decide which hints
 * reach the status bar, find help files by wildcard patterns across search folders, and pick the
 * start-up directory from settings. They also fit a stored window rectangle onto the available
 * screens and build Qt file-dialog filters from the 1-based kFileFilters entries.
 * DialogFilterEntry rebuilds the full filter list on each call, so a filter string matches only if
 * it is exactly what DialogFilter produced.
 */
#include "WindowRules.h"

#include "core/ShellModels.h"

#include "settings/SettingFormats.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <array>

namespace {

// Hints of toolbar buttons only: shown as tool tips, never in the status bar.
constexpr std::array<const char*, 5> kToolbarHintStarts = {
    "Zirko Mode:", "TBASIC Language:", "Debug Terminal", "Generate BASIC Zirko",
    "Load Names and Message"};
// Hints here must equal the whole text, whereas those in kToolbarHintParts match anywhere inside a
// hint.
constexpr std::array<const char*, 3> kToolbarHints = {"Syntax Check", "Memory Map", "New Debug"};
constexpr std::array<const char*, 2> kToolbarHintParts = {"Zirko Loader's messages",
                                                          "Introduction window"};

// One help item: a subfolder below each search folder (empty means the search folder itself) and
// the wildcard patterns QDir::entryList tries together.
struct THelpPattern {
  THelpFile File;
  const char* Folder;  // below the search folder
  QStringList Patterns;
};

// The table has one row per THelpFile value, found by its tag.
const THelpPattern& HelpPattern(THelpFile file) {
  static const std::array<THelpPattern, 4> patterns = {{
      {THelpFile::Help, "Help", {"BASIC*Zirko*Help*"}},
      {THelpFile::Manual, "", {"BASIC*Zirko*Manual*.pdf"}},
      {THelpFile::GettingStarted, "", {"Getting*Started*Guide*.pdf"}},
      {THelpFile::Readme, "", {"Readme.txt", "README*"}},
  }};
  return *std::find_if(patterns.begin(), patterns.end(),
                       [file](const THelpPattern& p) { return p.File == file; });
}

// The choice is compared case-insensitively with each model's choice text. Model kTM1 reads
// TM1Directory, and each later model reads the setting Nth places on, by model - 1. No match gives
// an empty string.
QString ModelDirectory(const TSettings& settings, const QString& choice) {
  for (int model = kTM1; model <= kTM2F; ++model)
    if (choice.compare(ModelDirectoryChoice(model), Qt::CaseInsensitive) == 0)
      return settings.Text(Nth(TSetting::TM1Directory, model - 1));
  return {};
}

QString FavouriteDirectory(const TSettings& settings, const QString& name) {
  // Entries that do not parse are skipped, and the first favourite whose name matches, ignoring
  // case, wins.
  for (const QString& text : settings.TextList(TSetting::FavoriteDirectory01, kFavouriteCount))
    if (const auto favourite = TFavouriteDirectory::Parse(text))
      if (favourite->Name.compare(name, Qt::CaseInsensitive) == 0) return favourite->Directory;
  return {};
}

// "BASIC Zirko 2 files (*.tm2)|*.tm2" as its description and its patterns.
std::pair<QString, QStringList> SplitFilter(int entry) {
  // The entry is 1-based, so entry 1 reads the first filter.
  const QString filter = QString::fromLatin1(kFileFilters.at(entry - 1));
  const QString description = filter.section('|', 0, 0);
  QStringList patterns = filter.section('|', 1).split(';', Qt::SkipEmptyParts);
  // For "A (*.a)|*.a;*.b" this gives "A" and {"*.a", "*.b"}. Without " (", indexOf gives -1 and
  // left keeps the whole description.
  return {description.left(description.indexOf(" (")), patterns};
}

}  // namespace

bool HintShown(QStringView hint) {
  // Single words such as "Open" fail here, because they hold no blank.
  if (hint.isEmpty() || (hint.size() > 1 && hint[1] == ':') || !hint.contains(' ')) return false;
  const auto starts = [hint](const char* start) { return hint.startsWith(QLatin1String(start)); };
  const auto equals = [hint](const char* text) { return hint == QLatin1String(text); };
  const auto holds = [hint](const char* part) { return hint.contains(QLatin1String(part)); };
  return std::none_of(kToolbarHintStarts.begin(), kToolbarHintStarts.end(), starts) &&
         std::none_of(kToolbarHints.begin(), kToolbarHints.end(), equals) &&
         std::none_of(kToolbarHintParts.begin(), kToolbarHintParts.end(), holds);
}

QString EscapeAmpersands(QString text) { return text.replace('&', QStringLiteral("&&")); }

// Search order is the program folder, then its share folder, then the XDG data folders. An XDG
// folder is added only if its cleaned path is not already listed.
QStringList HelpFolders(const QString& programDirectory) {
  QStringList folders{programDirectory,
                      QDir::cleanPath(programDirectory + QStringLiteral("/../share/zirko"))};
  for (const QString& data : QStandardPaths::locateAll(
           QStandardPaths::GenericDataLocation, QStringLiteral("zirko"),
           QStandardPaths::LocateDirectory))
    if (!folders.contains(QDir::cleanPath(data))) folders << QDir::cleanPath(data);
  return folders;
}

QString FindHelpFile(THelpFile file, const QStringList& folders) {
  const THelpPattern& pattern = HelpPattern(file);
  for (const QString& folder : folders) {
    const QDir dir(QString(pattern.Folder).isEmpty() ? folder : folder + '/' + pattern.Folder);
    const QStringList found = dir.entryList(pattern.Patterns, QDir::Files, QDir::Name);
    // entryList sorts by name, so with two matches the later name is the one opened.
    if (!found.isEmpty()) return dir.filePath(found.last());
  }
  return {};
}

QString StartupDirectory(TSettings& settings, const QString& currentDirectory) {
  const QString choice = settings.Text(TSetting::StartupDirectory);
  QString directory;
  // Checked in order: shortcut, last used, any choice starting "Default ", and finally a
  // favourite's name.
  if (choice.compare(kSetViaShortcutChoice, Qt::CaseInsensitive) == 0)
    directory = currentDirectory;
  else if (choice.compare(kLastUsedChoice, Qt::CaseInsensitive) == 0)
    directory = settings.Text(TSetting::LastUsedDirectory);
  else if (choice.startsWith("Default ", Qt::CaseInsensitive))
    directory = ModelDirectory(settings, choice);
  else
    directory = FavouriteDirectory(settings, choice);
  if (!directory.isEmpty() && QFileInfo(directory).isDir()) return directory;
  // A later "Last Used" start then reads a directory known to exist.
  settings.SetText(TSetting::LastUsedDirectory, currentDirectory);
  return currentDirectory;
}

bool OnAScreen(const QRect& rect, const QList<QRect>& screens) {
  return std::any_of(screens.begin(), screens.end(),
                     [&rect](const QRect& screen) { return screen.intersects(rect); });
}

TWindowPlace PlaceWindow(const TWindowPlacement& stored, const QList<QRect>& screens,
                         QSize defaultSize) {
  // With no screens, the default size placed at the origin stands in for the first screen.
  const QRect first = screens.value(0, QRect(QPoint(0, 0), defaultSize));
  if (stored.Stored()) {
    // Right and Bottom are stored one past the edge, while this QRect constructor is inclusive.
    // For example, Left 100 and Right 900 give a width of 800.
    const QRect rect(QPoint(stored.Left, stored.Top), QPoint(stored.Right - 1, stored.Bottom - 1));
    const bool visible = OnAScreen(rect, screens);
    const bool maximized = stored.State == TWindowPlacement::kMaximized;
    if (visible && rect.isValid()) return {rect, maximized};
    // A valid rectangle off every screen keeps its size, cut to the first screen, and is centred
    // there. An invalid one falls back to defaultSize as passed. Both keep the stored maximized
    // state.
    if (rect.isValid()) defaultSize = rect.size().boundedTo(first.size());
    QRect centred(QPoint(0, 0), defaultSize);
    centred.moveCenter(first.center());
    return {centred, maximized};
  }
  // With nothing stored, the default size is cut to the first screen and the window opens in
  // normal state.
  QRect centred(QPoint(0, 0), defaultSize.boundedTo(first.size()));
  centred.moveCenter(first.center());
  return {centred, false};
}

TWindowPlacement PlacementOf(const QRect& normal, bool maximized) {
  TWindowPlacement placement;
  placement.Left = normal.left();
  placement.Top = normal.top();
  // The exclusive right and bottom edges match what PlaceWindow subtracts, so storing and placing
  // give back the same rectangle.
  placement.Right = normal.left() + normal.width();
  placement.Bottom = normal.top() + normal.height();
  placement.State = maximized ? TWindowPlacement::kMaximized : TWindowPlacement::kNormal;
  return placement;
}

QString DialogFilter(int entry) {
  const auto [description, patterns] = SplitFilter(entry);
  QStringList all = patterns;
  for (const QString& pattern : patterns)
    if (pattern != "*.*") all << pattern.toUpper();
  // Any "*.*" turns the whole list into "*", Qt's match-all.
  if (all.contains("*.*")) all = {"*"};
  return description + " (" + all.join(' ') + ")";
}

QStringList DialogFilters() {
  QStringList filters;
  for (int entry = 1; entry <= kFilterCount; ++entry) filters << DialogFilter(entry);
  return filters;
}

int DialogFilterEntry(const QString& filter) {
  // An unknown filter gives indexOf -1, which becomes 0.
  return static_cast<int>(DialogFilters().indexOf(filter)) + 1;
}

QString SwapExtension(const QString& typedName, int entry) {
  const QString extension = FilterExtension(entry);
  if (extension.isEmpty()) return typedName;
  const QFileInfo info(typedName);
  // QFileInfo looks only at the file-name part, so "dir.v1/prog" has no suffix and is returned
  // unchanged. lastIndexOf then finds the dot of a real suffix, so "prog.txt" becomes "prog"
  // followed by the filter's extension.
  if (info.suffix().isEmpty()) return typedName;
  const qsizetype dot = typedName.lastIndexOf('.');
  return typedName.left(dot) + extension;
}
