/*
 * Shows the tip of the day in a fixed-size dialog over TTipsModel. The constructor builds the
 * controls once, and every showEvent reloads the tips file into the model, enables the stepping
 * buttons only when tips loaded, and centres the window on its parent. Button clicks move the
 * model's index and redraw the tip and counter. Every close passes through done, where the model
 * stores its settings and a reminder box may follow.
 */
#include "TipsForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "about/ProductInfo.h"
#include "datafiles/DataFiles.h"
#include "ui/MsgForm.h"

namespace {

constexpr int kTipWidth = 380;   // pixels of the tip's text
constexpr int kTipHeight = 150;  // pixels
constexpr int kTitlePoints = 14;

void OpenWithDesktop(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

}  // namespace

// m_model reads ShowTips and LastTip in its constructor, before BuildControls copies ShowOnStartup
// into the check box.
TTipsForm::TTipsForm(TSettings& settings, QWidget* mainWindow)
    : QDialog(mainWindow), m_model(settings), m_openFile(&OpenWithDesktop) {
  BuildControls();
}

void TTipsForm::BuildControls() {
  setObjectName("TipsForm");
  setWindowTitle(QString(kApplicationTitle) + " - Tip of the Day");
  m_title = new QLabel("Did you know?...", this);
  QFont titleFont = m_title->font();
  titleFont.setPointSize(kTitlePoints);
  titleFont.setBold(true);
  m_title->setFont(titleFont);
  m_tip = new QLabel(this);
  m_tip->setObjectName("TipText");
  m_tip->setWordWrap(true);
  m_tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_tip->setFrameShape(QFrame::StyledPanel);
  m_tip->setBackgroundRole(QPalette::Base);
  m_tip->setAutoFillBackground(true);
  m_tip->setMargin(8);
  m_tip->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_tip->setFixedSize(kTipWidth, kTipHeight);
  m_counter = new QLabel(this);
  m_counter->setObjectName("TipCounter");
  m_showOnStartup = new QCheckBox("&Show Tips on Startup", this);
  m_showOnStartup->setObjectName("ShowTipsCheckBox");
  // The check box is set before its toggled signal is connected, so this initial state does not go
  // through the model's setter.
  m_showOnStartup->setChecked(m_model.ShowOnStartup());
  m_next = new QPushButton("&Next Tip", this);
  m_next->setObjectName("NextButton");
  m_next->setDefault(true);
  m_previous = new QPushButton("&Previous Tip", this);
  m_previous->setObjectName("PreviousButton");
  m_edit = new QPushButton("&Edit Tips", this);
  m_edit->setObjectName("EditButton");
  m_close = new QPushButton("&Close", this);
  m_close->setObjectName("CloseButton");

  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {m_next, m_previous, m_edit, m_close}) buttons->addWidget(button);
  buttons->addStretch();
  auto* tipColumn = new QVBoxLayout;
  tipColumn->addWidget(m_title);
  tipColumn->addWidget(m_tip);
  tipColumn->addWidget(m_counter);
  auto* top = new QHBoxLayout;
  top->addLayout(tipColumn);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_showOnStartup);
  // With SetFixedSize the dialog takes the layout's size and cannot be resized; the tip label's
  // fixed size sets most of it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(m_next, &QPushButton::clicked, this, [this] {
    m_model.Next();
    ShowTip();
  });
  connect(m_previous, &QPushButton::clicked, this, [this] {
    m_model.Previous();
    ShowTip();
  });
  connect(m_edit, &QPushButton::clicked, this, &TTipsForm::EditTips);
  // Close goes through accept and thus done, where the settings are stored.
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_showOnStartup, &QCheckBox::toggled, this,
          [this](bool on) { m_model.SetShowOnStartup(on); });
}

void TTipsForm::showEvent(QShowEvent* event) {
  // Reading the file on each show lets edits made through Edit Tips appear the next time the
  // window opens.
  const QString path = FindDataFile(kTipsFileName);
  const bool loaded = m_model.Load(path);
  for (QPushButton* button : {m_next, m_previous, m_edit}) button->setEnabled(loaded);
  if (loaded) {
    ShowTip();
    m_next->setFocus();
  } else {
    // When no tips file was found the path is empty, so the message names the expected location in
    // the program folder instead.
    const QString shipped = QDir(ProgramFolder()).filePath(kTipsFileName);
    m_tip->setText(MissingTipsText(path.isEmpty() ? shipped : path));
    m_counter->clear();
  }
  Place();
  QDialog::showEvent(event);
}

void TTipsForm::ShowTip() {
  m_tip->setText(m_model.Tip());
  m_counter->setText(m_model.Counter());
}

void TTipsForm::Place() {
  const QWidget* main = parentWidget();
  if (main == nullptr) return;
  move(main->frameGeometry().center() - rect().center());
}

void TTipsForm::EditTips() {
  const QString own = QDir(UserDataFolder()).filePath(kTipsFileName);
  // The user's copy is only made when absent, so existing edits are never overwritten.
  if (!QFileInfo::exists(own)) {
    QDir().mkpath(UserDataFolder());
    // An installed copy may be read-only; the user's own must be writable.
    if (QFile::copy(ShippedDataFile(kTipsFileName), own))
      QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                     QFile::ReadOther);
  }
  // If the copy failed and no file exists, nothing is opened.
  if (QFileInfo::exists(own)) m_openFile(own);
}

void TTipsForm::done(int result) {
  // Runs for accept and reject alike, so the settings are stored however the window closes.
  if (m_model.Close()) {
    QApplication::beep();
    TMsgForm box(this);
    box.Show(TMsgForm::kInformation, kApplicationTitle, {}, false, {"&OK"}, 0, kTipsReminder);
  }
  QDialog::done(result);
}

void ShowTips(TSettings& settings, QWidget* mainWindow) {
  TTipsForm form(settings, mainWindow);
  form.exec();
}
