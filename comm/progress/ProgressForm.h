#pragma once
// The progress window: the port grid a scan fills, the scanning/downloading status, the
// transmit indicator, the module choice and the per-program progress bars. A view over
// TProgressModel; scans and downloads never touch it directly.

#include <QDialog>

#include <array>
#include <functional>

#include "progress/ProgressModel.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;
class TPortMetrics;

inline constexpr int kGridRowHeight = 19;         // pixels per grid row, header included
inline constexpr int kGridMaxPlainRows = 6;       // rows shown without a scroll bar
inline constexpr int kGridScrolledHeight = 137;   // pixels with a scroll bar
inline constexpr int kGridScrollBarWidth = 16;    // pixels added from 8 rows on
inline constexpr int kProgramRowHeight = 23;      // pixels per program in the download panel
inline constexpr int kCloseRepaintWaitMs = 100;   // ms after the last repaint on close

// What the shell lends the window; a missing hook leaves its button disabled.
struct TProgressFormHooks {
  // Scans the listed ports again with no source model, after the window has refreshed the
  // search list and rebuilt its rows (Refresh, F6, and Edit Ports when ports are listed).
  std::function<void()> Scan;
  std::function<void()> EditPorts;  // the search list window, modally
  std::function<bool()> Silent;     // a silent batch mode: never wait for the user
  std::function<void(bool ignore)> IgnoreTM1Changed;  // the box was ticked or cleared
};

class TProgressForm : public QDialog {
  Q_OBJECT

 public:
  // With a main window the window is centred on it; without one (batch and pipe modes) on
  // the screen.
  explicit TProgressForm(TProgressModel& model, QWidget* mainWindow = nullptr);
  void SetHooks(TProgressFormHooks hooks);
  // The search list the rows come from, refreshed on every re-layout.
  void SetSearchList(TPortMetrics* searchList) { m_searchList = searchList; }

  // Without a message: lays out and shows without waiting (or only lays out when silent),
  // returns 0. With a message: the module choice; returns QDialog's retry (Download) or
  // cancel (Close); silent modes return cancel at once.
  int ShowFor(bool downloadMode, bool rebuildRows, const QString& message, bool sourceIsTM1,
              bool ignoreTM1);
  // Shows the window above the others and gives it the focus, Close taking Return.
  void ShowInFront();
  // Hides the transmit indicator, refreshes the search list (rebuilding the rows from it
  // when asked), sizes the grid and shows the controls of the mode.
  void Relayout(bool rebuildRows);
  // The Refresh button and F6: rebuild and scan again.
  void Refresh();
  // The Edit Ports button: the search list window, then rebuild and scan again.
  void EditPorts();
  // The chosen row (from 0), -1 when none.
  int SelectedRow() const;
  void CloseAfterRepaint();

  QTableWidget* Grid() const { return m_grid; }
  QCheckBox* IgnoreTM1Box() const { return m_ignoreTM1; }
  QPushButton* DownloadButton() const { return m_download; }
  QLabel* ScanningText() const { return m_scanning; }

  static constexpr int kRetry = 4;   // modal result of Download
  static constexpr int kCancel = 2;  // modal result of Close

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void ConnectModel();
  void FillRows();
  void ShowCell(int row, int column);
  void ShowStatus();
  void ShowTransmit();
  void ShowBars();
  void SizeGrid();
  void SetColumnWidths();
  void OnCellClicked(int row, int column);
  void ShowPortButtons();
  void RefreshSearchList();
  QStringList ListedPorts() const;
  void Place();
  bool Silent() const { return m_hooks.Silent && m_hooks.Silent(); }

  TProgressModel& m_model;
  TPortMetrics* m_searchList = nullptr;
  TProgressFormHooks m_hooks;
  bool m_downloadMode = false;
  bool m_choosing = false;
  int m_chosenRow = -1;  // the "+" row last clicked in its port column
  QTableWidget* m_grid;
  QLabel* m_portStatusText;
  QLabel* m_scanning;
  QLabel* m_transmit;
  QLabel* m_warning;
  QPlainTextEdit* m_message;
  QCheckBox* m_ignoreTM1;
  QWidget* m_downloadPanel;
  std::array<QLabel*, kProgressBarCount> m_names{};
  std::array<QProgressBar*, kProgressBarCount> m_bars{};
  QPushButton* m_edit;
  QPushButton* m_refresh;
  QPushButton* m_download;
  QPushButton* m_close;
};
