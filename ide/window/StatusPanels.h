#pragma once
// The status bar's five panels: caret, modified state, insert mode, "Downloaded" and the last
// result. A panel flashes: for 900 ms it takes a background and text colour, then returns to
// the button face.

#include "core/CoreContext.h"

#include <QObject>
#include <QString>

#include <array>

class QLabel;
class QStatusBar;
class QTimer;

inline constexpr int kFlashMs = 900;
inline constexpr int kStatusPanelCount = 5;
enum class TPanel : int { Caret = 0, State = 1, Insert = 2, Downloaded = 3, Result = 4 };

class TStatusPanels : public QObject {
  Q_OBJECT

 public:
  // The panels are the bar's normal widgets, so a hint shown in it hides them.
  explicit TStatusPanels(QStatusBar& bar);

  QLabel* Panel(TPanel panel) const { return m_panels[static_cast<int>(panel)]; }
  QString Text(TPanel panel) const;
  void SetText(TPanel panel, const QString& text);
  // Shows the text and, unless the flash is none, flashes the panel.
  void Show(TPanel panel, const QString& text, TFlash flash);
  bool Flashing(TPanel panel) const;

 private:
  void Flash(int panel, TFlash flash);
  void EndFlash(int panel);

  std::array<QLabel*, kStatusPanelCount> m_panels{};
  std::array<QTimer*, kStatusPanelCount> m_timers{};
};
