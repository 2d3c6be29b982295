/*
 * Tests TFileAssociations in a fixture that points the XDG data and config directories into a
 * temporary home. Write creates one MIME package file per source type, a desktop entry and default
 * entries in mimeapps.list. Wrong compares those files with what they should contain. Check calls
 * the answer callback only when something is wrong and writes on Yes, or writes without asking
 * when forced. Settings choose which extensions are handled and whether checking happens at all.
 * TKeyFile reads the written files back.
 */
#include "associations/Associations.h"
#include "associations/KeyFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // Returns an empty array when the file cannot be opened, so a removed file reads as empty.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  // Creates missing parent directories, so a case can write where Write has not yet made anything.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Each test has its own XDG data and config directories.
class AssociationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_home.isValid());
    // Every path in use must lie inside the temporary home, so no test touches the user's real
    // files.
    ASSERT_TRUE(m_associations.MimeAppsPath().startsWith(m_home.path()));
    // The saved values are put back in TearDown, so no test changes the environment for the tests
    // that follow.
    m_saved[0] = qgetenv("XDG_DATA_HOME");
    m_saved[1] = qgetenv("XDG_CONFIG_HOME");
    m_saved[2] = qgetenv("PATH");
    qputenv("XDG_DATA_HOME", Data().toUtf8());
    qputenv("XDG_CONFIG_HOME", Config().toUtf8());
    // The cache tools are found only by the test that refreshes the caches.
    qputenv("PATH", m_home.filePath("no-tools").toUtf8());
  }
  void TearDown() override {
    qputenv("XDG_DATA_HOME", m_saved[0]);
    qputenv("XDG_CONFIG_HOME", m_saved[1]);
    qputenv("PATH", m_saved[2]);
  }

  QString Data() const { return m_home.filePath("data"); }
  QString Config() const { return m_home.filePath("config"); }

  // Checks without force, answering `answer`; returns how often the user was asked.
  int CheckAnswering(TAssociationAnswer answer) {
    int asked = 0;
    m_associations.Check(m_settings, false, [&] {
      ++asked;
      return answer;
    });
    return asked;
  }

  // The declaration order matters: m_home is built before m_settings and m_associations, which
  // take paths inside it.
  QTemporaryDir m_home;
  QByteArray m_saved[3];
  TSettings m_settings{m_home.filePath("config/KorvaneInc/Zirko.ini")};
  // An entry must name a program that exists: the test program stands in for the editor.
  TFileAssociations m_associations{RunningProgramPath(), Data(), Config()};
};

TEST_F(AssociationsTest, WritesTypesDesktopEntryAndDefaults) {
  // On an empty home the first Check asks once and writes. The second finds nothing wrong and does
  // not ask.
  EXPECT_TRUE(m_associations.Wrong(m_settings));
  EXPECT_EQ(CheckAnswering(TAssociationAnswer::Yes), 1);
  EXPECT_FALSE(m_associations.Wrong(m_settings));
  EXPECT_EQ(CheckAnswering(TAssociationAnswer::Yes), 0);

  const QByteArray package = ReadAll(Data() + "/mime/packages/zirko-tmd.xml");
  EXPECT_TRUE(package.contains("<mime-type type=\"text/x-zirko-tmd\">")) << package.data();
  EXPECT_TRUE(package.contains("<comment>BASIC Zirko Source Code</comment>"));
  EXPECT_TRUE(package.contains("<glob pattern=\"*.tmd\"/>"));
  for (const TSourceFileType& type : kSourceFileTypes)
    EXPECT_TRUE(QFile::exists(m_associations.MimePackagePath(type))) << type.Extension;

  const TKeyFile entry = *TKeyFile::Read(Data() + "/applications/zirko-editor.desktop");
  // Exec is the quoted program path followed by %f for the opened file.
  EXPECT_EQ(entry.Value("Desktop Entry", "Exec"), '"' + RunningProgramPath() + "\" %f");
  EXPECT_EQ(entry.Value("Desktop Entry", "X-Zirko-Version"), "2.5.3");
  EXPECT_EQ(entry.Value("Desktop Entry", "Type"), "Application");
  EXPECT_TRUE(entry.Value("Desktop Entry", "MimeType")->contains("text/x-zirko-tmf;"));

  const TKeyFile defaults = *TKeyFile::Read(Config() + "/mimeapps.list");
  for (const TSourceFileType& type : kSourceFileTypes)
    EXPECT_EQ(defaults.Value("Default Applications", type.MimeType), "zirko-editor.desktop;");
}

