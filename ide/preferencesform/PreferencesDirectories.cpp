// The Files && Directories page's lists: module directories, favourites and the start-up
// choice, each stored as it is changed.

#include "PreferencesForm.h"

#include "core/EditorPrompts.h"
#include "preferences/PreferenceRules.h"
#include "settings/Settings.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

namespace {

constexpr const char* kConfirmTitle = "Confirm";
constexpr const char* kClearQuestion =
    "Are you sure you want to clear the selected default Zirko Module directory?\r\n"
    "Note: This will clear the preference setting but will not affect the actual directory.";
constexpr const char* kDeleteQuestion =
    "Are you sure you want to delete the selected favorite directory?  Note: This will remove "
    "the preference setting but will not affect the actual directory.";

// Replaces a two-column grid's rows with name and path pairs and keeps the selection near the old
// current row, whose index is clamped into the new range. For example, after the last of three
// rows is deleted (index 2, two rows left), row 1 is selected.
void FillGrid(QTableWidget* grid, const QList<std::pair<QString, QString>>& rows) {
  const int selected = grid->currentRow();
  grid->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < rows.size(); ++row) {
    grid->setItem(row, 0, new QTableWidgetItem(rows[row].first));
    auto* path = new QTableWidgetItem(rows[row].second);
    path->setToolTip(rows[row].second);
    grid->setItem(row, 1, path);
  }
  grid->resizeColumnToContents(0);
  if (grid->rowCount() > 0) grid->selectRow(std::clamp(selected, 0, grid->rowCount() - 1));
}

}  // namespace

// Every list is read back from the settings rather than patched, so each edit below stores first
// and then rebuilds.
void TPreferencesForm::RebuildDirectories() {
  RebuildModuleGrid();
  RebuildFavouriteGrid();
  RebuildStartupList();
}

void TPreferencesForm::RebuildModuleGrid() {
  QList<std::pair<QString, QString>> rows;
  for (const TModuleRow& row : ModuleRows(m_settings)) rows.append({row.ShortName, row.Directory});
  FillGrid(m_moduleGrid, rows);
}

void TPreferencesForm::RebuildFavouriteGrid() {
  QList<std::pair<QString, QString>> rows;
  for (const TFavouriteDirectory& favourite : Favourites(m_settings))
    rows.append({favourite.Name, favourite.Directory});
  FillGrid(m_favouriteGrid, rows);
  UpdateFavouriteButtons();
}

void TPreferencesForm::RebuildStartupList() {
  // The blocker keeps the combo box from emitting its change signals while it is cleared and
  // refilled.
  const QSignalBlocker blocker(m_startup);
  const QStringList entries = StartupDirectoryEntries(m_settings);
  m_startup->clear();
  m_startup->addItems(entries);
  // The index is looked up from the stored name, so the list shows the stored choice even when the
  // entries around it have moved.
  m_startup->setCurrentIndex(
      StartupDirectoryIndex(entries, m_settings.Text(TSetting::StartupDirectory)));
}

// Removing the entry chosen for the start-up leaves "Last Used" shown; the start follows it
// rather than a name that no longer leads anywhere.
void TPreferencesForm::StoreShownStartupChoice() {
  m_settings.SetText(TSetting::StartupDirectory, m_startup->currentText());
}

void TPreferencesForm::UpdateFavouriteButtons() {
  const int count = m_favouriteGrid->rowCount();
  // kFavouriteCount caps the list, and AddFavourite checks the same cap itself.
  m_addFavourite->setEnabled(count < kFavouriteCount);
  m_deleteFavourite->setEnabled(count > 0);
  m_browseFavourite->setEnabled(count > 0);
}

// --- Module directories ---

void TPreferencesForm::BrowseModuleDirectory() {
  const int row = m_moduleGrid->currentRow();
  if (row < 0) return;
  const QString directory = m_prompts.BrowseDirectory();
  if (directory.isEmpty()) return;
  // The grid shows ModuleRows in this same order, so the grid row indexes that list. The entry's
  // own Row picks which numbered TM1Directory setting is written.
  const TModuleRow module = ModuleRows(m_settings).at(row);
  m_settings.SetText(Nth(TSetting::TM1Directory, module.Row), WithTrailingSlash(directory));
  RebuildDirectories();
}

