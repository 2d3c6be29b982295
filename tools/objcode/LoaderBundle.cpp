/*
 * Reads and writes loaders carried at the end of a carrier executable, loader executables and
 * object code records. A carrier holds its own bytes, then an ELF loader, then a trailer giving
 * the loader's offset protected by a CRC; ProbeCarriedLoader checks all three before giving a
 * TCarriedLoader, which WriteLoaderExecutable then copies out, optionally with a record appended.
 * Records embedded at a file's end are recognised by size, signature, version and CRC. Every file
 * is opened through OpenToRead by its encoded name.
 */
#include "LoaderBundle.h"

#include "files/FileNames.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr QByteArrayView kElfMagic("\x7f" "ELF", 4);
constexpr int kOffsetBytes = 4;

std::span<const std::uint8_t> Bytes(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())};
}

// Opened by the file system's own name, so that a name that is not UTF-8 opens too; the
// reason in error when it does not.
bool OpenToRead(QFile& file, const QString& path, QString& error) {
  // O_CLOEXEC keeps the handle from passing into a program started while it is open.
  const int handle = ::open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) {
    error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  // The QFile takes ownership of the handle only if it opens; otherwise it is closed here so it is
  // not lost.
  if (file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
  ::close(handle);
  error = file.errorString();
  return false;
}

bool OpenToRead(QFile& file, const QString& path) {
  QString unused;
  return OpenToRead(file, path, unused);
}

// Exactly count bytes at the position, or nothing.
std::optional<QByteArray> ReadAt(QFile& file, qint64 position, qint64 count) {
  if (!file.seek(position)) return std::nullopt;
  QByteArray bytes = file.read(count);
  // A short read at the end of a file counts as failure, not as a partial result.
  if (bytes.size() != count) return std::nullopt;
  return bytes;
}

// The loader's bytes, all of them: a short read is a failure, not the end.
std::optional<QByteArray> ReadLoader(const TCarriedLoader& loader, QString& error) {
  QFile file;
  if (!OpenToRead(file, loader.Path, error)) return std::nullopt;
  // The bytes run from the offset through the file's end; a TCarriedLoader from ProbeLoaderProgram
  // has offset 0 and gives the whole file.
  std::optional<QByteArray> bytes = ReadAt(file, loader.Offset, loader.Size - loader.Offset);
  if (!bytes) error = file.errorString();
  return bytes;
}

}  // namespace

TLoaderTrailer MakeLoaderTrailer(std::uint32_t offset) {
  TLoaderTrailer trailer{};
  qToLittleEndian(offset, trailer.data());
  // The trailer is the offset in four little-endian bytes, then the CRC16 of those four bytes,
  // also little-endian.
  qToLittleEndian(Crc16(std::span(trailer).first(kOffsetBytes)), trailer.data() + kOffsetBytes);
  return trailer;
}

std::optional<std::uint32_t> TrailerOffset(const TLoaderTrailer& trailer) {
  const std::uint32_t offset = qFromLittleEndian<std::uint32_t>(trailer.data());
  const std::uint16_t crc = qFromLittleEndian<std::uint16_t>(trailer.data() + kOffsetBytes);
  // Offset 0 is rejected, since a carrier would then have no bytes of its own.
  if (offset == 0 || Crc16(std::span(trailer).first(kOffsetBytes)) != crc) return std::nullopt;
  return offset;
}

std::optional<TCarriedLoader> ProbeCarriedLoader(const QString& path) {
  QFile file;
  if (!OpenToRead(file, path)) return std::nullopt;
  const qint64 size = file.size();
  if (size <= kTrailerSize) return std::nullopt;
  const std::optional<QByteArray> last = ReadAt(file, size - kTrailerSize, kTrailerSize);
  if (!last) return std::nullopt;
  TLoaderTrailer trailer{};
  std::copy_n(Bytes(*last).begin(), kTrailerSize, trailer.begin());
  const std::optional<std::uint32_t> offset = TrailerOffset(trailer);
  // At least one byte must lie between the offset and the trailer, and the loader must start with
  // the ELF magic.
  if (!offset || *offset + kTrailerSize >= size) return std::nullopt;
  const std::optional<QByteArray> magic = ReadAt(file, *offset, kElfMagic.size());
  if (!magic || *magic != kElfMagic) return std::nullopt;
  // Size is the whole file's size, trailer included.
  return TCarriedLoader{path, *offset, size};
}

