// Finding our shipped data files: a user's copy wins over the one beside the program, which
// wins over the install's share folder.

#include "datafiles/DataFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates any missing parent folders first. The file holds a single byte, since the tests check
// only which file is found.
void WriteFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
}

TEST(DataFiles, UserCopyThenBesideTheProgramThenShare) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  // Pointing XDG_DATA_HOME into the temporary folder puts the user's copy under root/data instead
  // of the real home. It is unset at the end of the test.
  qputenv("XDG_DATA_HOME", root.filePath("data").toUtf8());
  const QString program = root.filePath("prefix/bin");
  const QString user = root.filePath("data/Korvane/Zirko Editor/Tips.txt");
  const QString beside = root.filePath("prefix/bin/Tips.txt");
  const QString share = root.filePath("prefix/share/zirko/Tips.txt");
  EXPECT_EQ(DataFileCandidates("Tips.txt", program), (QStringList{user, beside, share}));

  // Each write below adds a higher-ranked candidate, so the found file moves from share to beside
  // to user.
  EXPECT_EQ(FindDataFile("Tips.txt", program), QString()) << "none exists";
  WriteFile(share);
  EXPECT_EQ(FindDataFile("Tips.txt", program), share);
  WriteFile(beside);
  EXPECT_EQ(FindDataFile("Tips.txt", program), beside);
  WriteFile(user);
  EXPECT_EQ(FindDataFile("Tips.txt", program), user);
  EXPECT_EQ(ShippedDataFile("Tips.txt", program), beside) << "the user's copy is not shipped";
  QDir().mkpath(root.filePath("prefix/bin/Help.txt"));
  EXPECT_EQ(FindDataFile("Help.txt", program), QString()) << "a folder is not a data file";
  qunsetenv("XDG_DATA_HOME");
}

TEST(DataFiles, ProgramFolderIsTheRunningProgramsFolder) {
  EXPECT_TRUE(QFileInfo::exists(QDir(ProgramFolder()).filePath("test_datafiles")));
}

}  // namespace
