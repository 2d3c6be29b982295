// The installed desktop entry and file types agree with what the editor writes when a user
// lets it associate the types, so that an installed editor and its own check name the same
// things, and the check accepts what an installation associates; and every spelling of each
// extension finds its type.

#include "associations/Associations.h"
#include "associations/KeyFile.h"
#include "settings/Settings.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

constexpr const char* kDesktopGroup = "Desktop Entry";

// One mime-type element of a package: its comment, parent types and glob patterns, in the order
// they appear.
struct TMimeType {
  QString Comment;
  QStringList SubClassOf;
  QStringList Globs;
};
using TMimeTypes = std::map<QString, TMimeType>;

// The types a shared-mime-info package declares.
TMimeTypes ReadPackage(const QString& path) {
  TMimeTypes types;
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
  QXmlStreamReader xml(&file);
  // Points at the entry of the latest mime-type element. Comment, sub-class-of and glob elements
  // before the first mime-type are ignored, and a repeated type name adds to the same entry.
  TMimeType* type = nullptr;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    if (xml.name() == u"mime-type")
      type = &types[attributes.value("type").toString()];
    else if (type && xml.name() == u"comment")
      type->Comment = xml.readElementText();
    else if (type && xml.name() == u"sub-class-of")
      type->SubClassOf << attributes.value("type").toString();
    else if (type && xml.name() == u"glob")
      type->Globs << attributes.value("pattern").toString();
  }
  // A parse error fails the test, but the types read before it are still returned.
  EXPECT_FALSE(xml.hasError()) << path << ": " << xml.errorString();
  return types;
}

// The eight source extensions and their types: the editor's seven, and .bas (TM1).
std::map<QString, QString> ExpectedTypes() {
  // .bas goes in first, so an editor type with the same extension would replace it.
  std::map<QString, QString> types{{"bas", "text/x-zirko-bas"}};
  for (const TSourceFileType& type : kSourceFileTypes) types[type.Extension] = type.MimeType;
  return types;
}

QStringList Sorted(QStringList list) {
  list.sort();
  return list;
}

QStringList DesktopList(const TKeyFile& entry, const char* key) {
  // A missing key gives an empty list, and empty items, such as the one after a trailing ';', are
  // dropped.
  return entry.Value(kDesktopGroup, key).value_or("").split(';', Qt::SkipEmptyParts);
}

// What the editor writes for one user, with every type associated.
class PackagedTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_home.isValid());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", m_home.filePath("no-tools").toUtf8());  // no cache refresh
    ASSERT_TRUE(m_associations.Write(m_settings));
    // PATH is restored only after Write, the step that must not find the tools.
    qputenv("PATH", path);
  }

  QTemporaryDir m_home;
  TSettings m_settings{m_home.filePath("Zirko.ini")};
  // Writes go below the temporary home's data and config folders, with /usr/bin/Zirkow as the
  // program the associations start.
  TFileAssociations m_associations{"/usr/bin/Zirkow", m_home.filePath("data"),
                                   m_home.filePath("config")};
};

TEST_F(PackagedTypesTest, MimePackageDeclaresTheEditorsTypesAndTheEightExtensions) {
  EXPECT_EQ(QFileInfo(ZIRKO_MIME_PACKAGE).fileName(), kInstalledMimePackage);
  const TMimeTypes packaged = ReadPackage(ZIRKO_MIME_PACKAGE);
  for (const TSourceFileType& source : kSourceFileTypes) {
    const QString name = source.MimeType;
    ASSERT_EQ(packaged.count(name), 1u) << source.Extension;
    const TMimeTypes written = ReadPackage(m_associations.MimePackagePath(source));
    ASSERT_EQ(written.count(name), 1u) << source.Extension;
    const TMimeType& mine = written.at(name);
    const TMimeType& ours = packaged.at(name);
    EXPECT_EQ(ours.Comment, mine.Comment) << source.Extension;
    EXPECT_EQ(ours.SubClassOf, mine.SubClassOf) << source.Extension;
    // Only containment is checked here, so the package may carry more globs than the editor writes
    // for one type.
    for (const QString& glob : mine.Globs)
      EXPECT_TRUE(ours.Globs.contains(glob)) << glob;
  }
  const std::map<QString, QString> expected = ExpectedTypes();
  EXPECT_EQ(packaged.size(), expected.size());
  for (const auto& [extension, name] : expected) {
    ASSERT_EQ(packaged.count(name), 1u) << name;
    // Sorting makes the order irrelevant; QStringList::sort is case-sensitive, so for bas the
    // expected list is *.BAS, *.bas.
    EXPECT_EQ(Sorted(packaged.at(name).Globs),
              Sorted({"*." + extension, "*." + extension.toUpper()}))
        << name;
    EXPECT_EQ(packaged.at(name).Comment, kSourceCodeComment) << name;
  }
}

