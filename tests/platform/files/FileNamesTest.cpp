// File names that are not UTF-8: every name survives the trip to text and back, and the file
// it names is found.

#include "files/FileNames.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FileNames, EveryNameComesBackAsItsBytes) {
  const QByteArray names[] = {
      "plain.tm2",
      "caf\xc3\xa9.tm2",         // UTF-8
      "\xf0\x9f\x98\x80.tm2",    // a code point beyond 16 bits
      "\xf0\x90\x82\x80",        // one whose low surrogate lies among the escapes
      "bad\xff\xfe.tm2",         // Latin-1 bytes
      "caf\xe9\xf0\x9f\x98\x80",  // both
      "\xc0\xaf",                // an overlong "/"
      "\xed\xa0\x80",            // an encoded surrogate
      "\xf4\x90\x80\x80",        // beyond U+10FFFF
      "\xe2\x82",                // a cut sequence
  };
  for (const QByteArray& name : names) {
    const QString text = DecodeFileName(name);
    EXPECT_EQ(EncodeFileName(text), name) << name.toHex().toStdString();
    if (QString::fromUtf8(name).toUtf8() == name) {
      EXPECT_EQ(text, QString::fromUtf8(name)) << "UTF-8 reads as itself";
    }
  }
  EXPECT_EQ(DecodeFileName("bad\xff.tm2"), QString("bad") + QChar(0xDCFF) + ".tm2");
}

TEST(FileNames, FilesWithSuchNamesAreFound) {
  test::TTempFolder folder;
  const std::string file = folder.Write("bad\xff\xfe.tm2", "END\r\n");
  const QString name = DecodeFileName(QByteArray::fromStdString(file));
  EXPECT_TRUE(IsRegularFile(name));
  EXPECT_TRUE(FileExists(name));
  EXPECT_FALSE(IsRegularFile(DecodeFileName(QByteArray::fromStdString(folder.Path()))));
  EXPECT_TRUE(FileExists(DecodeFileName(QByteArray::fromStdString(folder.Path()))));
  EXPECT_EQ(FileSystemPath(name), std::filesystem::path(file));

  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  const QString relative = DecodeFileName("sub/../bad\xff\xfe.tm2");
  EXPECT_EQ(AbsoluteFileName(relative), name);
  EXPECT_TRUE(IsRegularFile(AbsoluteFileName(relative)));
  std::filesystem::current_path(previous);
}

}  // namespace
