#include "ScreenView.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "settings/Settings.h"

namespace {

constexpr char16_t kFirstControlPicture = 0x2400;
constexpr char16_t kLastControlPicture = 0x2421;  // the picture of DEL
constexpr double kSymbolLetterHeight = 0.5;       // of the cell height

// What a control picture shows, drawn here in its cell rather than taken from a font, which
// may not have it: the names of the control characters 0..31, and DEL.
constexpr const char* kControlNames[] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
static_assert(std::size(kControlNames) == 0x20);
constexpr const char* kDeleteName = "DEL";

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Cells as drawn, one character each: characters without a glyph show as a middle dot.
QString DrawnText(const std::string& shown) {
  QString text = FromUtf8(shown);
  for (QChar& c : text) {
    if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0)) c = QChar(0xB7);
  }
  return text;
}

bool IsControlPicture(QChar c) {
  return c.unicode() >= kFirstControlPicture && c.unicode() <= kLastControlPicture;
}

QColor ColourFromSetting(std::int32_t value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}  // namespace

TScreenStyle ScreenStyleFromSettings(const TSettings& settings) {
  return TScreenStyle{ColourFromSetting(settings.Integer(TSetting::RxBgColor)),
                      ColourFromSetting(settings.Integer(TSetting::RxFtColor)),
                      settings.Integer(TSetting::DebugFtSize)};
}

TScreenView::TScreenView(QWidget* parent) : QAbstractScrollArea(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  m_screen.SetBellHandler([] { QApplication::beep(); });
  SetScreenStyle(m_style);
}

void TScreenView::SetConfig(const TScreenConfig& config) {
  m_screen.SetConfig(config);
  Changed();
}

void TScreenView::SetScreenStyle(const TScreenStyle& style) {
  m_style = style;
  m_font = QFont(kScreenFontFamily, std::max(1, style.FontSize));
  m_font.setStyleHint(QFont::TypeWriter);
  m_font.setFixedPitch(true);
  const QFontMetrics metrics(m_font);
  m_cell = QSize(std::max(1, metrics.horizontalAdvance(QLatin1Char('M'))),
                 std::max(1, metrics.height()));
  // Every character advances by exactly one cell, so text drawn in one piece stays on the
  // cell grid that selection and the mouse use, however wide the line.
  const qreal advance = QFontMetricsF(m_font).horizontalAdvance(QLatin1Char('M'));
  m_font.setLetterSpacing(QFont::AbsoluteSpacing, m_cell.width() - advance);
  m_symbolFont = m_font;
  m_symbolFont.setLetterSpacing(QFont::AbsoluteSpacing, 0);
  m_symbolFont.setPixelSize(std::max(1, static_cast<int>(m_cell.height() * kSymbolLetterHeight)));
  Relayout();
}

void TScreenView::Write(std::string_view bytes, TArrival at) {
  m_screen.Write(bytes, at);
  Changed();
}

void TScreenView::SetDisplayMode(TDisplayMode mode) {
  m_screen.SetDisplayMode(mode);
  Changed();
}

void TScreenView::SetTimestamps(bool on) {
  m_screen.SetTimestamps(on);
  Changed();
}

void TScreenView::ClearScreen() {
  m_screen.Clear();
  Changed();
}

bool TScreenView::CopySelection() {
  if (!m_screen.HasSelection()) return false;
  QGuiApplication::clipboard()->setText(FromUtf8(m_screen.TakeSelection()));
  viewport()->update();
  return true;
}

void TScreenView::CopyAll() {
  QGuiApplication::clipboard()->setText(FromUtf8(m_screen.AllText()));
}

void TScreenView::ClearSelection() {
  m_screen.ClearSelection();
  viewport()->update();
}

// After any change of the model: scroll bars now, one repaint later.
void TScreenView::Changed() {
  UpdateScrollBars();
  viewport()->update();
}

void TScreenView::Relayout() {
  const QSize pane = viewport()->size();
  m_screen.Layout((pane.height() - kScreenHeightSlack) / m_cell.height(),
                  (pane.width() - kScreenWidthSlack) / m_cell.width());
  Changed();
}

void TScreenView::UpdateScrollBars() {
  m_settingBars = true;
  verticalScrollBar()->setRange(0, m_screen.MaxTopLine());
  verticalScrollBar()->setPageStep(std::max(1, m_screen.VisibleLines()));
  verticalScrollBar()->setValue(m_screen.TopLine());
  horizontalScrollBar()->setRange(0, m_screen.MaxLeftColumn());
  horizontalScrollBar()->setPageStep(std::max(1, m_screen.VisibleColumns()));
  horizontalScrollBar()->setValue(m_screen.LeftColumn());
  m_settingBars = false;
}

void TScreenView::scrollContentsBy(int, int) {
  if (m_settingBars) return;
  m_screen.SetTopLine(verticalScrollBar()->value());
  m_screen.SetLeftColumn(horizontalScrollBar()->value());
  viewport()->update();
}

void TScreenView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Relayout();
  if (!m_laidOut) {
    m_laidOut = true;
    emit FirstLayout();
  }
}

