/*
 * Keeps texts newest first, capped at kHistoryCount, loaded from and stored to consecutive
 * settings from m_first.
 */
#include "FindHistory.h"

#include "settings/Settings.h"

void TFindHistory::Use(const QString& text) {
  if (text.isEmpty()) return;
  // Removing the text first keeps each one listed once.
  m_items.removeAll(text);
  m_items.prepend(text);
  while (m_items.size() > kHistoryCount) m_items.removeLast();
}

void TFindHistory::Load(const TSettings& settings) {
  m_items = settings.TextList(m_first, kHistoryCount);
}

void TFindHistory::Store(TSettings& settings) const {
  settings.SetTextList(m_first, kHistoryCount, m_items);
  settings.MarkChanged();
}
