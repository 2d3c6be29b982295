// The carried loader on synthetic files: the trailer, the probe, the loader executables
// written from it with and without a record, how a failed write leaves the target, and
// zirko-bundle making a program carry another.

#include "objcode/LoaderBundle.h"

#include "QtPrinters.h"
#include "QtTempFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Checks the loader carried at the end of a program: a 6-byte trailer holds the loader's offset,
// ProbeCarriedLoader finds it in a file, and WriteLoaderExecutable copies the loader with its
// trailer, optionally followed by an object code record, into a new file. The synthetic editor is
// 1000 bytes and the loader 500, both beginning with the ELF magic, so Trailer(1000) points
// exactly at the loader. Writes are checked for contents, permission bits under a fixed umask, and
// for leaving the target untouched when they fail. The zirko-bundle tool runs as a separate
// process and is judged by its exit codes.
const QByteArray kEditorBytes = QByteArray("\x7f" "ELF", 4) + QByteArray(996, 'e');
const QByteArray kLoaderBytes = QByteArray("\x7f" "ELF", 4) + QByteArray(496, 'l');

// Returns the trailer as bytes so it can be appended to file contents.
QByteArray Trailer(std::uint32_t offset) {
  const TLoaderTrailer trailer = MakeLoaderTrailer(offset);
  return QByteArray(reinterpret_cast<const char*>(trailer.data()), kTrailerSize);
}

TObjectCodeBytes Record() {
  TObjectCode record;
  record.Model = 3;
  record.Texts.Company = "Acme";
  record.EntryCount = 1;
  return ObjectCodeBytes(record);
}

QByteArray RecordBytes() {
  const TObjectCodeBytes record = Record();
  return QByteArray(reinterpret_cast<const char*>(record.data()), kObjectCodeSize);
}

// Keeps only the permission bits; a failing stat leaves the zeroed info and gives 0.
mode_t Mode(const QString& path) {
  struct stat info{};
  ::stat(QFile::encodeName(path).constData(), &info);
  return info.st_mode & 07777;
}

// The umask of the test, set while it lives.
class TUmask {
 public:
  // umask returns the mask it replaces, which the destructor puts back.
  explicit TUmask(mode_t mask) : m_previous(::umask(mask)) {}
  ~TUmask() { ::umask(m_previous); }

 private:
  mode_t m_previous;
};

class LoaderBundle : public ::testing::Test {
 protected:
  QString Editor() const {
    // Writes editor, loader and trailer to one file and returns its path; each call overwrites the
    // same file.
    return m_folder.Write("Zirkow", kEditorBytes + kLoaderBytes + Trailer(1000));
  }
  test::TQtTempFolder m_folder;
};

TEST_F(LoaderBundle, TheTrailerNamesTheLoadersOffset) {
  // The first four bytes are the offset 1000 = 0x3E8 low byte first; changing the last byte makes
  // TrailerOffset reject it, and offset 0 is rejected as well.
  EXPECT_EQ(Trailer(1000).toHex(' '), "e8 03 00 00 79 58");
  EXPECT_EQ(TrailerOffset(MakeLoaderTrailer(1000)), 1000u);
  EXPECT_EQ(TrailerOffset(MakeLoaderTrailer(0)), std::nullopt);
  TLoaderTrailer broken = MakeLoaderTrailer(1000);
  broken[5] ^= 1;
  EXPECT_EQ(TrailerOffset(broken), std::nullopt);
}

