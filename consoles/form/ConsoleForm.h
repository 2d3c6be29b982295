#pragma once
// The window of a pipe console: option boxes that build a command line, the message, the
// send button and the driven program's replies.

#include "rules/ConsoleOptions.h"

#include <QDialog>
#include <QStringDecoder>

#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class TForm1 : public QDialog {
  Q_OBJECT

 public:
  // Commands go out on outputHandle, replies come in on inputHandle (the standard handles
  // when a driven program started us).
  TForm1(TConsoleKind kind, int inputHandle, int outputHandle, QWidget* parent = nullptr);

  const TConsoleOptions& Options() const { return m_options; }
  bool Busy() const { return m_busy; }
  bool DrivenProgramEnded() const { return m_ended; }

  // Runs the option rules after any control changed.
  void CheckBoxClick(QObject* changed);
  // Sends the message and shows the reply as it comes, up to its EOT.
  void SendButtonClick();
  void CloseButtonClick();

 signals:
  // The driven program has gone; the text is what the box says.
  void DrivenProgramTerminated(const QString& message);

 public slots:
  // Closing while a reply is read stops the reading first; the window closes after it.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void ShowOptions();
  void AppendReply(const QByteArray& chunk);
  void ReportEnded();

  const TConsoleKind m_kind;
  const TConsoleFacts& m_facts;
  const int m_input;
  const int m_output;
  TConsoleOptions m_options;
  QGroupBox* m_commands = nullptr;
  std::array<QCheckBox*, kMaxOptionBoxes> m_boxes{};
  QSpinBox* m_comNumber = nullptr;
  QLineEdit* m_fileName = nullptr;
  QLineEdit* m_message = nullptr;
  QPushButton* m_send = nullptr;
  QPlainTextEdit* m_replies = nullptr;
  QString m_replyText;  // as received: CR LF line breaks, SOH and the final EOT removed
  QStringDecoder m_decoder{QStringDecoder::Utf8};
  bool m_busy = false;
  bool m_closing = false;
  bool m_ended = false;
};
