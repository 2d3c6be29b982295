#include "Settings.h"

#include "Migration.h"
#include "SettingFormats.h"
#include "registry/Registry.h"
#include "registry/XdgDirs.h"
#include "settings/ProductVersion.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr const char* kRegistryFile = "KorvaneInc/Zirko.ini";

// The folder beside the program that becomes a model's default source directory.
struct TModuleFolder {
  TSetting Setting;
  const char* Folder;
};
constexpr TModuleFolder kModuleFolders[] = {
    {TSetting::TM1Directory, "TM1"},   {TSetting::TM2Directory, "TM2"},
    {TSetting::TM2ADirectory, "TM2A"}, {TSetting::TM2BDirectory, "TM2B"},
    {TSetting::TM2CDirectory, "TM2C"}, {TSetting::TM2DDirectory, "TM2D"},
    {TSetting::TM2FDirectory, "TM2F"},
};
static_assert(std::size(kModuleFolders) == kModelCount);

QString NameOf(TSetting setting) {
  const std::string_view name = DefinitionOf(setting).Name;
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

QString TSettings::DefaultFilePath() { return XdgConfigHome() + '/' + kRegistryFile; }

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

TSettings::TValue TSettings::DefaultValue(TSetting setting) {
  const TSettingDefinition& definition = DefinitionOf(setting);
  return {QString::fromUtf8(definition.TextDefault.data(),
                            static_cast<qsizetype>(definition.TextDefault.size())),
          definition.NumberDefault};
}

TSettings::TSettings(QString filePath) : m_filePath(std::move(filePath)) {
  for (int i = 0; i < kSettingCount; ++i) m_values[i] = DefaultValue(static_cast<TSetting>(i));
}

QString TSettings::Text(TSetting setting) const {
  const TValue& value = m_values[static_cast<int>(setting)];
  return DefinitionOf(setting).Kind == TSettingKind::Text ? value.Text
                                                         : QString::number(value.Number);
}

std::int32_t TSettings::Integer(TSetting setting) const {
  const TValue& value = m_values[static_cast<int>(setting)];
  return DefinitionOf(setting).Kind == TSettingKind::Text ? LenientNumber(value.Text)
                                                         : value.Number;
}

void TSettings::Assign(TSetting setting, TValue value) {
  TValue& current = m_values[static_cast<int>(setting)];
  if (current == value) return;
  current = std::move(value);
  m_changed = true;
}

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

QStringList TSettings::TextList(TSetting first, int count) const {
  QStringList values;
  for (int n = 0; n < count; ++n) {
    const QString value = Text(Nth(first, n));
    if (value.isEmpty()) break;
    values.append(value);
  }
  return values;
}

void TSettings::SetTextList(TSetting first, int count, const QStringList& values) {
  for (int n = 0; n < count; ++n) SetText(Nth(first, n), n < values.size() ? values[n] : "");
}

template <typename Filter>
void TSettings::ReadGroup(const TRegistry& registry, const QString& group, Filter taken) {
  for (int i = 0; i < kSettingCount; ++i) {
    const auto setting = static_cast<TSetting>(i);
    if (!taken(setting)) continue;
    const QString name = NameOf(setting);
    if (DefinitionOf(setting).Kind == TSettingKind::Text) {
      if (const std::optional<QString> text = registry.ReadText(group, name))
        m_values[i].Text = *text;
    } else if (const std::optional<std::int32_t> number = registry.ReadInteger(group, name)) {
      const bool boolean = DefinitionOf(setting).Kind == TSettingKind::Boolean;
      m_values[i].Number = boolean ? (*number != 0 ? 1 : 0) : *number;
    }
  }
}

bool TSettings::Load() {
  TRegistry registry(m_filePath);
  if (!registry.Read() || !registry.KeyExists(kProductVersion)) return false;
  ReadGroup(registry, kProductVersion, [](TSetting) { return true; });
  return true;
}

void TSettings::Migrate(const TSearchRulesMigration& migrateRules) {
  TRegistry registry(m_filePath);
  registry.Read();
  QString customPorts;
  for (const TEarlierVersion& earlier : kEarlierVersions) {
    if (!registry.KeyExists(earlier.Group)) continue;
    ReadGroup(registry, earlier.Group,
              [&](TSetting setting) { return TakenOver(setting, earlier.Exclusions); });
    if (earlier.HasCustomPorts)
      customPorts = registry.ReadText(earlier.Group, kCustomPortsValue).value_or("");
    break;
  }
  SetBoolean(TSetting::CheckAssoc, true);
  const std::string rules = migrateRules(Text(TSetting::SerialSearchRules).toStdString(),
                                         customPorts.toStdString());
  SetText(TSetting::SerialSearchRules, QString::fromStdString(rules));
  MarkChanged();
}

bool TSettings::Save() {
  SetTextList(TSetting::File01, kRecentFileCount, m_recentFiles);
  TRegistry registry(m_filePath);
  registry.Read();
  for (int i = 0; i < kSettingCount; ++i) {
    const auto setting = static_cast<TSetting>(i);
    if (DefinitionOf(setting).Kind == TSettingKind::Text)
      registry.WriteText(kProductVersion, NameOf(setting), m_values[i].Text);
    else
      registry.WriteInteger(kProductVersion, NameOf(setting), m_values[i].Number);
  }
  if (!registry.Write()) return false;
  m_changed = false;
  return true;
}

bool TSettings::SaveIfChanged() { return !m_changed || Save(); }

void TSettings::Start(const QString& programDirectory,
                      const TSearchRulesMigration& migrateRules) {
  if (!Load()) {
    Migrate(migrateRules);
    Save();
  }
  m_recentFiles.clear();
  for (int n = 0; n < kRecentFileCount; ++n)
    if (const QString file = Text(Nth(TSetting::File01, n)); !file.isEmpty())
      m_recentFiles.append(file);
  FillDefaultModuleDirectories(programDirectory);
}

void TSettings::FillDefaultModuleDirectories(const QString& programDirectory) {
  for (const TModuleFolder& module : kModuleFolders) {
    if (!Text(module.Setting).isEmpty()) continue;
    const QString folder = QDir(programDirectory).filePath(module.Folder);
    if (QFileInfo(folder).isDir()) SetText(module.Setting, QDir::cleanPath(folder));
  }
}
