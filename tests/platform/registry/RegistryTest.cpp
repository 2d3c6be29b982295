/*
 * Tests TRegistry, an INI-style settings store tied to one file path, and the XDG folder lookups
 * beside it. Each test points the store at a fresh temporary folder. Values are set and removed in
 * memory by key and name, Write replaces the whole file, and Read loads it back. Read reports
 * whether the file was missing, in the store's own form, malformed or not a regular file. The
 * XdgDirs tests set the environment directly and put back the values they saved.
 */
#include "registry/Registry.h"
#include "registry/XdgDirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The settings file sits one folder down, so tests can check whether that folder gets created.
class RegistryTest : public ::testing::Test {
 protected:
  QString Path() const { return m_dir.filePath("KorvaneInc/Zirko.ini"); }

  // Writes raw bytes as the file, creating its folder first, so a test can feed hand-written or
  // damaged content to Read.
  void WriteFile(const QByteArray& bytes) {
    QDir().mkpath(m_dir.filePath("KorvaneInc"));
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir m_dir;
};

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile) {
  // The texts hold what an INI reader may treat specially: quotes, semicolons, line breaks, '=',
  // backslashes, padding blanks and a leading '@'. Each must come back unchanged.
  const QStringList texts = {"10", "", "+*,-*Bluetooth*,-* BT *,-Scopelet", "@Variant(x)",
                             "  padded  ", "quote \" and ; semicolon", "line\nbreak",
                             "Grüße|/home/ü/", "$1000000,$1000000,$00,0", "a=b", "\\back\\"};
  TRegistry registry(Path());
  for (int i = 0; i < texts.size(); ++i)
    registry.WriteText("2.5.3", QString("Text%1").arg(i), texts[i]);
  registry.WriteInteger("2.5.3", "Min", INT32_MIN);
  registry.WriteInteger("2.5.3", "Max", INT32_MAX);
  // Keys written with '/' are read here with a backslash as the separator, and an empty key puts
  // the value at the top level.
  registry.WriteInteger("2.5.3/Sub", "Inner", 7);
  registry.WriteText("", "TopLevel", "top");
  ASSERT_TRUE(registry.Write().Written);

  TRegistry reread(Path());
  ASSERT_EQ(reread.Read().Status, TRegistryFile::Read) << "what we write reads as our form";
  for (int i = 0; i < texts.size(); ++i)
    EXPECT_EQ(reread.ReadText("2.5.3", QString("Text%1").arg(i)), texts[i]) << i;
  EXPECT_EQ(reread.ReadInteger("2.5.3", "Min"), INT32_MIN);
  EXPECT_EQ(reread.ReadInteger("2.5.3", "Max"), INT32_MAX);
  EXPECT_EQ(reread.ReadText("2.5.3", "Max"), "2147483647");
  EXPECT_EQ(reread.ReadInteger("2.5.3\\Sub", "Inner"), 7);
  EXPECT_EQ(reread.ReadText("", "TopLevel"), "top");
  EXPECT_EQ(reread.ReadText("2.5.3", "Missing"), std::nullopt);
}

TEST_F(RegistryTest, ReadingNeverCreatesTheFile) {
  TRegistry registry(Path());
  EXPECT_EQ(registry.Read().Status, TRegistryFile::Missing);
  EXPECT_FALSE(QFile::exists(Path()));
  EXPECT_FALSE(QDir(m_dir.filePath("KorvaneInc")).exists());
  EXPECT_FALSE(registry.KeyExists("2.5.3"));
}

TEST_F(RegistryTest, KeysAreHierarchicalAndExistOnlyWithValues) {
  TRegistry registry(Path());
  registry.WriteInteger("2.5.1/Inner", "Value", 1);
  registry.WriteText("2.5", "Value", "x");
  EXPECT_TRUE(registry.KeyExists("2.5.1"));
  // Leading and trailing separators are ignored, and a key exists when any value lies at or below
  // it. A mere name prefix, such as '2' of '2.5', is not a key.
  EXPECT_TRUE(registry.KeyExists("\\2.5.1\\Inner\\"));
  EXPECT_TRUE(registry.KeyExists("2.5"));
  EXPECT_FALSE(registry.KeyExists("2.5.3"));
  EXPECT_FALSE(registry.KeyExists("2"));
  // Deleting 2.5 keeps 2.5.1, so dotted names are separate keys; deleting 2.5.1 takes its subkey
  // Inner with it.
  registry.DeleteKey("2.5");
  EXPECT_FALSE(registry.KeyExists("2.5"));
  EXPECT_TRUE(registry.KeyExists("2.5.1"));
  registry.DeleteKey("2.5.1");
  EXPECT_FALSE(registry.KeyExists("2.5.1/Inner"));
  EXPECT_EQ(registry.ReadInteger("2.5.1/Inner", "Value"), std::nullopt);
}

