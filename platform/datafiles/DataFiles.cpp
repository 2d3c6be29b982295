/*
 * Builds the ordered list of places a named data file may be, and returns the first that is a
 * regular file; the shipped lookup drops the user's copy from that list.
 */
#include "DataFiles.h"

#include <QDir>
#include <QFileInfo>

#include "registry/XdgDirs.h"

namespace {

constexpr const char* kUserDataBelowXdg = "Korvane/Zirko Editor";
constexpr const char* kShareBelowProgram = "../share/zirko";

QString FirstFile(const QStringList& candidates) {
  for (const QString& path : candidates)
    if (QFileInfo(path).isFile()) return path;
  return {};
}

}  // namespace

QString UserDataFolder() { return XdgDataHome() + '/' + kUserDataBelowXdg; }

// Relies on the /proc/self/exe link, which Linux provides.
QString ProgramFolder() { return QFileInfo("/proc/self/exe").canonicalPath(); }

QStringList DataFileCandidates(const QString& name, const QString& programFolder) {
  const QDir program(programFolder);
  // E.g. program folder /opt/z/bin gives the share candidate /opt/z/share/zirko/name once
  // cleanPath folds the "..".
  return {QDir(UserDataFolder()).filePath(name), program.filePath(name),
          QDir::cleanPath(program.filePath(QString(kShareBelowProgram) + '/' + name))};
}

QString FindDataFile(const QString& name, const QString& programFolder) {
  return FirstFile(DataFileCandidates(name, programFolder));
}

QString ShippedDataFile(const QString& name, const QString& programFolder) {
  return FirstFile(DataFileCandidates(name, programFolder).mid(1));
}
