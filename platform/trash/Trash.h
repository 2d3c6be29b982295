#pragma once
// Moving files and folders to the desktop's trash as the freedesktop.org trash layout has it:
// files on the home trash's device go to $XDG_DATA_HOME/Trash; others to their mount's
// $topdir/.Trash/$uid (when .Trash is a sticky folder, not a link) or $topdir/.Trash-$uid.
// An info file info/NAME.trashinfo, made exclusively, records the original path and the
// deletion time; then the item is renamed to files/NAME. Nothing is ever copied or deleted:
// an item that no trash on its device can take stays where it is.

#include <QString>

struct TTrashResult {
  bool Moved = false;
  QString TrashedPath;  // where the item is now (files/NAME)
  QString InfoPath;     // its info/NAME.trashinfo
  QString Reason;       // why it was not moved; empty when it was
};

class TTrash {
 public:
  // $XDG_DATA_HOME/Trash (~/.local/share/Trash when the variable is unset or relative).
  static QString DefaultHomeTrash();

  explicit TTrash(QString homeTrash = DefaultHomeTrash());

  // The trash folder (with files/ and info/ inside) an item would go to; made when missing.
  // Empty when none can take it.
  QString TrashFor(const QString& path) const;
  TTrashResult MoveToTrash(const QString& path) const;
  // The path lies below a trash folder (the home trash, a .Trash or a .Trash-$uid folder):
  // the trash's own contents, which folder views leave out. The trash folder itself is not.
  bool BelowTrash(const QString& path) const;

 private:
  QString m_homeTrash;
};
