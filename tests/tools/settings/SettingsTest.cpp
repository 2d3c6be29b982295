/*
 * Checks the settings store. It holds a fixed table of 179 named settings, each with a kind and a
 * default, read and written by enum or by name without regard to case, and saved as an INI file
 * under the XDG config folder. Start loads that file or, failing that, migrates the newest earlier
 * version group, then saves. Damaged values fall back to defaults. A file not in the INI form is
 * copied aside before being replaced, while a file that is not regular or cannot be read is never
 * written, and the user is told once through TakeNotices. Every test points XDG_CONFIG_HOME at its
 * own temporary folder.
 */
#include "settings/Migration.h"
#include "settings/ProductVersion.h"
#include "settings/Settings.h"
#include "registry/Registry.h"
#include "portlist/RulesMigration.h"

#include "FileNodes.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace {

// Rules stored by a first start and by migration. They differ from the table default by a repeated
// last rule.
constexpr const char* kNormalisedFirstRules = "+*,-*Bluetooth*,-* BT *,-Scopelet,-Scopelet";

// Name is a string_view with no promise of a terminating null, so its length is passed explicitly.
QString NameOf(TSetting setting) {
  return QString::fromLatin1(DefinitionOf(setting).Name.data(),
                             static_cast<qsizetype>(DefinitionOf(setting).Name.size()));
}

// Every test runs with its own XDG config directory.
class SettingsTest : public ::testing::Test {
 protected:
  // The old value is kept so TearDown can put it back for later tests.
  void SetUp() override {
    ASSERT_TRUE(m_home.isValid());
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
  }
  void TearDown() override { qputenv("XDG_CONFIG_HOME", m_savedConfigHome); }

  // Where TSettings places its file under the redirected config folder; the first-start test
  // checks that.
  QString IniPath() const { return m_home.filePath("config/KorvaneInc/Zirko.ini"); }
  QString ProgramDir() const { return m_home.filePath("bin"); }

  // A failed read returns a marker instead of empty bytes, so a comparison with expected content
  // still fails visibly.
  static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
  }

  void WriteIni(const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(IniPath()).absolutePath());
    QFile file(IniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // A value for every setting that differs from its default.
  static void WriteNonDefaults(TRegistry& registry, const QString& group) {
    // Every value written differs from its default. A text becomes "old <name>", an integer its
    // default plus 1000, and a boolean the opposite of its default (0 for a true default, 5
    // otherwise). Any setting left at its default was therefore not taken over.
    for (int i = 0; i < kSettingCount; ++i) {
      const TSettingDefinition& definition = kSettingDefinitions[i];
      const QString name = NameOf(static_cast<TSetting>(i));
      switch (definition.Kind) {
        case TSettingKind::Text:
          registry.WriteText(group, name, "old " + name);
          break;
        case TSettingKind::Integer:
          registry.WriteInteger(group, name, definition.NumberDefault + 1000);
          break;
        case TSettingKind::Boolean:
          registry.WriteInteger(group, name, definition.NumberDefault ? 0 : 5);
          break;
      }
    }
  }

  // Compares text forms with a TSettings on an empty path, which holds only defaults, and returns
  // the names that match.
  static std::set<std::string> SettingsAtDefault(const TSettings& settings) {
    std::set<std::string> names;
    const TSettings defaults(QString{});
    for (int i = 0; i < kSettingCount; ++i) {
      const auto setting = static_cast<TSetting>(i);
      if (settings.Text(setting) == defaults.Text(setting))
        names.insert(std::string(DefinitionOf(setting).Name));
    }
    return names;
  }

  QTemporaryDir m_home;
  QByteArray m_savedConfigHome;
};

