/*
 * Moves an item into a freedesktop.org trash by renaming, never copying. TrashFor picks the home
 * trash when it is on the item's device, else a trash at the top of the item's mount, making
 * folders as needed. MoveToTrash then reserves a free name by creating the info file exclusively,
 * writes Path= and DeletionDate= into it, and renames the item into files/. When writing or
 * renaming fails after the reservation, the info file is unlinked and the result's paths are
 * cleared.
 */
#include "Trash.h"

#include "files/FileNames.h"
#include "registry/XdgDirs.h"

#include <QDateTime>
#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bounds ReserveName's search: "report.txt" is tried first, then "report.2.txt" through
// "report.1000.txt".
constexpr int kMaxNameTries = 1000;
constexpr mode_t kTrashMode = 0700;

// Uses lstat, so a symbolic link is described itself rather than its target; empty when the path
// cannot be examined, with errno left set.
std::optional<struct stat> LinkStat(const QString& path) {
  struct stat info {};
  if (::lstat(EncodeFileName(path).constData(), &info) != 0) return std::nullopt;
  return info;
}

// Reads errno, so it must run before any other call can change it.
QString SystemReason(const QString& what) {
  return what + ": " + QString::fromLocal8Bit(std::strerror(errno));
}

// A folder of ours (not a link) with files/ and info/ inside, made when missing.
bool MakeTrashFolders(const QString& trash) {
  // Checked after mkdir even on EEXIST: an existing entry must be a real directory owned by this
  // user, not a link or another user's folder.
  for (const QString& folder : {trash, trash + "/files", trash + "/info"}) {
    const QByteArray name = EncodeFileName(folder);
    if (::mkdir(name.constData(), kTrashMode) != 0 && errno != EEXIST) return false;
    const std::optional<struct stat> info = LinkStat(folder);
    if (!info || !S_ISDIR(info->st_mode) || info->st_uid != ::getuid()) return false;
  }
  return true;
}

// The mount point of a path: the last ancestor on the path's own device.
QString TopDirectory(const QString& path, dev_t device) {
  QString top = QFileInfo(path).absolutePath();
  // Climbs while the parent is on the same device; for /media/usb/docs/a on its own device mounted
  // at /media/usb, it stops at /media/usb because /media's device differs.
  while (top != "/") {
    const QString parent = QFileInfo(top).absolutePath();
    const std::optional<struct stat> info = LinkStat(parent);
    if (!info || info->st_dev != device) break;
    top = parent;
  }
  return top;
}

// $topdir/.Trash/$uid when .Trash is a sticky folder and not a link, else $topdir/.Trash-$uid.
QString TopDirectoryTrash(const QString& top) {
  // At the root the base is empty, so the paths come out as /.Trash rather than //.Trash.
  const QString base = top == "/" ? QString() : top;
  const QString uid = QString::number(::getuid());
  const std::optional<struct stat> shared = LinkStat(base + "/.Trash");
  // Falls back to .Trash-$uid when .Trash is missing, is a link or not a sticky directory, or its
  // uid folder cannot be made or checked.
  if (shared && S_ISDIR(shared->st_mode) && (shared->st_mode & S_ISVTX) != 0 &&
      MakeTrashFolders(base + "/.Trash/" + uid))
    return base + "/.Trash/" + uid;
  if (MakeTrashFolders(base + "/.Trash-" + uid)) return base + "/.Trash-" + uid;
  return {};
}

// Reserves a name in the trash by making its info file exclusively; -1 when none was free.
int ReserveName(const QString& trash, const QString& name, QString& chosen) {
  const QFileInfo info(name);
  const QString stem = info.completeBaseName();
  // For "a.tar.gz" the stem is "a.tar" and the suffix ".gz", so the second try is "a.tar.2.gz".
  const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
  for (int n = 1; n <= kMaxNameTries; ++n) {
    chosen = n == 1 ? name : QStringLiteral("%1.%2%3").arg(stem).arg(n).arg(suffix);
    // A name like ".bashrc" has an empty stem, so the number goes at the end instead: ".bashrc.2".
    if (stem.isEmpty() && n > 1) chosen = QStringLiteral("%1.%2").arg(name).arg(n);
    // A name already taken in files/ is skipped even without an info file; O_EXCL on the info file
    // makes the reservation atomic against other processes trashing at the same time.
    if (LinkStat(trash + "/files/" + chosen)) continue;
    const QByteArray infoFile = EncodeFileName(trash + "/info/" + chosen + ".trashinfo");
    const int fd = ::open(infoFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // Only a name clash keeps the search going; any other open failure ends it with errno intact
    // for the caller's reason.
    if (errno != EEXIST) return -1;
  }
  // Every try was taken, so EEXIST is what SystemReason reports.
  errno = EEXIST;
  return -1;
}

// Path= of the info file: percent-encoded bytes, "/" kept.
QByteArray InfoPathField(const QString& path) {
  // Percent-encodes the encoded file-name bytes, so non-ASCII and special characters survive in
  // the key file while slashes stay readable.
  return EncodeFileName(path).toPercentEncoding("/");
}

bool WriteAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.constData() + done, bytes.size() - done);
    // Interrupted writes are retried; a zero-byte write counts as failure so the loop cannot spin.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += written;
  }
  return true;
}

}  // namespace