std::optional<TCarriedLoader> ProbeLoaderProgram(const QString& path) {
  QFile file;
  if (!OpenToRead(file, path)) return std::nullopt;
  const std::optional<QByteArray> magic = ReadAt(file, 0, kElfMagic.size());
  if (!magic || *magic != kElfMagic) return std::nullopt;
  // A plain loader is the whole file from offset 0 and needs only the ELF magic at its start.
  return TCarriedLoader{path, 0, file.size()};
}

QString WriteLoaderExecutable(const TCarriedLoader& loader, const QString& target,
                              const TObjectCodeBytes* record) {
  QString reason;
  const std::optional<QByteArray> program = ReadLoader(loader, reason);
  if (!program)
    return "Cannot read the Zirko Loader from '" + loader.Path + "': " + reason + ".";
  std::string bytes = program->toStdString();
  // With a record the executable is the loader followed by exactly one record's bytes.
  if (record) bytes.append(reinterpret_cast<const char*>(record->data()), kObjectCodeSize);
  const TReplaceResult written =
      ReplaceFile(FileSystemPath(target), bytes, TNewFileMode::Executable);
  if (!written.Written)
    return "Cannot write file '" + target + "': " + WholeFileFailure(written) + ".";
  return {};
}

QString WriteObjectCodeFile(const QString& target, const TObjectCodeBytes& record) {
  const std::string_view bytes(reinterpret_cast<const char*>(record.data()), kObjectCodeSize);
  // The object code file is written in the default mode, not as an executable.
  const TReplaceResult written = ReplaceFile(FileSystemPath(target), bytes);
  if (!written.Written) return "Cannot save file '" + target + "'.  " + WholeFileFailure(written);
  return {};
}

bool IsEmbeddedRecord(std::span<const std::uint8_t> tail) {
  if (tail.size() != static_cast<std::size_t>(kObjectCodeSize)) return false;
  if (!HasObjectCodeSignature(tail)) return false;
  // The version byte directly follows the signature; only the two known versions are accepted.
  const std::uint8_t version = tail[kSignatureBytes];
  if (version != kObjectCodeVersion && version != kObjectCodeVersion18) return false;
  const std::size_t crcAt = kObjectCodeSize - 2;
  // The CRC covers all but the last two bytes, which hold it little-endian.
  return Crc16(tail.first(crcAt)) == qFromLittleEndian<std::uint16_t>(tail.data() + crcAt);
}

std::optional<TObjectCodeBytes> EmbeddedRecord(const QString& path) {
  QFile file;
  // A file shorter than one record has no embedded record.
  if (!OpenToRead(file, path) || file.size() < kObjectCodeSize) return std::nullopt;
  const std::optional<QByteArray> tail =
      ReadAt(file, file.size() - kObjectCodeSize, kObjectCodeSize);
  if (!tail || !IsEmbeddedRecord(Bytes(*tail))) return std::nullopt;
  TObjectCodeBytes record{};
  std::copy_n(Bytes(*tail).begin(), kObjectCodeSize, record.begin());
  return record;
}

std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maximum, QString& error) {
  QFile file;
  if (!OpenToRead(file, path, error)) return std::nullopt;
  QByteArray bytes = file.read(maximum);
  // A read error is told apart from a short or empty file by the device's error state, so a file
  // shorter than maximum returns what it holds.
  if (bytes.isNull() && file.error() != QFileDevice::NoError) {
    error = file.errorString();
    return std::nullopt;
  }
  return bytes;
}