TEST_F(RegistryTest, HandWrittenValuesReadByKind) {
  struct Case {
    const char* line;
    std::optional<std::int32_t> integer;
    std::optional<QString> text;
  };
  // Only a whole decimal within the 32-bit range, blanks trimmed, gives an integer; every other
  // value still reads as text. A comma list reads back with its blanks gone, and an @-form value
  // reads as neither.
  const Case cases[] = {
      {"V=12", 12, "12"},
      {"V= -5 ", -5, "-5"},
      {"V=2147483647", INT32_MAX, "2147483647"},
      {"V=-2147483648", INT32_MIN, "-2147483648"},
      {"V=2147483648", std::nullopt, "2147483648"},
      {"V=99999999999999999999", std::nullopt, "99999999999999999999"},
      {"V=1.5", std::nullopt, "1.5"},
      {"V=0x10", std::nullopt, "0x10"},
      {"V=abc", std::nullopt, "abc"},
      {"V=", std::nullopt, ""},
      {"V=3, 5,7", std::nullopt, "3,5,7"},
      {"V=@Rect(1 2 3 4)", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    WriteFile(QByteArray("[2.5.3]\n") + c.line + "\n");
    TRegistry registry(Path());
    ASSERT_TRUE(registry.Read().Loaded()) << c.line;
    EXPECT_EQ(registry.ReadInteger("2.5.3", "V"), c.integer) << c.line;
    EXPECT_EQ(registry.ReadText("2.5.3", "V"), c.text) << c.line;
  }
}

// Damaged files read as far as they go; those that are not our form say so.
TEST_F(RegistryTest, DamagedFilesReadWhatIsReadable) {
  QByteArray noise(64 * 1024, '\0');
  QRandomGenerator generator(7);
  for (char& byte : noise) byte = static_cast<char>(generator.bounded(256));
  const struct {
    QByteArray Bytes;
    TRegistryFile Status;
  } inputs[] = {
      {noise, TRegistryFile::Malformed},
      {QByteArray(5000, '['), TRegistryFile::Malformed},
      {"[2.5.3\nFtSize=12\n", TRegistryFile::Malformed},
      {"\xff\xfe[2.5.3]\r\nno equals sign\r\n=\r\n\"unterminated=\r\nTabs=1\r\n",
       TRegistryFile::Malformed},
      {"[2.5.3]\nFtSize=caf\xe9\n", TRegistryFile::Malformed},
      {QByteArray("[2.5.3]\nFtSize=\"\\x\\u12\\") + QByteArray(200000, 'x'),
       TRegistryFile::Read},
      {QByteArray("[2.5.3]\nA\0B=1\nFtSize=12\n", 24), TRegistryFile::Read},
  };
  for (const auto& input : inputs) {
    WriteFile(input.Bytes);
    TRegistry registry(Path());
    EXPECT_EQ(registry.Read().Status, input.Status) << input.Bytes.left(40).toHex().data();
    (void)registry.ReadText("2.5.3", "FtSize");
    (void)registry.ReadInteger("2.5.3", "FtSize");
    // Whatever was read, writing must succeed and leave a file that reads back in the store's own
    // form.
    EXPECT_TRUE(registry.Write().Written);
    EXPECT_EQ(TRegistry(Path()).Read().Status, TRegistryFile::Read);
  }
  // A malformed file still yields the lines that parse: Tabs reads as 1 despite the line without
  // '='.
  WriteFile("[2.5.3]\r\nno equals sign\r\nTabs=1\r\n");
  TRegistry registry(Path());
  ASSERT_EQ(registry.Read().Status, TRegistryFile::Malformed);
  EXPECT_EQ(registry.ReadInteger("2.5.3", "Tabs"), 1);
  // Comments, blank lines and blanks around '=' still count as the store's own form; the same
  // object rereads the new content.
  WriteFile("; hand-written\r\n[2.5.3]\r\n  Tabs = 1 \r\n\r\n");
  EXPECT_EQ(registry.Read().Status, TRegistryFile::Read);
}

TEST_F(RegistryTest, WriteReplacesTheFileWhole) {
  WriteFile("[Other]\nKept=1\n[2.5.3]\nOld=1\n");
  TRegistry registry(Path());
  ASSERT_TRUE(registry.Read().Loaded());
  registry.DeleteKey("2.5.3");
  registry.WriteText("2.5.3", "New", "2");
  ASSERT_TRUE(registry.Write().Written);
  TRegistry reread(Path());
  ASSERT_TRUE(reread.Read().Loaded());
  EXPECT_EQ(reread.ReadInteger("Other", "Kept"), 1);
  EXPECT_FALSE(reread.ValueExists("2.5.3", "Old"));
  EXPECT_EQ(reread.ReadText("2.5.3", "New"), "2");
  // Only Zirko.ini is left in the folder, so no temporary file remains beside it.
  EXPECT_EQ(QDir(m_dir.filePath("KorvaneInc")).entryList(QDir::Files), QStringList{"Zirko.ini"});
}

// A settings file linked from a dotfiles folder stays a link to it.
TEST_F(RegistryTest, WriteThroughALinkReplacesTheLinkedFile) {
  const QString linked = m_dir.filePath("dotfiles/Zirko.ini");
  ASSERT_TRUE(QDir().mkpath(m_dir.filePath("dotfiles")));
  ASSERT_TRUE(QDir().mkpath(m_dir.filePath("KorvaneInc")));
  // The link's target is relative and the file does not exist yet, so the write must create
  // dotfiles/Zirko.ini through the link.
  ASSERT_TRUE(QFile::link("../dotfiles/Zirko.ini", Path()));
  TRegistry registry(Path());
  registry.WriteText("2.5.3", "FtSize", "12");
  ASSERT_TRUE(registry.Write().Written);
  EXPECT_TRUE(QFileInfo(Path()).isSymLink());
  TRegistry reread(linked);
  ASSERT_TRUE(reread.Read().Loaded());
  EXPECT_EQ(reread.ReadText("2.5.3", "FtSize"), "12");
}

TEST_F(RegistryTest, FailedWriteLeavesNothingBehind) {
  // A directory in the file's place is never replaced.
  ASSERT_TRUE(QDir().mkpath(Path()));
  TRegistry registry(Path());
  EXPECT_EQ(registry.Read().Status, TRegistryFile::NotRegular);
  registry.WriteText("2.5.3", "FtSize", "10");
  const TRegistryWrite refused = registry.Write();
  EXPECT_FALSE(refused.Written);
  EXPECT_TRUE(refused.Refused);
  EXPECT_EQ(refused.Reason, "'" + Path() + "' is a directory, not a regular file");
  EXPECT_EQ(QDir(m_dir.filePath("KorvaneInc")).entryList(QDir::Files), QStringList{});

  // The directory cannot be created below a regular file.
  QFile blocker(m_dir.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  // blocker is a regular file, so the folder for Zirko.ini cannot be made below it and Write
  // reports nothing written.
  TRegistry below(m_dir.filePath("blocker/Zirko.ini"));
  below.WriteText("2.5.3", "FtSize", "10");
  EXPECT_FALSE(below.Write().Written);
}

TEST(XdgDirsTest, AbsoluteVariablesWinRelativeOnesAreIgnored) {
  const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
  const QByteArray savedData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_CONFIG_HOME", "/tmp/cfg/");
  qputenv("XDG_DATA_HOME", "relative/data");
  // An absolute value loses its trailing slash; a relative one counts as unset, so the home-based
  // default applies.
  EXPECT_EQ(XdgConfigHome(), "/tmp/cfg");
  EXPECT_EQ(XdgDataHome(), QDir::homePath() + "/.local/share");
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(XdgConfigHome(), QDir::homePath() + "/.config");
  qputenv("XDG_CONFIG_HOME", savedConfig);
  qputenv("XDG_DATA_HOME", savedData);
}

// Entries keep their first position. Empty, relative and repeated ones are dropped and trailing
// slashes trimmed; when nothing usable is left, the two standard folders are used.
TEST(XdgDirsTest, DataDirsKeepTheirOrderWithoutRelativeOrRepeatedEntries) {
  const QByteArray saved = qgetenv("XDG_DATA_DIRS");
  const struct {
    const char* value;
    QStringList expected;
  } cases[] = {
      {"/opt/z/share/:rel/share:/usr/share::/opt/z/share", {"/opt/z/share", "/usr/share"}},
      {"", {"/usr/local/share", "/usr/share"}},
      {"only/relative", {"/usr/local/share", "/usr/share"}},
  };
  for (const auto& c : cases) {
    qputenv("XDG_DATA_DIRS", c.value);
    EXPECT_EQ(XdgDataDirs(), c.expected) << c.value;
  }
  qputenv("XDG_DATA_DIRS", saved);
}

}  // namespace
