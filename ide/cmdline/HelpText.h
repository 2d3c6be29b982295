#pragma once
// The editor's command-line help.

#include <QString>

// Lines ending in CR LF (the last one without); programName is our executable's file name.
QString HelpText(const QString& programName);
