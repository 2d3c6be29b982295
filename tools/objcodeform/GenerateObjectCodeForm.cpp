/*
 * The Generate Object Code dialog, a view over the TGenerateModel that holds the choices. Prepare,
 * ShowSlots and ShowTexts copy the model into the controls with m_showing set, so the signals
 * those changes raise are not written back. User edits reach the model through SetKind, SetTicked,
 * SetHideSlots, ChooseCustom and SetCustomTexts. ShowGenerateObjectCode opens the model on a
 * project and runs the dialog. When Generate accepts it, the record is saved through
 * SaveObjectCode, with TDialogObjectCodePrompts asking for file names and confirmations.
 */
#include "GenerateObjectCodeForm.h"

#include "report/ResultLines.h"
#include "ui/DisplayPlatform.h"
#include "ui/MsgForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kListExtra = 4;  // pixels below the items of the slot list

constexpr const char* kCompanyHint =
    "Company or developer name (Appears on the Zirko Loader Introduction window) [maximum 50 "
    "characters]";
constexpr const char* kProductHint =
    "Name of target product (Appears on the Zirko Loader Introduction window) [maximum 50 "
    "characters]";
constexpr const char* kFirmwareHint =
    "Source Code (Firmware) Name and/or Version Number (Appears on the Zirko Loader "
    "Introduction window) [maximum 50 characters]";
constexpr const char* kMessageHint =
    "Informational message for user (Appears on the Zirko Loader Introduction window) [maximum "
    "750 characters]";
constexpr const char* kHideHint =
    "Do not show actual program slot IDs on progress window during download";

// Captions by TObjectCodeKind.
constexpr const char* kKindNames[] = {"ObjOnlyButton", "ObjAndLoaderButton", "ExeButton"};
constexpr const char* kKindCaptions[] = {"&Object Code", "Object Code and &Zirko Loader",
                                         "Single &Executable"};

void Hint(QWidget* control, const char* text) {
  control->setToolTip(QObject::tr(text));
  control->setToolTipDuration(kHintShowMs);
}

template <typename TWidget>
TWidget* Named(TWidget* widget, const char* name) {
  widget->setObjectName(QLatin1StringView(name));
  return widget;
}

// The longest start of the text that fits the record's message.
QString CutToMessageLimit(const QString& text) {
  QString cut = text;
  while (RecordLength(cut) > kMessageLimit) cut.chop(1);
  return cut;
}

}  // namespace

// Generate only accepts the dialog; the saving happens in ShowGenerateObjectCode after exec
// returns.
TGenerateObjectCodeForm::TGenerateObjectCodeForm(TGenerateModel& model,
                                                 TObjectCodePrompts& prompts,
                                                 TResultWriter& results, QWidget* parent)
    : QDialog(parent), m_model(model), m_prompts(prompts), m_results(results) {
  setObjectName(QStringLiteral("GenerateObjectCodeForm"));
  setWindowTitle(tr("Generate Object Code"));
  m_generate = Named(new QPushButton(tr("&Generate..."), this), "GenerateButton");
  m_generate->setDefault(true);
  auto* cancel = Named(new QPushButton(tr("&Cancel"), this), "CancelButton");
  connect(m_generate, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_generate);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildKinds());
  layout->addWidget(BuildSlotGroup());
  layout->addWidget(BuildMessageGroup());
  layout->addLayout(buttons);
  // The size follows the content, so the dialog shrinks or grows when the slot group is hidden or
  // shown.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* TGenerateObjectCodeForm::BuildKinds() {
  auto* kinds = new QWidget(this);
  auto* layout = new QVBoxLayout(kinds);
  layout->setContentsMargins(0, 0, 0, 0);
  // The index is the TObjectCodeKind value and also indexes kKindNames and kKindCaptions.
  for (int kind = 0; kind < 3; ++kind) {
    m_kinds[kind] = Named(new QRadioButton(tr(kKindCaptions[kind]), kinds), kKindNames[kind]);
    layout->addWidget(m_kinds[kind]);
    connect(m_kinds[kind], &QRadioButton::toggled, this, [this, kind](bool on) {
      // toggled fires for the button losing the check too; only the button turning on sets the
      // kind, and not while Prepare checks it.
      if (on && !m_showing) m_model.SetKind(static_cast<TObjectCodeKind>(kind));
    });
  }
  return kinds;
}

