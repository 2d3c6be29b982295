/*
 * Shows the module mismatch dialog: a read-only memo holding the model's message, one button per
 * shell model, then Cancel and More Info, all placed by hand from the model's memo size. Prepare
 * loads the model, fills the memo, enables the model buttons and shows or hides More Info, then
 * Relayout sizes the window. Show runs Prepare before it beeps and runs the dialog modally. A
 * model button ends the dialog with the model's Choose result; Cancel, Escape and the close box go
 * through reject to the model's Cancel value. More Info asks the model to extend the message,
 * hides itself and lays out again.
 */
#include "RetokenizeForm.h"

#include "ui/DisplayPlatform.h"

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int kMargin = 8;        // pixels around the memo and the button row
constexpr int kButtonWidth = 50;  // pixels of one model button
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 4;     // pixels between buttons

}  // namespace

TRetokenizeForm::TRetokenizeForm(QWidget* owner)
    : QDialog(owner),
      m_message(new QPlainTextEdit(this)),
      m_cancel(new QPushButton(kRetokenizeCancelCaption, this)),
      m_moreInfo(new QPushButton(kRetokenizeMoreInfoCaption, this)) {
  setWindowTitle(kRetokenizeCaption);
  m_message->setObjectName("ErrorMessage");
  m_message->setReadOnly(true);
  m_message->viewport()->installEventFilter(this);
  // The button for model number n is kept at index n - 1, the same index ModelButton reads.
  for (int model = kTM1; model <= kTM2F; ++model) {
    QPushButton* button = new QPushButton(TRetokenizeModel::ButtonCaption(model), this);
    // Without auto-default a focused model button does not take Enter, so Enter stays with Cancel,
    // the default button.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, model] { done(m_model.Choose(model)); });
    m_models[model - 1] = button;
  }
  m_cancel->setDefault(true);
  connect(m_cancel, &QPushButton::clicked, this, &TRetokenizeForm::reject);
  m_moreInfo->setAutoDefault(false);
  connect(m_moreInfo, &QPushButton::clicked, this, &TRetokenizeForm::MoreInfoClick);
}

void TRetokenizeForm::Prepare(int sourceModel, const TKindCounts& counts) {
  m_model.Prepare(sourceModel, counts);
  // The memo breaks lines at LF; the message keeps CR as its separator.
  m_message->setPlainText(QString(m_model.Message()).replace('\r', '\n'));
  m_message->moveCursor(QTextCursor::Start);
  for (int model = kTM1; model <= kTM2F; ++model)
    ModelButton(model)->setEnabled(m_model.ButtonEnabled(model));
  m_moreInfo->setVisible(m_model.MoreInfoVisible());
  Relayout();
}

int TRetokenizeForm::Show(int sourceModel, const TKindCounts& counts) {
  Prepare(sourceModel, counts);
  QApplication::beep();
  if (DialogsUnattended()) return TRetokenizeModel::Cancel();
  if (QWidget* owner = parentWidget())
    move(owner->geometry().center() - QPoint(width() / 2, height() / 2));
  return exec();
}

void TRetokenizeForm::MoreInfoClick() {
  m_model.ShowMoreInfo();
  m_moreInfo->setVisible(false);
  Relayout();
}

void TRetokenizeForm::Relayout() {
  const QSize memo = m_model.MemoSize();
  m_message->setGeometry(kMargin, kMargin, memo.width(), memo.height());
  const int top = kMargin + memo.height() + kRetokenizeButtonGap;
  int left = kMargin;
  for (QPushButton* button : m_models) {
    button->setGeometry(left, top, kButtonWidth, kButtonHeight);
    left += kButtonWidth + kButtonGap;
  }
  // Cancel and More Info are 16 pixels wider than a model button: 50 + 4 * 4 = 66.
  m_cancel->setGeometry(left, top, kButtonWidth + kButtonGap * 4, kButtonHeight);
  left += m_cancel->width() + kButtonGap;
  m_moreInfo->setGeometry(left, top, kButtonWidth + kButtonGap * 4, kButtonHeight);
  const int right = std::max(kMargin + memo.width(), left + m_moreInfo->width()) + kMargin;
  setFixedSize(right, TRetokenizeModel::WindowHeight(top + kButtonHeight));
}

bool TRetokenizeForm::eventFilter(QObject* watched, QEvent* event) {
  // A click in the memo is swallowed and focus goes to Cancel instead, so the message text never
  // takes the focus.
  if (watched == m_message->viewport() && event->type() == QEvent::MouseButtonPress) {
    m_cancel->setFocus();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TRetokenizeForm::reject() { done(TRetokenizeModel::Cancel()); }
