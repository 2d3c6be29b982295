// The installed desktop entry and file types agree with what the editor writes when a user
// lets it associate the types, so that an installed editor and its own check name the same
// things; and every spelling of each extension finds its type.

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

#include <map>

namespace {

constexpr const char* kDesktopGroup = "Desktop Entry";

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
  EXPECT_FALSE(xml.hasError()) << path << ": " << xml.errorString();
  return types;
}

// The eight source extensions and their types: the editor's seven, and .bas (TM1).
std::map<QString, QString> ExpectedTypes() {
  std::map<QString, QString> types{{"bas", "text/x-zirko-bas"}};
  for (const TSourceFileType& type : kSourceFileTypes) types[type.Extension] = type.MimeType;
  return types;
}

QStringList Sorted(QStringList list) {
  list.sort();
  return list;
}

QStringList DesktopList(const TKeyFile& entry, const char* key) {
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
    qputenv("PATH", path);
  }

  QTemporaryDir m_home;
  TSettings m_settings{m_home.filePath("Zirko.ini")};
  TFileAssociations m_associations{"/usr/bin/Zirkow", m_home.filePath("data"),
                                   m_home.filePath("config")};
};

TEST_F(PackagedTypesTest, MimePackageDeclaresTheEditorsTypesAndTheEightExtensions) {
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
    for (const QString& glob : mine.Globs)
      EXPECT_TRUE(ours.Globs.contains(glob)) << glob;
  }
  const std::map<QString, QString> expected = ExpectedTypes();
  EXPECT_EQ(packaged.size(), expected.size());
  for (const auto& [extension, name] : expected) {
    ASSERT_EQ(packaged.count(name), 1u) << name;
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
  for (const char* key : {"Type", "Name", "Comment", "Terminal", "Categories", kVersionKey})
    EXPECT_EQ(installed->Value(kDesktopGroup, key), written->Value(kDesktopGroup, key)) << key;

  // The package's entry starts the editor found on PATH, with one file, as the user's does.
  const QString installedExec = *installed->Value(kDesktopGroup, "Exec");
  const QString writtenExec = *written->Value(kDesktopGroup, "Exec");
  EXPECT_EQ(DesktopExecProgram(installedExec), "Zirkow");
  EXPECT_EQ(DesktopExecProgram(writtenExec), "/usr/bin/Zirkow");
  EXPECT_TRUE(installedExec.endsWith(" %f") && writtenExec.endsWith(" %f"));

  QStringList types;
  for (const auto& [extension, name] : ExpectedTypes()) types << name;
  EXPECT_EQ(Sorted(DesktopList(*installed, "MimeType")), Sorted(types));
  for (const QString& type : DesktopList(*written, "MimeType"))
    EXPECT_TRUE(types.contains(type)) << type;
}

// Only the package is known to the MIME database of this process.
TEST(PackagedTypeLookupTest, EverySpellingOfAnExtensionFindsItsType) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  ASSERT_TRUE(QDir().mkpath(data.filePath("mime/packages")));
  ASSERT_TRUE(QFile::copy(ZIRKO_MIME_PACKAGE, data.filePath("mime/packages/zirko.xml")));
  qputenv("XDG_DATA_HOME", data.filePath("home").toUtf8());
  qputenv("XDG_DATA_DIRS", data.path().toUtf8());
  const QMimeDatabase database;
  for (const auto& [extension, name] : ExpectedTypes()) {
    const QString mixed = extension.left(1).toUpper() + extension.mid(1);
    for (const QString& suffix : {extension, extension.toUpper(), mixed}) {
      const QMimeType type = database.mimeTypeForFile("Program." + suffix,
                                                      QMimeDatabase::MatchExtension);
      EXPECT_EQ(type.name(), name) << suffix;
      EXPECT_EQ(type.comment(), kSourceCodeComment) << suffix;
      EXPECT_TRUE(type.inherits("text/plain")) << suffix;
    }
  }
}

}  // namespace
