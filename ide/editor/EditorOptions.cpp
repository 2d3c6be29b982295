/*
 * Reads editor options from the settings and computes Tab key targets in 0-based visual columns.
 * TabTarget first tries a word start on the line above, then the fixed stops, and last the next
 * multiple of the tab width.
 */
#include "EditorOptions.h"

#include "preferences/PreferenceRules.h"
#include "settings/SettingFormats.h"
#include "settings/Settings.h"

#include <algorithm>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

TTabType TabTypeOf(std::int32_t value) {
  // Any stored value other than 1 or 2 falls back to fixed plus smart.
  switch (value) {
    case static_cast<int>(TTabType::Smart):
      return TTabType::Smart;
    case static_cast<int>(TTabType::Fixed):
      return TTabType::Fixed;
    default:
      return TTabType::FixedPlusSmart;
  }
}

}  // namespace

TEditorOptions TEditorOptions::FromSettings(const TSettings& settings) {
  TEditorOptions options;
  const int size = LenientNumber(settings.Text(TSetting::FtSize));
  options.FontSize = size > 0 ? size : kDefaultFontSize;
  options.TabStops = ParseTabStops(settings.Text(TSetting::Tabs));
  options.UseTabCharacter = settings.Boolean(TSetting::UseTabCharacter);
  options.TabType = TabTypeOf(settings.Integer(TSetting::TabType));
  options.AutoIndent = settings.Boolean(TSetting::AutoIndent);
  options.BackspaceUnindents = settings.Boolean(TSetting::BackspaceAutoUnindents);
  options.ShowBookmarks = settings.Boolean(TSetting::ShowBookmarks);
  options.ShowLineNumbers = settings.Boolean(TSetting::ShowLineNumbers);
  options.OverwriteCursor = settings.Boolean(TSetting::OverwriteCursor);
  return options;
}

std::vector<int> ParseTabStops(QStringView list) {
  const QList<int> positions =
      ValidateTabPositions(CleanTabPositions(list, QString::fromLatin1(kDefaultTabs))).Positions;
  std::vector<int> stops;
  // The settings give 1-based positions, while the editor counts 0-based columns.
  for (const int position : positions) stops.push_back(position - 1);
  return stops;
}

int NextFixedTab(const std::vector<int>& stops, int column) {
  for (const int stop : stops)
    if (stop > column) return stop;
  const int last = stops.empty() ? 0 : stops.back();
  // Example, stops 2, 4, 6, 8, 10 from column 12: the interval is 2, so 10 + ((12 - 10) / 2 + 1) *
  // 2 = 14. A single stop at 3 repeats every 3 columns; no stops use an interval of 1.
  const int interval = stops.size() > 1 ? last - stops[stops.size() - 2] : std::max(last, 1);
  return last + ((column - last) / interval + 1) * interval;
}

int NextWordStart(QByteArrayView line, int column, int tabWidth) {
  tabWidth = std::max(tabWidth, 1);
  int visual = 0;
  for (qsizetype i = 0; i < line.size() && !IsLineBreak(line[i]); ++i) {
    // visual is the column where character i starts and is advanced after the test, so a tab
    // widens it to the next multiple of tabWidth.
    const bool startsWord = !IsBlank(line[i]) && (i == 0 || IsBlank(line[i - 1]));
    if (startsWord && visual > column) return visual;
    visual = line[i] == '\t' ? (visual / tabWidth + 1) * tabWidth : visual + 1;
  }
  return -1;
}

int TabTarget(const TEditorOptions& options, QByteArrayView previous, int column) {
  if (options.SmartTabs()) {
    const int smart = NextWordStart(previous, column, options.TabWidth());
    if (smart >= 0) return smart;
  }
  if (options.FixedTabs()) return NextFixedTab(options.TabStops, column);
  // Reached only with smart tabs alone, when the line above offers no word start past column.
  const int width = options.TabWidth();
  return (column / width + 1) * width;
}
