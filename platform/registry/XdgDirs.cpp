/*
 * Resolves the XDG base directories from the environment, passing each result through
 * QDir::cleanPath.
 */
#include "XdgDirs.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString BaseDirectory(const char* variable, const QString& fallbackBelowHome) {
  const QString value = qEnvironmentVariable(variable);
  // Relative values are invalid by the XDG rules and must be ignored.
  if (!value.isEmpty() && QFileInfo(value).isAbsolute()) return QDir::cleanPath(value);
  return QDir::cleanPath(QDir::homePath() + '/' + fallbackBelowHome);
}

}  // namespace

QString XdgConfigHome() { return BaseDirectory("XDG_CONFIG_HOME", ".config"); }

QString XdgDataHome() { return BaseDirectory("XDG_DATA_HOME", ".local/share"); }

QStringList XdgDataDirs() {
  QStringList directories;
  // An unset variable splits into one empty entry, which is not absolute and so leads to the
  // fallback. "/usr/share/" and "/usr/share" are kept only once, in the order first seen.
  for (const QString& entry : qEnvironmentVariable("XDG_DATA_DIRS").split(':'))
    if (QFileInfo(entry).isAbsolute() && !directories.contains(QDir::cleanPath(entry)))
      directories << QDir::cleanPath(entry);
  if (directories.isEmpty()) directories = {"/usr/local/share", "/usr/share"};
  return directories;
}
