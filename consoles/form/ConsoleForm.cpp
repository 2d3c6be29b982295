/*
 * The console window builds one checkbox per option box of its kind, a COM number spin box and a
 * file name field. Every change reads all controls back into m_options, runs ApplyOptionRules and
 * redisplays, so the rules alone decide what is enabled and ticked and which message goes out.
 * SendButtonClick writes the message to the output pipe and then reads the reply, pumping events
 * so the window stays live. While m_busy is set, sending is blocked and closing becomes a request
 * that takes effect after the read. An EPIPE marks the driven program as ended, which disables
 * Send for good.
 */
#include "ConsoleForm.h"

#include "ui/MsgForm.h"
#include "pipe/PipeIo.h"
#include "report/ResultLines.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>

namespace {

constexpr int kRepliesMinimumHeight = 160;  // pixels
constexpr int kWindowWidth = 520;           // pixels

}  // namespace

TForm1::TForm1(TConsoleKind kind, int inputHandle, int outputHandle, QWidget* parent)
    : QDialog(parent),
      m_kind(kind),
      m_facts(ConsoleFacts(kind)),
      m_input(inputHandle),
      m_output(outputHandle) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(tr(m_facts.Caption));
  CreateControls();
  // The rules run before the first ShowOptions, so even the initial display follows them.
  ApplyOptionRules(m_kind, m_options);
  ShowOptions();
  resize(kWindowWidth, sizeHint().height());
  move(0, 0);
}

void TForm1::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  m_commands = new QGroupBox(tr("Commands"), this);
  m_commands->setObjectName(QStringLiteral("Commands"));
  auto* grid = new QGridLayout(m_commands);
  // Only as many entries of m_boxes are filled as the kind has boxes; ShowOptions and
  // CheckBoxClick loop over the same count.
  for (int box = 0; box < static_cast<int>(m_facts.Boxes.size()); ++box) {
    auto* check = new QCheckBox(QString::fromLatin1(m_facts.Boxes[box].Caption), m_commands);
    check->setObjectName(QString::fromLatin1(m_facts.Boxes[box].Name));
    connect(check, &QCheckBox::clicked, this, [this, check] { CheckBoxClick(check); });
    grid->addWidget(check, box, 0);
    m_boxes[box] = check;
  }
  m_comNumber = new QSpinBox(m_commands);
  m_comNumber->setObjectName(QStringLiteral("ComNumber"));
  m_comNumber->setRange(kFirstComNumber, kLastComNumber);
  // The spin box and the file field pass themselves rather than a checkbox, so CheckBoxClick
  // reruns the rules but moves no focus.
  connect(m_comNumber, &QSpinBox::valueChanged, this, [this] { CheckBoxClick(m_comNumber); });
  grid->addWidget(m_comNumber, m_facts.ComBox, 1);

  m_fileName = new QLineEdit(m_options.FileName, m_commands);
  m_fileName->setObjectName(QStringLiteral("FileName"));
  connect(m_fileName, &QLineEdit::textChanged, this, [this] { CheckBoxClick(m_fileName); });
  m_fileName->installEventFilter(this);
  // The file field sits beside its own box when the kind has one; otherwise it goes in a labelled
  // row below the last box.
  if (m_facts.FileNameBox >= 0) {
    grid->addWidget(m_fileName, m_facts.FileNameBox, 1);
  } else {
    const int row = static_cast<int>(m_facts.Boxes.size());
    grid->addWidget(new QLabel(tr("Source File"), m_commands), row, 0);
    grid->addWidget(m_fileName, row, 1);
  }
  grid->setColumnStretch(1, 1);
  layout->addWidget(m_commands);

  layout->addWidget(new QLabel(tr(m_facts.MessageLabel), this));
  m_message = new QLineEdit(this);
  m_message->setObjectName(QString::fromLatin1(m_facts.MessageName));
  m_message->setReadOnly(true);
  m_message->setEnabled(false);
  layout->addWidget(m_message);
  m_send = new QPushButton(tr(m_facts.SendCaption), this);
  m_send->setObjectName(QString::fromLatin1(m_facts.SendName));
  m_send->setDefault(true);
  connect(m_send, &QPushButton::clicked, this, &TForm1::SendButtonClick);
  layout->addWidget(m_send);

  layout->addWidget(new QLabel(tr(m_facts.RepliesLabel), this));
  m_replies = new QPlainTextEdit(this);
  m_replies->setObjectName(QString::fromLatin1(m_facts.RepliesName));
  m_replies->setReadOnly(true);
  m_replies->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_replies->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_replies->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_replies->setMinimumHeight(kRepliesMinimumHeight);
  layout->addWidget(m_replies, 1);

  auto* close = new QPushButton(tr("&Close"), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  connect(close, &QPushButton::clicked, this, &TForm1::CloseButtonClick);
  layout->addWidget(close);
}

