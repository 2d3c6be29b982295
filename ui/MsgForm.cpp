/*
 * Shows a message box with an optional icon, a scrolling plain-text area, an optional check box
 * and any number of captioned buttons. Prepare rebuilds the buttons, measures the message, limits
 * the text area to a share of the monitor with scroll bars beyond that, and sizes and centres the
 * window. Each click passes the button's one-based tag to ButtonClicked, which here always allows
 * closing. done(tag) then makes that tag the result Show returns.
 */
#include "MsgForm.h"

#include "DisplayPlatform.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

QStyle::StandardPixmap IconOf(int kind) {
  switch (kind) {
    case TMsgForm::kWarning:
      return QStyle::SP_MessageBoxWarning;
    case TMsgForm::kError:
      return QStyle::SP_MessageBoxCritical;
    case TMsgForm::kInformation:
      return QStyle::SP_MessageBoxInformation;
    default:
      return QStyle::SP_MessageBoxQuestion;
  }
}

// Kinds outside kWarning to kQuestion get no icon at all.
bool HasIconKind(int kind) { return kind >= TMsgForm::kWarning && kind <= TMsgForm::kQuestion; }

}  // namespace

TMsgForm::TMsgForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_textBox(new QScrollArea(this)),
      m_label(new QLabel),
      m_checkBox(new QCheckBox(this)) {
  QFont font("Arial");
  font.setPixelSize(kFontPixels);
  setFont(font);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_label->setTextFormat(Qt::PlainText);
  // Without wrapping, the label keeps LabelSize's width, and the scroll area takes over past the
  // limits.
  m_label->setWordWrap(false);
  m_textBox->setFrameShape(QFrame::NoFrame);
  m_textBox->setBackgroundRole(QPalette::Button);
  m_textBox->setWidget(m_label);
  m_textBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_textBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

bool TMsgForm::ButtonClicked(int tag) { return true; }

QRect TMsgForm::MonitorArea() const {
  const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
  const QScreen* display = main && main->screen() ? main->screen()
                                                  : QGuiApplication::primaryScreen();
  // With no screen at all the area is 800 by 600.
  return display ? display->availableGeometry() : QRect(0, 0, 800, 600);
}

QSize TMsgForm::LabelSize(const QString& message) const {
  const QFontMetrics metrics(m_label->font());
  // Lines are split at LF after CR LF becomes LF, so two lines give twice the font height; the
  // width gets one extra pixel.
  const QStringList lines = QString(message).replace("\r\n", "\n").split('\n');
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return {width + 1, metrics.height() * static_cast<int>(lines.size())};
}

void TMsgForm::CreateButtons(const QStringList& captions, int defaultIndex) {
  // Buttons from an earlier Prepare are deleted so one form can be prepared again.
  for (QPushButton* button : m_buttons) delete button;
  m_buttons.clear();
  const QFontMetrics metrics = fontMetrics();
  int width = kMinButtonWidth;
  for (const QString& caption : captions)
    width = std::max(width, metrics.horizontalAdvance(caption) + 2 * kButtonInset);
  for (int i = 0; i < captions.size(); ++i) {
    auto* button = new QPushButton(captions[i], this);
    button->resize(width, kButtonHeight);
    button->setAutoDefault(true);
    const int tag = i + 1;
    connect(button, &QPushButton::clicked, this, [this, tag] {
      if (ButtonClicked(tag)) done(tag);
    });
    m_buttons.push_back(button);
  }
  // Example: index 5 with three captions becomes 2 and -1 becomes 0; with no captions it is 0 and
  // no button is default.
  m_defaultIndex = std::clamp(defaultIndex, 0, std::max(0, int(captions.size()) - 1));
  if (!m_buttons.empty()) m_buttons[m_defaultIndex]->setDefault(true);
}

void TMsgForm::Prepare(int iconKind, const QString& title, const QString& checkCaption,
                       bool checked, const QStringList& captions, int defaultIndex,
                       const QString& message) {
  setWindowTitle(title);
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  m_icon = HasIconKind(iconKind) ? style()->standardIcon(IconOf(iconKind)).pixmap(iconSize)
                                 : QPixmap();
  m_label->setText(message);
  m_checkBox->setText(checkCaption);
  m_checkBox->setChecked(checked);
  m_checkBox->setVisible(!checkCaption.isEmpty());
  int checkWidth = fontMetrics().horizontalAdvance(checkCaption) + kCheckBoxExtra;
  const int checkHeight = m_checkBox->sizeHint().height();
  CreateButtons(captions, defaultIndex);

  // The text box: the label's size, limited by the monitor, with scroll bars past that.
  const QRect monitor = MonitorArea();
  const QSize label = LabelSize(message);
  m_label->resize(label);
  const int maxWidth = monitor.width() * kMaxTextWidthPercent / 100;
  const int maxHeight = monitor.height() * kMaxTextHeightPercent / 100;
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const bool tooWide = label.width() > maxWidth;
  const bool tooHigh = label.height() > maxHeight;
  // A dimension past its limit is capped, and the other grows by a scroll bar's width to make room
  // for the bar that appears; past both limits, both are capped.
  const QSize box(tooWide ? maxWidth : label.width() + (tooHigh ? scrollBar : 0),
                  tooHigh ? maxHeight : label.height() + (tooWide ? scrollBar : 0));
  // Only a too-wide message narrows the check box to the text area's width.
  if (tooWide) checkWidth = std::min(checkWidth, box.width());
  // Dividing by the device pixel ratio keeps the layout in logical pixels.
  const int iconWidth = m_icon.isNull() ? 0 : m_icon.width() / m_icon.devicePixelRatio();
  const int iconHeight = m_icon.isNull() ? 0 : m_icon.height() / m_icon.devicePixelRatio();
  const int boxLeft = kMargin + (iconWidth > 0 ? iconWidth + kMargin : 0);
  m_textBox->setGeometry(boxLeft, kMargin, box.width(), box.height());

  const int buttonWidth = m_buttons.empty() ? 0 : m_buttons.front()->width();
  const int buttons = static_cast<int>(m_buttons.size());
  const int buttonRow = buttons * buttonWidth + std::max(0, buttons - 1) * kMargin;
  // The content width is the widest of icon plus text area, button row and visible check box.
  const int content = std::max({boxLeft - kMargin + box.width(), buttonRow,
                                m_checkBox->isVisibleTo(this) ? checkWidth : 0});
  const int width = content + 2 * kMargin;
  // The upper part is at least as tall as the icon with its margins, so a one-line message does
  // not clip it.
  const int upper = std::max(m_textBox->geometry().bottom() + 1 + kMargin,
                             iconHeight + 2 * kMargin);
  const int height = upper + (m_checkBox->isVisibleTo(this) ? checkHeight + kMargin : 0) +
                     kButtonHeight + 2 * kMargin;
  setFixedSize(width, height);

  const int buttonTop = height - kMargin - kButtonHeight;
  int left = (width - buttonRow) / 2;
  for (QPushButton* button : m_buttons) {
    button->move(left, buttonTop);
    left += buttonWidth + kMargin;
  }
  m_checkBox->setGeometry(kMargin, buttonTop - kMargin - checkHeight, checkWidth, checkHeight);
  // The window is centred on the monitor's available area, not on its owner.
  move(monitor.center() - rect().center());
}

int TMsgForm::Show(int iconKind, const QString& title, const QString& checkCaption,
                   bool checked, const QStringList& captions, int defaultIndex,
                   const QString& message) {
  Prepare(iconKind, title, checkCaption, checked, captions, defaultIndex, message);
  if (DialogsUnattended()) {
    if (m_buttons.empty()) return 0;
    // Unattended, the default button's tag goes to ButtonClicked as if clicked and is returned
    // without checking its answer; without buttons the result is 0.
    ButtonClicked(m_defaultIndex + 1);
    return m_defaultIndex + 1;
  }
  QApplication::beep();
  return exec();
}

bool TMsgForm::Checked() const { return m_checkBox->isVisibleTo(this) && m_checkBox->isChecked(); }

void TMsgForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Lets the platform play the sound of the message's kind.
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
  if (!m_buttons.empty()) m_buttons[m_defaultIndex]->setFocus();
}

void TMsgForm::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (m_icon.isNull()) return;
  QPainter painter(this);
  // The icon is painted directly rather than held by a child widget.
  painter.drawPixmap(kMargin, kMargin, m_icon);
}
