/*
 * Builds the status bar's labels from a fixed layout table and gives each one its own single-shot
 * timer. A flash paints the label in the flash's colours and starts its timer, and the timeout
 * puts the default palette back. The TPanel values index both the label array and the timer array.
 */
#include "StatusPanels.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace {

struct TPanelLayout {
  const char* Name;
  const char* WidthSample;  // the panel is as wide as this text plus the extra
  int Extra;                // pixels
  int MinimumWidth;         // pixels, whatever the font
  Qt::Alignment Alignment;
};
// Rows follow TPanel's order. Result has no width sample, so it gets no fixed width and takes the
// bar's stretch instead.
constexpr std::array<TPanelLayout, kStatusPanelCount> kPanels = {{
    {"CaretPanel", "999:9999", 8, 0, Qt::AlignLeft | Qt::AlignVCenter},
    {"StatePanel", "Read Only", 9, 0, Qt::AlignCenter},
    {"InsertPanel", "OVR", 8, 0, Qt::AlignCenter},
    {"DownloadedPanel", "Downloaded", 9, 70, Qt::AlignCenter},
    {"ResultPanel", nullptr, 0, 0, Qt::AlignLeft | Qt::AlignVCenter},
}};

struct TFlashColours {
  QColor Background;
  QColor Text;
};
// None gives default colours, but Show never calls Flash with None.
TFlashColours ColoursOf(TFlash flash) {
  switch (flash) {
    case TFlash::Success: return {Qt::green, Qt::white};
    case TFlash::Error: return {Qt::red, Qt::white};
    case TFlash::DownloadFailed: return {Qt::yellow, Qt::red};
    case TFlash::None: break;
  }
  return {};
}

}  // namespace

TStatusPanels::TStatusPanels(QStatusBar& bar) : QObject(&bar) {
  for (int i = 0; i < kStatusPanelCount; ++i) {
    const TPanelLayout& layout = kPanels[i];
    auto* label = new QLabel(&bar);
    label->setObjectName(layout.Name);
    label->setAlignment(layout.Alignment);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAutoFillBackground(false);
    const int sample =
        layout.WidthSample ? label->fontMetrics().horizontalAdvance(layout.WidthSample) : 0;
    // If "Downloaded" measured 60 px, the width would be 69, and the 70 px minimum would win;
    // Result comes to 0, so it is not fixed and its stretch factor of 1 lets it fill the rest of
    // the bar.
    const int width = std::max(sample + layout.Extra, layout.MinimumWidth);
    if (width > 0) label->setFixedWidth(width);
    bar.addWidget(label, i == static_cast<int>(TPanel::Result) ? 1 : 0);
    m_panels[i] = label;
    m_timers[i] = new QTimer(this);
    m_timers[i]->setSingleShot(true);
    m_timers[i]->setInterval(kFlashMs);
    // The index is captured by value, so each timer ends the flash on its own panel only.
    connect(m_timers[i], &QTimer::timeout, this, [this, i] { EndFlash(i); });
  }
}

QString TStatusPanels::Text(TPanel panel) const { return Panel(panel)->text(); }

void TStatusPanels::SetText(TPanel panel, const QString& text) { Panel(panel)->setText(text); }

void TStatusPanels::Show(TPanel panel, const QString& text, TFlash flash) {
  SetText(panel, text);
  if (flash != TFlash::None) Flash(static_cast<int>(panel), flash);
}

bool TStatusPanels::Flashing(TPanel panel) const {
  return m_timers[static_cast<int>(panel)]->isActive();
}

// A new flash restarts the 900 ms.
void TStatusPanels::Flash(int panel, TFlash flash) {
  const TFlashColours colours = ColoursOf(flash);
  QLabel* label = m_panels[panel];
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, colours.Background);
  palette.setColor(QPalette::WindowText, colours.Text);
  label->setPalette(palette);
  // Without automatic filling, the Window colour set above would not be painted behind the text.
  label->setAutoFillBackground(true);
  m_timers[panel]->start();
}

void TStatusPanels::EndFlash(int panel) {
  QLabel* label = m_panels[panel];
  // A default QPalette drops both flash colours at once.
  label->setPalette(QPalette());
  label->setAutoFillBackground(false);
}
