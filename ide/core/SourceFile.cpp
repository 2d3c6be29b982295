#include "SourceFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace {

bool WriteBytesSafely(const QString& path, const QByteArray& bytes, QString& error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace

std::optional<QString> ReadSourceFile(const QString& path, QString& error) {
  if (!QFileInfo(path).isFile()) {
    error = QStringLiteral("Not a file");
    return std::nullopt;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    error = file.errorString();
    return std::nullopt;
  }
  return QString::fromLatin1(bytes);
}

bool WriteSourceFile(const QString& path, const QString& text, bool keepBackup,
                     QString& error) {
  if (keepBackup && QFileInfo(path).isFile()) {
    QFile old(path);
    if (!old.open(QIODevice::ReadOnly)) {
      error = old.errorString();
      return false;
    }
    if (!WriteBytesSafely(BackupName(path), old.readAll(), error)) return false;
  }
  return WriteBytesSafely(path, text.toLatin1(), error);
}

QString BackupName(const QString& fileName) {
  const QFileInfo info(fileName);
  const QString suffix = info.suffix();
  const QString base =
      suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
  return base + "~" + suffix + ".bak";
}

bool SameFile(const QString& a, const QString& b) {
  if (SameFileName(a, b)) return true;
  if (a.isEmpty() || b.isEmpty()) return false;
  struct stat first {};
  struct stat second {};
  if (::stat(QFile::encodeName(a).constData(), &first) != 0 ||
      ::stat(QFile::encodeName(b).constData(), &second) != 0)
    return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
