#pragma once
// The "Serial Port Search List" window: the listed ports in search order, excluded ones in
// grey italics; drag a row to reorder, right-click for the rule edits, Accept to store.

#include <QDialog>
#include <QTimer>

#include <functional>
#include <string>

#include "PortListModel.h"
#include "PortListPrompts.h"

class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class TSettings;

inline constexpr int kPortListMinRows = 3;     // rows the grid shows at least
inline constexpr int kPortListMaxRows = 11;    // and at most without scrolling
inline constexpr int kRowHintDelayMs = 750;    // rest on a row before its hint shows
inline constexpr int kRowHintSwitchMs = 50;    // to another row's hint while one shows
inline constexpr const char* kProductName = "BASIC Zirko";

class TPortListForm : public QDialog {
  Q_OBJECT

 public:
  TPortListForm(TPortMetrics& list, TRulesStore store, TPortListPrompts& prompts,
                QWidget* parent = nullptr);
  ~TPortListForm() override;

  // The product the header names ("BASIC Zirko").
  void SetProduct(const QString& product);
  // Rescans the ports and refills the grid, as every change of the rules does; a failed
  // enumeration is reported and the grid keeps what the list holds.
  void Rescan();
  // Refills the grid from the list as it is (a device notice has rescanned it).
  void Refill();
  // The right-click menu of a row, built afresh.
  QMenu* BuildMenu(int row);
  void RunAction(TPortAction action, int row);
  void MoveRow(int from, int to);
  void RestoreDefaults();
  // Accept: the rules are written and the window closes.
  void AcceptRules();
  // Every other way out: with unsaved changes the discard question; Yes reads the stored
  // rules back, No writes the changes, a dismissed question keeps the window open.
  void reject() override;

  const TPortListModel& Model() const { return m_model; }
  QTableWidget* Grid() const { return m_grid; }
  // The hint the pointer would show now ("" when none).
  QString PendingHint() const { return m_hintText; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void SizeGrid();
  void EditDescription(int row, bool newRule);
  void RemoveDescriptionRule(int row);
  void PointerAt(int row, const QPoint& global);
  void ShowHint();
  void WatchPortEvents(bool on);

  TPortListModel m_model;
  TPortListPrompts& m_prompts;
  QLabel* m_header;
  QTableWidget* m_grid;
  QPushButton* m_restore;
  QPushButton* m_accept;
  QPushButton* m_cancel;
  int m_dragFrom = -1;
  int m_hintRow = -1;
  QPoint m_hintAt;
  QString m_hintText;
  bool m_hintShown = false;
  QTimer m_hintTimer;
  std::function<void(TPortEventKind, const std::string&)> m_shellPortEvent;
  bool m_watching = false;
};

// SerialSearchRules as the rules the window reads and stores; the default is the built-in one.
TRulesStore SettingsRulesStore(TSettings& settings);

// "&Edit Ports..." of the progress window, the communication error dialog and the
// preferences: the window, modal. It reads and stores SerialSearchRules and PortListPos;
// the list is left with the rules the window closed with.
void ShowPortList(TPortMetrics& list, TSettings& settings, QWidget* parent);