TEST_F(PackagedTypesTest, DesktopEntryIsTheOneTheEditorWritesWithoutItsPath) {
  const QString writtenPath = m_associations.DesktopEntryPath();
  EXPECT_EQ(QFileInfo(ZIRKO_DESKTOP_ENTRY).fileName(), QFileInfo(writtenPath).fileName());
  const std::optional<TKeyFile> installed = TKeyFile::Read(ZIRKO_DESKTOP_ENTRY);
  const std::optional<TKeyFile> written = TKeyFile::Read(writtenPath);
  ASSERT_TRUE(installed && written);
  // Value returns an optional, so a key missing from both files also compares equal.
  for (const char* key : {"Type", "Name", "Comment", "Terminal", "Categories", kVersionKey})
    EXPECT_EQ(installed->Value(kDesktopGroup, key), written->Value(kDesktopGroup, key)) << key;

  // The package's entry starts the editor found on PATH, with one file, as the user's does.
  const QString installedExec = *installed->Value(kDesktopGroup, "Exec");
  const QString writtenExec = *written->Value(kDesktopGroup, "Exec");
  // The installed entry names the bare program to look up on PATH; the written one uses the
  // absolute path given to TFileAssociations.
  EXPECT_EQ(DesktopExecProgram(installedExec), "Zirkow");
  EXPECT_EQ(DesktopExecProgram(writtenExec), "/usr/bin/Zirkow");
  EXPECT_TRUE(installedExec.endsWith(" %f") && writtenExec.endsWith(" %f"));

  QStringList types;
  for (const auto& [extension, name] : ExpectedTypes()) types << name;
  // The installed entry must list exactly the eight types, while the written one need only list
  // types among them.
  EXPECT_EQ(Sorted(DesktopList(*installed, "MimeType")), Sorted(types));
  for (const QString& type : DesktopList(*written, "MimeType"))
    EXPECT_TRUE(types.contains(type)) << type;
}

void Replace(const QString& path, const QByteArray& from, const QByteArray& to) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
  const QByteArray text = file.readAll();
  // Asserting that the text is present keeps a case from passing when its change would have left
  // the file as it was.
  ASSERT_TRUE(text.contains(from)) << path.toStdString() << ": " << from.data();
  // The file is emptied and the whole replaced text is written back through the same handle.
  file.resize(0);
  file.write(QByteArray(text).replace(from, to));
}

void WriteText(const QString& path, const QByteArray& text) {
  // Parent folders are created first, because each case writes into a home that was just removed.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// A user without associations of their own, on a system where the package is installed:
// either below /usr (a data directory of $XDG_DATA_DIRS) or in the prefix of the running
// editor (share/ beside its bin/). The editor, prefix/bin/Zirkow on PATH, is the test program.
class InstalledAssociationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    // Each variable the cases set is saved before it changes, so TearDown can put it back.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "PATH"})
      m_saved[name] = qgetenv(name);
    qputenv("XDG_DATA_HOME", Path("home/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", Path("home/config").toUtf8());
    qputenv("PATH", Path("prefix/bin").toUtf8());
    ASSERT_TRUE(QDir().mkpath(Path("prefix/bin")));
    // The link makes prefix/bin/Zirkow the running test program, so the editor found on PATH, and
    // through its prefix, is this process.
    ASSERT_TRUE(QFile::link(RunningProgramPath(), Path("prefix/bin/Zirkow")));
  }
  void TearDown() override {
    for (const auto& [name, value] : m_saved) qputenv(name.c_str(), value);
  }

  QString Path(const QString& below) const { return m_root.filePath(below); }

  // Installs the package's MIME package and desktop entry below the data directory.
  void Install(const QString& share) {
    // QFile::copy fails when the target exists, so this only passes into folders that each case
    // has cleared first.
    ASSERT_TRUE(QDir().mkpath(share + "/mime/packages"));
    ASSERT_TRUE(QDir().mkpath(share + "/applications"));
    ASSERT_TRUE(QFile::copy(ZIRKO_MIME_PACKAGE,
                            share + "/mime/packages/" + kInstalledMimePackage));
    ASSERT_TRUE(QFile::copy(ZIRKO_DESKTOP_ENTRY,
                            share + "/applications/" + kEditorDesktopEntry));
  }

  // How often a check without force asks, answering Yes.
  int Check(const TFileAssociations& associations) {
    int asked = 0;
    // Force is false, so the prompt runs only for wrong associations, and every prompt is answered
    // Yes.
    associations.Check(m_settings, false, [&asked] {
      ++asked;
      return TAssociationAnswer::Yes;
    });
    return asked;
  }

  QTemporaryDir m_root;
  std::map<std::string, QByteArray> m_saved;
  TSettings m_settings{Path("home/config/KorvaneInc/Zirko.ini")};
};

