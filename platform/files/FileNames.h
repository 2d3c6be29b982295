#pragma once
// File names between the file system's bytes and our text. Bytes that are not UTF-8 are held
// as the code points U+DC80..U+DCFF, one per byte, and written back as those bytes, so every
// name the file system holds survives the trip (Qt's own conversion replaces such bytes, and
// QFile, QFileInfo and QDir then miss the file). Names that go to the file system go through
// these functions.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "files/WholeFile.h"

#include <filesystem>

QString DecodeFileName(QByteArrayView bytes);
QByteArray EncodeFileName(QStringView name);
std::filesystem::path FileSystemPath(QStringView name);

// The name made absolute against the current directory, "." and ".." taken out (no link is
// resolved).
QString AbsoluteFileName(const QString& name);
// Why a whole file could not be read or written: the system's words, or the whole reason
// (naming the file) when the system gave none, as for a target that is no regular file.
QString WholeFileFailure(const TFileRead& read);
QString WholeFileFailure(const TReplaceResult& replaced);

// Both follow links.
bool IsRegularFile(const QString& path);
bool FileExists(const QString& path);
