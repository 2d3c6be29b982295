/*
 * Implements the pot scaling dialog. It keeps a TPotScaling model and mirrors the model's mode
 * onto its controls. Start finds a TM1, downloads the program for the chosen pin to slot 0 and
 * sends the start byte; Measure then runs a TPotReader whose queued signals feed readings into the
 * model. StopReading is the single path that ends the reader and releases the port slot, and it is
 * reached from done, from port removal and from the destructor.
 */
#include "PotScalingForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "PotReader.h"
#include "PotScalingHost.h"
#include "identify/IdentifyConstants.h"
#include "identify/PortSlotChoice.h"
#include "report/ResultLines.h"
#include "serial/PortSlots.h"

namespace {

constexpr int kDisplayRightMargin = 5;  // pixels from a display's text to its panel's right
constexpr int kDisplayWidth = 90;       // pixels
constexpr std::uint8_t kStartByte = 0xFF;

QLabel* Display(const char* name, QWidget* parent) {
  auto* display = new QLabel(parent);
  display->setObjectName(name);
  display->setFrameShape(QFrame::Panel);
  display->setFrameShadow(QFrame::Sunken);
  display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  display->setContentsMargins(0, 0, kDisplayRightMargin, 0);
  display->setFixedWidth(kDisplayWidth);
  return display;
}

// Bold marks the display that readings are changing. Grey uses the palette's disabled text colour
// while the model is idle.
void Emphasise(QLabel* display, bool bold, bool grey) {
  QFont font = display->font();
  font.setBold(bold);
  display->setFont(font);
  QPalette shade = display->palette();
  shade.setColor(QPalette::WindowText,
                 display->palette().color(grey ? QPalette::Disabled : QPalette::Active,
                                          QPalette::WindowText));
  display->setPalette(shade);
}

}  // namespace

TPotScalingForm::TPotScalingForm(TPotScalingHost& host, int pin, QWidget* mainWindow)
    : QDialog(mainWindow), m_host(host), m_model(pin), m_slot(kNoSlot) {
  BuildControls();
  ShowMode();
}

// The destructor still stops the reader if the dialog is destroyed without done.
TPotScalingForm::~TPotScalingForm() { StopReading(); }