void TPreferencesForm::ClearModuleDirectory() {
  const int row = m_moduleGrid->currentRow();
  if (row < 0) return;
  m_prompts.Beep();
  if (m_prompts.AskYesNo(kConfirmTitle, kClearQuestion) != TAnswer::Yes) return;
  const TModuleRow module = ModuleRows(m_settings).at(row);
  m_settings.SetText(Nth(TSetting::TM1Directory, module.Row), QString());
  RebuildDirectories();
  // The start-up choice is stored after the rebuild, so it matches what the rebuilt list now shows
  // even when the cleared directory was the chosen one.
  StoreShownStartupChoice();
}

void TPreferencesForm::MoveModuleRow(int from, int to) {
  QList<int> order = ModuleDirectoryOrder(m_settings.Text(TSetting::ModuleDirectoryOrder));
  // The stored order is a list of integers parsed from the setting. One entry is moved and the
  // list is formatted back.
  order.move(from, to);
  m_settings.SetText(TSetting::ModuleDirectoryOrder, FormatModuleDirectoryOrder(order));
  RebuildDirectories();
  // The rebuild reselects the old index, so the moved row has to be selected again here.
  m_moduleGrid->selectRow(to);
}

// --- Favourites ---

void TPreferencesForm::AddFavourite() {
  QList<TFavouriteDirectory> favourites = Favourites(m_settings);
  // A full list is refused before any dialog opens.
  if (favourites.size() >= kFavouriteCount) return;
  const QString directory = m_prompts.BrowseDirectory();
  if (directory.isEmpty()) return;
  // The name is asked for again until FavouriteNameRefusal accepts it. An empty name abandons the
  // add, and nothing is stored.
  for (;;) {
    const QString name = m_prompts.FavouriteName(directory);
    if (name.isEmpty()) return;
    if (const std::optional<QString> refusal = FavouriteNameRefusal(name, favourites)) {
      m_prompts.ErrorBox(*refusal);
      continue;
    }
    // The name is trimmed only after it has been checked. The directory gets a trailing slash, as
    // the browsed module paths do.
    favourites.append({name.trimmed(), WithTrailingSlash(directory)});
    break;
  }
  StoreFavourites(m_settings, favourites);
  RebuildDirectories();
  // The new favourite is appended, so it is the last row.
  m_favouriteGrid->selectRow(m_favouriteGrid->rowCount() - 1);
}

void TPreferencesForm::DeleteFavourite() {
  const int row = m_favouriteGrid->currentRow();
  QList<TFavouriteDirectory> favourites = Favourites(m_settings);
  // The grid row indexes the stored list directly, and a row outside that list does nothing.
  if (row < 0 || row >= favourites.size()) return;
  m_prompts.Beep();
  if (m_prompts.AskYesNo(kConfirmTitle, kDeleteQuestion) != TAnswer::Yes) return;
  favourites.removeAt(row);
  StoreFavourites(m_settings, favourites);
  RebuildDirectories();
  // The deleted favourite may have been the start-up choice, so the shown choice is stored again.
  StoreShownStartupChoice();
}

void TPreferencesForm::BrowseFavourite() {
  const int row = m_favouriteGrid->currentRow();
  QList<TFavouriteDirectory> favourites = Favourites(m_settings);
  if (row < 0 || row >= favourites.size()) return;
  const QString directory = m_prompts.BrowseDirectory();
  if (directory.isEmpty()) return;
  // Only the directory changes; the favourite keeps its name and its place.
  favourites[row].Directory = WithTrailingSlash(directory);
  StoreFavourites(m_settings, favourites);
  RebuildDirectories();
}

void TPreferencesForm::MoveFavourite(int from, int to) {
  QList<TFavouriteDirectory> favourites = Favourites(m_settings);
  favourites.move(from, to);
  StoreFavourites(m_settings, favourites);
  RebuildDirectories();
  // The rebuild reselects by the old index, so the moved favourite is selected explicitly.
  m_favouriteGrid->selectRow(to);
}

// --- New file template ---

void TPreferencesForm::BrowseTemplate() {
  const QString current = m_template->text();
  const QStringList chosen =
      m_prompts.OpenDialog(current.isEmpty() ? QString() : QFileInfo(current).absolutePath());
  if (!chosen.isEmpty()) m_template->setText(chosen.first());
}
