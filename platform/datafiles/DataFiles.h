#pragma once
// Where our programs find the data files they ship (the tips file, help pages): a user's
// own copy first, then beside the program (the build tree), then the install's share folder
// (../share/zirko/ relative to the program).

#include <QString>
#include <QStringList>

// $XDG_DATA_HOME/Korvane/Zirko Editor, where a user's own copies live.
QString UserDataFolder();
// The folder of the running program, symlinks resolved.
QString ProgramFolder();
// The places a data file is looked for, in order: user copy, beside the program, share.
QStringList DataFileCandidates(const QString& name, const QString& programFolder);
// The first candidate that is a file; empty when there is none.
QString FindDataFile(const QString& name, const QString& programFolder = ProgramFolder());
// The copy that ships with the program: beside it, else in the share folder; empty when
// neither exists.
QString ShippedDataFile(const QString& name, const QString& programFolder = ProgramFolder());
