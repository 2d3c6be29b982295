/*
 * Tests TTrash, which moves a file or folder into a trash laid out as a files/ folder for the
 * items and an info/ folder holding one .trashinfo record per item, and reports the outcome in a
 * TTrashResult. Each fixture test gets a fresh temporary folder with its trash at data/Trash,
 * writes items there, calls MoveToTrash and checks Moved, Reason, TrashedPath and InfoPath against
 * what is on disk. Further tests cover name clashes, percent encoding in the record, refusals that
 * leave the item in place, which paths count as inside a trash, how the default home trash follows
 * XDG_DATA_HOME, and trashing onto another device's own trash.
 */
#include "trash/Trash.h"

#include "files/FileNames.h"

#include "QtTempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads a file's raw bytes back, turning the QString path into the helper's byte form with
// EncodeFileName, the counterpart of the DecodeFileName used where a test makes an odd name.
QByteArray Contents(const QString& file) {
  return QByteArray::fromStdString(test::TTempFolder::Read(EncodeFileName(file).toStdString()));
}

class TrashTest : public ::testing::Test {
 protected:
  QString Home() const { return m_dir.FilePath("data/Trash"); }
  test::TQtTempFolder m_dir;
  // m_dir is declared before m_trash, so it is built first and FilePath is usable here; the trash
  // lives inside the temp folder, so no test touches the user's real trash.
  TTrash m_trash{m_dir.FilePath("data/Trash")};
};

TEST_F(TrashTest, AFileGoesToTheHomeTrashWithItsInfo) {
  const QString file = m_dir.Write("work/blink.tm2", "HIGH 5\r\n");
  const TTrashResult result = m_trash.MoveToTrash(file);
  ASSERT_TRUE(result.Moved) << result.Reason.toStdString();
  EXPECT_FALSE(QFileInfo::exists(file));
  // With nothing of that name in files/ yet, the item keeps its own base name.
  EXPECT_EQ(result.TrashedPath, Home() + "/files/blink.tm2");
  EXPECT_EQ(Contents(result.TrashedPath), "HIGH 5\r\n");
  const QByteArray info = Contents(Home() + "/info/blink.tm2.trashinfo");
  // The record must open with the group header followed directly by the original absolute path as
  // encoded bytes; the date is checked only for a leading 2, so the test does not depend on the
  // clock.
  EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + QFile::encodeName(file) + "\n")) << info.data();
  EXPECT_TRUE(info.contains("\nDeletionDate=2")) << info.data();
  EXPECT_EQ(QFileInfo(Home()).permissions() & QFile::ReadOther, 0) << "the trash is private";
}

TEST_F(TrashTest, SameNamesGetNamesOfTheirOwnAndFoldersGoWhole) {
  const QString first = m_dir.Write("a/lamps.tma", "1");
  const QString second = m_dir.Write("b/lamps.tma", "2");
  m_dir.Write("c/src/main.tm2", "3");
  ASSERT_TRUE(m_trash.MoveToTrash(first).Moved);
  const TTrashResult result = m_trash.MoveToTrash(second);
  ASSERT_TRUE(result.Moved);
  // A clash puts a counter before the extension: the second lamps.tma becomes lamps.2.tma instead
  // of replacing the first.
  EXPECT_EQ(result.TrashedPath, Home() + "/files/lamps.2.tma");
  EXPECT_EQ(Contents(Home() + "/files/lamps.tma"), "1") << "the first one is kept";
  // InfoPath names the record of the renamed entry, and that record keeps the second file's
  // original path.
  EXPECT_TRUE(Contents(result.InfoPath).contains("Path=" + QFile::encodeName(second)));

  // A folder moves as one entry with its contents, so main.tm2 is found under the trashed folder.
  const TTrashResult folder = m_trash.MoveToTrash(m_dir.FilePath("c/src"));
  ASSERT_TRUE(folder.Moved);
  EXPECT_EQ(Contents(folder.TrashedPath + "/main.tm2"), "3");
}

TEST_F(TrashTest, OddNamesArePercentEncodedInTheInfo) {
  // The byte-level base Write puts the name on disk as exactly these bytes; DecodeFileName then
  // gives the QString path the trash is handed.
  const QString file = DecodeFileName(m_dir.TTempFolder::Write("caf\xe9 100%.bas", "x"));
  ASSERT_TRUE(FileExists(file));
  const TTrashResult result = m_trash.MoveToTrash(file);
  ASSERT_TRUE(result.Moved) << result.Reason.toStdString();
  // In the Path value the raw byte becomes %E9, the space %20 and the percent sign %25, in
  // upper-case hex, while letters and the dot stay as they are.
  EXPECT_TRUE(Contents(result.InfoPath).contains("caf%E9%20100%25.bas"))
      << Contents(result.InfoPath).data();
}