// Spot-checks positions across the table. A TSettings that has not loaded shows its defaults, with
// booleans as "1" or "0". Find is given lower-case names, so lookup ignores case. Names must be
// unique, and At rejects positions outside 0 to 178.
TEST_F(SettingsTest, TableKeepsItsOrderKindsAndDefaults) {
  const struct {
    int position;
    const char* name;
    TSettingKind kind;
    const char* text;
  } cases[] = {
      {0, "FtSize", TSettingKind::Text, "10"},
      {2, "ToolbarVisible", TSettingKind::Boolean, "1"},
      {5, "TM1Directory", TSettingKind::Text, ""},
      {13, "SerialSearchRules", TSettingKind::Text, "+*,-*Bluetooth*,-* BT *,-Scopelet"},
      {16, "RxBgColor", TSettingKind::Integer, "8388608"},
      {23, "CtrlVisible", TSettingKind::Boolean, "0"},
      {40, "CtrlMoveToY", TSettingKind::Boolean, "1"},
      {41, "DebugComPort1", TSettingKind::Text, "NONE"},
      {45, "BaudRate1", TSettingKind::Text, "9600"},
      {60, "FlowControl4", TSettingKind::Text, "Off"},
      {62, "Debug1Pos", TSettingKind::Text, "0000,0000,0000,0000,0000,0020"},
      {78, "LastTip", TSettingKind::Integer, "-1"},
      {79, "CheckAssoc", TSettingKind::Boolean, "1"},
      {92, "DontShowPnPMsg", TSettingKind::Boolean, "0"},
      {107, "Replace01", TSettingKind::Text, ""},
      {122, "TabType", TSettingKind::Integer, "3"},
      {135, "StartupDirectory", TSettingKind::Text, "Last Used"},
      {143, "SynScheme", TSettingKind::Integer, "2"},
      {144, "SynCommand", TSettingKind::Text, "$1000000,$1000000,$00,0"},
      {151, "SynDefault", TSettingKind::Text, "$0000000,$0FFFFFF,$00,0"},
      {160, "SynSelectionMarkedBlock", TSettingKind::Text, "$0FFFFFF,$0800000,$00,0"},
      {161, "SynSelectionSearchMatch", TSettingKind::Text, "$000FF00,$0000000,$00,0"},
      {165, "IgnoreTM1", TSettingKind::Boolean, "1"},
      {168, "PortListPos", TSettingKind::Text, "0000,0000,0000"},
      // Added after the 169.
      {169, "DebugDisplayMode1", TSettingKind::Text, "Text"},
      {176, "DebugTimestamps4", TSettingKind::Boolean, "0"},
      {177, "DebugHexPauseMs", TSettingKind::Integer, "100"},
      {178, "DebugFileFolder", TSettingKind::Text, ""},
  };
  const TSettings settings(IniPath());
  for (const auto& c : cases) {
    const std::optional<TSetting> setting = TSettings::At(c.position);
    ASSERT_TRUE(setting) << c.name;
    EXPECT_EQ(DefinitionOf(*setting).Name, c.name) << c.position;
    EXPECT_EQ(DefinitionOf(*setting).Kind, c.kind) << c.name;
    EXPECT_EQ(settings.Text(*setting), c.text) << c.name;
    EXPECT_EQ(TSettings::Find(QString(c.name).toLower()), setting) << c.name;
  }
  std::set<std::string_view> names;
  for (const TSettingDefinition& definition : kSettingDefinitions) names.insert(definition.Name);
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kSettingCount));
  EXPECT_EQ(kSettingCount, 179);
  EXPECT_EQ(TSettings::At(kSettingCount), std::nullopt);
  EXPECT_EQ(TSettings::At(-1), std::nullopt);
  EXPECT_EQ(TSettings::Find(u"NoSuchSetting"), std::nullopt);
}

// Setting a value equal to what is held leaves Changed false. An integer setting given text keeps
// the number in it ("COM12x" gives 12), and a boolean given -4 becomes "1". Unknown names are
// refused on write and give nullopt on read.
TEST_F(SettingsTest, ValuesReadAndWriteByNameAndKindAndTrackChanges) {
  TSettings settings(IniPath());
  EXPECT_FALSE(settings.Changed());
  settings.SetText(TSetting::FtSize, "10");
  settings.SetBoolean(TSetting::ToolbarVisible, true);
  EXPECT_FALSE(settings.Changed());

  EXPECT_TRUE(settings.SetText(u"tabtype", "COM12x"));
  EXPECT_TRUE(settings.Changed());
  EXPECT_EQ(settings.Integer(TSetting::TabType), 12);
  settings.SetInteger(TSetting::ShowTips, -4);
  EXPECT_EQ(settings.Text(TSetting::ShowTips), "1");
  EXPECT_TRUE(settings.SetInteger(u"DebugWidth", 64));
  EXPECT_EQ(settings.Text(u"debugwidth"), "64");
  EXPECT_EQ(settings.Integer(u"ComPort"), 0);
  EXPECT_TRUE(settings.Boolean(TSetting::CtrlMap));
  EXPECT_FALSE(settings.SetText(u"Unknown", "x"));
  EXPECT_EQ(settings.Text(u"Unknown"), std::nullopt);
  EXPECT_EQ(settings.Integer(u"Unknown"), std::nullopt);

  // A text list reads only up to the first empty value, so Find04 after the gap is not part of it.
  // Writing a list clears every later slot of the block.
  settings.SetTextList(TSetting::Find01, kHistoryCount, {"a", "b"});
  EXPECT_EQ(settings.TextList(TSetting::Find01, kHistoryCount), (QStringList{"a", "b"}));
  settings.SetText(TSetting::Find04, "after a gap");
  EXPECT_EQ(settings.TextList(TSetting::Find01, kHistoryCount), (QStringList{"a", "b"}));
  settings.SetTextList(TSetting::Find01, kHistoryCount, {"c"});
  EXPECT_EQ(settings.Text(TSetting::Find02), "");
  EXPECT_EQ(settings.Text(TSetting::Find04), "");
}

