#pragma once
// TDebugForm: the window of one debug terminal. It lays out and binds the controls, shows
// the TTerminalSession that the terminal registry owns and passes the user's actions to it.

#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "TerminalSession.h"
#include "TerminalSettings.h"
#include "TerminalShell.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QKeyEvent;
class QMenu;
class TPortBox;
class TScreenView;

class TDebugForm : public QWidget, private TTerminalView {
  Q_OBJECT

 public:
  // Asks for a file to write: caption, starting folder, whether to confirm replacing an
  // existing file. Empty when the user cancelled.
  using TFileChooser =
      std::function<QString(QWidget* parent, const QString& caption, const QString& folder,
                            bool confirmReplace)>;

  // Shows session (terminal n, 1..4), which must outlive the window; object name
  // "DebugTerminal" + n, caption "Debug Terminal #" + n.
  TDebugForm(TTerminalSession& session, const TTerminalServices& services);
  ~TDebugForm() override;

  int Terminal() const { return m_session.Terminal(); }
  TTerminalSession& Session() { return m_session; }
  TTerminalMode Mode() const { return m_session.Mode(); }
  const std::string& Baud() const { return m_session.Baud(); }
  TScreenView* Receiver() const { return m_receiver; }

  // Stores mode and baud (with the TM1 table in TM1 mode) and takes a lent port back. A
  // visible terminal stops, clears, initialises and opens its port again; a hidden one is
  // shown, which does that.
  void StartTerminal(TTerminalMode mode, std::string baud, bool bringToFront);
  // Removal of the terminal's open port, or arrival of the port it lost.
  void PortEvent(int kind, const std::string& port);
  // The file dialog by default.
  void SetFileChooser(TFileChooser chooser) { m_chooseFile = std::move(chooser); }

 signals:
  void Closed(int terminal);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // TTerminalView
  void ShowReceived(std::string_view bytes, TArrival at) override;
  void LampsChanged() override;
  void PauseChanged() override;
  void PortLost() override;
  void OutOfMemory() override;
  void MacroSent(std::string_view text) override;
  void LogChanged(const std::string& message) override;

  void BuildControls();
  void BuildControlPanel();
  void BuildButtonPanel();
  void BuildViewControls();
  QMenu* FormatMenu(const char* namePrefix, const std::function<void(TLogFormat)>& chosen);
  void ConnectControls();
  void PlaceControlPanel();
  void PlaceButtonPanel();
  void ApplyLook();
  void ApplyPlacement();
  void FillPortList();
  void SelectPort(const std::string& port, bool addWhenMissing);
  void SelectItem(QComboBox* list, const std::string& text);
  TTerminalLine CurrentLine() const;

  void ShowTerminal();
  void Initialise(bool firstShow);
  void OpenTerminalPort();
  void ApplyControls();
  void ApplyPortChange();
  void ChangeLineSettings();
  void ClearRxBuffers(bool clearScreen);
  void HandleRemoval(const std::string& port);
  void HandleArrival(const std::string& port);
  void SavePlacement();
  void ApplyViewSettings();
  void ChangeDisplayMode(int index);
  void ChangeTimestamps(bool on);
  QString ChooseFile(const QString& caption, bool confirmReplace);
  void StartLog(TLogFormat format);
  void UpdateLogControls();
  void SaveReceived(TLogFormat format);

  bool HandleWindowKey(const QKeyEvent& key);
  bool HandleMacroKey(const QKeyEvent& key);
  bool HandleCopyKey(const QKeyEvent& key);
  void TypedInTransmitter(const QKeyEvent& key);
  bool RedirectToTransmitter(QObject* watched, const QKeyEvent& key);
  void InsertAtEnd(const QString& text);
  bool InTransmitter(QObject* watched) const;
  bool InButtonPanel(QObject* watched) const;

  TTerminalServices m_services;
  TTerminalSettings m_settings;
  TTerminalSession& m_session;
  bool m_firstShow = true;
  bool m_closing = false;

  QWidget* m_controlPanel = nullptr;
  TPortBox* m_comPort = nullptr;
  QComboBox* m_baudRate = nullptr;
  QComboBox* m_parity = nullptr;
  QComboBox* m_dataBits = nullptr;
  QComboBox* m_flowControl = nullptr;
  std::array<QLabel*, 5> m_listLabels{};  // port, baud, parity, data bits, flow control
  QCheckBox* m_dtrBox = nullptr;
  QCheckBox* m_rtsBox = nullptr;
  std::array<QFrame*, kLampCount> m_lamps{};
  std::array<QLabel*, kLampCount> m_lampLabels{};
  QWidget* m_txRxPanel = nullptr;
  QSplitter* m_splitter = nullptr;
  QPlainTextEdit* m_transmitter = nullptr;
  TScreenView* m_receiver = nullptr;
  QWidget* m_buttonPanel = nullptr;
  QPushButton* m_macrosButton = nullptr;
  QPushButton* m_pauseButton = nullptr;
  QPushButton* m_clearButton = nullptr;
  QPushButton* m_closeButton = nullptr;
  QPushButton* m_captureButton = nullptr;
  QCheckBox* m_echoOffBox = nullptr;
  QComboBox* m_displayMode = nullptr;
  QCheckBox* m_timestampsBox = nullptr;
  QPushButton* m_logButton = nullptr;
  QMenu* m_logMenu = nullptr;
  QLabel* m_logIndicator = nullptr;
  QPushButton* m_saveButton = nullptr;
  QPushButton* m_copyAllButton = nullptr;
  TFileChooser m_chooseFile;
};
