// zirko-bundle CARRIER LOADER: makes the carrier (the editor's executable) carry the loader
// program: the loader's bytes and the trailer naming their offset are appended. A carrier
// that carries a loader already is cut back to its own bytes first, so the step may repeat.

#include "LoaderBundle.h"

#include "files/FileNames.h"

#include <QFile>

#include <cstdio>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int Fail(const QString& message) {
  std::fprintf(stderr, "zirko-bundle: %s\n", qPrintable(message));
  return kExitFailure;
}

QByteArray ReadWhole(const QString& path, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = path + ": " + file.errorString();
    return {};
  }
  return file.readAll();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: zirko-bundle CARRIER LOADER\n");
    return kExitUsage;
  }
  const QString carrierPath = QFile::decodeName(argv[1]);
  const QString loaderPath = QFile::decodeName(argv[2]);
  if (!ProbeLoaderProgram(loaderPath)) return Fail(loaderPath + " is no program");
  QString error;
  QByteArray carrier = ReadWhole(carrierPath, error);
  const QByteArray loader = ReadWhole(loaderPath, error);
  if (!error.isEmpty()) return Fail(error);
  if (const auto carried = ProbeCarriedLoader(carrierPath)) carrier.truncate(carried->Offset);
  const TLoaderTrailer trailer = MakeLoaderTrailer(static_cast<std::uint32_t>(carrier.size()));
  carrier += loader;
  carrier.append(reinterpret_cast<const char*>(trailer.data()), kTrailerSize);
  const TReplaceResult written =
      ReplaceFile(FileSystemPath(carrierPath), carrier.toStdString(), TNewFileMode::Executable);
  if (!written.Written) return Fail(carrierPath + ": " + WholeFileFailure(written));
  return 0;
}
