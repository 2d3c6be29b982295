#pragma once
// The explorer's rules that need no widget: the recent-folder list, where a path lands in the
// folder tree, the names the start-up directory choice reserves, favourite names, and what
// open pages do when their files move or go.

#include "core/EditorFiles.h"

#include "settings/SettingFormats.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class TEditorPages;

// --- Start-up directory choices ---
// "Last Used", "Set Via Shortcut" and the seven model choices: names no favourite may take.
QStringList ReservedDirectoryChoices();

// --- Favourite names ---
// Why a name may not name a new favourite (blank, holds "|", reserved or taken, compared
// trimmed and without regard to case); empty when it may.
QString FavouriteNameError(const QString& name, const QList<TFavouriteDirectory>& favourites);

// --- Recent-folder list ---
struct TRecentFolder {
  QString Name;  // empty: the path is shown
  QString Path;  // with a trailing "/"
  bool GroupStart = false;
};

class TRecentFolders {
 public:
  // Entry texts: "path" or "name|path"; an "&" in front starts a group.
  void SetEntries(const QStringList& texts);
  // The Open From / Save To items as entry texts.
  static QStringList EntriesOf(const QList<TDirectoryItem>& items);
  QStringList Entries() const;

  int Count() const { return static_cast<int>(m_folders.size()); }
  const TRecentFolder& At(int index) const { return m_folders.at(index); }
  // The entry of a folder (compared with case, trailing "/" or not); -1 when none.
  int IndexOf(const QString& folder) const;
  // A gone folder's entry leaves; a group it started passes to the next entry.
  void Remove(int index);
  // Every ancestor of every listed folder, and the folders, each with a trailing "/".
  bool OnRecentPath(const QString& folder) const;
  // "Directory '<path>' does not exist." without the trailing "/".
  static QString MissingMessage(const QString& path);

 private:
  void Derive();

  QList<TRecentFolder> m_folders;
  QSet<QString> m_ancestors;
};

// --- Folder tree ---
// Captions of the tree's roots.
struct TExplorerRoot {
  QString Path;  // "/", the home folder, a mount point
  QString Caption;
};
// Home, "/", then the mounted volumes under /media, /run/media and /mnt that are ready.
QList<TExplorerRoot> ExplorerRoots();
// The root a folder is shown under: the deepest root that holds it.
int RootIndexOf(const QString& folder, const QList<TExplorerRoot>& roots);

// Where Set directory lands: from "/" down, each level matched by its exact name, else by the
// first name (in name order) that differs only in case; the deepest folder reached, as it is
// spelled on disk. Relative paths count from the current directory.
QString ResolveDirectory(const QString& path);
// Sub-folders of a folder as the tree lists them: hidden ones too, by name without regard to
// case.
QStringList SubFolders(const QString& folder);
// Whether the folder holds any folder, without listing them all.
bool HasSubFolders(const QString& folder);

// --- Pages of moved and deleted files ---
// Pages whose file was `from` (a file, or a folder with everything in it) now name it at
// `to`, and so do project links; the captions follow. The number of pages renamed.
int FollowMovedFiles(TEditorPages& pages, const QString& from, const QString& to);
// Pages whose file was deleted (a file, or anything in a folder) stay, marked modified.
int MarkDeletedFiles(TEditorPages& pages, const QString& path);
