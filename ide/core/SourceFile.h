#pragma once
// Source files on disk: read and written byte for byte (one Latin-1 character per byte, line
// breaks untouched), saved through a temporary file in the same folder that is renamed over
// the original, so a failed save leaves the file on disk as it was.

#include <QString>

#include <optional>

// Nothing (and the reason in error) when the path is not a readable regular file.
std::optional<QString> ReadSourceFile(const QString& path, QString& error);
// With keepBackup an existing file's bytes are first saved under BackupName.
bool WriteSourceFile(const QString& path, const QString& text, bool keepBackup,
                     QString& error);
// demo.tm2 is backed up as demo~tm2.bak, in the same folder.
QString BackupName(const QString& fileName);

// Full file names name one file only when equal: Linux file systems tell case apart.
inline bool SameFileName(const QString& a, const QString& b) { return !a.isEmpty() && a == b; }
// Names of one file on disk: equal names, or names that reach the same file through symbolic
// links, "." and "..", or hard links (same device and inode).
bool SameFile(const QString& a, const QString& b);
// Names that count in any case: a member's spelling on disk, setting values.
inline bool SameWord(const QString& a, const QString& b) {
  return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}