TEST_F(InstalledAssociationsTest, WhatThePackageAssociatesIsNotAskedFor) {
  const QString usr = Path("usr/share"), prefix = Path("prefix/share");
  const QString config = Path("home/config"), data = Path("home/data");
  const struct {
    const char* what;
    bool inPrefix;  // else below usr/share, named by XDG_DATA_DIRS
    std::function<void()> change;
    bool wrong;
  } cases[] = {
      {"installed below /usr", false, [] {}, false},
      {"installed in the prefix", true, [] {}, false},
      {"installed into the user's own data folder", true,
       [&] { qputenv("XDG_DATA_HOME", prefix.toUtf8()); }, false},
      {"editor not on PATH", false, [this] { qputenv("PATH", Path("none").toUtf8()); }, true},
      {"installed entry of another version", true,
       [&] {
         // Putting "1." in front of the value changes the version the installed entry carries.
         Replace(prefix + "/applications/zirko-editor.desktop", "X-Zirko-Version=",
                 "X-Zirko-Version=1.");
       },
       true},
      {"no installed entry", false,
       [&] { QFile::remove(usr + "/applications/zirko-editor.desktop"); }, true},
      {"no installed types", true, [&] { QFile::remove(prefix + "/mime/packages/zirko.xml"); },
       true},
      {"installed types without .tmc", false,
       [&] { Replace(usr + "/mime/packages/zirko.xml", "\"*.tmc\"", "\"*.x\""); }, true},
      {"another default of the user's", false,
       [&] {
         WriteText(config + "/mimeapps.list",
                   "[Default Applications]\ntext/x-zirko-tm2=other.desktop;\n");
       },
       true},
      {"removed by the user", true,
       [&] {
         WriteText(config + "/mimeapps.list",
                   "[Removed Associations]\ntext/x-zirko-tma=zirko-editor.desktop;\n");
       },
       true},
      {"the user's older entry hides the installed one", false,
       [&] {
         WriteText(data + "/applications/zirko-editor.desktop",
                   "[Desktop Entry]\nExec=Zirkow %f\nX-Zirko-Version=2.5.1\n");
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from removed usr, prefix and home folders, so no earlier case's install or
    // answer remains.
    for (const QString& folder : {usr, prefix, Path("home"), Path("empty")})
      ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(Path("empty")));
    Install(c.inPrefix ? prefix : usr);
    // When the package is in the prefix, XDG_DATA_DIRS names an empty folder, so only share/
    // beside prefix/bin can supply it.
    qputenv("XDG_DATA_DIRS", (c.inPrefix ? Path("empty") : usr).toUtf8());
    qputenv("PATH", Path("prefix/bin").toUtf8());
    qputenv("XDG_DATA_HOME", data.toUtf8());
    // The change runs after the common setup, so it can override any of these variables or files.
    c.change();
    const TFileAssociations associations(Path("prefix/bin/Zirkow"));
    EXPECT_EQ(associations.Wrong(m_settings), c.wrong);
    // A wrong state is asked about exactly once, and a right one is never asked about.
    EXPECT_EQ(Check(associations), c.wrong ? 1 : 0);
    // Yes wrote the user's own association, which is right from then on.
    EXPECT_FALSE(associations.Wrong(m_settings));
    // The user's own desktop entry exists only where Yes was answered, that is, only in the wrong
    // cases.
    EXPECT_EQ(QFile::exists(data + "/applications/zirko-editor.desktop"), c.wrong);
  }
}

// Only the package is known to the MIME database of this process.
TEST(PackagedTypeLookupTest, EverySpellingOfAnExtensionFindsItsType) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  ASSERT_TRUE(QDir().mkpath(data.filePath("mime/packages")));
  ASSERT_TRUE(QFile::copy(ZIRKO_MIME_PACKAGE, data.filePath("mime/packages/zirko.xml")));
  qputenv("XDG_DATA_HOME", data.filePath("home").toUtf8());
  // XDG_DATA_HOME names a folder that does not exist and XDG_DATA_DIRS names only the temporary
  // folder, so the copied package is where these types come from.
  qputenv("XDG_DATA_DIRS", data.path().toUtf8());
  const QMimeDatabase database;
  for (const auto& [extension, name] : ExpectedTypes()) {
    // For bas the three spellings are bas, BAS and Bas.
    const QString mixed = extension.left(1).toUpper() + extension.mid(1);
    for (const QString& suffix : {extension, extension.toUpper(), mixed}) {
      // MatchExtension decides by the name alone, so no file has to exist.
      const QMimeType type = database.mimeTypeForFile("Program." + suffix,
                                                      QMimeDatabase::MatchExtension);
      EXPECT_EQ(type.name(), name) << suffix;
      EXPECT_EQ(type.comment(), kSourceCodeComment) << suffix;
      EXPECT_TRUE(type.inherits("text/plain")) << suffix;
    }
  }
}

}  // namespace
