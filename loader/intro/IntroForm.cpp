/*
 * Builds the loader's introduction dialog. Four read-only fields sit in a form layout, above a
 * read-only message and a right-aligned Download and Cancel row. ShowRecord fills the fields and
 * the caption from an object-code record, and showEvent centres the dialog on the primary screen
 * each time it appears. Download accepts and Cancel rejects, so exec returns Accepted only when
 * Download is pressed.
 */
#include "IntroForm.h"

#include "objcode/ObjectCode.h"
#include "objcode/RecordDate.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kFieldWidth = 320;     // pixels
constexpr int kMessageHeight = 150;  // pixels

// The field belongs to parent, and its object name lets it be found by name.
QLineEdit* ReadOnlyField(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1StringView(name));
  field->setReadOnly(true);
  field->setMinimumWidth(kFieldWidth);
  return field;
}

}  // namespace

QString IntroCaption(const QString& company, const QString& product) {
  // Records whose company equals kStandardCompany show a fixed product name in place of the
  // record's own. So company "Acme" with product "Pump" gives "Acme - Pump Loader " followed by
  // the version text.
  const QString head = company == QLatin1StringView(kStandardCompany)
                           ? company + QStringLiteral(" - BASIC Zirko")
                           : company + QStringLiteral(" - ") + product;
  return head + QStringLiteral(" Loader ") + QLatin1StringView(kLoaderVersionText);
}

TIntroForm::TIntroForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MainForm"));
  m_product = ReadOnlyField("Product", this);
  m_firmware = ReadOnlyField("Firmware", this);
  m_checksum = ReadOnlyField("Checksum", this);
  m_compileDate = ReadOnlyField("CompileDate", this);
  m_message = new QPlainTextEdit(this);
  m_message->setObjectName(QStringLiteral("MessageMemo"));
  m_message->setReadOnly(true);
  m_message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_message->setMinimumHeight(kMessageHeight);
  m_download = new QPushButton(tr("&Download"), this);
  m_download->setObjectName(QStringLiteral("OKButton"));
  // A focused auto-default button would become the default, so turning it off keeps Enter on
  // Cancel even after tabbing to Download.
  m_download->setAutoDefault(false);
  m_cancel = new QPushButton(tr("&Cancel"), this);
  m_cancel->setObjectName(QStringLiteral("CancelButton"));
  m_cancel->setDefault(true);
  connect(m_download, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* fields = new QFormLayout;
  fields->addRow(tr("Product:"), m_product);
  fields->addRow(tr("Firmware:"), m_firmware);
  fields->addRow(tr("Checksum:"), m_checksum);
  fields->addRow(tr("Compile Date:"), m_compileDate);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_download);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(m_message);
  layout->addLayout(buttons);
}

void TIntroForm::ShowRecord(const TObjectCode& record) {
  setWindowTitle(IntroCaption(record.Texts.Company, record.Texts.Product));
  m_product->setText(record.Texts.Product);
  m_firmware->setText(record.Texts.Firmware);
  // The checksum is shown in decimal.
  m_checksum->setText(QString::number(record.Checksum));
  m_compileDate->setText(FormatRecordDate(record.Date));
  m_message->setPlainText(WithoutCr(record.Texts.Message));
  // Focus starts on Cancel, so the first key press acts on Cancel rather than starting a download.
  m_cancel->setFocus();
}

// At the centre of the screen, in front.
void TIntroForm::showEvent(QShowEvent* event) {
  // The base handler runs first; the centre offset is then the screen's available centre minus the
  // dialog's own. When there is no primary screen, the dialog stays where it was placed.
  QDialog::showEvent(event);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  raise();
  activateWindow();
}
