#pragma once
// The preferences window's rules without widgets: the fixed tab positions, port names typed
// into the port lists, the module directory rows and their order, the start-up directory
// choices, the favourite directories and the names a favourite may take.

#include "settings/SettingFormats.h"
#include "settings/SettingsTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class TSettings;

// --- Fixed tab positions ---

inline constexpr int kLowestTabPosition = 2;    // 1-based columns, as the Tabs setting counts
inline constexpr int kHighestTabPosition = 512;

// Why an item of the list was dropped.
enum class TTabProblem { OutOfRange, NotGreater, NotInteger };

// The list read left to right: items that are integers from 2 to 512 greater than the item
// kept before them stay, the others go; blank items go without a problem.
struct TTabPositions {
  QList<int> Positions;
  // The first dropped item that is not blank, and its message.
  std::optional<QString> FirstMessage;

  // The kept positions joined by ",".
  QString Text() const;
};
TTabPositions ValidateTabPositions(QStringView list);
// One item's message: "Tab position (%d) is out of range.  Valid range is 2 to 512." and so
// on; previous is the position kept before it.
QString TabProblemMessage(TTabProblem problem, QStringView item, int previous);
// What the error reporter shows for the first bad item: its message and the field's help.
QString TabErrorReport(const QString& message);
// The list to store: the kept positions, or when none is kept the fallback (itself cleaned,
// the default list when it keeps nothing either).
QString CleanTabPositions(QStringView list, QStringView fallback);

// --- Port lists ---

// A port list's keyword: "AUTO" for ComPort, "NONE" for the debug terminals' ports.
QString PortKeyword(TSetting setting);
// Upper case; the keyword stays; a text not starting with "COM" and COM0 become the keyword;
// else "COM" and the absolute value of its lenient number (beyond 32 bits: the keyword).
QString NormalisePortName(QStringView text, QStringView keyword);

// --- Module directories ---

// "TM1" .. "TM2F" for the module rows 0..6 (the names of the TM1Directory .. settings).
QString ModuleShortName(int row);
// ModuleDirectoryOrder as model rows 0..6; anything that is not exactly an order of the
// seven rows reads as 0,1,2,3,4,5,6.
QList<int> ModuleDirectoryOrder(QStringView text);
QString FormatModuleDirectoryOrder(const QList<int>& order);

struct TModuleRow {
  int Row = 0;         // 0 (TM1) .. 6 (TM2F)
  QString ShortName;   // "TM1"
  QString Directory;   // as stored
  friend bool operator==(const TModuleRow&, const TModuleRow&) = default;
};
// One row per model in the stored order.
QList<TModuleRow> ModuleRows(const TSettings& settings);

// --- Favourite directories ---

// Stored packed from FavoriteDirectory01; the list ends at the first empty value, and a
// value without "|" is passed over.
QList<TFavouriteDirectory> Favourites(const TSettings& settings);
void StoreFavourites(TSettings& settings, const QList<TFavouriteDirectory>& favourites);
// Why a favourite may not take the name (nothing when it may): blank, holding "|" (it ends
// the name in the stored value), reserved for a start-up choice or taken by another
// favourite, compared trimmed and without regard to case.
std::optional<QString> FavouriteNameRefusal(QStringView name,
                                            const QList<TFavouriteDirectory>& favourites);

// --- Start-up directory ---

inline constexpr const char* kLastUsedEntry = "Last Used";
inline constexpr const char* kSetViaShortcutEntry = "Set Via Shortcut";

// "Default TM2 Directory"
QString ModuleDirectoryEntry(int row);
// "Last Used", "Set Via Shortcut", "Default <model> Directory" for each module row with a
// directory (in row order), then the favourites' names.
QStringList StartupDirectoryEntries(const TSettings& settings);
// The entry equal to the StartupDirectory setting (without regard to case); 0 ("Last Used")
// when none is.
int StartupDirectoryIndex(const QStringList& entries, QStringView choice);
