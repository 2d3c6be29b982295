#pragma once
// Desktop entry style key files ([Group] and Key=Value lines), edited in place so that
// comments, other groups and unknown keys survive a rewrite.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class TKeyFile {
 public:
  // Nothing when the file does not exist or cannot be read.
  static std::optional<TKeyFile> Read(const QString& path);
  static TKeyFile Parse(const QByteArray& bytes);

  std::optional<QString> Value(const QString& group, const QString& key) const;
  // Replaces the key's line, or adds it at the end of the group (created when missing).
  void SetValue(const QString& group, const QString& key, const QString& value);
  QByteArray ToUtf8() const;

 private:
  // The key's line in the group, -1 when absent; groupEnd becomes the group's last non-blank
  // line, -1 when there is no such group.
  qsizetype Find(const QString& group, const QString& key, qsizetype* groupEnd) const;

  QStringList m_lines;
};

// Writes through a temporary file and a rename, creating the directory.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);
