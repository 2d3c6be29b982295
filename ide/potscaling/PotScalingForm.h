#pragma once
// The "TM1 Pot Scaling" window: downloads the measuring program for the chosen pin to a TM1
// and shows the scale factor, then the scaled value, from its reports until closed.

#include <QDialog>

#include "PotScaling.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TEditorShell;
class TPotReader;
class TPotScalingHost;

class TPotScalingForm : public QDialog {
  Q_OBJECT

 public:
  // pin: the one chosen at an earlier opening, -1 for none.
  TPotScalingForm(TPotScalingHost& host, int pin, QWidget* mainWindow = nullptr);
  ~TPotScalingForm() override;

  const TPotScaling& Model() const { return m_model; }
  // "&Start": find a TM1, download the measuring program, start reading its reports.
  void Start();
  // Every way out: the reading ends, "POT Value" is unticked and the port slot released.
  void done(int result) override;

  QComboBox* PinList() const { return m_pin; }
  QLabel* FactorDisplay() const { return m_factor; }
  QLabel* ValueDisplay() const { return m_value; }
  QCheckBox* LockBox() const { return m_lock; }
  QPushButton* StartButton() const { return m_start; }
  // The port slot of the module being read; none when not measuring.
  int Slot() const { return m_slot; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void ShowMode();
  void ShowReading(int reading);
  void PortRemoved(const QString& message);
  // Starts the reader on the downloaded module's slot.
  void Measure(int slot);
  void StopReading();

  TPotScalingHost& m_host;
  TPotScaling m_model;
  TPotReader* m_reader = nullptr;
  int m_slot;
  QComboBox* m_pin;
  QLabel* m_factor;
  QLabel* m_value;
  QCheckBox* m_lock;
  QPushButton* m_start;
  QPushButton* m_close;
};

// The "TM1 Pot Scaling" menu item: the window, modal, centred on the main window, finding its
// TM1 through the shell's scan and progress window. The pin chosen stays chosen for the next
// opening.
void ShowPotScaling(TEditorShell& shell, QWidget* mainWindow);