TEST_F(LoaderBundle, OnlyATrailerBeforeAProgramCarriesALoader) {
  const auto carried = ProbeCarriedLoader(Editor());
  ASSERT_TRUE(carried);
  EXPECT_EQ(carried->Offset, 1000);
  // Size runs from the offset to the end of the file: 500 loader bytes plus 6 trailer bytes give
  // 1506.
  EXPECT_EQ(carried->Size, 1506);
  const struct {
    const char* What;
    QByteArray Bytes;
  } cases[] = {
      {"no trailer", kEditorBytes + kLoaderBytes},
      {"offset at the trailer", kEditorBytes + kLoaderBytes + Trailer(1500)},
      {"offset beyond the file", kEditorBytes + kLoaderBytes + Trailer(90000)},
      {"no program at the offset", kEditorBytes + kLoaderBytes + Trailer(999)},
      {"trailer alone", Trailer(1)},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(ProbeCarriedLoader(m_folder.Write("probe", c.Bytes))) << c.What;
  EXPECT_FALSE(ProbeCarriedLoader(m_folder.FilePath("absent")));
  // ProbeLoaderProgram accepts a standalone loader file that begins like a program and rejects
  // plain text.
  EXPECT_TRUE(ProbeLoaderProgram(m_folder.Write("ZirkoLoader", kLoaderBytes)));
  EXPECT_FALSE(ProbeLoaderProgram(m_folder.Write("notes", "text")));
}

TEST_F(LoaderBundle, LoaderExecutablesWithAndWithoutTheRecord) {
  // Fixes the umask at 022 so the expected modes 0755 and 0644 do not depend on the environment.
  const TUmask umask(022);
  const auto carried = ProbeCarriedLoader(Editor());
  ASSERT_TRUE(carried);
  const QString plain = m_folder.FilePath("ZirkoLoader");
  const QString single = m_folder.FilePath("bell");
  const TObjectCodeBytes record = Record();
  EXPECT_EQ(WriteLoaderExecutable(*carried, plain), "");
  EXPECT_EQ(WriteLoaderExecutable(*carried, single, &record), "");
  // The trailer is copied as it was, still naming offset 1000, so the written loader is byte for
  // byte the carried tail.
  EXPECT_EQ(test::TQtTempFolder::Read(plain), kLoaderBytes + Trailer(1000));
  EXPECT_EQ(test::TQtTempFolder::Read(single), kLoaderBytes + Trailer(1000) + RecordBytes());
  EXPECT_EQ(Mode(plain), 0755u);
  EXPECT_EQ(Mode(single), 0755u);
  // EmbeddedRecord reads the record back from the end of a loader file and gives nullopt when none
  // was appended.
  EXPECT_EQ(EmbeddedRecord(single), record);
  EXPECT_EQ(EmbeddedRecord(plain), std::nullopt);
  // A loader written as a program of its own serves as well.
  const auto program = ProbeLoaderProgram(plain);
  ASSERT_TRUE(program);
  // Probing the written plain loader gives a source that writes the same single executable as the
  // carried one.
  EXPECT_EQ(WriteLoaderExecutable(*program, single, &record), "");
  EXPECT_EQ(test::TQtTempFolder::Read(single), kLoaderBytes + Trailer(1000) + RecordBytes());

  EXPECT_EQ(WriteObjectCodeFile(m_folder.FilePath("bell.obj"), record), "");
  EXPECT_EQ(test::TQtTempFolder::Read(m_folder.FilePath("bell.obj")), RecordBytes());
  EXPECT_EQ(Mode(m_folder.FilePath("bell.obj")), 0644u);
}

// A write that fails half way (here the file size limit, as a full disk would) leaves the
// old file whole and nothing beside it.
TEST_F(LoaderBundle, AFailedWriteLeavesTheTargetAsItWas) {
  const auto carried = ProbeCarriedLoader(Editor());
  ASSERT_TRUE(carried);
  const QString target = m_folder.Write("bell", "old contents");
  // Ignoring SIGXFSZ makes a write over the limit fail with an error instead of ending the
  // process.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  rlimit small = previous;
  // 4096 bytes is below the size of the record alone, so both writes fail partway.
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const TObjectCodeBytes record = Record();
  const QString failure = WriteLoaderExecutable(*carried, target, &record);
  const QString objectFailure = WriteObjectCodeFile(target, record);
  ::setrlimit(RLIMIT_FSIZE, &previous);
  EXPECT_TRUE(failure.startsWith("Cannot write file '" + target + "': ")) << failure;
  EXPECT_TRUE(objectFailure.startsWith("Cannot save file '" + target + "'.  ")) << objectFailure;
  EXPECT_EQ(test::TQtTempFolder::Read(target), "old contents");
  // Only the two original files remain, so no partial file is left beside the target or put in its
  // place; IgnoreCase puts "bell" before "Zirkow".
  EXPECT_EQ(QDir(m_folder.FolderPath()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase),
            (QStringList{"bell", "Zirkow"}));

  // A source naming a file that does not exist fails on reading before anything is written.
  const QString unreadable = WriteLoaderExecutable({m_folder.FilePath("gone"), 0, 10}, target);
  EXPECT_TRUE(unreadable.startsWith("Cannot read the Zirko Loader from ")) << unreadable;
  EXPECT_NE(WriteObjectCodeFile(m_folder.FilePath("no/such/folder.obj"), record), "");
}

TEST_F(LoaderBundle, AnEmbeddedRecordNeedsSignatureVersionAndCrc) {
  const TObjectCodeBytes good = Record();
  EXPECT_TRUE(IsEmbeddedRecord(good));
  // Sets one byte and, when newCrc is true, recomputes the CRC over bytes 0 to 19397 into 19398
  // and 19399, low byte first, so only that byte's meaning is tested.
  const auto with = [&](int at, std::uint8_t value, bool newCrc) {
    TObjectCodeBytes bytes = good;
    bytes[at] = value;
    if (newCrc) {
      const std::uint16_t crc = Crc16(std::span(bytes).first(19398));
      bytes[19398] = static_cast<std::uint8_t>(crc);
      bytes[19399] = static_cast<std::uint8_t>(crc >> 8);
    }
    return bytes;
  };
  // Without a new CRC a changed byte fails; with one, version 0x14 at 24 and another signature
  // byte at 5 still fail, and one byte short fails too.
  EXPECT_FALSE(IsEmbeddedRecord(with(3000, 7, false)));
  EXPECT_FALSE(IsEmbeddedRecord(with(24, 0x14, true)));
  EXPECT_FALSE(IsEmbeddedRecord(with(5, 'x', true)));
  EXPECT_FALSE(IsEmbeddedRecord(std::span(good).first(19399)));
}

TEST_F(LoaderBundle, ZirkoBundleMakesAProgramCarryTheLoaderOnce) {
  const QString carrier = m_folder.Write("carrier", kEditorBytes);
  const QString loader = m_folder.Write("loader", kLoaderBytes);
  ::chmod(QFile::encodeName(carrier).constData(), 0755);
  // The second run meets an already bundled carrier, which must still end with one loader and one
  // trailer.
  for (int run = 0; run < 2; ++run)
    EXPECT_EQ(QProcess::execute(ZIRKO_TEST_BUNDLE, {carrier, loader}), 0) << "run " << run;
  EXPECT_EQ(test::TQtTempFolder::Read(carrier), kEditorBytes + kLoaderBytes + Trailer(1000));
  EXPECT_EQ(Mode(carrier), 0755u);
  // Exit code 1 when the second file is not a loader program, 2 when an argument is missing.
  EXPECT_EQ(QProcess::execute(ZIRKO_TEST_BUNDLE, {carrier, m_folder.Write("notes", "x")}), 1);
  EXPECT_EQ(QProcess::execute(ZIRKO_TEST_BUNDLE, {carrier}), 2);
}

}  // namespace