QString TTrash::DefaultHomeTrash() { return XdgDataHome() + "/Trash"; }

TTrash::TTrash(QString homeTrash) : m_homeTrash(std::move(homeTrash)) {}

QString TTrash::TrashFor(const QString& path) const {
  const std::optional<struct stat> item = LinkStat(path);
  if (!item) return {};
  // The home trash's parents ($XDG_DATA_HOME) are made as any data folder would be.
  if (QDir().mkpath(QFileInfo(m_homeTrash).absolutePath()) && MakeTrashFolders(m_homeTrash)) {
    const std::optional<struct stat> home = LinkStat(m_homeTrash);
    if (home && home->st_dev == item->st_dev) return m_homeTrash;
  }
  // Also reached when the home trash is on a different device from the item.
  return TopDirectoryTrash(TopDirectory(path, item->st_dev));
}

TTrashResult TTrash::MoveToTrash(const QString& path) const {
  TTrashResult result;
  const QString absolute = AbsoluteFileName(path);
  if (!LinkStat(absolute)) {
    result.Reason = SystemReason(absolute);
    return result;
  }
  // Refuses items below any trash, and also the home trash folder itself.
  if (BelowTrash(absolute) || absolute == m_homeTrash) {
    result.Reason = absolute + " is in the trash already";
    return result;
  }
  const QString trash = TrashFor(absolute);
  if (trash.isEmpty()) {
    result.Reason = "No trash can take " + absolute;
    return result;
  }
  QString name;
  const int fd = ReserveName(trash, QFileInfo(absolute).fileName(), name);
  if (fd < 0) {
    result.Reason = SystemReason(trash + "/info");
    return result;
  }
  // The home trash keeps absolute paths; a mount's trash keeps them relative to its top.
  QString recorded = absolute;
  if (trash != m_homeTrash) {
    // For /media/usb/docs/a with top /media/usb, the recorded path is docs/a.
    const QString top = TopDirectory(absolute, LinkStat(absolute)->st_dev);
    recorded = QDir(top).relativeFilePath(absolute);
  }
  const QByteArray info = "[Trash Info]\nPath=" + InfoPathField(recorded) + "\nDeletionDate=" +
                          QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1() + "\n";
  result.InfoPath = trash + "/info/" + name + ".trashinfo";
  // The descriptor is closed whether or not the write succeeded.
  const bool written = WriteAll(fd, info);
  ::close(fd);
  result.TrashedPath = trash + "/files/" + name;
  // The item is only ever renamed, so when this fails it stays where it was.
  if (!written || ::rename(EncodeFileName(absolute).constData(),
                           EncodeFileName(result.TrashedPath).constData()) != 0) {
    result.Reason = SystemReason(absolute);
    ::unlink(EncodeFileName(result.InfoPath).constData());
    result.TrashedPath.clear();
    result.InfoPath.clear();
    return result;
  }
  result.Moved = true;
  return result;
}

bool TTrash::BelowTrash(const QString& path) const {
  const QString absolute = AbsoluteFileName(path);
  // The trailing slash keeps a sibling such as Trash2 from matching, and keeps the home trash
  // itself from counting as below itself.
  if (absolute.startsWith(m_homeTrash + "/")) return true;
  const QStringList parts = absolute.split('/', Qt::SkipEmptyParts);
  // The last component is excluded, so a .Trash or .Trash-$uid folder itself is not below a trash,
  // while anything inside one is.
  for (qsizetype i = 0; i + 1 < parts.size(); ++i)
    if (parts[i] == ".Trash" || parts[i].startsWith(".Trash-")) return true;
  return false;
}
