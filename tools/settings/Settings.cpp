/*
 * Holds every setting's value in one array indexed by TSetting and moves it between memory and one
 * group of the INI registry file. Start sets the order of work: Load reads the current group, and
 * when that fails, Migrate copies the first earlier group that exists and Save writes the current
 * group. Then the recent-file list and any missing module directories are filled in. Once the file
 * is found unusable it is left alone for the rest of the run, and every later Load or Save returns
 * false. Notices about the file collect in a list until TakeNotices hands them over.
 */
#include "Settings.h"

#include "Migration.h"
#include "SettingFormats.h"
#include "files/FileNames.h"
#include "files/WholeFile.h"
#include "registry/Registry.h"
#include "registry/XdgDirs.h"
#include "settings/ProductVersion.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

constexpr const char* kRegistryFile = "KorvaneInc/Zirko.ini";
// The quoted '.bad-' is literal text in the QDateTime format, so the copy's name is the file's
// path plus ".bad-" and the local date and time.
constexpr const char* kBadCopyStamp = "'.bad-'yyyyMMdd-HHmmss";  // after the file's name

// What the user hears about the file; %1 names it or gives the reason, which names it.
constexpr const char* kNotReadNotice =
    "Settings not read: %1.  This run uses the default settings and leaves the file as it is.";
constexpr const char* kLeftAloneNotice =
    "Settings kept in memory only: %1.  This run leaves the file as it is.";
constexpr const char* kCopyKeptNotice =
    "The settings file %1 was not in the expected form; its old contents are kept in %2.";
constexpr const char* kNoCopyNotice =
    "Settings kept in memory only: the settings file %1 is not in the expected form and no "
    "copy of it could be kept (%2).  This run leaves the file as it is.";

// The folder beside the program that becomes a model's default source directory.
struct TModuleFolder {
  TSetting Setting;
  const char* Folder;
};
// One entry per model, in the same order as TM1Directory..TM2FDirectory.
constexpr TModuleFolder kModuleFolders[] = {
    {TSetting::TM1Directory, "TM1"},   {TSetting::TM2Directory, "TM2"},
    {TSetting::TM2ADirectory, "TM2A"}, {TSetting::TM2BDirectory, "TM2B"},
    {TSetting::TM2CDirectory, "TM2C"}, {TSetting::TM2DDirectory, "TM2D"},
    {TSetting::TM2FDirectory, "TM2F"},
};
static_assert(std::size(kModuleFolders) == kModelCount);

QString Quoted(const QString& path) { return QLatin1Char('\'') + path + QLatin1Char('\''); }

// Failure reasons arrive from the file layer as bytes and are decoded the same way file names are.
QString FromSystem(const std::string& text) {
  return DecodeFileName(QByteArray::fromStdString(text));
}

