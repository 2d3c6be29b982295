#pragma once
// The "Memory Map" window: the EEPROM grid with its overview strip, the RAM register map
// and the GOSUB warning of a TM1. A view over TMemoryMapModel.

#include <QDialog>

#include "MemoryMapModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class TSettings;
class TMemoryGridModel;
class TOverviewStrip;
class TRamMap;
class TLegend;

inline constexpr int kGridVisibleRows = 16;   // rows of bytes the grid shows at once
inline constexpr int kStripWidth = 36;        // pixels
inline constexpr int kStripHeight = 260;      // pixels
inline constexpr int kStripDotSize = 2;       // pixels per byte
inline constexpr int kStripFrameHeight = 34;  // pixels
inline constexpr int kStripFirstRowMax = 112; // first grid row a drag may show (from 0)

class TMemoryMapForm : public QDialog {
  Q_OBJECT

 public:
  explicit TMemoryMapForm(QWidget* parent = nullptr);

  // Each opening: source list and slot, dragging ended, warning hidden, focus on Close, and
  // the window placed by MemoryMapPos (centred on the screen while it holds no place).
  void Open(const TMemoryMapInput& input, const QString& placement);
  // MemoryMapPos for the window as it is now.
  QString Placement() const;

  const TMemoryMapModel& Model() const { return m_model; }
  QTableView* Grid() const { return m_grid; }
  QWidget* Strip() const;
  QWidget* RamMap() const;
  QWidget* Warning() const { return m_warning; }
  QComboBox* SourceList() const { return m_source; }
  QCheckBox* AsciiBox() const { return m_ascii; }
  QPushButton* CloseButton() const { return m_close; }
  // The first byte row the grid shows (from 0).
  int FirstVisibleRow() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowFirstUsedRow();
  void BuildControls();
  void SelectSource(int index);
  void Reload();
  void LayOutForModel();
  void SizeGrid();

  TMemoryMapModel m_model;
  TMemoryGridModel* m_gridModel;
  QTableView* m_grid;
  TOverviewStrip* m_strip;
  TRamMap* m_ram;
  TLegend* m_ramLegend;
  QWidget* m_warning;
  QComboBox* m_source;
  QCheckBox* m_ascii;
  QPushButton* m_close;
};

// The "&Memory Map..." command, after the project compiled: the window, modal, with the
// active page's slot; MemoryMapPos is read when it opens and stored when it closes.
void ShowMemoryMap(const TMemoryMapInput& input, TSettings& settings, QWidget* parent);
