#pragma once
// The loader program that the editor's executable carries behind a 6-byte trailer (the
// loader's start offset, 4 bytes, and the CRC-16 of those bytes, 2 bytes, little-endian),
// the loader executables written from it, and the record embedded at the end of a loader.

#include "ObjectCode.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

inline constexpr int kTrailerSize = 6;
inline constexpr const char* kOwnExecutable = "/proc/self/exe";  // the running file itself
inline constexpr const char* kLoaderFileName = "ZirkoLoader";

using TLoaderTrailer = std::array<std::uint8_t, kTrailerSize>;
TLoaderTrailer MakeLoaderTrailer(std::uint32_t offset);
// The offset a trailer names: nonzero, with a matching CRC.
std::optional<std::uint32_t> TrailerOffset(const TLoaderTrailer& trailer);

// A loader program inside a file: from Offset to the end.
struct TCarriedLoader {
  QString Path;
  qint64 Offset = 0;
  qint64 Size = 0;  // of the whole file
};
// The loader the file carries: a valid trailer whose offset lies before the trailer and
// points at an ELF header.
std::optional<TCarriedLoader> ProbeCarriedLoader(const QString& path = kOwnExecutable);
// A loader program that is a file of its own (the built ZirkoLoader).
std::optional<TCarriedLoader> ProbeLoaderProgram(const QString& path);

// Writes the loader (and, for a single executable, the record after it) as an executable.
// Empty on success, else the message for the error reporter.
QString WriteLoaderExecutable(const TCarriedLoader& loader, const QString& target,
                              const TObjectCodeBytes* record = nullptr);
// The record object code file, written whole; empty on success, else the message.
QString WriteObjectCodeFile(const QString& target, const TObjectCodeBytes& record);

// The last 19,400 bytes of a file when they are a record: signature, version 1.2 or 1.3 and
// the CRC of the first 19,398 matching the last two. A file that cannot be read has none.
std::optional<TObjectCodeBytes> EmbeddedRecord(const QString& path = kOwnExecutable);
bool IsEmbeddedRecord(std::span<const std::uint8_t> tail);

// Reads at most maximum bytes from the start of a file; the reason in error when it fails.
std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maximum, QString& error);
