#pragma once
// The "Serial Port Diagnostics" window: a 9-pin connector's front view with a mark per pin
// that names its signal, and the port, testing method and speed lists.

#include <QDialog>
#include <QStringList>

#include <array>

#include "Diagnostics.h"

class QCheckBox;
class QComboBox;
class QLabel;

class TDiagnoseForm : public QDialog {
  Q_OBJECT

 public:
  // The port list shows `ports` (the search list's port names).
  explicit TDiagnoseForm(const QStringList& ports, QWidget* parent = nullptr);

  // "Show Female": the picture's caption and the mirrored pin marks.
  void ShowFemale(bool female);
  QWidget* PinMark(int pin) const { return m_marks.at(pin - 1); }
  QLabel* ViewCaption() const { return m_caption; }
  QCheckBox* FemaleBox() const { return m_female; }
  QComboBox* PortList() const { return m_ports; }

 private:
  QWidget* m_picture;
  QLabel* m_caption;
  QCheckBox* m_female;
  QComboBox* m_ports;
  std::array<QWidget*, kDb9Pins> m_marks{};
};

// The hidden "Serial Port Diagnostics" menu item: the window, modal, listing `ports`.
void ShowDiagnostics(const QStringList& ports, QWidget* parent);
