#pragma once
// The module mismatch dialog's window: a view over TRetokenizeModel. Modal results are the
// model's: 1 and 3..8 for the model buttons, 2 for Cancel, the close box and Escape.

#include "core/RetokenizeModel.h"
#include "core/ShellModels.h"

#include <QDialog>

#include <array>

class QPlainTextEdit;
class QPushButton;

class TRetokenizeForm : public QDialog {
  Q_OBJECT

 public:
  explicit TRetokenizeForm(QWidget* owner = nullptr);

  // Beeps, shows the dialog centred on its owner and waits; on an unattended platform it
  // answers Cancel at once.
  int Show(int sourceModel, const TKindCounts& counts);

  QPlainTextEdit* ErrorMessage() const { return m_message; }
  QPushButton* ModelButton(int model) const { return m_models.at(model - 1); }
  QPushButton* CancelButton() const { return m_cancel; }
  QPushButton* MoreInfoButton() const { return m_moreInfo; }
  const TRetokenizeModel& Model() const { return m_model; }
  // Cancel, the close box and Escape.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Prepare(int sourceModel, const TKindCounts& counts);
  void MoreInfoClick();
  void Relayout();

  TRetokenizeModel m_model;
  QPlainTextEdit* m_message;
  std::array<QPushButton*, kShellModelCount> m_models{};
  QPushButton* m_cancel;
  QPushButton* m_moreInfo;
};
