/*
 * Keeps the progress window's state as plain values and announces each change by a signal, so a
 * view can redraw only what moved. Rows are arrays of strings indexed by TProgressColumn. Reading
 * a cell of an out-of-range row gives an empty string, and writing one does nothing. Status,
 * buttons, transmit indicator and bars each have their own setter and signal, and AdvanceProgress
 * may also write a result line in the profile's format.
 */
#include "ProgressModel.h"

#include "profile/CommProfile.h"
#include "report/ResultLines.h"

TProgressModel::TProgressModel(QObject* parent) : QObject(parent) { RebuildRows({}); }

void TProgressModel::RebuildRows(const QStringList& portIds) {
  // assign clears every cell. An empty list still leaves one blank row, so RowCount is never 0 and
  // row 0 can always be addressed.
  m_rows.assign(std::max<qsizetype>(portIds.size(), 1), {});
  for (int row = 0; row < portIds.size(); ++row)
    m_rows[row][static_cast<int>(TProgressColumn::Port)] = portIds[row] + ":";
  emit RowsRebuilt();
}

QString TProgressModel::Cell(int row, TProgressColumn column) const {
  if (row < 0 || row >= RowCount()) return {};
  return m_rows[row][static_cast<int>(column)];
}

QString TProgressModel::PortId(int row) const {
  QString port = Cell(row, TProgressColumn::Port);
  // Strips only the single trailing colon that RebuildRows adds; a cell without one is returned as
  // it is.
  if (port.endsWith(':')) port.chop(1);
  return port;
}

void TProgressModel::SetCell(int row, TProgressColumn column, const QString& text) {
  if (row < 0 || row >= RowCount()) return;
  m_rows[row][static_cast<int>(column)] = text;
  emit CellChanged(row, static_cast<int>(column));
}

void TProgressModel::SetDeviceCode(int row, int code) {
  SetCell(row, TProgressColumn::DeviceCode, QString::number(code));
}

void TProgressModel::SetChoosable(int row, bool on) {
  SetCell(row, TProgressColumn::Choosable, on ? kChoosableMark : "");
}

void TProgressModel::ScrollToRow(int row) { emit RowShown(row); }

void TProgressModel::ShowStatus(TStatusKind kind, bool steady) {
  m_statusVisible = true;
  m_statusKind = kind;
  m_statusSteady = steady;
  m_statusShaded = false;
  emit StatusChanged();
}

void TProgressModel::HideStatus() {
  m_statusVisible = false;
  emit StatusChanged();
}

void TProgressModel::ToggleStatusColour() {
  // A steady status keeps its colour, so no signal is sent.
  if (m_statusSteady) return;
  m_statusShaded = !m_statusShaded;
  emit StatusChanged();
}

void TProgressModel::SetPortButtonsEnabled(bool on) {
  m_portButtonsEnabled = on;
  emit ButtonsChanged();
}

void TProgressModel::SetBusy(bool busy) {
  m_busy = busy;
  emit BusyChanged();
}

void TProgressModel::PlaceTransmitIndicator(int row) {
  m_transmitRow = row;
  m_transmitLime = false;
  emit TransmitChanged();
}

void TProgressModel::BlinkTransmitIndicator() {
  m_transmitLime = !m_transmitLime;
  ++m_blinkCount;
  emit TransmitChanged();
}

void TProgressModel::AssignProgressBars(const std::vector<TProgramEntry>& programs) {
  for (int slot = 0; slot < kProgressBarCount; ++slot) {
    // A slot past the end of the list, or one whose name is empty, gets the default hidden state.
    bool used = slot < static_cast<int>(programs.size()) && !programs[slot].Name.isEmpty();
    m_bars[slot] = used ? TProgressBarState{true, programs[slot].Name, 0, programs[slot].Maximum}
                        : TProgressBarState{};
  }
  emit BarsChanged();
}

void TProgressModel::AdvanceProgress(int slot) {
  if (slot < 0 || slot >= kProgressBarCount) return;
  TProgressBarState& bar = m_bars[slot];
  ++bar.Position;
  emit BarsChanged();
  if (m_progressLines)
    WriteResultLine(TResultTag::Information, ProgressLine(slot, bar.Position, bar.Maximum));
}

void TProgressModel::RequestClose() { emit CloseRequested(); }

QString ProgressLine(int slot, int position, int maximum) {
  // The integer percent rounds down: position 3 of maximum 8 gives 300 / 8 = 37. A maximum of 0 or
  // less gives 0 instead of dividing by zero.
  int percent = maximum > 0 ? position * 100 / maximum : 0;
  return QString(CommProfile().ProgressLine).arg(slot).arg(percent);
}