// With no file, Start leaves every setting but the search rules at its default and saves at once.
// Changed is therefore false, and the file holds all 179 values under kProductVersion.
TEST_F(SettingsTest, FirstStartOnACleanSystem) {
  TSettings settings;
  EXPECT_EQ(settings.FilePath(), IniPath());
  settings.Start(ProgramDir(), &MigratedSearchRules);
  EXPECT_FALSE(settings.Changed());
  EXPECT_EQ(settings.Text(TSetting::SerialSearchRules), kNormalisedFirstRules);
  EXPECT_TRUE(settings.Boolean(TSetting::CheckAssoc));
  std::set<std::string> expected;
  for (const TSettingDefinition& definition : kSettingDefinitions)
    if (definition.Name != "SerialSearchRules") expected.insert(std::string(definition.Name));
  EXPECT_EQ(SettingsAtDefault(settings), expected);
  EXPECT_TRUE(settings.RecentFiles().isEmpty());

  TRegistry registry(IniPath());
  ASSERT_TRUE(registry.Read().Loaded());
  EXPECT_EQ(registry.ValueNames(kProductVersion).size(), kSettingCount);
  EXPECT_EQ(registry.ReadText(kProductVersion, "SerialSearchRules"), kNormalisedFirstRules);
  EXPECT_EQ(registry.ReadText(kProductVersion, "FtSize"), "10");
  EXPECT_EQ(registry.ReadInteger(kProductVersion, "RxBgColor"), 8388608);
  // Booleans are stored as integers.
  EXPECT_EQ(registry.ReadInteger(kProductVersion, "ShowLineNumbers"), 0);

  // The second start loads what the first one saved.
  TSettings second;
  EXPECT_TRUE(second.Load());
  EXPECT_EQ(second.Text(TSetting::SerialSearchRules), kNormalisedFirstRules);
}

// Custom ports become "+" rules holding only their numbers, placed after "+*". The font size and
// editor position are taken over, while the memory map position and module directory are not, and
// CheckAssoc is switched on again. The old group stays in the file, and its CustomPorts is not
// copied into the new group.
TEST_F(SettingsTest, MigratesFromVersion20WithCustomPorts) {
  TRegistry old(IniPath());
  old.WriteText("2.0", "CustomPorts", "COM1,COM4");
  old.WriteText("2.0", "FtSize", "12");
  old.WriteText("2.0", "MemoryMapPos", "0100,0100,0500,0500,0000");
  old.WriteText("2.0", "TM2Directory", "C:\\Old");
  old.WriteText("2.0", "EditorPos", "0010,0020,0800,0600,0002");
  old.WriteInteger("2.0", "CheckAssoc", 0);
  ASSERT_TRUE(old.Write().Written);

  TSettings settings;
  settings.Start(ProgramDir(), &MigratedSearchRules);
  EXPECT_EQ(settings.Text(TSetting::SerialSearchRules),
            "+*,+1,+4,-*Bluetooth*,-* BT *,-Scopelet,-Scopelet");
  EXPECT_EQ(settings.Text(TSetting::FtSize), "12");
  EXPECT_EQ(settings.Text(TSetting::MemoryMapPos), "0000,0000,0000,0000,0000");
  EXPECT_EQ(settings.Text(TSetting::EditorPos), "0010,0020,0800,0600,0002");
  EXPECT_EQ(settings.Text(TSetting::TM2Directory), "");
  EXPECT_TRUE(settings.Boolean(TSetting::CheckAssoc));

  TRegistry saved(IniPath());
  ASSERT_TRUE(saved.Read().Loaded());
  EXPECT_TRUE(saved.KeyExists(kProductVersion));
  EXPECT_EQ(saved.ReadText("2.0", "CustomPorts"), "COM1,COM4");
  EXPECT_FALSE(saved.ValueExists(kProductVersion, "CustomPorts"));
}

