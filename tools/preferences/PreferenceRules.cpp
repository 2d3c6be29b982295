/*
 * Carries out the widget-free preference rules over TSettings and the settings table. Tab lists
 * are read item by item into kept positions plus a first message, and typed port names are
 * normalised against a setting's keyword. A stored module directory order is accepted only as a
 * full ordering of the rows. Favourites are read and written as a packed text list. Start-up
 * choices are built from the module rows and the favourite names, and ReservedName takes its
 * module names from the same ModuleDirectoryEntry, so a favourite cannot take a start-up choice's
 * name.
 */
#include "PreferenceRules.h"

#include "report/LenientNumber.h"
#include "settings/Settings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

constexpr const char* kCrLf = "\r\n";
// Chopped off a directory setting's name, so "TM1Directory" gives "TM1".
constexpr QStringView kDirectorySuffix = u"Directory";

// Indexed by TTabProblem.
constexpr std::array<const char*, 3> kTabMessages = {
    "Tab position (%1) is out of range.  Valid range is 2 to 512.",
    "Tab position (%1) must be greater than previous tab position, (%2).",
    "'%1' is not a valid integer value",
};

// The field's help, after the item's message and a blank line.
QString TabPositionsHelp() {
  return QStringLiteral(
             "The Tab Positions field should contain a single value, or a list of "
             "comma-separated values, indicating the desired tab position(s) from left to "
             "right.  The allowed range is 2 to 512.") +
         kCrLf + kCrLf +
         "The relative distance of the last tab position determines tab spacing beyond that "
         "position." +
         kCrLf + kCrLf + "Examples:" + kCrLf + kCrLf + "9\t\t" +
         "- creates tab positions at 9, 17, 25, 33, etc. (8 spaces between tabs)." + kCrLf +
         "2,4,6,14\t- creates tab positions at 2, 4, 6, 14, 22, 30, etc." + kCrLf + "\t\t" +
         "  (8 spaces between tabs after position 6).";
}

// The checks run in order: integer, then range, then order. After 700, "1" reports OutOfRange and
// "600" reports NotGreater. position is written on every path, as 0 when the item is not an
// integer.
std::optional<TTabProblem> ProblemOf(QStringView item, int previous, int& position) {
  bool integer = false;
  position = item.toInt(&integer);
  if (!integer) return TTabProblem::NotInteger;
  if (position < kLowestTabPosition || position > kHighestTabPosition)
    return TTabProblem::OutOfRange;
  if (position <= previous) return TTabProblem::NotGreater;
  return std::nullopt;
}

