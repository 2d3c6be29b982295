/*
 * Carries out the explorer's moves, copies, renames and trash deletions, asking and reporting
 * through TEditorPrompts. Transfer runs TransferOne for each item. TransferOne checks existence,
 * protection and nesting, picks the target name, lets MakeRoom trash whatever is in the way after
 * a Yes, and then moves or copies. A Cancel answer stops the whole batch. Moves use a rename that
 * refuses to overwrite and fall back to copy-then-remove across file systems. When pages are
 * attached, they are told of moved and trashed files.
 */
#include "FileOperations.h"

#include "ExplorerRules.h"

#include "core/EditorPrompts.h"

#include "files/FileNames.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdio.h>
#include <system_error>

namespace {

constexpr const char* kReplaceTitle = "Confirm Replace";
constexpr const char* kDeleteTitle = "Confirm Delete";

QString NameOf(const QString& path) { return QFileInfo(path).fileName(); }
QString ParentOf(const QString& path) { return QFileInfo(path).absolutePath(); }

QString Joined(const QString& folder, const QString& name) {
  // A folder of "/" gives "/name" rather than "//name".
  return folder.endsWith('/') ? folder + name : folder + "/" + name;
}

// The same folder, or one below it (through links too).
bool SameOrBelow(const QString& folder, const QString& item) {
  // canonicalFilePath is empty for a path that does not exist, so a missing side never counts as
  // nested. Example: folder /a/b/c and item /a/b give "/a/b/c".startsWith("/a/b/"), which is true.
  const QString a = QFileInfo(folder).canonicalFilePath();
  const QString b = QFileInfo(item).canonicalFilePath();
  return !a.isEmpty() && !b.isEmpty() && (a == b || a.startsWith(b + "/"));
}

// rename(2) that never replaces: the kernel refuses a taken name.
int RenameNoReplace(const QString& from, const QString& to) {
  const QByteArray a = EncodeFileName(from);
  const QByteArray b = EncodeFileName(to);
  if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
    return 0;
  // EINVAL or ENOSYS mean the flag or the call is unsupported here. Any other failure, such as
  // EEXIST or EXDEV, is returned with errno left for the caller.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the flag: checked just before, as close as it gets.
  if (FileExists(to) || QFileInfo(to).isSymLink()) {
    // Callers read errno, so a taken name is reported with the same EEXIST the kernel would give.
    errno = EEXIST;
    return -1;
  }
  return ::rename(a.constData(), b.constData());
}

QString ErrorText() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

QString CopyName(const QString& folder, const QString& name) {
  const QFileInfo info(name);
  // A name with no base before its last dot (".bashrc") or no suffix ("Makefile") gets the marker
  // at its end. Otherwise the marker goes before the last suffix: "a.tar.gz" becomes "a.tar
  // (copy).gz".
  const bool dotted = info.completeBaseName().isEmpty() || info.suffix().isEmpty();
  const QString base = dotted ? name : info.completeBaseName();
  const QString extension = dotted ? QString() : "." + info.suffix();
  // The loop ends only when a free name is found, trying " (copy)", then " (copy 2)", " (copy 3)"
  // and so on.
  for (int n = 1;; ++n) {
    const QString copy = base + (n == 1 ? QString(" (copy)") : QString(" (copy %1)").arg(n)) +
                         extension;
    const QString path = Joined(folder, copy);
    // A symlink at the path, dangling or not, also makes the name count as taken.
    if (!FileExists(path) && !QFileInfo(path).isSymLink()) return copy;
  }
}

TFileOperations::TFileOperations(TEditorPrompts& prompts, TEditorPages* pages, TTrash trash)
    : m_prompts(prompts), m_pages(pages), m_trash(std::move(trash)) {}

bool TFileOperations::Refused(const QString& item, const QString& action) {
  // Both sides are cleaned, so "/home/u/" and "/home/u" compare equal; symlinks are not resolved.
  const QString path = QDir::cleanPath(item);
  for (const QString& root : m_protected)
    if (QDir::cleanPath(root) == path) {
      m_prompts.ErrorBox("Cannot " + action + " '" + path + "': it is a top folder of the tree.");
      return true;
    }
  return false;
}

QStringList TFileOperations::Transfer(const QStringList& items, const QString& folder,
                                      bool copy) {
  QStringList handled;
  for (const QString& item : items) {
    QString moved;
    const TStep step = TransferOne(item, folder, copy, moved);
    // Cancel ends the batch, but items already handled stay done and their new paths are still
    // returned.
    if (step == TStep::Cancelled) break;
    if (step == TStep::Done) handled << moved;
  }
  return handled;
}

TFileOperations::TStep TFileOperations::TransferOne(const QString& item, const QString& folder,
                                                    bool copy, QString& moved) {
  const QFileInfo info(item);
  // A dangling symlink fails the exists test but is still an item that can be moved or copied.
  if (!FileExists(item) && !info.isSymLink()) {
    m_prompts.ErrorBox("Cannot find '" + item + "'.");
    return TStep::Skipped;
  }
  // Copying out of a protected root is allowed, since the root itself stays in place.
  if (!copy && Refused(item, "move")) return TStep::Skipped;
  // A symlink to a folder is transferred as the link itself, so it is not checked for nesting.
  if (info.isDir() && !info.isSymLink() && SameOrBelow(folder, item)) {
    m_prompts.ErrorBox("Cannot " + QString(copy ? "copy" : "move") + " '" + NameOf(item) +
                       "' into itself or one of its own folders.");
    return TStep::Skipped;
  }
  // A move into the item's own folder is skipped without a message; a copy there gets a "(copy)"
  // name instead.
  const bool sameFolder = QFileInfo(ParentOf(item)).canonicalFilePath() ==
                          QFileInfo(folder).canonicalFilePath();
  if (sameFolder && !copy) return TStep::Skipped;
  // Example: moving folder /a/b/b into /a gives target /a/b, which holds the item, so the check
  // below refuses it.
  const QString target =
      Joined(folder, sameFolder ? CopyName(folder, NameOf(item)) : NameOf(item));
  // Replacing the folder that holds the item would send the item to the trash with it.
  if (SameOrBelow(item, target)) {
    m_prompts.ErrorBox("Cannot " + QString(copy ? "copy" : "move") + " '" + NameOf(item) +
                       "' over the folder that holds it.");
    return TStep::Skipped;
  }
  // MakeRoom asks only after every refusal check has passed, so the user is never asked to replace
  // for an item that is then refused.
  const TStep room = MakeRoom(target);
  if (room != TStep::Done) return room;
  QString reason;
  if (!(copy ? CopyItem(item, target, reason) : MoveItem(item, target, reason))) {
    m_prompts.ErrorBox("Cannot " + QString(copy ? "copy" : "move") + " '" + NameOf(item) +
                       "' to '" + folder + "': " + reason);
    return TStep::Skipped;
  }
  // Only moves relocate open files; a copy leaves the pages on the originals.
  if (!copy && m_pages != nullptr) FollowMovedFiles(*m_pages, AbsoluteFileName(item), target);
  moved = target;
  return TStep::Done;
}

TFileOperations::TStep TFileOperations::MakeRoom(const QString& target) {
  if (!FileExists(target) && !QFileInfo(target).isSymLink()) return TStep::Done;
  const TAnswer answer = m_prompts.AskYesNoCancel(
      kReplaceTitle, "'" + NameOf(target) + "' already exists in '" + ParentOf(target) +
                         "'.\r\n\r\nReplace it?  The one there now goes to the trash.");
  // An answer other than Yes or Cancel skips only this item.
  if (answer == TAnswer::Cancel) return TStep::Cancelled;
  if (answer != TAnswer::Yes) return TStep::Skipped;
  // The old item goes to the trash before the move or copy runs. If that step then fails, the
  // target stays empty and the old item stays in the trash.
  const TTrashResult trashed = m_trash.MoveToTrash(target);
  if (trashed.Moved) {
    // Open pages on the replaced file are marked as deleted.
    if (m_pages != nullptr) MarkDeletedFiles(*m_pages, target);
    return TStep::Done;
  }
  m_prompts.ErrorBox("'" + NameOf(target) + "' was not replaced: it could not be moved to the "
                     "trash (" + trashed.Reason + ").");
  return TStep::Skipped;
}

bool TFileOperations::MoveItem(const QString& from, const QString& to, QString& reason) {
  if (RenameNoReplace(from, to) == 0) return true;
  // EXDEV means source and target are on different file systems, where a rename cannot work.
  if (errno != EXDEV) {
    reason = ErrorText();
    return false;
  }
  // Another file system: a whole copy first, then the original goes.
  if (!CopyItem(from, to, reason)) return false;
  std::error_code error;
  // The original is removed only after the whole copy succeeded; remove_all handles single files
  // and whole trees alike.
  std::filesystem::remove_all(FileSystemPath(from), error);
  if (error) reason = QString::fromStdString(error.message());
  return !error;
}

bool TFileOperations::CopyItem(const QString& from, const QString& to, QString& reason) {
  std::error_code error;
  // recursive copies a folder with all its contents, and copy_symlinks copies links as links
  // instead of following them.
  std::filesystem::copy(FileSystemPath(from), FileSystemPath(to),
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::copy_symlinks,
                        error);
  if (!error) return true;
  reason = QString::fromStdString(error.message());
  std::error_code ignored;
  // A partial copy is removed on failure, except when the error is that the target already exists,
  // since whatever is at that path was there before.
  if (error != std::errc::file_exists) std::filesystem::remove_all(FileSystemPath(to), ignored);
  return false;
}

QString TFileOperations::Rename(const QString& path, const QString& newName) {
  const QString name = newName.trimmed();
  // Names are compared after trimming. An unchanged name returns the path with no rename and no
  // protection check.
  if (name == NameOf(path)) return path;
  if (Refused(path, "rename")) return {};
  // "/" would move the item to another folder, and "." and ".." name existing directories.
  if (name.isEmpty() || name.contains('/') || name == "." || name == "..") {
    m_prompts.ErrorBox("'" + newName + "' is not a valid file or folder name.");
    return {};
  }
  const QString target = Joined(ParentOf(path), name);
  // RenameNoReplace sets errno to EEXIST for a taken name, whether from the kernel or the
  // fallback, so this case gets the plain message.
  if (RenameNoReplace(path, target) != 0) {
    m_prompts.ErrorBox("Cannot rename '" + NameOf(path) + "' to '" + name + "': " +
                       (errno == EEXIST ? QString("that name is already taken.") : ErrorText()));
    return {};
  }
  if (m_pages != nullptr) FollowMovedFiles(*m_pages, AbsoluteFileName(path), target);
  return target;
}

QStringList TFileOperations::Delete(const QStringList& items) {
  QStringList allowed;
  for (const QString& item : items)
    if (!Refused(item, "delete")) allowed << item;
  // When every item is refused, no question is asked at all.
  if (allowed.isEmpty()) return {};
  const QString question = allowed.size() == 1
                               ? "Move '" + NameOf(allowed.front()) + "' to the trash?"
                               : QString("Move these %1 items to the trash?").arg(allowed.size());
  m_prompts.Beep();
  // One confirmation covers all allowed items; any answer but Yes trashes nothing.
  if (m_prompts.AskYesNo(kDeleteTitle, question) != TAnswer::Yes) return {};
  QStringList trashed;
  for (const QString& item : allowed) {
    const TTrashResult result = m_trash.MoveToTrash(item);
    if (!result.Moved) {
      m_prompts.ErrorBox("'" + NameOf(item) + "' could not be moved to the trash, and was not "
                         "deleted: " + result.Reason);
      // A failed item is reported and left where it is; the remaining items still go.
      continue;
    }
    if (m_pages != nullptr) MarkDeletedFiles(*m_pages, AbsoluteFileName(item));
    trashed << item;
  }
  return trashed;
}