// From 1.32 the font size is not taken and stays at the default 10. Port entries are read without
// regard to case or spaces, and the empty entry after the trailing comma is dropped.
TEST_F(SettingsTest, MigratesFromVersion132KeepingTheFontSize) {
  TRegistry old(IniPath());
  old.WriteText("1.32", "FtSize", "14");
  old.WriteText("1.32", "CustomPorts", "com3, COM12,");
  old.WriteInteger("1.32", "ShowTips", 0);
  ASSERT_TRUE(old.Write().Written);

  TSettings settings;
  settings.Start(ProgramDir(), &MigratedSearchRules);
  EXPECT_EQ(settings.Text(TSetting::FtSize), "10");
  EXPECT_FALSE(settings.Boolean(TSetting::ShowTips));
  EXPECT_EQ(settings.Text(TSetting::SerialSearchRules),
            "+*,+3,+12,-*Bluetooth*,-* BT *,-Scopelet,-Scopelet");
}

// Each case removes the file first so groups from different versions never mix. Migrate is called
// directly without Start, and it must always mark the settings changed.
TEST_F(SettingsTest, MigrationTakesOverEachEarlierVersionExceptItsOldForms) {
  const std::set<std::string> modules = {"TM1Directory",  "TM2Directory",  "TM2ADirectory",
                                         "TM2BDirectory", "TM2CDirectory", "TM2DDirectory",
                                         "TM2FDirectory", "LastUsedDirectory"};
  const std::set<std::string> positions = {"EditorPos", "Debug1Pos", "Debug2Pos", "Debug3Pos",
                                           "Debug4Pos", "MemoryMapPos"};
  auto with = [&](std::set<std::string> names, std::initializer_list<const char*> more) {
    names.insert(more.begin(), more.end());
    return names;
  };
  std::set<std::string> withPositions = modules;
  withPositions.insert(positions.begin(), positions.end());
  const struct {
    const char* group;
    std::set<std::string> notTaken;
  } cases[] = {
      {"2.5.1", modules},
      {"2.4", modules},
      {"2.2", with(modules, {"ModuleDirectoryOrder"})},
      {"2.1", with(modules, {"ModuleDirectoryOrder"})},
      {"2.0", with(modules, {"ModuleDirectoryOrder", "MemoryMapPos"})},
      {"1.32", with(withPositions, {"FtSize"})},
      {"1.2", with(modules, {"FtSize"})},
      {"1.0", with(withPositions, {"FtSize"})},
  };
  for (const auto& c : cases) {
    QFile::remove(IniPath());
    TRegistry old(IniPath());
    WriteNonDefaults(old, c.group);
    ASSERT_TRUE(old.Write().Written);
    TSettings settings;
    settings.Migrate(&MigratedSearchRules);
    EXPECT_TRUE(settings.Changed());
    // CheckAssoc is always switched on again.
    EXPECT_EQ(SettingsAtDefault(settings), with(c.notTaken, {"CheckAssoc"})) << c.group;
  }
}

// Only the newest group, 2.4, is read: the 1.0 tab list and the 2.2 ports are ignored.
TEST_F(SettingsTest, MigrationUsesTheNewestEarlierVersionOnly) {
  TRegistry old(IniPath());
  old.WriteText("1.0", "Tabs", "4,8");
  old.WriteText("2.4", "DownloadMode", "All");
  old.WriteText("2.4", "CustomPorts", "COM9");
  old.WriteText("2.2", "CustomPorts", "COM7");
  ASSERT_TRUE(old.Write().Written);
  TSettings settings;
  settings.Migrate(&MigratedSearchRules);
  EXPECT_EQ(settings.Text(TSetting::DownloadMode), "All");
  EXPECT_EQ(settings.Text(TSetting::Tabs), "3,5,7,9,11");
  // 2.4 kept no custom ports.
  EXPECT_EQ(settings.Text(TSetting::SerialSearchRules), kNormalisedFirstRules);
}

