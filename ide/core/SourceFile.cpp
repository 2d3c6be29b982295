/*
 * Converts between file bytes and text at one Latin-1 character per byte, and reports failures by
 * filling the caller's error string. WriteSourceFile can first copy the existing file's bytes to
 * its backup name. SameFile falls back to comparing device and inode.
 */
#include "SourceFile.h"

#include "files/FileNames.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace {

bool WriteBytesSafely(const QString& path, const QByteArray& bytes, QString& error) {
  const TReplaceResult written = ReplaceFile(FileSystemPath(path), bytes.toStdString());
  if (!written.Written) error = WholeFileFailure(written);
  return written.Written;
}

std::optional<QByteArray> ReadBytes(const QString& path, QString& error) {
  const TFileRead file = ReadWholeFile(FileSystemPath(path));
  if (!file.Ok()) {
    error = WholeFileFailure(file);
    return std::nullopt;
  }
  return QByteArray::fromStdString(file.Bytes);
}

}  // namespace

std::optional<QString> ReadSourceFile(const QString& path, QString& error) {
  const std::optional<QByteArray> bytes = ReadBytes(path, error);
  if (!bytes) return std::nullopt;
  return QString::fromLatin1(*bytes);
}

bool WriteSourceFile(const QString& path, const QString& text, bool keepBackup,
                     QString& error) {
  if (keepBackup && IsRegularFile(path)) {
    const std::optional<QByteArray> old = ReadBytes(path, error);
    // A backup that cannot be read or written stops the save, so the original stays untouched and
    // error holds the backup's reason.
    if (!old || !WriteBytesSafely(BackupName(path), *old, error)) return false;
  }
  return WriteBytesSafely(path, text.toLatin1(), error);
}

QString BackupName(const QString& fileName) {
  const QFileInfo info(fileName);
  const QString suffix = info.suffix();
  // Only the last suffix moves: "a.b.tm2" gives "a.b~tm2.bak", and a name with no suffix gives
  // "name~.bak".
  const QString base =
      suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
  return base + "~" + suffix + ".bak";
}

bool SameFile(const QString& a, const QString& b) {
  if (SameFileName(a, b)) return true;
  if (a.isEmpty() || b.isEmpty()) return false;
  struct stat first {};
  struct stat second {};
  // stat follows symbolic links; a name that cannot be stated gives false.
  if (::stat(QFile::encodeName(a).constData(), &first) != 0 ||
      ::stat(QFile::encodeName(b).constData(), &second) != 0)
    return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