// After one full Write, each case damages a single file. Wrong must notice the damage, and a Check
// answered Yes must repair it before the next case runs on the same files.
TEST_F(AssociationsTest, DetectsWhatIsWrongAndRepairsIt) {
  const QString tmb = Data() + "/mime/packages/zirko-tmb.xml";
  const QString desktop = Data() + "/applications/zirko-editor.desktop";
  const QString mimeapps = Config() + "/mimeapps.list";
  const struct {
    const char* what;
    QString path;
    const char* from;
    const char* to;
  } cases[] = {
      {"type file removed", tmb, nullptr, nullptr},
      {"type file garbage", tmb, "", "\x01<<not xml"},
      {"glob changed", tmb, "*.tmb", "*.tmx"},
      {"type renamed", tmb, "text/x-zirko-tmb", "text/x-other"},
      {"defaults file removed", mimeapps, nullptr, nullptr},
      {"default taken", mimeapps, "text/x-zirko-tm2=zirko-editor.desktop;",
       "text/x-zirko-tm2=other.desktop;"},
      {"default second", mimeapps, "=zirko-editor.desktop;other.desktop;",
       "=other.desktop;zirko-editor.desktop;"},
      {"default removed", mimeapps, "text/x-zirko-tmc=zirko-editor.desktop;", "# gone"},
      {"other version", desktop, "X-Zirko-Version=2.5.3", "X-Zirko-Version=2.5.1"},
      {"no version", desktop, "X-Zirko-Version=2.5.3", ""},
  };
  ASSERT_TRUE(m_associations.Write(m_settings));
  for (const auto& c : cases) {
    // A null from deletes the file; an empty from replaces the whole file with to; otherwise from
    // is replaced inside the existing text.
    if (!c.from) {
      QFile::remove(c.path);
    } else if (QByteArray(c.from).isEmpty()) {
      WriteAll(c.path, c.to);
    } else {
      const QByteArray before = ReadAll(c.path);
      ASSERT_TRUE(before.contains(c.from)) << c.what;
      WriteAll(c.path, QByteArray(before).replace(c.from, c.to));
    }
    EXPECT_TRUE(m_associations.Wrong(m_settings)) << c.what;
    EXPECT_EQ(CheckAnswering(TAssociationAnswer::Yes), 1) << c.what;
    EXPECT_FALSE(m_associations.Wrong(m_settings)) << c.what;
  }
  // Other applications' defaults stay, and ours comes first.
  EXPECT_EQ(TKeyFile::Read(mimeapps)->Value("Default Applications", "text/x-zirko-tm2"),
            "zirko-editor.desktop;other.desktop;");
}

// The program named by the entry has no version when it is gone (moved or uninstalled).
TEST_F(AssociationsTest, AnEntryNamingAMissingProgramIsWrong) {
  // An entry written for a program path that does not exist makes the real program's check find it
  // wrong.
  const TFileAssociations gone("/opt/gone/Zir kow", Data(), Config());
  ASSERT_TRUE(gone.Write(m_settings));
  EXPECT_TRUE(m_associations.Wrong(m_settings));
  EXPECT_EQ(CheckAnswering(TAssociationAnswer::Yes), 1);
  EXPECT_FALSE(m_associations.Wrong(m_settings));

  // An entry without an Exec key is wrong even when its version matches.
  WriteAll(m_associations.DesktopEntryPath(), "[Desktop Entry]\nX-Zirko-Version=2.5.3\n");
  EXPECT_TRUE(m_associations.Wrong(m_settings));
}

// A forced Check writes without asking, even though this callback would say No. Comments, other
// sections and other defaults stay in place, and the new default is added to the existing Default
// Applications section.
TEST_F(AssociationsTest, KeepsForeignContentOfTheDefaultsFile) {
  WriteAll(Config() + "/mimeapps.list",
           "# mine\n[Added Associations]\ntext/plain=gedit.desktop;\n\n"
           "[Default Applications]\ntext/html=firefox.desktop;\n");
  m_associations.Check(m_settings, true, [] { return TAssociationAnswer::No; });
  const QByteArray text = ReadAll(Config() + "/mimeapps.list");
  EXPECT_TRUE(text.startsWith("# mine\n[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                              "[Default Applications]\ntext/html=firefox.desktop;\n"
                              "text/x-zirko-tm1=zirko-editor.desktop;\n"))
      << text.data();
  EXPECT_FALSE(m_associations.Wrong(m_settings));
}

TEST_F(AssociationsTest, DisabledExtensionsAreNeitherWrittenNorRemoved) {
  // With TM2 and TM2F switched off, their package files and defaults are neither written nor
  // removed, and Wrong ignores them.
  m_settings.SetBoolean(TSetting::TM2Assoc, false);
  m_settings.SetBoolean(TSetting::TM2FAssoc, false);
  const QString tm2 = Data() + "/mime/packages/zirko-tm2.xml";
  WriteAll(tm2, "left alone");
  WriteAll(Config() + "/mimeapps.list",
           "[Default Applications]\ntext/x-zirko-tm2=other.desktop;\n");
  EXPECT_EQ(CheckAnswering(TAssociationAnswer::Yes), 1);
  EXPECT_FALSE(m_associations.Wrong(m_settings));
  EXPECT_EQ(ReadAll(tm2), "left alone");
  EXPECT_FALSE(QFile::exists(Data() + "/mime/packages/zirko-tmf.xml"));
  const TKeyFile defaults = *TKeyFile::Read(Config() + "/mimeapps.list");
  EXPECT_EQ(defaults.Value("Default Applications", "text/x-zirko-tm2"), "other.desktop;");
  EXPECT_EQ(defaults.Value("Default Applications", "text/x-zirko-tmf"), std::nullopt);
  EXPECT_EQ(defaults.Value("Default Applications", "text/x-zirko-tma"),
            "zirko-editor.desktop;");
}