// Bytes before the first group, and lines such as "=" and "[[[", are skipped. Values that do not
// parse keep the defaults: "abc", an overflowing number, "0x10", an empty value and a Qt variant
// form. CtrlMap=7 reads as true, and "4, 8" is cleaned to "4,8". Loading alone never sets Changed.
TEST_F(SettingsTest, DamagedValuesKeepTheirDefaults) {
  WriteIni("\x01\x02garbage\n[2.5.3]\nTabType=abc\nFtSize=12\nShowTips=0\nLastTip=99999999999\n"
           "RxBgColor=0x10\nShowBookmarks=\nCtrlMap=7\nTabs=4, 8\nSynScheme=@Rect(1 2 3 4)\n"
           "=\n[[[\n");
  TSettings settings;
  ASSERT_TRUE(settings.Load());
  EXPECT_EQ(settings.Integer(TSetting::TabType), 3);
  EXPECT_EQ(settings.Text(TSetting::FtSize), "12");
  EXPECT_FALSE(settings.Boolean(TSetting::ShowTips));
  EXPECT_EQ(settings.Integer(TSetting::LastTip), -1);
  EXPECT_EQ(settings.Integer(TSetting::RxBgColor), 8388608);
  EXPECT_TRUE(settings.Boolean(TSetting::ShowBookmarks));
  EXPECT_EQ(settings.Integer(TSetting::CtrlMap), 1);
  EXPECT_EQ(settings.Text(TSetting::Tabs), "4,8");
  EXPECT_EQ(settings.Integer(TSetting::SynScheme), 2);
  EXPECT_FALSE(settings.Changed());
}

// Bytes that are not our INI form (random bytes, another program's file) are copied aside
// before the first save replaces them, and the user hears where the copy is.
TEST_F(SettingsTest, AFileNotInOurFormIsCopiedBeforeItIsReplaced) {
  // A fixed pattern of 4096 bytes that the loader must reject as not its INI form.
  QByteArray noise(4096, '\0');
  for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) % 251);
  WriteIni(noise);
  // The original is owner read/write, and the copy must come out 0600.
  ASSERT_TRUE(QFile::setPermissions(IniPath(), QFile::ReadOwner | QFile::WriteOwner));
  TSettings settings;
  settings.Start(ProgramDir(), &MigratedSearchRules);
  EXPECT_EQ(settings.Text(TSetting::FtSize), "10");
  EXPECT_EQ(settings.Text(TSetting::SerialSearchRules), kNormalisedFirstRules);
  const QDir folder = QFileInfo(IniPath()).dir();
  const QStringList copies = folder.entryList({"Zirko.ini.bad-*"}, QDir::Files);
  ASSERT_EQ(copies.size(), 1);
  const QString copy = folder.filePath(copies.front());
  // The copy's name adds ".bad-" and a stamp of eight digits, a hyphen, then six digits.
  const QRegularExpression stamped("^Zirko\\.ini\\.bad-\\d{8}-\\d{6}$");
  EXPECT_TRUE(stamped.match(copies.front()).hasMatch()) << copies.front().toStdString();
  EXPECT_EQ(ReadFile(copy), noise);
  EXPECT_EQ(test::Permissions(copy.toStdString()), 0600u);
  // TakeNotices empties the list, so a second call returns nothing.
  EXPECT_EQ(settings.TakeNotices(),
            QStringList{"The settings file '" + IniPath() + "' was not in the expected form; "
                        "its old contents are kept in '" + copy + "'."});
  EXPECT_TRUE(settings.TakeNotices().isEmpty());
  TSettings reread;
  // The first start already replaced the rejected file, so the file now loads.
  EXPECT_TRUE(reread.Load());
  settings.SetText(TSetting::FtSize, "12");
  EXPECT_TRUE(settings.Save());
  // A later save makes no second copy and gives no new notice.
  EXPECT_EQ(folder.entryList({"Zirko.ini.bad-*"}, QDir::Files), copies) << "one copy";
  EXPECT_TRUE(settings.TakeNotices().isEmpty());
}