// Names a favourite may never take: the start-up choices that are not favourites.
bool ReservedName(QStringView name) {
  if (name.compare(QLatin1String(kLastUsedEntry), Qt::CaseInsensitive) == 0 ||
      name.compare(QLatin1String(kSetViaShortcutEntry), Qt::CaseInsensitive) == 0)
    return true;
  // Every module row's entry is reserved, even when that row has no directory and so is absent
  // from the start-up entries.
  for (int row = 0; row < kModelCount; ++row)
    if (name.compare(ModuleDirectoryEntry(row), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

// --- Fixed tab positions ---

QString TTabPositions::Text() const {
  QStringList items;
  for (const int position : Positions) items << QString::number(position);
  return items.join(',');
}

TTabPositions ValidateTabPositions(QStringView list) {
  TTabPositions result;
  // previous starts at 1, so any first item that passes the range check is also greater.
  int previous = kLowestTabPosition - 1;
  for (QStringView item : list.split(u',')) {
    item = item.trimmed();
    // Blank items, as in "9,,17" or a trailing comma, go without a message.
    if (item.isEmpty()) continue;
    int position = 0;
    const std::optional<TTabProblem> problem = ProblemOf(item, previous, position);
    if (!problem) {
      result.Positions << position;
      previous = position;
    } else if (!result.FirstMessage) {
      result.FirstMessage = TabProblemMessage(*problem, item, previous);
    }
  }
  return result;
}

// A position's messages show it as a number ("0600" as 600), a non-integer as typed.
QString TabProblemMessage(TTabProblem problem, QStringView item, int previous) {
  // The array order matches the enum: OutOfRange, NotGreater, NotInteger are 0, 1, 2.
  const QString text = QString::fromLatin1(kTabMessages[static_cast<int>(problem)]);
  switch (problem) {
    case TTabProblem::NotInteger:
      return text.arg(item);
    case TTabProblem::NotGreater:
      // "0600" after 700 reads "Tab position (600) must be greater than previous tab position,
      // (700)."
      return text.arg(item.toInt()).arg(previous);
    case TTabProblem::OutOfRange:
      return text.arg(item.toInt());
  }
  return text;
}

QString TabErrorReport(const QString& message) {
  return message + kCrLf + kCrLf + TabPositionsHelp();
}

QString CleanTabPositions(QStringView list, QStringView fallback) {
  const QString defaults = QString::fromLatin1(DefinitionOf(TSetting::Tabs).TextDefault);
  // The list wins if it keeps any position, else the fallback does. "abc" with fallback "9" stores
  // "9". The defaults are returned as stored, without validation.
  for (const QStringView candidate : {list, fallback}) {
    const TTabPositions kept = ValidateTabPositions(candidate);
    if (!kept.Positions.isEmpty()) return kept.Text();
  }
  return defaults;
}

// --- Port lists ---

QString PortKeyword(TSetting setting) {
  return QString::fromLatin1(DefinitionOf(setting).TextDefault);
}

QString NormalisePortName(QStringView text, QStringView keyword) {
  const QString upper = text.trimmed().toString().toUpper();
  // The text is compared upper-cased, so a typed "auto" matches the upper-case keyword; anything
  // not starting with "COM" becomes the keyword.
  if (upper == keyword || !upper.startsWith(QLatin1String("COM"))) return keyword.toString();
  // The lenient number is taken as an absolute 64-bit value before the check; COM0 or a number
  // above the 32-bit maximum ends as the keyword.
  const std::int64_t number = std::llabs(std::int64_t{LenientNumber(upper)});
  if (number == 0 || number > std::numeric_limits<std::int32_t>::max())
    return keyword.toString();
  return QStringLiteral("COM%1").arg(number);
}

// --- Module directories ---

QString ModuleShortName(int row) {
  const std::string_view name = DefinitionOf(Nth(TSetting::TM1Directory, row)).Name;
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))
      .chopped(kDirectorySuffix.size());
}

QList<int> ModuleDirectoryOrder(QStringView text) {
  QList<int> order;
  for (const QStringView field : text.split(u',')) {
    bool ok = false;
    const int row = field.trimmed().toInt(&ok);
    // Reading stops at the first field that is not a number, out of range or repeated.
    if (!ok || row < 0 || row >= kModelCount || order.contains(row)) break;
    order << row;
  }
  // The order is kept only with kModelCount distinct rows and exactly kModelCount-1 commas.
  // "6,5,4,3,2,1,0" stays. "0,1,2" and "0,1,2,3,4,5,6," both fall back to 0..6, the latter because
  // its empty last field breaks the loop and its comma count is off.
  if (order.size() == kModelCount && text.count(u',') == kModelCount - 1) return order;
  order.clear();
  for (int row = 0; row < kModelCount; ++row) order << row;
  return order;
}

QString FormatModuleDirectoryOrder(const QList<int>& order) {
  QStringList fields;
  for (const int row : order) fields << QString::number(row);
  return fields.join(',');
}

QList<TModuleRow> ModuleRows(const TSettings& settings) {
  QList<TModuleRow> rows;
  for (const int row : ModuleDirectoryOrder(settings.Text(TSetting::ModuleDirectoryOrder)))
    rows << TModuleRow{row, ModuleShortName(row),
                       settings.Text(Nth(TSetting::TM1Directory, row))};
  return rows;
}

// --- Favourite directories ---

QList<TFavouriteDirectory> Favourites(const TSettings& settings) {
  QList<TFavouriteDirectory> favourites;
  for (const QString& text : settings.TextList(TSetting::FavoriteDirectory01, kFavouriteCount)) {
    // Values that TFavouriteDirectory::Parse rejects are dropped, so the list can be shorter than
    // kFavouriteCount.
    if (const auto favourite = TFavouriteDirectory::Parse(text)) favourites << *favourite;
  }
  return favourites;
}

void StoreFavourites(TSettings& settings, const QList<TFavouriteDirectory>& favourites) {
  QStringList texts;
  for (const TFavouriteDirectory& favourite : favourites) texts << favourite.Format();
  settings.SetTextList(TSetting::FavoriteDirectory01, kFavouriteCount, texts);
}

std::optional<QString> FavouriteNameRefusal(QStringView name,
                                            const QList<TFavouriteDirectory>& favourites) {
  const QStringView trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Please enter a name for this favorite directory.");
  if (trimmed.contains(u'|'))
    return "The name, '" + trimmed.toString() +
           "' may not contain the character '|'.  Please create another name.";
  // Names are compared trimmed and without regard to case, so " Work " counts as taken by "work".
  const auto taken = [trimmed](const TFavouriteDirectory& favourite) {
    return QStringView(favourite.Name).trimmed().compare(trimmed, Qt::CaseInsensitive) == 0;
  };
  if (ReservedName(trimmed) || std::any_of(favourites.begin(), favourites.end(), taken))
    return "The name, '" + trimmed.toString() + "' is already in use.  Please create another name.";
  return std::nullopt;
}

// --- Start-up directory ---

QString ModuleDirectoryEntry(int row) {
  return "Default " + ModuleShortName(row) + " Directory";
}

QStringList StartupDirectoryEntries(const TSettings& settings) {
  // "Last Used" is always entry 0, the index StartupDirectoryIndex falls back to.
  QStringList entries{kLastUsedEntry, kSetViaShortcutEntry};
  for (const TModuleRow& row : ModuleRows(settings))
    if (!row.Directory.isEmpty()) entries << ModuleDirectoryEntry(row.Row);
  for (const TFavouriteDirectory& favourite : Favourites(settings)) entries << favourite.Name;
  return entries;
}

int StartupDirectoryIndex(const QStringList& entries, QStringView choice) {
  // The first entry that matches without regard to case wins.
  for (int i = 0; i < entries.size(); ++i)
    if (QStringView(entries[i]).compare(choice, Qt::CaseInsensitive) == 0) return i;
  return 0;
}
