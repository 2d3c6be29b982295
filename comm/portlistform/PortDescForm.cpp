/*
 * Dialog for the sign and pattern of one Port Description rule. A combo box picks Include or
 * Exclude and a line edit holds the escaped pattern. An event filter on the edit recounts the
 * list's matches after every key release, and a change of the combo rewrites the purpose label.
 * accept() checks the pattern before closing. The caller reads Sign() and Pattern() after exec()
 * returns Accepted.
 */
#include "PortDescForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "PortListModel.h"

namespace {

// Each tip becomes its own fixed label below the match count.
constexpr const char* kTips[] = {
    "Description may be as general or as specific as desired.",
    "Asterisks (*) can be used as wildcards.",
    "Description is not case sensitive.",
    "Port Description rules are overriden by Port ID rules whenever both match a port.",
};
// These indexes must follow the order of the items added to the combo box; Sign() maps them back
// to '+' and '-'.
constexpr int kIncludeItem = 0;
constexpr int kExcludeItem = 1;
constexpr int kDescriptionWidth = 260;  // pixels

}  // namespace

TPortDescForm::TPortDescForm(const TPortMetrics& list, char sign, const QString& pattern,
                             TPortListPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_list(list), m_prompts(prompts) {
  setObjectName("PortDescForm");
  setWindowTitle("Filter Port(s) By Description");
  m_purpose = new QLabel(this);
  m_purpose->setObjectName("PurposeLabel");
  m_filter = new QComboBox(this);
  m_filter->setObjectName("FilterComboBox");
  m_filter->addItems({"Include", "Exclude"});
  // Any sign other than '-' opens the dialog on Include.
  m_filter->setCurrentIndex(sign == '-' ? kExcludeItem : kIncludeItem);
  m_description = new QLineEdit(pattern, this);
  m_description->setObjectName("DescriptionEdit");
  m_description->setMinimumWidth(kDescriptionWidth);
  // The filter lets CountMatches run after each key, so the count follows the text as it is typed.
  m_description->installEventFilter(this);
  m_matches = new QLabel(this);
  m_matches->setObjectName("MatchesLabel");
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton("&OK", QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &TPortDescForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_filter, &QComboBox::currentIndexChanged, this, &TPortDescForm::ShowPurpose);

  auto* rule = new QHBoxLayout;
  rule->addWidget(m_filter);
  rule->addWidget(new QLabel("ports matching description:", this));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_purpose);
  layout->addLayout(rule);
  layout->addWidget(m_description);
  layout->addWidget(m_matches);
  for (const char* tip : kTips) layout->addWidget(new QLabel(tip, this));
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Both labels are filled once here because neither signal fires until the user changes
  // something.
  ShowPurpose();
  CountMatches();
}

char TPortDescForm::Sign() const { return m_filter->currentIndex() == kExcludeItem ? '-' : '+'; }

std::string TPortDescForm::Pattern() const { return m_description->text().toStdString(); }

void TPortDescForm::ShowPurpose() {
  m_purpose->setText(QString::fromStdString(DescriptionPurpose(Sign())));
}

void TPortDescForm::CountMatches() {
  // The pattern is counted exactly as typed, escapes included, against every row of the list.
  m_matches->setText(QString("Matches Found: %1").arg(m_list.MatchCount(Pattern())));
}

bool TPortDescForm::eventFilter(QObject* watched, QEvent* event) {
  // The event is still passed on to the base class, so the key keeps its normal effect in the
  // edit.
  if (watched == m_description && event->type() == QEvent::KeyRelease) CountMatches();
  return QDialog::eventFilter(watched, event);
}

void TPortDescForm::PlaceBelow(const QRect& globalCell) {
  // adjustSize comes first so that width() and height() below give the final size used for
  // clamping.
  adjustSize();
  QPoint at = globalCell.bottomLeft() + QPoint(0, 1);
  if (const QScreen* screen = QGuiApplication::screenAt(globalCell.center())) {
    const QRect area = screen->availableGeometry();
    // The max keeps the upper bound at or above the lower one when the dialog is wider than the
    // screen. Example: area 0..1919 and width 300 allow x from 0 to 1619, so a cell at x 1800 puts
    // the dialog at 1619. When no screen holds the cell's centre, the position is left unclamped.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
  }
  move(at);
}

void TPortDescForm::accept() {
  const std::string pattern = Pattern();
  const std::string invalid = InvalidDescriptionText(pattern);
  // An invalid pattern shows the error and leaves the dialog open for correction.
  if (!invalid.empty()) {
    m_prompts.Error(this, QString::fromStdString(invalid));
    return;
  }
  // A valid pattern that matches no present port closes the dialog only on an explicit Yes.
  if (PresentMatchCount(m_list, pattern) == 0 &&
      m_prompts.Ask(this, QString::fromStdString(NoPresentMatchText(pattern)), true) !=
          TPortListAnswer::Yes)
    return;
  QDialog::accept();
}