// A FIFO, socket or directory in the file's place, or a link to one (a device goes the same
// way), is never opened or written: the settings live in memory and the user hears it once.
TEST_F(SettingsTest, AFileThatIsNotARegularFileIsNeverWritten) {
  const QString nodes = m_home.filePath("nodes");
  ASSERT_TRUE(QDir().mkpath(nodes));
  ASSERT_TRUE(test::MakeFifo((nodes + "/fifo").toStdString()));
  ASSERT_TRUE(test::MakeSocket((nodes + "/socket").toStdString()));
  const struct {
    const char* Node;   // made in the file's place
    const char* Links;  // when set, the file is a link to this node
    const char* Reason;
  } cases[] = {
      {"fifo", nullptr, "is a FIFO"},
      {"folder", nullptr, "is a directory"},
      {nullptr, "fifo", "is a link to '%', which is a FIFO"},
      {nullptr, "socket", "is a link to '%', which is a socket"},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty config folder.
    QDir(QFileInfo(IniPath()).absolutePath()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(IniPath()).absolutePath()));
    QString target;
    if (c.Node && std::string_view(c.Node) == "fifo") {
      ASSERT_TRUE(test::MakeFifo(IniPath().toStdString()));
    }
    if (c.Node && std::string_view(c.Node) == "folder") {
      ASSERT_TRUE(QDir().mkpath(IniPath()));
    }
    if (c.Links) {
      target = nodes + '/' + c.Links;
      ASSERT_TRUE(QFile::link(target, IniPath()));
    }
    // Node types are recorded before the run so the test can show that neither the file nor a
    // link's target changed; for cases without a link the target is empty.
    const mode_t before = test::NodeType(IniPath().toStdString());
    const mode_t targetBefore = test::NodeType(target.toStdString());

    TSettings settings;
    settings.Start(ProgramDir(), &MigratedSearchRules);
    EXPECT_EQ(settings.Text(TSetting::SerialSearchRules), kNormalisedFirstRules);
    settings.SetText(TSetting::FtSize, "14");
    EXPECT_FALSE(settings.SaveIfChanged()) << c.Reason;
    EXPECT_EQ(settings.Text(TSetting::FtSize), "14") << "kept in memory";
    // '%' in the expected reason stands for the link's target path.
    const QString reason = QString("'" + IniPath() + "' " + c.Reason).replace('%', target);
    EXPECT_EQ(settings.TakeNotices(),
              QStringList{"Settings kept in memory only: " + reason +
                          ", not a regular file.  This run leaves the file as it is."});
    // Save refuses as well, and the notice is not repeated.
    EXPECT_FALSE(settings.Save());
    EXPECT_TRUE(settings.TakeNotices().isEmpty()) << "said once";
    EXPECT_EQ(test::NodeType(IniPath().toStdString()), before) << c.Reason;
    if (!target.isEmpty()) {
      EXPECT_EQ(test::NodeType(target.toStdString()), targetBefore);
    }
    // The folder must end with the single original entry: no copy and no temporary file.
    EXPECT_EQ(QFileInfo(IniPath()).dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                    QDir::System | QDir::Hidden),
              QStringList{"Zirko.ini"})
        << c.Reason;
  }
}

// A file this user cannot read (left by a run as root) keeps every byte: the run uses the
// defaults and never writes it.
TEST_F(SettingsTest, AnUnreadableFileIsNeverWritten) {
  // Stored values the run must not see. An empty File01 in the outcome shows the file was not
  // read.
  const QByteArray stored = "[2.5.3]\nFtSize=16\nFile01=/home/u/blink.tm2\n";
  WriteIni(stored);
  ASSERT_TRUE(QFile::setPermissions(IniPath(), QFile::WriteOwner));
  for (const QString& folder : {m_home.path(), m_home.filePath("config"),
                                QFileInfo(IniPath()).absolutePath()})
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
  // The lambda runs as another user, and its result comes back as one string joined with bars.
  const QString outcome = test::AsUnprivilegedUser([&] {
    TSettings settings;
    settings.Start(ProgramDir(), &MigratedSearchRules);
    settings.SetText(TSetting::FtSize, "12");
    const bool saved = settings.SaveIfChanged();
    return settings.Text(TSetting::File01) + "|" + (saved ? "saved" : "not saved") + "|" +
           settings.TakeNotices().join('|');
  });
  EXPECT_EQ(outcome, "|not saved|Settings not read: '" + IniPath() +
                         "' cannot be read: Permission denied.  This run uses the default "
                         "settings and leaves the file as it is.");
  // The file keeps every byte, and no other file appears beside it.
  EXPECT_EQ(ReadFile(IniPath()), stored);
  EXPECT_EQ(QFileInfo(IniPath()).dir().entryList(QDir::Files), QStringList{"Zirko.ini"});
}

