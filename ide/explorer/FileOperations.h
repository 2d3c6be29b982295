#pragma once
// The explorer's file management: move, copy, rename, and delete to the trash. Nothing is
// replaced without the user's Yes (and then the old item goes to the trash, not away), and
// nothing is ever deleted for good. Open pages follow their files when they move and are
// marked modified when their files go.

#include "trash/Trash.h"

#include <QString>
#include <QStringList>

class TEditorPages;
class TEditorPrompts;

// "<base> (copy)<ext>", then "(copy 2)", "(copy 3)" ...: the first name free in folder.
QString CopyName(const QString& folder, const QString& name);

class TFileOperations {
 public:
  // pages: the open pages that follow moves and deletions (none: nothing follows).
  TFileOperations(TEditorPrompts& prompts, TEditorPages* pages, TTrash trash = TTrash());

  // The tree's roots: never moved, renamed or deleted.
  void SetProtected(QStringList paths) { m_protected = std::move(paths); }

  // Moves (or copies) each item into folder. A name already there is asked about: Yes
  // replaces it (the old one to the trash first), No skips the item, Cancel ends. A copy
  // into the item's own folder takes a "(copy)" name. A folder never goes into itself or
  // below itself, and nothing replaces the folder that holds it. The items' new paths, of
  // those handled.
  QStringList Transfer(const QStringList& items, const QString& folder, bool copy);
  // Renames in place; a name that is taken, empty, or holds "/" is refused. The new path,
  // empty when refused or failed (reported).
  QString Rename(const QString& path, const QString& newName);
  // After one question, each item to the trash; those the trash cannot take stay (reported).
  // The items trashed.
  QStringList Delete(const QStringList& items);

 private:
  enum class TStep { Done, Skipped, Cancelled };
  TStep TransferOne(const QString& item, const QString& folder, bool copy, QString& moved);
  bool Refused(const QString& item, const QString& action);
  // Makes room for an item at target: Yes trashes what is there.
  TStep MakeRoom(const QString& target);
  bool MoveItem(const QString& from, const QString& to, QString& reason);
  bool CopyItem(const QString& from, const QString& to, QString& reason);

  TEditorPrompts& m_prompts;
  TEditorPages* m_pages;
  TTrash m_trash;
  QStringList m_protected;
};
