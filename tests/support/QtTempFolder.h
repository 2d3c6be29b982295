#pragma once
// TTempFolder for tests that name files with QString and hold bytes in QByteArray.

#include "TempFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace test {

class TQtTempFolder : public TTempFolder {
 public:
  QString FolderPath() const { return Decoded(Path()); }
  QString FilePath(const QString& name) const { return Decoded(Path(Encoded(name))); }
  QString Write(const QString& name, const QByteArray& bytes) const {
    return Decoded(TTempFolder::Write(Encoded(name), bytes.toStdString()));
  }
  // The file's bytes; empty when it cannot be read.
  static QByteArray Read(const QString& file) {
    return QByteArray::fromStdString(TTempFolder::Read(Encoded(file)));
  }

 private:
  static std::string Encoded(const QString& name) { return QFile::encodeName(name).toStdString(); }
  static QString Decoded(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
  }
};

}  // namespace test