QGroupBox* TGenerateObjectCodeForm::BuildSlotGroup() {
  m_slotGroup = Named(new QGroupBox(tr("Include Program Slots:"), this), "SlotGroup");
  m_slotList = Named(new QListWidget(m_slotGroup), "SlotCheckList");
  // ShowSlots makes the list tall enough for every row, so it never scrolls.
  m_slotList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_hideSlots = Named(new QCheckBox(tr("Hide Program Slot IDs"), m_slotGroup), "HideSlotIDs");
  Hint(m_hideSlots, kHideHint);
  connect(m_slotList, &QListWidget::itemChanged, this, &TGenerateObjectCodeForm::SlotTicked);
  connect(m_hideSlots, &QCheckBox::toggled, this, [this](bool on) {
    if (!m_showing) m_model.SetHideSlots(on);
  });
  auto* layout = new QVBoxLayout(m_slotGroup);
  layout->addWidget(m_slotList);
  layout->addWidget(m_hideSlots);
  return m_slotGroup;
}

QGroupBox* TGenerateObjectCodeForm::BuildMessageGroup() {
  auto* group = Named(new QGroupBox(tr("Names and Message:"), this), "MessageGroup");
  m_standard = Named(new QRadioButton(tr("S&tandard"), group), "StandardButton");
  m_custom = Named(new QRadioButton(tr("C&ustom"), group), "CustomButton");
  m_company = Named(new QLineEdit(group), "Company");
  m_product = Named(new QLineEdit(group), "Product");
  m_firmware = Named(new QLineEdit(group), "Firmware");
  for (QLineEdit* field : {m_company, m_product, m_firmware}) {
    // Typing stops at 50 characters, the record's name limit.
    field->setMaxLength(kNameLimit);
    connect(field, &QLineEdit::textChanged, this, &TGenerateObjectCodeForm::TextsEdited);
  }
  m_message = Named(new QPlainTextEdit(group), "IntroMessage");
  connect(m_message, &QPlainTextEdit::textChanged, this, [this] {
    // The cut comes first so the model receives the shortened text; LimitMessage blocks the signal
    // its own change raises, so this handler does not run again.
    LimitMessage();
    TextsEdited();
  });
  m_load = Named(new QPushButton(tr("&Load From Object File..."), group), "LoadButton");
  connect(m_load, &QPushButton::clicked, this, &TGenerateObjectCodeForm::LoadTexts);
  Hint(m_company, kCompanyHint);
  Hint(m_product, kProductHint);
  Hint(m_firmware, kFirmwareHint);
  Hint(m_message, kMessageHint);
  // Only the choice made acts: clicking the chosen button again changes nothing.
  connect(m_custom, &QRadioButton::toggled, this, [this](bool on) {
    // Standard and Custom share a parent and are auto-exclusive, so Custom's toggled signal alone
    // reports either choice.
    if (!m_showing) ChooseSet(on);
  });
  auto* choice = new QHBoxLayout;
  choice->addWidget(m_standard);
  choice->addWidget(m_custom);
  choice->addStretch();
  choice->addWidget(m_load);
  auto* fields = new QFormLayout;
  fields->addRow(tr("Company:"), m_company);
  fields->addRow(tr("Product:"), m_product);
  fields->addRow(tr("Firmware:"), m_firmware);
  fields->addRow(tr("Message:"), m_message);
  auto* layout = new QVBoxLayout(group);
  layout->addLayout(choice);
  layout->addLayout(fields);
  return group;
}

void TGenerateObjectCodeForm::Prepare() {
  m_showing = true;
  for (int kind = 0; kind < 3; ++kind) {
    const bool needsLoader = kind != static_cast<int>(TObjectCodeKind::ObjectCode);
    // Kinds that need the loader are enabled only when one is available; object code alone always
    // is.
    m_kinds[kind]->setEnabled(!needsLoader || m_model.LoaderAvailable());
    m_kinds[kind]->setChecked(kind == static_cast<int>(m_model.Kind()));
  }
  m_hideSlots->setChecked(m_model.HideSlots());
  m_slotGroup->setVisible(m_model.SlotsShown());
  (m_model.Custom() ? m_custom : m_standard)->setChecked(true);
  // Cleared before ShowSlots and ShowTexts, which set the flag and clear it again themselves.
  m_showing = false;
  ShowSlots();
  ShowTexts();
}

QRadioButton* TGenerateObjectCodeForm::KindButton(TObjectCodeKind kind) const {
  return m_kinds[static_cast<int>(kind)];
}

void TGenerateObjectCodeForm::ShowSlots() {
  m_showing = true;
  m_slotList->clear();
  // The list is rebuilt from the model each time. An item without ItemIsEnabled is shown greyed
  // and cannot be ticked.
  for (int item = 0; item < m_model.SlotCount(); ++item) {
    auto* entry = new QListWidgetItem(m_model.SlotCaption(item), m_slotList);
    entry->setCheckState(m_model.Ticked(item) ? Qt::Checked : Qt::Unchecked);
    Qt::ItemFlags flags = Qt::ItemIsUserCheckable;
    if (m_model.TickEnabled(item)) flags |= Qt::ItemIsEnabled;
    entry->setFlags(flags);
  }
  const int rowHeight = m_slotList->sizeHintForRow(0);
  // The height is the number of rows times the row height plus 4: three rows of 20 pixels give 64.
  // std::max keeps a zero or negative row height from taking the list below the extra.
  m_slotList->setFixedHeight(m_model.SlotCount() * std::max(rowHeight, 1) + kListExtra);
  m_showing = false;
}