TEST_F(AssociationsTest, NoAndCancelWriteNothing) {
  // No writes nothing and leaves CheckAssoc on, so the question comes back. Cancel turns
  // CheckAssoc off, which changes the settings, so later checks do not ask.
  EXPECT_EQ(CheckAnswering(TAssociationAnswer::No), 1);
  EXPECT_TRUE(m_settings.Boolean(TSetting::CheckAssoc));
  EXPECT_FALSE(m_settings.Changed());
  EXPECT_FALSE(QDir(Data()).exists());
  EXPECT_FALSE(QDir(Config()).exists());

  EXPECT_EQ(CheckAnswering(TAssociationAnswer::Cancel), 1);
  EXPECT_FALSE(m_settings.Boolean(TSetting::CheckAssoc));
  EXPECT_TRUE(m_settings.Changed());
  EXPECT_FALSE(QDir(Data()).exists());
  EXPECT_EQ(CheckAnswering(TAssociationAnswer::Yes), 0);
}

TEST_F(AssociationsTest, CheckAssocOffReadsNothingUnlessForced) {
  ASSERT_TRUE(m_associations.Write(m_settings));
  WriteAll(m_associations.DesktopEntryPath(), "[Desktop Entry]\nX-Zirko-Version=1.0\n");
  m_settings.SetBoolean(TSetting::CheckAssoc, false);

  // Watches the three directories without blocking. With CheckAssoc off and no force, Check must
  // not open or touch them, so the read finds no events and returns -1.
  const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watcher, 0);
  for (const QString& directory :
       {Data() + "/mime/packages", Data() + "/applications", Config()})
    ASSERT_GE(inotify_add_watch(watcher, QFile::encodeName(directory).constData(),
                                IN_OPEN | IN_ACCESS | IN_MODIFY | IN_CREATE),
              0);
  EXPECT_EQ(CheckAnswering(TAssociationAnswer::Yes), 0);
  char events[4096];
  EXPECT_EQ(::read(watcher, events, sizeof events), -1);

  // The forced Check repairs the outdated entry without calling the callback and leaves CheckAssoc
  // off.
  m_associations.Check(m_settings, true, [] {
    ADD_FAILURE() << "asked although forced";
    return TAssociationAnswer::No;
  });
  EXPECT_GT(::read(watcher, events, sizeof events), 0);
  ::close(watcher);
  EXPECT_FALSE(m_associations.Wrong(m_settings));
  EXPECT_FALSE(m_settings.Boolean(TSetting::CheckAssoc));
}

TEST_F(AssociationsTest, ExecQuotesTheProgramPath) {
  EXPECT_EQ(DesktopExec("/usr/bin/Zirkow"), "\"/usr/bin/Zirkow\" %f");
  EXPECT_EQ(DesktopExec("/opt/My Apps/50%/Zir\"kow$`x\\y"),
            "\"/opt/My Apps/50%%/Zir\\\\\"kow\\\\$\\\\`x\\\\\\\\y\" %f");
  for (const QString path : {"/usr/bin/Zirkow", "/opt/My Apps/50%/Zir\"kow$`x\\y", "/a\\s b"})
    EXPECT_EQ(DesktopExecProgram(DesktopExec(path)), path) << path.toStdString();
  EXPECT_EQ(DesktopExecProgram("Zirkow %f"), "Zirkow");
  EXPECT_EQ(DesktopExecProgram(""), "");
  EXPECT_FALSE(RunningProgramPath().isEmpty());
  EXPECT_TRUE(QFileInfo(RunningProgramPath()).isExecutable());
}

TEST_F(AssociationsTest, DefaultDirectoriesComeFromTheEnvironment) {
  // Without explicit directories, the paths come from XDG_DATA_HOME and XDG_CONFIG_HOME as set in
  // SetUp.
  const TFileAssociations associations("/usr/bin/Zirkow");
  EXPECT_EQ(associations.DesktopEntryPath(), Data() + "/applications/zirko-editor.desktop");
  EXPECT_EQ(associations.MimeAppsPath(), Config() + "/mimeapps.list");
  EXPECT_EQ(associations.MimePackagePath(kSourceFileTypes[2]),
            Data() + "/mime/packages/zirko-tma.xml");
}

TEST_F(AssociationsTest, RefreshesTheMimeCacheWhenTheToolIsInstalled) {
  // Restores the real PATH so the refresh tool can be found. The test is skipped where that tool
  // is missing, and otherwise globs2 must list each type's glob.
  qputenv("PATH", m_saved[2]);
  if (QStandardPaths::findExecutable("update-mime-database").isEmpty())
    GTEST_SKIP() << "update-mime-database is not installed";
  ASSERT_TRUE(m_associations.Write(m_settings));
  const QByteArray globs = ReadAll(Data() + "/mime/globs2");
  for (const TSourceFileType& type : kSourceFileTypes)
    EXPECT_TRUE(globs.contains(QByteArray(type.MimeType) + ":*." + type.Extension))
        << globs.data();
}

}  // namespace
