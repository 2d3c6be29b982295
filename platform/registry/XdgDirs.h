#pragma once
// The per-user base directories of the XDG base directory rules.

#include <QString>

// $XDG_CONFIG_HOME when it is an absolute path, otherwise ~/.config.
QString XdgConfigHome();
// $XDG_DATA_HOME when it is an absolute path, otherwise ~/.local/share.
QString XdgDataHome();
