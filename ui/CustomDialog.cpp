/*
 * Shows a message with up to three buttons and an optional check box, drawing the wrapped text
 * itself. Prepare wraps the message to a width taken from the screen, sizes the window to fit the
 * widest line, the button row and the check box, and places and labels the buttons for the kind.
 * paintEvent then draws m_lines. Show runs Prepare, returns a fixed answer at once when dialogs
 * are unattended, and otherwise centres, beeps and runs modally.
 */
#include "CustomDialog.h"

#include "DisplayPlatform.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

namespace {

// Only CR counts, since WrapMessage turns CR LF and lone LF into CR before splitting.
bool IsBreak(QChar c) { return c == '\r'; }

// Words keep the blanks, tabs and line breaks that follow them.
QStringList SplitWords(const QString& text) {
  // Each match is non-blank text followed by its blanks, tabs and CRs, so "ab  cd\r" gives "ab  "
  // and "cd\r"; the empty match the pattern allows is skipped below.
  static const QRegularExpression word(R"([^ \t\r]*[ \t\r]*)");
  QStringList words;
  for (auto it = word.globalMatch(text); it.hasNext();) {
    const QString match = it.next().captured();
    if (!match.isEmpty()) words.append(match);
  }
  return words;
}

QString WithoutTrailingBlanks(QString line) {
  while (!line.isEmpty() && (line.back() == ' ' || line.back() == '\t' || IsBreak(line.back())))
    line.chop(1);
  return line;
}

void AppendLine(QStringList& lines, const QString& line) {
  lines.append(WithoutTrailingBlanks(line));
  // One CR only ends the line; each further CR adds an empty line, so "a\r\r\r" gives "a" and two
  // empty lines.
  const auto breaks = std::count_if(line.begin(), line.end(), IsBreak);
  for (qsizetype extra = 1; extra < breaks; ++extra) lines.append(QString());
}

}  // namespace