void TGenerateObjectCodeForm::ShowTexts() {
  m_showing = true;
  const TObjectCodeTexts& texts = m_model.Shown();
  m_company->setText(texts.Company);
  m_product->setText(texts.Product);
  m_firmware->setText(texts.Firmware);
  // The edit shows LF line ends, while the model keeps CR LF.
  m_message->setPlainText(WithoutCr(texts.Message));
  for (QWidget* control : {static_cast<QWidget*>(m_company), static_cast<QWidget*>(m_product),
                           static_cast<QWidget*>(m_firmware), static_cast<QWidget*>(m_message),
                           static_cast<QWidget*>(m_load)})
    control->setEnabled(m_model.Custom());
  m_showing = false;
}

void TGenerateObjectCodeForm::SlotTicked(QListWidgetItem* item) {
  if (m_showing) return;
  m_model.SetTicked(m_slotList->row(item), item->checkState() == Qt::Checked);
  // Shown again from the model so the list reflects the model's state after the change.
  ShowSlots();
}

void TGenerateObjectCodeForm::TextsEdited() {
  // Edits count only in custom mode, and not while the form fills itself.
  if (m_showing || !m_model.Custom()) return;
  m_model.SetCustomTexts({m_company->text(), m_product->text(), m_firmware->text(),
                          WithCrLf(m_message->toPlainText())});
}

void TGenerateObjectCodeForm::LimitMessage() {
  const QString text = m_message->toPlainText();
  const QString cut = CutToMessageLimit(text);
  if (cut == text) return;
  // Blocks textChanged so that setting the cut text does not run the handler again; the cursor is
  // then moved to the end.
  const QSignalBlocker blocker(m_message);
  m_message->setPlainText(cut);
  m_message->moveCursor(QTextCursor::End);
}

void TGenerateObjectCodeForm::ChooseSet(bool custom) {
  m_model.ChooseCustom(custom);
  ShowTexts();
}

void TGenerateObjectCodeForm::LoadTexts() {
  // The fields are refreshed only when loading succeeded.
  if (LoadObjectCodeTexts(m_model, m_prompts, m_results)) ShowTexts();
}

void ShowGenerateObjectCode(QWidget* parent, const TObjectCodeProject& project) {
  // Static, so the same model object serves every opening of the dialog.
  static TGenerateModel model;
  TDialogObjectCodePrompts prompts(parent);
  // A loader counts as available when the running executable carries one.
  model.Open(project, ProbeCarriedLoader().has_value());
  TGenerateObjectCodeForm form(model, prompts, ResultWriter(), parent);
  form.Prepare();
  // When unattended, the dialog is neither shown nor saved.
  if (DialogsUnattended() || form.exec() != QDialog::Accepted) return;
  SaveObjectCode(model, prompts, ResultWriter());
}

QString TDialogObjectCodePrompts::SaveFileName(const TFileDialogRequest& request) {
  if (DialogsUnattended()) return {};
  QFileDialog dialog(m_parent, request.Title, QFileInfo(request.ProposedPath).absolutePath());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Qt's own overwrite question is turned off.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilters(request.Filters);
  // SelectedFilter is an index into Filters; value gives an empty name for an index out of range.
  dialog.selectNameFilter(request.Filters.value(request.SelectedFilter));
  dialog.selectFile(QFileInfo(request.ProposedPath).fileName());
  // Cancelling, or selecting nothing, returns an empty name.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString TDialogObjectCodePrompts::OpenFileName(const TFileDialogRequest& request) {
  if (DialogsUnattended()) return {};
  // Qt separates the filters in one string with ";;".
  return QFileDialog::getOpenFileName(m_parent, request.Title, QString(),
                                      request.Filters.join(QStringLiteral(";;")));
}

bool TDialogObjectCodePrompts::AskYesNo(const QString& question) {
  TMsgForm box(m_parent);
  return box.Show(TMsgForm::kQuestion, QObject::tr("Confirm"), QString(), false,
                  {QObject::tr("&Yes"), QObject::tr("&No")}, 1, question) == 1;
}

void TDialogObjectCodePrompts::Saved(const QString& text) {
  // Beeps, then shows the text with a single OK button.
  QApplication::beep();
  TMsgForm box(m_parent);
  box.Show(TMsgForm::kInformation, QObject::tr("Information"), QString(), false,
           {QObject::tr("OK")}, 0, text);
}