void TPotScalingForm::BuildControls() {
  setObjectName("PotScalingForm");
  setWindowTitle("TM1 Pot Scaling");
  m_pin = new QComboBox(this);
  m_pin->setObjectName("PinNumber");
  for (int pin = 0; pin < kPotPins; ++pin) m_pin->addItem(QString::number(pin));
  // With no earlier pin, index -1 leaves the list without a selection.
  m_pin->setCurrentIndex(m_model.Pin());
  m_factor = Display("ScaleFactor", this);
  m_lock = new QCheckBox("POT Value", this);
  m_lock->setObjectName("LockScaleFactor");
  m_value = Display("POTReading", this);
  m_start = new QPushButton("&Start", this);
  m_start->setObjectName("StartButton");
  m_close = new QPushButton("&Close", this);
  m_close->setObjectName("CloseButton");

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("POT Pin", this), 0, 0);
  grid->addWidget(m_pin, 0, 1);
  grid->addWidget(new QLabel("Scale Factor", this), 1, 0);
  grid->addWidget(m_factor, 1, 1);
  grid->addWidget(m_lock, 2, 0);
  grid->addWidget(m_value, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_start);
  buttons->addWidget(m_close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // activated fires only on a user's choice, so setCurrentIndex above does not call ChoosePin.
  connect(m_pin, &QComboBox::activated, this, [this](int pin) {
    m_model.ChoosePin(pin);
    ShowMode();
  });
  connect(m_lock, &QCheckBox::toggled, this, [this](bool locked) {
    // While idle, LockFactor ignores the change, but the displays are still refreshed.
    m_model.LockFactor(locked);
    ShowMode();
  });
  connect(m_start, &QPushButton::clicked, this, &TPotScalingForm::Start);
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void TPotScalingForm::showEvent(QShowEvent* event) {
  if (const QWidget* main = parentWidget())
    move(main->frameGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

void TPotScalingForm::ShowMode() {
  const TPotMode mode = m_model.Mode();
  const bool idle = m_model.Idle();
  m_pin->setEnabled(idle);
  m_start->setEnabled(mode == TPotMode::PinChosen);
  // ShowMode is the only place that enables controls, so each mode change must call it.
  if (mode == TPotMode::PinChosen) m_start->setFocus();
  m_lock->setEnabled(!idle);
  m_factor->setText(m_model.FactorText());
  m_value->setText(m_model.ValueText());
  Emphasise(m_factor, mode == TPotMode::Measuring, idle);
  Emphasise(m_value, mode == TPotMode::Value, idle);
}

// The image goes to slot 0 of the module; a TM1 runs it once the start byte arrives.
void TPotScalingForm::Start() {
  if (m_model.Mode() != TPotMode::PinChosen) return;
  const std::optional<TFoundModule> module = m_host.FindTM1();
  if (!module) return;
  if (!IsVersionAccepted(TModuleModel::TM1, module->VersionText)) {
    // When the version is refused, the host is released and no port slot is taken.
    ReportError(VersionRefusal(TModuleModel::TM1, module->VersionText));
    m_host.Done();
    return;
  }
  const int slot = AcquireDownloadSlot(module->Port, false, m_host.Terminals());
  bool started = false;
  try {
    // The && chain short-circuits: there is no download without a slot and no start byte unless
    // the download succeeded.
    started = slot != kNoSlot &&
              DownloadSlot(TModuleModel::TM1, 0, PortSlot(slot),
                           PotDownloadProgram(m_model.Pin()), &m_host.Progress()) &&
              PortSlot(slot).WriteByte(kStartByte, kDownloadWriteTimeoutMs);
  } catch (const EPortRemoved& removed) {
    // A removed port leaves started false, so the slot is released below.
    ReportError(QString::fromUtf8(removed.what()));
  }
  // The host is released on both paths, before measuring starts.
  m_host.Done();
  if (!started) {
    if (slot != kNoSlot) ReleasePortSlot(slot, m_host.Terminals());
    return;
  }
  Measure(slot);
}

void TPotScalingForm::Measure(int slot) {
  // The slot is recorded before the reader starts, so StopReading always releases it.
  m_slot = slot;
  m_model.StartMeasuring();
  ShowMode();
  m_lock->setFocus();
  m_reader = new TPotReader(slot, this);
  // The reader emits from its own thread, so these calls are queued and run on the dialog's
  // thread.
  connect(m_reader, &TPotReader::Reading, this, &TPotScalingForm::ShowReading);
  connect(m_reader, &TPotReader::Removed, this, &TPotScalingForm::PortRemoved);
  m_reader->start();
}

void TPotScalingForm::ShowReading(int reading) {
  // Only the texts change here; emphasis depends on the mode, which readings do not alter.
  m_model.TakeReading(reading);
  m_factor->setText(m_model.FactorText());
  m_value->setText(m_model.ValueText());
}

void TPotScalingForm::PortRemoved(const QString& message) {
  // The reader emitted Removed as it left run, so wait returns.
  StopReading();
  ReportError(message);
  // The model goes idle before the box is unticked, so the toggled handler's LockFactor does
  // nothing.
  m_model.StopMeasuring();
  m_lock->setChecked(false);
  ShowMode();
}

void TPotScalingForm::StopReading() {
  if (m_reader) {
    m_reader->Abandon();
    // The thread must finish before the slot it reads from is released.
    m_reader->wait();
    delete m_reader;
    m_reader = nullptr;
  }
  if (m_slot != kNoSlot) ReleasePortSlot(m_slot, m_host.Terminals());
  m_slot = kNoSlot;
}

void TPotScalingForm::done(int result) {
  StopReading();
  // Unticking here fires toggled while the model is still measuring, which switches it back to
  // Measuring mode.
  m_lock->setChecked(false);
  QDialog::done(result);
}

void ShowPotScaling(TEditorShell& shell, QWidget* mainWindow) {
  // The pin survives only for this run of the program. A dialog closed without a chosen pin stores
  // -1 again.
  static int chosenPin = -1;  // kept for the next opening in this run
  TPotScalingHost host(shell);
  TPotScalingForm form(host, chosenPin, mainWindow);
  form.exec();
  chosenPin = form.Model().Pin();
}
