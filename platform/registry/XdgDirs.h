#pragma once
// The base directories of the XDG base directory rules.

#include <QString>
#include <QStringList>

// $XDG_CONFIG_HOME when it is an absolute path, otherwise ~/.config.
QString XdgConfigHome();
// $XDG_DATA_HOME when it is an absolute path, otherwise ~/.local/share.
QString XdgDataHome();
// The system-wide data directories, most important first: the absolute entries of
// $XDG_DATA_DIRS, or /usr/local/share and /usr/share when it names none.
QStringList XdgDataDirs();
