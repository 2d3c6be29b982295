#pragma once
// The debug terminal's receive pane: paints a TScreen, scroll bars, mouse selection and
// copying. Repaints are coalesced by the widget system however fast bytes arrive.

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>

class QPainter;

#include <string_view>

#include "screen/Screen.h"

inline constexpr int kScreenTextLeft = 3;     // pixels from the pane's left edge
inline constexpr int kScreenTextTop = 1;      // pixels from the pane's top edge
inline constexpr int kScreenWidthSlack = 4;   // pixels not used for columns
inline constexpr int kScreenHeightSlack = 3;  // pixels not used for lines
inline constexpr int kDragScrollStep = 5;     // pixels beyond the edge per line or column
inline constexpr const char* kScreenFontFamily = "Courier New";

class TSettings;

struct TScreenStyle {
  QColor Background = Qt::white;  // RxBgColor
  QColor Foreground = Qt::black;  // RxFtColor
  int FontSize = 10;              // DebugFtSize, points
};

// RxBgColor and RxFtColor (0x00BBGGRR) and DebugFtSize.
TScreenStyle ScreenStyleFromSettings(const TSettings& settings);

class TScreenView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TScreenView(QWidget* parent = nullptr);

  TScreen& Screen() { return m_screen; }
  const TScreen& Screen() const { return m_screen; }
  void SetConfig(const TScreenConfig& config);
  void SetScreenStyle(const TScreenStyle& style);
  const TScreenStyle& ScreenStyle() const { return m_style; }
  // Width and height of "M" in the pane's font.
  QSize CellSize() const { return m_cell; }
  bool LaidOut() const { return m_laidOut; }

  // Received bytes (live or replayed) that arrived at `at`: shown, scroll bars updated,
  // repaint queued.
  void Write(std::string_view bytes, TArrival at = {});
  void SetDisplayMode(TDisplayMode mode);
  void SetTimestamps(bool on);
  void ClearScreen();
  // Puts the selection's copy text on the clipboard; false when nothing is selected.
  bool CopySelection();
  // Puts every line as shown on the clipboard.
  void CopyAll();
  void ClearSelection();
  // The character cell under a point of the pane; `nearestBoundary` rounds the column to
  // the closer cell edge as a selection end does.
  TCell CellAt(QPoint point, bool nearestBoundary) const;

 signals:
  // The pane has its size for the first time; the terminal's event thread may start.
  void FirstLayout();
  // A mouse press started a selection; the terminal moves the focus to its buttons.
  void SelectionStarted();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void PaintLine(QPainter& painter, int row);
  void DrawCells(QPainter& painter, int top, const QString& cells, int first);
  void DrawSymbol(QPainter& painter, QRect cell, QChar picture);
  void Relayout();
  void UpdateScrollBars();
  void ScrollWhileDragging(QPoint point);
  void Changed();

  TScreen m_screen;
  TScreenStyle m_style;
  QFont m_font;
  QFont m_symbolFont;  // letters of the control characters' names
  QSize m_cell{1, 1};
  bool m_laidOut = false;
  bool m_settingBars = false;
};