void TScreenView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), m_style.Background);
  painter.setFont(m_font);
  for (int row = 0; row < m_screen.VisibleLines(); ++row) {
    if (m_screen.TopLine() + row >= m_screen.LineCount()) break;
    PaintLine(painter, row);
  }
}

// One visible line from the left column on; selected characters in swapped colours.
// Blanks are not drawn, except inside the selection.
void TScreenView::PaintLine(QPainter& painter, int row) {
  const int line = m_screen.TopLine() + row;
  const int left = m_screen.LeftColumn();
  const int columns = std::clamp(m_screen.VisibleColumns(), 0, kScreenLineWidth - left);
  const auto [first, stop] = m_screen.SelectedColumns(line);
  const int from = std::max(first - left, 0);
  const int to = std::min(stop - left, columns);
  const QString text = DrawnText(m_screen.ShownText(line, left, left + columns));
  qsizetype used = text.size();
  while (used > 0 && text[used - 1] == QLatin1Char(' ')) --used;

  const int top = kScreenTextTop + row * m_cell.height();
  painter.setPen(m_style.Foreground);
  DrawCells(painter, top, text.left(used), 0);
  if (from >= to) return;
  painter.fillRect(QRect(kScreenTextLeft + from * m_cell.width(), top,
                         (to - from) * m_cell.width(), m_cell.height()),
                   m_style.Foreground);
  painter.setPen(m_style.Background);
  DrawCells(painter, top, text.mid(from, to - from), from);
}

// Cells from visible column `first` on: runs of characters as one text each, and each
// symbol in its own cell, so that a glyph from a fallback font never shifts the columns
// after it.
void TScreenView::DrawCells(QPainter& painter, int top, const QString& cells, int first) {
  const int baseline = top + QFontMetrics(m_font).ascent();
  const auto x = [&](qsizetype cell) {
    return kScreenTextLeft + static_cast<int>(first + cell) * m_cell.width();
  };
  qsizetype runStart = 0;
  const auto drawRun = [&](qsizetype end) {
    if (end > runStart)
      painter.drawText(x(runStart), baseline, cells.mid(runStart, end - runStart));
  };
  for (qsizetype i = 0; i < cells.size(); ++i) {
    if (!IsControlPicture(cells[i])) continue;
    drawRun(i);
    DrawSymbol(painter, QRect(x(i), top, m_cell.width(), m_cell.height()), cells[i]);
    runStart = i + 1;
  }
  drawRun(cells.size());
}

// The control character's name in small letters, from the cell's top left to its bottom
// right, as its control picture shows it.
void TScreenView::DrawSymbol(QPainter& painter, QRect cell, QChar picture) {
  const char16_t code = picture.unicode();
  const QString name = QString::fromLatin1(
      code == kLastControlPicture ? kDeleteName : kControlNames[code - kFirstControlPicture]);
  const QFontMetrics metrics(m_symbolFont);
  const int steps = std::max<int>(1, static_cast<int>(name.size()) - 1);
  const int right = std::max(0, cell.width() - metrics.horizontalAdvance(QLatin1Char('M')));
  const int down = std::max(0, cell.height() - metrics.height());
  painter.save();
  painter.setFont(m_symbolFont);
  for (qsizetype i = 0; i < name.size(); ++i) {
    const int step = static_cast<int>(i);
    painter.drawText(cell.left() + right * step / steps,
                     cell.top() + metrics.ascent() + down * step / steps, QString(name[i]));
  }
  painter.restore();
}

TCell TScreenView::CellAt(QPoint point, bool nearestBoundary) const {
  const int x = point.x() - kScreenTextLeft + (nearestBoundary ? m_cell.width() / 2 : 0);
  const int y = point.y() - kScreenTextTop;
  return TCell{y / m_cell.height() + m_screen.TopLine(),
               x / m_cell.width() + m_screen.LeftColumn()};
}

void TScreenView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_screen.StartSelection(CellAt(event->position().toPoint(), false));
  viewport()->update();
  emit SelectionStarted();
}

void TScreenView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint point = event->position().toPoint();
  ScrollWhileDragging(point);
  m_screen.ExtendSelection(CellAt(point, true));
  Changed();
}

// Below the last visible line or right of the last visible column: one line or column
// per kDragScrollStep pixels beyond that edge.
void TScreenView::ScrollWhileDragging(QPoint point) {
  const int bottom = kScreenTextTop + m_screen.VisibleLines() * m_cell.height();
  const int right = kScreenTextLeft + m_screen.VisibleColumns() * m_cell.width();
  if (point.y() > bottom)
    m_screen.SetTopLine(m_screen.TopLine() + (point.y() - bottom) / kDragScrollStep);
  if (point.x() > right)
    m_screen.SetLeftColumn(m_screen.LeftColumn() + (point.x() - right) / kDragScrollStep);
}

void TScreenView::keyPressEvent(QKeyEvent* event) {
  const bool copyKey = event->key() == Qt::Key_C || event->key() == Qt::Key_X;
  if (copyKey && event->modifiers() == Qt::ControlModifier && CopySelection()) return;
  QAbstractScrollArea::keyPressEvent(event);
}
