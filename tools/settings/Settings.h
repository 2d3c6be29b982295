#pragma once
// The settings store: the working copy of the settings, kept in the registry file
// ($XDG_CONFIG_HOME/KorvaneInc/Zirko.ini, group "2.5.3"), with migration from the groups
// of earlier versions. A file that cannot be read, or that is not a regular file (directly or
// through links), is never written: the settings then live in memory for the run. A file that
// is not our INI form is copied to Zirko.ini.bad-YYYYMMDD-HHMMSS before it is first replaced.

#include "SettingsTable.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class TRegistry;
struct TRegistryRead;

// Today's search rules from an earlier version's rules and its old "CustomPorts" list; the
// serial port search list knows how (the store itself knows nothing of ports).
using TSearchRulesMigration =
    std::function<std::string(std::string_view rules, std::string_view customPorts)>;

class TSettings {
 public:
  // $XDG_CONFIG_HOME/KorvaneInc/Zirko.ini
  static QString DefaultFilePath();
  // Case-insensitive.
  static std::optional<TSetting> Find(QStringView name);
  // Nothing outside 0..kSettingCount - 1.
  static std::optional<TSetting> At(int position);

  // Starts with every default.
  explicit TSettings(QString filePath = DefaultFilePath());

  const QString& FilePath() const { return m_filePath; }

  // Each value reads in every kind: integers as decimal text, text as its lenient number,
  // booleans as 0 or 1, any nonzero number as true.
  QString Text(TSetting setting) const;
  std::int32_t Integer(TSetting setting) const;
  bool Boolean(TSetting setting) const { return Integer(setting) != 0; }
  // Writing a different value marks the settings changed; numbers are stored leniently
  // into integer and boolean settings, booleans as 0 or 1.
  void SetText(TSetting setting, const QString& value);
  void SetInteger(TSetting setting, std::int32_t value);
  void SetBoolean(TSetting setting, bool value) { SetInteger(setting, value ? 1 : 0); }

  // By name; an unknown name reads as nothing and is not written (false).
  std::optional<QString> Text(QStringView name) const;
  std::optional<std::int32_t> Integer(QStringView name) const;
  bool SetText(QStringView name, const QString& value);
  bool SetInteger(QStringView name, std::int32_t value);

  // A numbered run such as Find01..Find10 read up to its first empty value, and written
  // packed from the first with the rest emptied.
  QStringList TextList(TSetting first, int count) const;
  void SetTextList(TSetting first, int count, const QStringList& values);

  bool Changed() const { return m_changed; }
  void MarkChanged() { m_changed = true; }

  // Most recent first; Save stores it in File01..File10.
  const QStringList& RecentFiles() const { return m_recentFiles; }
  void SetRecentFiles(const QStringList& files) { m_recentFiles = files; }

  // Reads every stored value of the current group, never creating the file; false when the
  // group does not exist. Values that cannot be read as their kind keep their current value.
  // A file that cannot be read or is not a regular file is left alone from then on.
  bool Load();
  // Takes the settings over from the first earlier group that exists, then has its old
  // "CustomPorts" list turned into search rules and marks the settings changed.
  void Migrate(const TSearchRulesMigration& migrateRules);
  // Writes all settings into the current group. False when the file cannot be written or is
  // left alone.
  bool Save();
  // Save, only when the settings changed.
  bool SaveIfChanged();

  // Load, or Migrate and Save; then the recent files from the non-empty File01..File10 and
  // the default module directories below programDirectory.
  void Start(const QString& programDirectory, const TSearchRulesMigration& migrateRules);
  // Every empty module directory setting becomes the folder TM1 .. TM2F beside the
  // program, when that folder exists.
  void FillDefaultModuleDirectories(const QString& programDirectory);

  // What the user must hear of once about the settings file (not read, left alone, an old
  // copy kept), in the order it happened; taking them empties the list. The program's start
  // shows them (and so does its end, after the last save).
  QStringList TakeNotices();

 private:
  struct TValue {
    QString Text;
    std::int32_t Number = 0;
    friend bool operator==(const TValue&, const TValue&) = default;
  };

  static TValue DefaultValue(TSetting setting);
  void Assign(TSetting setting, TValue value);
  // A file that must not be written for the rest of the run, and the notice saying so.
  void LeaveFileAlone(const QString& notice);
  // False (and the file left alone) when it is unreadable or not a regular file.
  bool FileUsable(const TRegistryRead& read);
  // Copies a file that is not our INI form beside it before it is replaced.
  bool KeepCopyOfFile();
  // Reads the group's values by kind, except the settings the filter rejects.
  template <typename Filter>
  void ReadGroup(const TRegistry& registry, const QString& group, Filter taken);

  QString m_filePath;
  std::array<TValue, kSettingCount> m_values;
  QStringList m_recentFiles;
  bool m_changed = false;
  bool m_leftAlone = false;
  QStringList m_notices;
};
