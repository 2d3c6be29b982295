#pragma once
// The tip of the day: the tips file's format, and the shown tip with what closing the
// window stores. No widgets.

#include <QString>
#include <QStringList>

class TSettings;

inline constexpr const char* kTipsFileName = "Zirko_Tips.txt";
inline constexpr int kTipLineBreaks = 10;  // "%s" turned into line breaks per tip, at most
inline constexpr const char* kTipsReminder =
    "You can view the Tip-of-the-Day at any time by selecting Help --> Tip of the Day.";

// The tips of a file's text. A line whose first non-blank character is "'" is a comment, and
// blank lines right after dropped lines are dropped too; a line whose first non-blank
// character is "#" starts a tip with the rest of that trimmed line, as the first kept line
// always does (losing its first character); any other line continues the tip after CR LF.
QStringList ParseTips(const QString& text);
// The first ten "%s" become CR LF and "%%" becomes "%"; any other "%" stays as written.
QString ExpandTip(const QString& tip);
// The text shown when the file cannot be read or holds no tip.
QString MissingTipsText(const QString& path);

class TTipsModel {
 public:
  // The check box from ShowTips, the index LastTip + 1.
  explicit TTipsModel(TSettings& settings);

  // Reads the file; false (and no tips) when it cannot be read or holds none.
  bool Load(const QString& path);
  void SetTips(const QStringList& tips);
  bool HasTips() const { return !m_tips.isEmpty(); }
  int Count() const { return static_cast<int>(m_tips.size()); }
  int Index() const { return m_index; }
  // The shown tip, expanded; empty without tips.
  QString Tip() const;
  // "Tip 3 of 27"
  QString Counter() const;
  void Next();
  void Previous();

  bool ShowOnStartup() const { return m_showOnStartup; }
  void SetShowOnStartup(bool on) { m_showOnStartup = on; }

  // Stores ShowTips and LastTip when either differs (settings marked changed). True when the
  // user turned the tips off and should be told where to find them (with a beep).
  bool Close();

 private:
  TSettings& m_settings;
  QStringList m_tips;
  int m_index = 0;
  bool m_showOnStartup = true;
};
