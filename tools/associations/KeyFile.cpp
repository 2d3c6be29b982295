/*
 * Keeps a key file as its list of text lines. Parse splits the bytes into lines, Find walks them
 * while tracking the current group, and Value and SetValue read or rewrite a single line through
 * Find. Every other line therefore stays as it was until ToUtf8 joins the lines again, and
 * WriteFileAtomically stores that text.
 */
#include "KeyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool IsGroupLine(const QString& line) {
  const QString trimmed = line.trimmed();
  return trimmed.startsWith('[') && trimmed.endsWith(']');
}

QString GroupName(const QString& line) {
  const QString trimmed = line.trimmed();
  // Drops the first and last characters of the trimmed line, so "[Desktop Entry]" gives "Desktop
  // Entry".
  return trimmed.mid(1, trimmed.size() - 2);
}

// The key of a "Key=Value" line, empty for comments and other lines.
QString KeyOf(const QString& line) {
  if (line.trimmed().startsWith('#')) return {};
  const qsizetype equals = line.indexOf('=');
  // Only the first '=' splits the line, so a value may itself contain '='; the key is trimmed, so
  // "Name = x" has the key "Name".
  return equals < 0 ? QString() : line.left(equals).trimmed();
}

}  // namespace

std::optional<TKeyFile> TKeyFile::Read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return Parse(file.readAll());
}

TKeyFile TKeyFile::Parse(const QByteArray& bytes) {
  TKeyFile keyFile;
  keyFile.m_lines = QString::fromUtf8(bytes).split('\n');
  for (QString& line : keyFile.m_lines)
    if (line.endsWith('\r')) line.chop(1);
  // A final newline leaves one empty element after the split; removing it keeps ToUtf8's added
  // newline from growing a blank line on every read and write.
  if (!keyFile.m_lines.isEmpty() && keyFile.m_lines.back().isEmpty())
    keyFile.m_lines.removeLast();
  return keyFile;
}

qsizetype TKeyFile::Find(const QString& group, const QString& key, qsizetype* groupEnd) const {
  *groupEnd = -1;
  bool inGroup = false;
  for (qsizetype i = 0; i < m_lines.size(); ++i) {
    if (IsGroupLine(m_lines[i])) {
      inGroup = GroupName(m_lines[i]) == group;
      if (inGroup) *groupEnd = i;
      continue;
    }
    if (!inGroup) continue;
    // Blank lines do not move groupEnd, so SetValue inserts a new key right after the group's last
    // entry rather than after the blank lines before the next group.
    if (!m_lines[i].trimmed().isEmpty()) *groupEnd = i;
    if (KeyOf(m_lines[i]) == key) return i;
  }
  return -1;
}

std::optional<QString> TKeyFile::Value(const QString& group, const QString& key) const {
  qsizetype groupEnd = 0;
  const qsizetype line = Find(group, key, &groupEnd);
  if (line < 0) return std::nullopt;
  // The value is everything after the first '=', trimmed: "Exec = a=b " gives "a=b".
  return m_lines[line].mid(m_lines[line].indexOf('=') + 1).trimmed();
}

void TKeyFile::SetValue(const QString& group, const QString& key, const QString& value) {
  qsizetype groupEnd = 0;
  const qsizetype line = Find(group, key, &groupEnd);
  const QString text = key + '=' + value;
  if (line >= 0) {
    m_lines[line] = text;
  } else if (groupEnd >= 0) {
    m_lines.insert(groupEnd + 1, text);
  } else {
    // A blank line separates a new group from a non-blank last line; an empty file starts directly
    // with the group line.
    if (!m_lines.isEmpty() && !m_lines.back().trimmed().isEmpty()) m_lines.append(QString());
    m_lines.append('[' + group + ']');
    m_lines.append(text);
  }
}

QByteArray TKeyFile::ToUtf8() const { return (m_lines.join('\n') + '\n').toUtf8(); }

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(bytes);
  return file.commit();
}