// Fresh settings have nothing to save, so SaveIfChanged succeeds without creating the file.
TEST_F(SettingsTest, SaveWritesEveryValueAndOnlyWhenChanged) {
  TSettings settings;
  EXPECT_TRUE(settings.SaveIfChanged());
  EXPECT_FALSE(QFile::exists(IniPath()));

  // Texts hold a comma, quotes and a semicolon, so the INI writing must keep them intact. Integers
  // are set to 0 where the default is non-zero, and to -i otherwise.
  for (int i = 0; i < kSettingCount; ++i) {
    const auto setting = static_cast<TSetting>(i);
    if (DefinitionOf(setting).Kind == TSettingKind::Text)
      settings.SetText(setting, QString("value %1, \"quoted\" ;").arg(i));
    else
      settings.SetInteger(setting, DefinitionOf(setting).NumberDefault ? 0 : -i);
  }
  // The recent files overwrite File01 onward, which is why those settings are skipped in the
  // comparison.
  settings.SetRecentFiles({"/a.tm2", "/b.tma"});
  EXPECT_TRUE(settings.SaveIfChanged());
  EXPECT_FALSE(settings.Changed());

  TSettings reread;
  ASSERT_TRUE(reread.Load());
  for (int i = 0; i < kSettingCount; ++i) {
    const auto setting = static_cast<TSetting>(i);
    if (Nth(TSetting::File01, 0) <= setting && setting <= TSetting::File10) continue;
    EXPECT_EQ(reread.Text(setting), settings.Text(setting)) << DefinitionOf(setting).Name;
  }
  EXPECT_EQ(reread.Text(TSetting::File01), "/a.tm2");
  EXPECT_EQ(reread.Text(TSetting::File02), "/b.tma");
  EXPECT_EQ(reread.Text(TSetting::File03), "");

  TSettings started;
  started.Start(ProgramDir(), &MigratedSearchRules);
  EXPECT_EQ(started.RecentFiles(), (QStringList{"/a.tm2", "/b.tma"}));
}

// Unlike the histories, the recent file list takes every non-empty value, gaps included.
TEST_F(SettingsTest, RecentFilesSkipEmptyValuesOfAHandEditedFile) {
  // Start collects every non-empty file value even across gaps. Save then packs them into File01
  // to File03 and clears the rest.
  WriteIni("[2.5.3]\nFile01=\nFile02=/a.tm2\nFile04=/b.tma\nFile10=/c.tmf\n");
  TSettings settings;
  settings.Start(ProgramDir(), &MigratedSearchRules);
  EXPECT_EQ(settings.RecentFiles(), (QStringList{"/a.tm2", "/b.tma", "/c.tmf"}));
  settings.Save();
  EXPECT_EQ(settings.Text(TSetting::File01), "/a.tm2");
  EXPECT_EQ(settings.Text(TSetting::File03), "/c.tmf");
  EXPECT_EQ(settings.Text(TSetting::File04), "");
}

// Empty module directory settings are filled from folders beside the program named after their
// short names. A file named TM1 is not a folder, so TM1 stays empty, and a directory set by the
// user is kept. The earlier Save makes Changed false, so the later true comes from the fill
// itself.
TEST_F(SettingsTest, ModuleDirectoriesComeFromFoldersBesideTheProgram) {
  QDir(ProgramDir()).mkpath("TM2");
  QDir(ProgramDir()).mkpath("TM2F");
  QDir(ProgramDir()).mkpath("TM2A");
  QFile notADirectory(QDir(ProgramDir()).filePath("TM1"));
  ASSERT_TRUE(notADirectory.open(QIODevice::WriteOnly));
  TSettings settings;
  settings.SetText(TSetting::TM2ADirectory, "/chosen");
  settings.Save();
  settings.FillDefaultModuleDirectories(ProgramDir() + '/');
  EXPECT_TRUE(settings.Changed());
  EXPECT_EQ(settings.Text(TSetting::TM2Directory), ProgramDir() + "/TM2");
  EXPECT_EQ(settings.Text(TSetting::TM2FDirectory), ProgramDir() + "/TM2F");
  EXPECT_EQ(settings.Text(TSetting::TM2ADirectory), "/chosen");
  EXPECT_EQ(settings.Text(TSetting::TM1Directory), "");
  EXPECT_EQ(settings.Text(TSetting::TM2BDirectory), "");
}

}  // namespace