QString NameOf(TSetting setting) {
  const std::string_view name = DefinitionOf(setting).Name;
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

QString TSettings::DefaultFilePath() { return XdgConfigHome() + '/' + kRegistryFile; }

// A linear, case-insensitive scan over every definition. For example, "ftsize" finds FtSize.
std::optional<TSetting> TSettings::Find(QStringView name) {
  for (int i = 0; i < kSettingCount; ++i)
    if (name.compare(NameOf(static_cast<TSetting>(i)), Qt::CaseInsensitive) == 0)
      return static_cast<TSetting>(i);
  return std::nullopt;
}

std::optional<TSetting> TSettings::At(int position) {
  if (position < 0 || position >= kSettingCount) return std::nullopt;
  return static_cast<TSetting>(position);
}

// Text settings get their text default and number 0, other kinds get an empty text and their
// number default, so two values compare equal only when both parts match.
TSettings::TValue TSettings::DefaultValue(TSetting setting) {
  const TSettingDefinition& definition = DefinitionOf(setting);
  return {QString::fromUtf8(definition.TextDefault.data(),
                            static_cast<qsizetype>(definition.TextDefault.size())),
          definition.NumberDefault};
}

// Every value starts at its default and m_changed stays false, so an unloaded store writes nothing
// through SaveIfChanged.
TSettings::TSettings(QString filePath) : m_filePath(std::move(filePath)) {
  for (int i = 0; i < kSettingCount; ++i) m_values[i] = DefaultValue(static_cast<TSetting>(i));
}

// An integer or boolean setting reads as decimal text; for example, TxBgColor's default reads as
// "16777215".
QString TSettings::Text(TSetting setting) const {
  const TValue& value = m_values[static_cast<int>(setting)];
  return DefinitionOf(setting).Kind == TSettingKind::Text ? value.Text
                                                         : QString::number(value.Number);
}

// A text setting is read leniently; for example, FtSize "10" gives 10.
std::int32_t TSettings::Integer(TSetting setting) const {
  const TValue& value = m_values[static_cast<int>(setting)];
  return DefinitionOf(setting).Kind == TSettingKind::Text ? LenientNumber(value.Text)
                                                         : value.Number;
}

void TSettings::Assign(TSetting setting, TValue value) {
  TValue& current = m_values[static_cast<int>(setting)];
  // Writing a value equal to the stored one leaves m_changed untouched.
  if (current == value) return;
  current = std::move(value);
  m_changed = true;
}

// A non-text setting goes through SetInteger, so a boolean still ends up as 0 or 1.
void TSettings::SetText(TSetting setting, const QString& value) {
  if (DefinitionOf(setting).Kind == TSettingKind::Text)
    Assign(setting, {value, 0});
  else
    SetInteger(setting, LenientNumber(value));
}

void TSettings::SetInteger(TSetting setting, std::int32_t value) {
  switch (DefinitionOf(setting).Kind) {
    case TSettingKind::Text:
      Assign(setting, {QString::number(value), 0});
      break;
    case TSettingKind::Integer:
      Assign(setting, {{}, value});
      break;
    case TSettingKind::Boolean:
      // For example, SetInteger(CheckAssoc, 5) stores 1.
      Assign(setting, {{}, value != 0 ? 1 : 0});
      break;
  }
}

std::optional<QString> TSettings::Text(QStringView name) const {
  const std::optional<TSetting> setting = Find(name);
  if (!setting) return std::nullopt;
  return Text(*setting);
}

std::optional<std::int32_t> TSettings::Integer(QStringView name) const {
  const std::optional<TSetting> setting = Find(name);
  if (!setting) return std::nullopt;
  return Integer(*setting);
}

bool TSettings::SetText(QStringView name, const QString& value) {
  const std::optional<TSetting> setting = Find(name);
  if (setting) SetText(*setting, value);
  return setting.has_value();
}

bool TSettings::SetInteger(QStringView name, std::int32_t value) {
  const std::optional<TSetting> setting = Find(name);
  if (setting) SetInteger(*setting, value);
  return setting.has_value();
}

// Stops at the first empty value, so a gap hides later entries: Find01 "a", Find02 "", Find03 "b"
// gives {"a"}.
QStringList TSettings::TextList(TSetting first, int count) const {
  QStringList values;
  for (int n = 0; n < count; ++n) {
    const QString value = Text(Nth(first, n));
    if (value.isEmpty()) break;
    values.append(value);
  }
  return values;
}

// Values beyond count are dropped, and slots past the list are written empty so stale entries are
// cleared.
void TSettings::SetTextList(TSetting first, int count, const QStringList& values) {
  for (int n = 0; n < count; ++n) SetText(Nth(first, n), n < values.size() ? values[n] : "");
}

template <typename Filter>
void TSettings::ReadGroup(const TRegistry& registry, const QString& group, Filter taken) {
  for (int i = 0; i < kSettingCount; ++i) {
    const auto setting = static_cast<TSetting>(i);
    // ReadGroup writes straight into m_values, not through Assign, so reading never marks the
    // settings changed. A value missing from the group keeps its current value.
    if (!taken(setting)) continue;
    const QString name = NameOf(setting);
    if (DefinitionOf(setting).Kind == TSettingKind::Text) {
      if (const std::optional<QString> text = registry.ReadText(group, name))
        m_values[i].Text = *text;
    } else if (const std::optional<std::int32_t> number = registry.ReadInteger(group, name)) {
      const bool boolean = DefinitionOf(setting).Kind == TSettingKind::Boolean;
      // A stored boolean such as 7 is kept as 1.
      m_values[i].Number = boolean ? (*number != 0 ? 1 : 0) : *number;
    }
  }
}

void TSettings::LeaveFileAlone(const QString& notice) {
  // Only the first notice is recorded, and the flag is never cleared during the run.
  if (m_leftAlone) return;
  m_leftAlone = true;
  m_notices.append(notice);
}

// A Malformed file still counts as usable here; Save copies it aside. This also returns false when
// the file was left alone earlier.
bool TSettings::FileUsable(const TRegistryRead& read) {
  if (read.Status == TRegistryFile::Unreadable)
    LeaveFileAlone(QString(kNotReadNotice).arg(read.Reason));
  else if (read.Status == TRegistryFile::NotRegular)
    LeaveFileAlone(QString(kLeftAloneNotice).arg(read.Reason));
  return !m_leftAlone;
}

// Reads the whole file and writes its bytes to the copy. If reading fails, the read's reason
// becomes the failure, the file is left alone, and the caller does not write.
bool TSettings::KeepCopyOfFile() {
  const std::filesystem::path file = FileSystemPath(m_filePath);
  const QString copy = m_filePath + QDateTime::currentDateTime().toString(kBadCopyStamp);
  const TFileRead old = ReadWholeFile(file);
  const TReplaceResult kept = old.Ok() ? ReplaceFile(FileSystemPath(copy), old.Bytes)
                                       : TReplaceResult{false, false, old.Reason};
  if (!kept.Written) {
    LeaveFileAlone(QString(kNoCopyNotice).arg(Quoted(m_filePath), FromSystem(kept.Reason)));
    return false;
  }
  std::error_code ignored;  // the copy is kept even when its mode cannot follow the file's
  std::filesystem::permissions(FileSystemPath(copy),
                               std::filesystem::status(file, ignored).permissions(), ignored);
  m_notices.append(QString(kCopyKeptNotice).arg(Quoted(m_filePath), Quoted(copy)));
  return true;
}

// Hands over the collected notices and leaves the list empty.
QStringList TSettings::TakeNotices() { return std::exchange(m_notices, {}); }

bool TSettings::Load() {
  // Once the file is left alone it is not even read again.
  if (m_leftAlone) return false;
  TRegistry registry(m_filePath);
  const TRegistryRead read = registry.Read();
  // Also false when the current group does not exist, which is what makes Start migrate.
  if (!FileUsable(read) || !registry.KeyExists(kProductVersion)) return false;
  ReadGroup(registry, kProductVersion, [](TSetting) { return true; });
  return true;
}

void TSettings::Migrate(const TSearchRulesMigration& migrateRules) {
  TRegistry registry(m_filePath);
  // The result is not needed: migration goes on either way, and a file found unusable only stops
  // later writes.
  if (!m_leftAlone) FileUsable(registry.Read());
  QString customPorts;
  // kEarlierVersions lists the newest first, and the break means only the first group found is
  // used.
  for (const TEarlierVersion& earlier : kEarlierVersions) {
    if (!registry.KeyExists(earlier.Group)) continue;
    ReadGroup(registry, earlier.Group,
              [&](TSetting setting) { return TakenOver(setting, earlier.Exclusions); });
    // Versions without the flag leave customPorts empty for the rules callback.
    if (earlier.HasCustomPorts)
      customPorts = registry.ReadText(earlier.Group, kCustomPortsValue).value_or("");
    break;
  }
  // Migration always turns the association check back on.
  SetBoolean(TSetting::CheckAssoc, true);
  // The callback gets the migrated rules, or the default rules when no earlier group existed.
  const std::string rules = migrateRules(Text(TSetting::SerialSearchRules).toStdString(),
                                         customPorts.toStdString());
  SetText(TSetting::SerialSearchRules, QString::fromStdString(rules));
  // Ensures that SaveIfChanged writes the current group even when every migrated value equals its
  // default.
  MarkChanged();
}

bool TSettings::Save() {
  // The recent list is copied into File01..File10 before the left-alone check, so the in-memory
  // values match the list even when nothing is written.
  SetTextList(TSetting::File01, kRecentFileCount, m_recentFiles);
  if (m_leftAlone) return false;
  TRegistry registry(m_filePath);
  const TRegistryRead read = registry.Read();
  if (!FileUsable(read)) return false;
  // A malformed file is copied aside first, and a failed copy means the file is not replaced.
  if (read.Status == TRegistryFile::Malformed && !KeepCopyOfFile()) return false;
  // Every setting is written each time, not only the changed ones.
  for (int i = 0; i < kSettingCount; ++i) {
    const auto setting = static_cast<TSetting>(i);
    if (DefinitionOf(setting).Kind == TSettingKind::Text)
      registry.WriteText(kProductVersion, NameOf(setting), m_values[i].Text);
    else
      registry.WriteInteger(kProductVersion, NameOf(setting), m_values[i].Number);
  }
  const TRegistryWrite written = registry.Write();
  // A refused write leaves the file alone for the rest of the run, but a failure that is not a
  // refusal lets a later Save try again.
  if (written.Refused) LeaveFileAlone(QString(kLeftAloneNotice).arg(written.Reason));
  if (!written.Written) return false;
  // m_changed is cleared only after the file was really written.
  m_changed = false;
  return true;
}

// When nothing changed, this returns true without touching the file.
bool TSettings::SaveIfChanged() { return !m_changed || Save(); }

void TSettings::Start(const QString& programDirectory,
                      const TSearchRulesMigration& migrateRules) {
  // Save's result is ignored here; its problems reach the user as notices.
  if (!Load()) {
    Migrate(migrateRules);
    Save();
  }
  // Unlike TextList, this skips empty entries and keeps later ones.
  m_recentFiles.clear();
  for (int n = 0; n < kRecentFileCount; ++n)
    if (const QString file = Text(Nth(TSetting::File01, n)); !file.isEmpty())
      m_recentFiles.append(file);
  FillDefaultModuleDirectories(programDirectory);
}

void TSettings::FillDefaultModuleDirectories(const QString& programDirectory) {
  for (const TModuleFolder& module : kModuleFolders) {
    // A directory the user already set is kept.
    if (!Text(module.Setting).isEmpty()) continue;
    const QString folder = QDir(programDirectory).filePath(module.Folder);
    // Only a folder that exists is stored, as a cleaned path; for example, programDirectory
    // "/opt/z" gives "/opt/z/TM2".
    if (QFileInfo(folder).isDir()) SetText(module.Setting, QDir::cleanPath(folder));
  }
}
