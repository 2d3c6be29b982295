#pragma once
// The editor settings every view follows, read from the settings store, and the Tab key's
// target columns (fixed positions and smart tabs). Columns here are 0-based and visual
// (a tab character reaches the next multiple of the tab width).

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

class TSettings;

inline constexpr const char* kEditorFontFamily = "Courier New";
inline constexpr int kDefaultFontSize = 10;          // points
inline constexpr const char* kDefaultTabs = "3,5,7,9,11";

enum class TTabType : int { Smart = 1, Fixed = 2, FixedPlusSmart = 3 };

struct TEditorOptions {
  QString FontFamily = kEditorFontFamily;
  int FontSize = kDefaultFontSize;
  std::vector<int> TabStops{2, 4, 6, 8, 10};  // 0-based columns, increasing
  bool UseTabCharacter = false;
  TTabType TabType = TTabType::FixedPlusSmart;
  bool AutoIndent = true;
  bool BackspaceUnindents = true;
  bool ShowBookmarks = true;
  bool ShowLineNumbers = false;
  bool OverwriteCursor = true;

  // FtSize, Tabs, UseTabCharacter, TabType, AutoIndent, BackspaceAutoUnindents,
  // ShowBookmarks, ShowLineNumbers and OverwriteCursor.
  static TEditorOptions FromSettings(const TSettings& settings);

  // The first tab stop: the width of a tab character and of one indent step.
  int TabWidth() const { return TabStops.empty() ? 1 : TabStops.front(); }
  // Tab characters count as fixed tabs.
  bool SmartTabs() const { return !UseTabCharacter && TabType != TTabType::Fixed; }
  bool FixedTabs() const { return UseTabCharacter || TabType != TTabType::Smart; }
  friend bool operator==(const TEditorOptions&, const TEditorOptions&) = default;
};

// "3,5,7" (1-based positions) as 0-based columns; items that are no integer from 2 to 512
// greater than the one before are skipped. Nothing valid gives the default list's stops.
std::vector<int> ParseTabStops(QStringView list);
// The next stop after column; beyond the last one the last interval repeats (the first
// stop's distance from column 0 when there is one stop).
int NextFixedTab(const std::vector<int>& stops, int column);
// The column of the next word start after column in a line (its line break excluded), or
// -1 when the line has none there.
int NextWordStart(QByteArrayView line, int column, int tabWidth);
// Where the Tab key moves to from column: smart tabs follow the word starts of the line
// above (previous is the nearest line above that is not blank), else the fixed stops (or,
// with smart tabs only, the next multiple of the tab width).
int TabTarget(const TEditorOptions& options, QByteArrayView previous, int column);
