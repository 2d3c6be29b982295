#pragma once
// The "Tip of the Day" window: a view over TTipsModel.

#include <QDialog>

#include <functional>

#include "Tips.h"

class QCheckBox;
class QLabel;
class QPushButton;

class TTipsForm : public QDialog {
  Q_OBJECT

 public:
  // Opens a file with the desktop's "open" action.
  using TOpenFile = std::function<void(const QString& path)>;

  TTipsForm(TSettings& settings, QWidget* mainWindow = nullptr);
  // Replaces the desktop's open action (tests).
  void SetOpenFile(TOpenFile open) { m_openFile = std::move(open); }
  const TTipsModel& Model() const { return m_model; }

  // "&Edit Tips": the user's own copy (made from the shipped file when missing), opened.
  void EditTips();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void BuildControls();
  void ShowTip();
  void Place();

  TTipsModel m_model;
  TOpenFile m_openFile;
  QLabel* m_title;
  QLabel* m_tip;
  QLabel* m_counter;
  QCheckBox* m_showOnStartup;
  QPushButton* m_next;
  QPushButton* m_previous;
  QPushButton* m_edit;
  QPushButton* m_close;
};

// Help -> "&Tip of the Day..." and the start-up tip: the window, modal, centred on the
// main window; ShowTips and LastTip are stored when it closes.
void ShowTips(TSettings& settings, QWidget* mainWindow);