TTCustomDialog::TTCustomDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      m_checkBox(new QCheckBox(tr("&Don't show this message again"), this)),
      m_yes(new QPushButton(this)),
      m_no(new QPushButton(tr("&No"), this)),
      m_cancel(new QPushButton(tr("&Cancel"), this)) {
  for (QPushButton* button : {m_yes, m_no, m_cancel}) button->setAutoDefault(true);
  setTabOrder(m_yes, m_no);
  setTabOrder(m_no, m_cancel);
  // One button serves both OK and Yes; the answer depends on m_kind at the moment it is clicked.
  connect(m_yes, &QPushButton::clicked, this,
          [this] { done(m_kind == kOkButton ? kOk : kYes); });
  connect(m_no, &QPushButton::clicked, this, [this] { done(kNo); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { done(kCancel); });
}

int TTCustomDialog::MaxLineWidth() const {
  const QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
  const int screenWidth = display ? display->geometry().width() : kMaxLineWidthCap;
  // Example: a 1920-pixel screen gives 1152, capped to 768; a 1024-pixel screen gives 614. Without
  // any screen the cap is used.
  return std::min(kMaxLineWidthCap, screenWidth * kMaxLineWidthPercent / 100);
}

QStringList TTCustomDialog::WrapMessage(const QString& message, const QFontMetrics& metrics,
                                        int maxWidth) {
  QString text = message;
  text.replace("\r\n", "\r").replace('\n', '\r');
  if (!text.contains('\r') && metrics.horizontalAdvance(text) < maxWidth) return {text};
  QStringList lines;
  QString line;
  for (const QString& word : SplitWords(text)) {
    // Measured without trailing blanks so the spaces after a word do not push it to the next line.
    const bool fits = metrics.horizontalAdvance(WithoutTrailingBlanks(line + word)) < maxWidth;
    // A word too wide on its own still goes on an empty line, unbroken; a line holding a CR is
    // closed before the next word.
    if (!line.isEmpty() && (line.contains('\r') || !fits)) {
      AppendLine(lines, line);
      line.clear();
    }
    line += word;
  }
  AppendLine(lines, line);
  return lines;
}

int TTCustomDialog::ButtonWidth() const {
  // Every button gets the width of "Cancel" plus four margins.
  return fontMetrics().horizontalAdvance(tr("Cancel")) + 4 * kMargin;
}

QList<QPushButton*> TTCustomDialog::VisibleButtons() const {
  switch (m_kind) {
    case kYesNo:
      return {m_yes, m_no};
    case kYesNoCancel:
      return {m_yes, m_no, m_cancel};
    default:
      return {m_yes};
  }
}

void TTCustomDialog::PlaceButtons(int kind, int width, int top) {
  const int buttonWidth = ButtonWidth();
  const int centre = width / 2;
  const auto place = [&](QPushButton* button, int left) {
    button->setGeometry(left, top, buttonWidth, kButtonHeight);
  };
  if (kind == kOkButton) {
    place(m_yes, centre - buttonWidth / 2);
  } else if (kind == kYesNo) {
    place(m_yes, centre - kMargin / 2 - buttonWidth);
    place(m_no, centre + kMargin / 2);
  } else {
    // For three buttons No is centred, and Yes and Cancel sit one margin to its left and right.
    place(m_no, centre - buttonWidth / 2);
    place(m_yes, m_no->x() - kMargin - buttonWidth);
    place(m_cancel, m_no->x() + buttonWidth + kMargin);
  }
  m_yes->setText(kind == kOkButton ? tr("&OK") : tr("&Yes"));
  m_no->setVisible(kind != kOkButton);
  m_cancel->setVisible(kind == kYesNoCancel);
}

void TTCustomDialog::Prepare(const QString& title, const QString& message, int buttonKind,
                             bool checkBoxVisible) {
  m_kind = buttonKind >= kOkButton && buttonKind <= kYesNoCancel ? buttonKind : kOkButton;
  setWindowTitle(title);
  // The box starts unticked on every Prepare, so DontShowChecked only reflects the current
  // showing.
  m_checkBox->setChecked(false);
  m_checkBox->setVisible(checkBoxVisible);
  m_checkBox->adjustSize();

  const QFontMetrics metrics = fontMetrics();
  m_lines = WrapMessage(message, metrics, MaxLineWidth());
  const int buttons = static_cast<int>(VisibleButtons().size());
  const int buttonRow = buttons * ButtonWidth() + (buttons - 1) * kMargin;
  // Doubling keeps the centred button row clear of the check box: with a 200-pixel box and one
  // 100-pixel button the width is 556, the button spans 228 to 328 and the box ends at 214.
  int width = checkBoxVisible ? 2 * (m_checkBox->width() + 2 * kMargin + buttonRow / 2)
                              : buttonRow + 2 * kMargin;
  for (const QString& line : m_lines)
    width = std::max(width, metrics.horizontalAdvance(line) + 2 * kMargin);
  const int height =
      metrics.height() * static_cast<int>(m_lines.size()) + kButtonHeight + 4 * kMargin;
  setFixedSize(width, height);

  const int buttonTop = height - kMargin - kButtonHeight;
  m_checkBox->move(kMargin, buttonTop + (kButtonHeight - m_checkBox->height()) / 2);
  PlaceButtons(m_kind, width, buttonTop);
  m_yes->setFocus();
}

void TTCustomDialog::CentreOnOwner() {
  const QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect area = parentWidget() ? parentWidget()->window()->frameGeometry()
                                    : display ? display->availableGeometry()
                                              : QRect(0, 0, width(), height());
  move(area.center() - rect().center());
}

int TTCustomDialog::Show(const QString& title, const QString& message, int buttonKind,
                         bool checkBoxVisible, bool beep) {
  Prepare(title, message, buttonKind, checkBoxVisible);
  // The message is still laid out first, so Lines holds it even when nothing is shown.
  if (DialogsUnattended())
    return m_kind == kYesNoCancel ? kCancel : m_kind == kYesNo ? kNo : kOk;
  CentreOnOwner();
  if (beep) QApplication::beep();
  return exec();
}

bool TTCustomDialog::DontShowChecked() const {
  return m_checkBox->isVisibleTo(this) && m_checkBox->isChecked();
}

void TTCustomDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  const QFontMetrics metrics = fontMetrics();
  int baseline = kTextTop + metrics.ascent();
  for (const QString& line : m_lines) {
    // Text starts at the check box's left edge, which Prepare puts at kMargin.
    painter.drawText(m_checkBox->x(), baseline, line);
    baseline += metrics.height();
  }
}
