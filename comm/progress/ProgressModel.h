#pragma once
// What the progress window shows, filled by scans and downloads in the window thread:
// the port grid, the status text, the transmit indicator, the buttons' state and the
// per-program progress bars. Views bind to its signals; it has no widgets.

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

enum class TProgressColumn : int {
  Port = 0, Device, Version, Loopback, Echo, DeviceCode, Choosable,
};
inline constexpr int kProgressColumnCount = 7;
// Header texts of the visible columns, by TProgressColumn.
inline constexpr const char* kProgressHeaders[] = {
    "Port:", "Device Type:", "Version:", "Loopback:", "Echo:", "", ""};
inline constexpr const char* kChoosableMark = "+";

enum class TStatusKind { Scanning = 0, Downloading = 1 };
inline constexpr const char* kStatusTexts[] = {"Scanning...", "Downloading..."};

inline constexpr int kProgressBarCount = 8;  // one per program slot

struct TProgressBarState {
  bool Visible = false;
  QString Name;
  int Position = 0;
  int Maximum = 0;
};

// One program the download panel lists: its display name and its packet count.
struct TProgramEntry {
  QString Name;
  int Maximum = 0;
};

class TProgressModel : public QObject {
  Q_OBJECT

 public:
  explicit TProgressModel(QObject* parent = nullptr);

  // One row per listed port (at least one), cleared, column 0 = port ID + ":".
  void RebuildRows(const QStringList& portIds);
  int RowCount() const { return static_cast<int>(m_rows.size()); }
  // Rows count from 0 below the header; columns by TProgressColumn.
  QString Cell(int row, TProgressColumn column) const;
  // The row's port ID, without the ":" of column 0.
  QString PortId(int row) const;
  void SetCell(int row, TProgressColumn column, const QString& text);
  void SetDeviceCode(int row, int code);
  int DeviceCode(int row) const { return Cell(row, TProgressColumn::DeviceCode).toInt(); }
  void SetChoosable(int row, bool on);
  bool Choosable(int row) const { return Cell(row, TProgressColumn::Choosable) == kChoosableMark; }
  // Asks the view to make the row visible.
  void ScrollToRow(int row);

  void ShowStatus(TStatusKind kind, bool steady);
  void HideStatus();
  // Between the window text colour and the button shadow colour, unless steady.
  void ToggleStatusColour();
  bool StatusVisible() const { return m_statusVisible; }
  QString StatusText() const { return kStatusTexts[static_cast<int>(m_statusKind)]; }
  bool StatusShaded() const { return m_statusShaded; }

  // Edit Ports and Refresh.
  void SetPortButtonsEnabled(bool on);
  bool PortButtonsEnabled() const { return m_portButtonsEnabled; }
  void SetBusy(bool busy);
  bool Busy() const { return m_busy; }

  // Row -1 hides the indicator.
  void PlaceTransmitIndicator(int row);
  void BlinkTransmitIndicator();
  int TransmitRow() const { return m_transmitRow; }
  bool TransmitLime() const { return m_transmitLime; }
  int BlinkCount() const { return m_blinkCount; }

  // Shows a bar at 0 for each program, hides the others and those without a name.
  void AssignProgressBars(const std::vector<TProgramEntry>& programs);
  // One more accepted packet; writes the "553-" line when progress lines are requested.
  void AdvanceProgress(int slot);
  const TProgressBarState& Bar(int slot) const { return m_bars.at(slot); }
  // The /UPDATES switch.
  void SetProgressLines(bool on) { m_progressLines = on; }

  // The scan or download has ended the window's use.
  void RequestClose();

 signals:
  void RowsRebuilt();
  void CellChanged(int row, int column);
  void RowShown(int row);
  void StatusChanged();
  void ButtonsChanged();
  void BusyChanged();
  void TransmitChanged();
  void BarsChanged();
  void CloseRequested();

 private:
  std::vector<std::array<QString, kProgressColumnCount>> m_rows;
  bool m_statusVisible = false;
  TStatusKind m_statusKind = TStatusKind::Scanning;
  bool m_statusSteady = true;
  bool m_statusShaded = false;
  bool m_portButtonsEnabled = true;
  bool m_busy = false;
  int m_transmitRow = -1;
  bool m_transmitLime = false;
  int m_blinkCount = 0;
  std::array<TProgressBarState, kProgressBarCount> m_bars;
  bool m_progressLines = false;
};

// "553-SLOT=2 PROGRESS=50%" (the loader's "112-SLOT=...")
QString ProgressLine(int slot, int position, int maximum);