TEST_F(TrashTest, WhatCannotBeTrashedStaysAndSaysWhy) {
  // A missing item is refused with a reason that names it.
  const TTrashResult missing = m_trash.MoveToTrash(m_dir.FilePath("none.tm2"));
  EXPECT_FALSE(missing.Moved);
  EXPECT_TRUE(missing.Reason.contains("none.tm2"));

  const QString file = m_dir.Write("x.tm2", "x");
  const TTrashResult moved = m_trash.MoveToTrash(file);
  ASSERT_TRUE(moved.Moved);
  // An item already inside the trash is refused and left where it is.
  EXPECT_FALSE(m_trash.MoveToTrash(moved.TrashedPath).Moved) << "already in the trash";
  EXPECT_TRUE(QFileInfo::exists(moved.TrashedPath));

  // A folder whose entries cannot be renamed: the info file made for it is taken back.
  if (::geteuid() == 0) return;  // root renames anyway
  const QString locked = m_dir.Write("locked/keep.tm2", "k");
  ::chmod(QFile::encodeName(m_dir.FilePath("locked")).constData(), 0500);
  // At 0500 the folder can be read and searched but not written, so its entry cannot be renamed
  // away.
  const TTrashResult refused = m_trash.MoveToTrash(locked);
  ::chmod(QFile::encodeName(m_dir.FilePath("locked")).constData(), 0700);
  EXPECT_FALSE(refused.Moved);
  EXPECT_TRUE(QFileInfo::exists(locked));
  EXPECT_FALSE(QFileInfo::exists(Home() + "/info/keep.tm2.trashinfo"));
}

TEST_F(TrashTest, TheTrashsOwnContentsAreBelowTrash) {
  // The checks are by path text only; none of these folders need exist. A trash root itself is not
  // below a trash, only what lies inside it; the roots that count here are the configured home
  // trash, a .Trash- folder and a .Trash/ folder with a number, while a plain folder named Trash
  // does not.
  const struct {
    QString Path;
    bool Below;
  } cases[] = {
      {Home(), false},
      {Home() + "/files/old", true},
      {"/media/stick/.Trash-1000", false},
      {"/media/stick/.Trash-1000/files/x", true},
      {"/mnt/disk/.Trash/1000/files", true},
      {"/home/u/Trash/files", false},
      {"/home/u/src", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(m_trash.BelowTrash(c.Path), c.Below) << c.Path.toStdString();
}

// A relative XDG_DATA_HOME is no data home: the trash is then the one below the home folder.
TEST(HomeTrash, FollowsAnAbsoluteDataHomeOnly) {
  // The environment is shared by the whole test process, so the old value is put back at the end.
  const QByteArray before = qgetenv("XDG_DATA_HOME");
  const struct {
    const char* DataHome;
    QString Trash;
  } cases[] = {
      {"/srv/u/data", "/srv/u/data/Trash"},
      {"rel/data", QDir::homePath() + "/.local/share/Trash"},
      {"", QDir::homePath() + "/.local/share/Trash"},
  };
  for (const auto& c : cases) {
    qputenv("XDG_DATA_HOME", c.DataHome);
    // Only an absolute value is used, with /Trash appended; a relative or empty one falls back to
    // .local/share/Trash below the home folder.
    EXPECT_EQ(TTrash::DefaultHomeTrash(), c.Trash) << c.DataHome;
  }
  qputenv("XDG_DATA_HOME", before);
}

// Another device than the home trash's: the item goes to its mount's own .Trash-$uid with a
// path relative to the mount.
TEST(TrashOnAnotherDevice, GoesToTheMountsTrash) {
  test::TQtTempFolder home;
  struct stat shm {}, tmp {};
  // /dev/shm serves as the second file system only when it is on another device than the temp
  // folder and writable; otherwise the test is skipped rather than failed.
  if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(home.FolderPath()), &tmp) != 0 ||
      shm.st_dev == tmp.st_dev || ::access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no writable second device";
  // The mount's trash is .Trash- followed by the real user id; whether it already existed is noted
  // so the test removes only a trash it made.
  const QString mountTrash = "/dev/shm/.Trash-" + QString::number(::getuid());
  const bool trashExisted = QFileInfo::exists(mountTrash);
  QDir shmDir("/dev/shm");
  // The process id in the name keeps concurrent runs from sharing the folder.
  const QString folder = "zirko-trash-test-" + QString::number(::getpid());
  ASSERT_TRUE(shmDir.mkpath(folder + "/sub"));
  const QString file = "/dev/shm/" + folder + "/sub/m.tm2";
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.close();

  // The home trash is on the temp folder's device, not the file's, so MoveToTrash must choose the
  // mount's trash.
  const TTrashResult result = TTrash(home.FilePath("Trash")).MoveToTrash(file);
  EXPECT_TRUE(result.Moved) << result.Reason.toStdString();
  EXPECT_TRUE(result.TrashedPath.startsWith(mountTrash + "/files/"));
  // The recorded path drops the /dev/shm mount prefix: only folder/sub/m.tm2 is written.
  EXPECT_TRUE(Contents(result.InfoPath).contains("\nPath=" + folder.toUtf8() + "/sub/m.tm2\n"));
  // Everything made under /dev/shm lies outside the temp folder, so it is removed here by hand.
  QFile::remove(result.TrashedPath);
  QFile::remove(result.InfoPath);
  QDir("/dev/shm/" + folder).removeRecursively();
  if (!trashExisted) QDir(mountTrash).removeRecursively();
}

}  // namespace