void TForm1::CheckBoxClick(QObject* changed) {
  // Every control is read back, not just the changed one, so the rules see the complete current
  // state.
  for (int box = 0; box < static_cast<int>(m_facts.Boxes.size()); ++box)
    m_options.Ticked[box] = m_boxes[box]->isChecked();
  m_options.ComNumber = m_comNumber->value();
  m_options.FileName = m_fileName->text();
  ApplyOptionRules(m_kind, m_options);
  ShowOptions();
  const auto* box = qobject_cast<QCheckBox*>(changed);
  // Focus moves only when the changed box is still ticked after the rules have run.
  if (box == nullptr || !box->isChecked()) return;
  if (box == m_boxes[m_facts.ComBox]) m_comNumber->setFocus();
  if (m_facts.FileNameBox >= 0 && box == m_boxes[m_facts.FileNameBox]) m_fileName->setFocus();
}

void TForm1::ShowOptions() {
  for (int box = 0; box < static_cast<int>(m_facts.Boxes.size()); ++box) {
    m_boxes[box]->setEnabled(m_options.Enabled[box]);
    m_boxes[box]->setChecked(m_options.Ticked[box]);
  }
  m_comNumber->setEnabled(m_options.ComNumberEnabled);
  m_fileName->setEnabled(m_options.FileNameEnabled);
  m_message->setText(m_options.Message);
  m_send->setEnabled(m_options.SendEnabled && !m_busy && !m_ended);
}

void TForm1::SendButtonClick() {
  // Checked again here because the button is the default and can be triggered while it should not
  // act.
  if (m_busy || m_ended || !m_options.SendEnabled) return;
  // A SendProblem is shown in the replies instead of sending, and focus goes to the file name
  // field.
  if (!m_options.SendProblem.isEmpty()) {
    m_replies->setPlainText(m_options.SendProblem);
    m_fileName->setFocus();
    return;
  }
  m_busy = true;
  m_replies->clear();
  m_replyText.clear();
  m_decoder.resetState();
  m_commands->setEnabled(false);
  m_send->setEnabled(false);
  // Lets the disabled controls repaint before the blocking write.
  QCoreApplication::processEvents();

  int failure = WritePipe(m_output, m_options.Message.toUtf8());
  if (failure == 0) {
    // The first callback shows each chunk as it comes. The second pumps events and returns false
    // once a close was requested, which ends the reading.
    failure = ReadReply(
        m_input, [this](const QByteArray& chunk) { AppendReply(chunk); },
        [this] {
          QCoreApplication::processEvents(QEventLoop::AllEvents);
          return !m_closing;
        });
  }
  m_busy = false;
  m_commands->setEnabled(true);
  // Only EPIPE marks the driven program as ended; the ShowOptions that follows then keeps Send
  // disabled.
  if (failure == EPIPE) ReportEnded();
  ShowOptions();
  // Carries out a close that reject deferred while the reply was being read.
  if (m_closing) reject();
}

void TForm1::AppendReply(const QByteArray& chunk) {
  QByteArray bytes = chunk;
  // The stateful decoder keeps an incomplete UTF-8 sequence for the next chunk. On the chunk that
  // ends the reply, chop(1) removes the EOT, and only the shown copy turns CR LF into LF.
  bytes.replace(kStartOfLine, QByteArray());
  m_replyText += m_decoder.decode(bytes);
  if (chunk.endsWith(kEndOfReply)) m_replyText.chop(1);
  QString shown = m_replyText;
  m_replies->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  QCoreApplication::processEvents();
}

void TForm1::ReportEnded() {
  m_ended = true;
  const QString message = tr(m_facts.TerminatedMessage);
  emit DrivenProgramTerminated(message);
  TMsgForm box(this);
  box.Show(TMsgForm::kInformation, windowTitle(), QString(), false, {tr("OK")}, 0, message);
}

void TForm1::CloseButtonClick() { reject(); }

// The placeholder is selected whenever the field takes the focus (after the click that gave
// it the focus has placed the cursor), so that typing replaces it.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_fileName && event->type() == QEvent::FocusIn &&
      m_fileName->text() == QLatin1String(kFileNamePlaceholder))
    QTimer::singleShot(0, m_fileName, &QLineEdit::selectAll);
  return QDialog::eventFilter(watched, event);
}

void TForm1::reject() {
  // A close during a send only sets m_closing; SendButtonClick closes the window once reading has
  // stopped.
  if (m_busy) {
    m_closing = true;
    return;
  }
  QDialog::reject();
}
