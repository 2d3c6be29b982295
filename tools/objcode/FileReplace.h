#pragma once
// The one way object code files and loader executables reach the disk.

#include <QByteArrayView>
#include <QString>

#include <initializer_list>

enum class TFileKind { Data, Executable };

// Replaces the file's contents as a whole: written beside it, synced, then renamed over it,
// so that a failure leaves an existing file as it was and no partial file behind. An
// executable may be run by whoever may read it (0755 under the umask 022). Returns an empty
// text on success, else the reason.
QString ReplaceFile(const QString& path, std::initializer_list<QByteArrayView> parts,
                    TFileKind kind);
