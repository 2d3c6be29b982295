#include "FileReplace.h"

#include <QSaveFile>

#include <sys/stat.h>

namespace {

// Execute permission wherever the created file has read permission.
bool MakeExecutable(int handle) {
  struct stat info{};
  if (::fstat(handle, &info) != 0) return false;
  const mode_t mode = info.st_mode & 07777;
  return ::fchmod(handle, mode | ((mode & 0444) >> 2)) == 0;
}

}  // namespace

// An uncommitted file is discarded when it goes out of scope.
QString ReplaceFile(const QString& path, std::initializer_list<QByteArrayView> parts,
                    TFileKind kind) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  for (QByteArrayView part : parts) {
    if (file.write(part.data(), part.size()) != part.size()) return file.errorString();
  }
  if (kind == TFileKind::Executable && !file.flush()) return file.errorString();
  if (kind == TFileKind::Executable && !MakeExecutable(file.handle()))
    return QStringLiteral("The file could not be made executable.");
  if (!file.commit()) return file.errorString();
  return {};
}
