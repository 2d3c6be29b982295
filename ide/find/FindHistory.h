#pragma once
// A search or replacement history: at most 10 texts, most recent first, kept in the
// settings Find01..Find10 or Replace01..Replace10.

#include "settings/SettingsTable.h"

#include <QStringList>

class TSettings;

class TFindHistory {
 public:
  // first: Find01 or Replace01.
  explicit TFindHistory(TSetting first) : m_first(first) {}

  const QStringList& Items() const { return m_items; }
  // The used text goes to the top, moved when present; the oldest beyond 10 drops out. An
  // empty text is not kept.
  void Use(const QString& text);
  // Up to the first empty setting.
  void Load(const TSettings& settings);
  // Packed from the first setting, the rest emptied; the settings count as changed.
  void Store(TSettings& settings) const;

 private:
  TSetting m_first;
  QStringList m_items;
};
