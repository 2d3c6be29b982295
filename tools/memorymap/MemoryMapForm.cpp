/*
 * Builds the memory map dialog over the form's TMemoryMapModel. It shows a table of EEPROM bytes
 * coloured by kind, a dot strip of the whole EEPROM that scrolls the table, and a drawing of the
 * RAM register bits with legends and a conflict warning. Every view holds a reference to that one
 * model and reads it when painting, so Open and SelectSource change the model first and Reload
 * then repaints everything. The strip and the table's vertical scroll bar keep each other in step
 * through a callback and a signal. ShowMemoryMap runs the dialog modally and stores its window
 * position in the settings.
 */
#include "MemoryMapForm.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "settings/SettingFormats.h"
#include "settings/Settings.h"

namespace {

constexpr int kGridFontPoints = 10;
constexpr int kBitNumberPixels = 8;   // bit numbers over the RAM map, narrow to fit 12 pixels
constexpr int kLabelFontPoints = 8;   // RAM row labels and legends
constexpr int kAddressExtra = 5;      // pixels beside "000" in the address column
constexpr int kRamCellWidth = 13;     // pixels
constexpr int kRamCellHeight = 12;
constexpr int kRamPitch = 12;         // pixels from one bit's cell to the next
constexpr int kRamRowPitch = 14;
constexpr int kRamLabelWidth = 46;    // pixels left of the cells for the row labels
constexpr int kRamTop = 14;           // pixels above the cells for the bit numbers
constexpr int kStackLabelRow = 7;     // "W6:" turns red beside a conflict
constexpr int kStripInset = 2;        // pixels from the strip's edge to the first dot
constexpr int kStripRowsAboveMiddle = 7;
constexpr int kLegendSwatch = 12;     // pixels
constexpr int kLegendPitch = 16;
constexpr int kLegendTextWidth = 92;

QColor ColourOf(TMapRgb rgb) { return QColor(rgb.R, rgb.G, rgb.B); }

QColor KindColour(TByteKind kind, const QPalette& palette) {
  // Free bytes take the palette's button colour, the same as the strip's background, so they look
  // empty. Every other kind indexes the colour table by its enum value.
  return kind == TByteKind::Free ? palette.color(QPalette::Button)
                                 : ColourOf(kByteKindColours[static_cast<int>(kind)]);
}

QFont PointFont(const QFont& base, int points, bool bold = false) {
  QFont font = base;
  font.setPointSize(points);
  font.setBold(bold);
  return font;
}

}  // namespace

// The grid's rows of 16 bytes; the kind of each byte is its cell's user data.
class TMemoryGridModel : public QAbstractTableModel {
 public:
  TMemoryGridModel(const TMemoryMapModel& map, QObject* parent)
      : QAbstractTableModel(parent), m_map(map) {}
  void SetAscii(bool on) {
    // Switching between hex and ASCII changes every cell's text, so the whole model is reset.
    m_ascii = on;
    Reload();
  }
  void Reload() {
    // The model keeps no copy of the map, so an empty reset is enough to tell views that every row
    // and cell may have changed.
    beginResetModel();
    endResetModel();
  }
  int rowCount(const QModelIndex& = {}) const override { return m_map.GridRows(); }
  int columnCount(const QModelIndex& = {}) const override { return kMapBytesPerRow; }
  QVariant data(const QModelIndex& index, int role) const override {
    // With 16 bytes a row, row 2, column 5 is byte 2*16+5 = 37.
    const int address = index.row() * kMapBytesPerRow + index.column();
    if (role == Qt::DisplayRole) return m_map.CellText(address, m_ascii);
    // The kind travels as an int under UserRole, where the delegate reads it to colour the cell.
    if (role == Qt::UserRole) return static_cast<int>(m_map.Kind(address));
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Alignment is answered before the role check so that both headers centre their text.
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    // Each column is headed by a single hex digit, so column 10 shows "A".
    if (orientation == Qt::Horizontal) return QString::number(section, 16).toUpper();
    return TMemoryMapModel::RowAddress(section);
  }

 private:
  const TMemoryMapModel& m_map;
  bool m_ascii = false;
};

namespace {

// A byte's cell filled to its edges with its kind's colour, its text centred one pixel
// below the top.
class TCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // Selection and focus are switched off on the view, so only the kind's colour and the text are
    // painted.
    const auto kind = static_cast<TByteKind>(index.data(Qt::UserRole).toInt());
    painter->fillRect(option.rect, KindColour(kind, option.palette));
    painter->setPen(Qt::black);
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(0, 1, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                      index.data(Qt::DisplayRole).toString());
  }
};

}  // namespace

// Colour swatches with their texts, in a column or a row.
class TLegend : public QWidget {
 public:
  TLegend(bool row, QWidget* parent) : QWidget(parent), m_row(row) {}
  void SetEntries(std::vector<std::pair<QColor, QString>> entries) {
    m_entries = std::move(entries);
    const int count = static_cast<int>(m_entries.size());
    // Each entry is a swatch, a 4-pixel gap and its text: 12+4+92 = 108 pixels. Five entries laid
    // out in a row make 540×16 pixels, and in a column 108×80.
    const int entryWidth = kLegendSwatch + 4 + kLegendTextWidth;
    setFixedSize(m_row ? count * entryWidth : entryWidth, m_row ? kLegendPitch
                                                                : count * kLegendPitch);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(PointFont(font(), kLabelFontPoints));
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
      const int x = m_row ? i * (kLegendSwatch + 4 + kLegendTextWidth) : 0;
      const int y = m_row ? 0 : i * kLegendPitch;
      painter.setPen(Qt::black);
      painter.setBrush(m_entries[i].first);
      // A rectangle drawn with a pen covers one pixel beyond its size, so size 11 fills the
      // 12-pixel swatch. It starts one pixel below the entry's top.
      painter.drawRect(x, y + 1, kLegendSwatch - 1, kLegendSwatch - 1);
      painter.drawText(QRect(x + kLegendSwatch + 4, y, kLegendTextWidth, kLegendPitch),
                       Qt::AlignLeft | Qt::AlignVCenter, m_entries[i].second);
    }
  }

 private:
  bool m_row;
  std::vector<std::pair<QColor, QString>> m_entries;
};

// All bytes as dots, two pixels a byte, with a frame over the rows the grid shows; pressing
// and dragging moves the grid.
class TOverviewStrip : public QWidget {
 public:
  TOverviewStrip(const TMemoryMapModel& map, QWidget* parent) : QWidget(parent), m_map(map) {
    setObjectName("OverviewStrip");
    setFixedSize(kStripWidth, kStripHeight);
  }
  // Set by the form to scroll the grid; it is given the wanted first row, counted from 0.
  std::function<void(int firstRow)> FirstRowWanted;
  void SetFirstRow(int row) {
    m_firstRow = row;
    update();
  }
  // Called from Open so that a drag left over from an earlier showing does not carry on.
  void EndDragging() { m_dragging = false; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    for (int address = 0; address < m_map.Bytes(); ++address) {
      const TByteKind kind = m_map.Kind(address);
      if (kind == TByteKind::Free) continue;
      // Byte n sits at dot column n mod 16 and dot row n / 16. With two-pixel dots, byte 37 is
      // drawn at (2+10, 2+4).
      painter.fillRect(kStripInset + (address % kMapBytesPerRow) * kStripDotSize,
                       kStripInset + (address / kMapBytesPerRow) * kStripDotSize, kStripDotSize,
                       kStripDotSize, KindColour(kind, palette()));
    }
    painter.setPen(ColourOf(kOverviewFrameColour));
    painter.setBrush(Qt::NoBrush);
    // The frame's top follows the grid's first row, starting one pixel above that row's dots.
    painter.drawRect(1, kStripInset - 1 + m_firstRow * kStripDotSize, kStripWidth - 3,
                     kStripFrameHeight - 1);
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    // A press on the one-pixel border, or outside the widget, starts no drag.
    m_dragging = at.x() > 0 && at.x() < width() - 1 && at.y() > 0 && at.y() < height() - 1;
    if (m_dragging) Drag(at.y());
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (m_dragging) Drag(event->position().toPoint().y());
  }
  void mouseReleaseEvent(QMouseEvent*) override { m_dragging = false; }

 private:
  // The pointed row comes near the middle of the grid's view.
  void Drag(int y) {
    // With two-pixel dots, y = 40 points at dot row 20; subtracting kStripRowsAboveMiddle gives
    // 13, and the wanted first row becomes 12. Clamping from 1 and then subtracting 1 keeps the
    // result between 0 and kStripFirstRowMax.
    const int first = std::clamp(y / kStripDotSize - kStripRowsAboveMiddle, 1,
                                 kStripFirstRowMax + 1);
    if (FirstRowWanted) FirstRowWanted(first - 1);
  }

  const TMemoryMapModel& m_map;
  int m_firstRow = 0;
  bool m_dragging = false;
};

// The RAM registers, one row each: bit 15 at the left, four bits to a group.
class TRamMap : public QWidget {
 public:
  TRamMap(const TMemoryMapModel& map, QWidget* parent) : QWidget(parent), m_map(map) {
    setObjectName("RAMMap");
  }
  void Reload() {
    // The width spans the label area out to the right edge of bit 0's cell, plus two pixels. The
    // height gives each RAM row 14 pixels below the bit-number band. This must run before anything
    // reads width().
    setFixedSize(kRamLabelWidth + CellX(0) - CellX(15) + kRamCellWidth + 2,
                 kRamTop + m_map.RamRows() * kRamRowPitch);
    update();
  }
  static int CellX(int bit) {
    // Columns count from the left, so the highest bit is column 0, and column / 4 adds a pixel
    // after each group of four. With 16 bits, bit 15 lies at x 46 and bit 0 at 46+180+3 = 229.
    const int column = kMapRamBits - 1 - bit;
    return kRamLabelWidth + column * kRamPitch + column / 4;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(Qt::black);
    QFont small = font();
    // A pixel size rather than points keeps the numbers within the 12-pixel pitch at any screen
    // resolution.
    small.setPixelSize(kBitNumberPixels);
    small.setStretch(QFont::Condensed);
    painter.setFont(small);
    for (int bit = 0; bit < kMapRamBits; ++bit)
      painter.drawText(QRect(CellX(bit) - 2, 0, kRamCellWidth + 4, kRamTop - 1),
                       Qt::AlignHCenter | Qt::AlignBottom, QString::number(bit));
    for (int row = 0; row < m_map.RamRows(); ++row) PaintRow(painter, row);
  }

 private:
  void PaintRow(QPainter& painter, int row) {
    const int y = kRamTop + row * kRamRowPitch;
    // Only the row at kStackLabelRow gets a bold red label, and only while the model reports a
    // conflict.
    const bool alarm = row == kStackLabelRow && m_map.Conflict();
    painter.setFont(PointFont(font(), kLabelFontPoints, alarm));
    painter.setPen(alarm ? Qt::red : Qt::black);
    painter.drawText(QRect(0, y - 1, kRamLabelWidth - 4, kRamCellHeight + 2),
                     Qt::AlignRight | Qt::AlignVCenter, m_map.RamRowLabel(row));
    for (int bit = 0; bit < kMapRamBits; ++bit) {
      const TRamColour colour = m_map.RamCell(row, bit);
      const QRect cell(CellX(bit), y, kRamCellWidth, kRamCellHeight);
      painter.fillRect(cell, ColourOf(kRamColours[static_cast<int>(colour)]));
      painter.setPen(Qt::black);
      painter.setBrush(Qt::NoBrush);
      // Shrinking by one pixel keeps the pen's outline inside the filled cell.
      painter.drawRect(cell.adjusted(0, 0, -1, -1));
      if (colour != TRamColour::Conflict) continue;
      painter.setPen(Qt::red);
      painter.drawLine(cell.bottomLeft(), cell.topRight());
      // A second diagonal one pixel beside the first thickens the red stroke across a conflicting
      // bit.
      painter.drawLine(cell.bottomLeft() + QPoint(1, 0), cell.topRight() + QPoint(0, 1));
    }
  }

  const TMemoryMapModel& m_map;
};

TMemoryMapForm::TMemoryMapForm(QWidget* parent) : QDialog(parent) { BuildControls(); }

QWidget* TMemoryMapForm::Strip() const { return m_strip; }
QWidget* TMemoryMapForm::RamMap() const { return m_ram; }

void TMemoryMapForm::BuildControls() {
  setObjectName("MemoryMapForm");
  setWindowTitle("Memory Map");
  // The system fixed-pitch font keeps the columns of hex digits aligned.
  QFont gridFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  gridFont.setPointSize(kGridFontPoints);
  m_gridModel = new TMemoryGridModel(m_model, this);
  m_grid = new QTableView(this);
  m_grid->setObjectName("EEPROMGrid");
  m_grid->setFont(gridFont);
  m_grid->horizontalHeader()->setFont(gridFont);
  m_grid->verticalHeader()->setFont(gridFont);
  m_grid->setModel(m_gridModel);
  m_grid->setItemDelegate(new TCellDelegate(m_grid));
  m_grid->setShowGrid(false);
  m_grid->setSelectionMode(QAbstractItemView::NoSelection);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setFocusPolicy(Qt::NoFocus);
  // Scrolling per item makes the scroll bar's value a row number, which the strip,
  // ShowFirstUsedRow and FirstVisibleRow all rely on.
  m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  const QFontMetrics metrics(gridFont);
  // Columns are two wide characters plus 6 pixels, and rows are one text line plus 2. The address
  // column fits three digits plus kAddressExtra.
  m_grid->horizontalHeader()->setDefaultSectionSize(metrics.horizontalAdvance("WW") + 6);
  m_grid->verticalHeader()->setDefaultSectionSize(metrics.height() + 2);
  m_grid->horizontalHeader()->setFixedHeight(metrics.height() + 4);
  m_grid->verticalHeader()->setFixedWidth(metrics.horizontalAdvance("000") + kAddressExtra);

  m_strip = new TOverviewStrip(m_model, this);
  // Dragging the strip sets the scroll value, and the valueChanged handler moves the strip's
  // frame. Wheel and scroll-bar moves therefore reach the strip too, and since the strip only
  // repaints, the two do not loop.
  m_strip->FirstRowWanted = [this](int row) { m_grid->verticalScrollBar()->setValue(row); };
  connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int row) { m_strip->SetFirstRow(row); });
  auto* eepromLegend = new TLegend(true, this);
  std::vector<std::pair<QColor, QString>> kinds;
  // Kinds 1 through Program get legend entries; kind 0 gets none.
  for (int kind = 1; kind <= static_cast<int>(TByteKind::Program); ++kind)
    kinds.emplace_back(ColourOf(kByteKindColours[kind]), kByteKindLegends[kind]);
  eepromLegend->SetEntries(std::move(kinds));

  m_ram = new TRamMap(m_model, this);
  m_ramLegend = new TLegend(false, this);
  m_ramLegend->setObjectName("RAMLegend");
  m_warning = new QLabel(QString("<span style=\"color:red; font-weight:bold\">WARNING:</span> ") +
                             kGosubConflictText,
                         this);
  m_warning->setObjectName("TM1RAMConflictWarning");
  static_cast<QLabel*>(m_warning)->setWordWrap(true);

  m_source = new QComboBox(this);
  m_source->setObjectName("SourceName");
  m_ascii = new QCheckBox("Display &ASCII", this);
  m_ascii->setObjectName("DisplayASCII");
  m_close = new QPushButton("&Close", this);
  m_close->setObjectName("CloseButton");
  m_close->setDefault(true);

  auto* gridRow = new QHBoxLayout;
  gridRow->addWidget(m_strip, 0, Qt::AlignTop);
  gridRow->addWidget(m_grid, 0, Qt::AlignTop);
  auto* eeprom = new QVBoxLayout;
  eeprom->addWidget(new QLabel("EEPROM", this));
  eeprom->addLayout(gridRow);
  eeprom->addWidget(eepromLegend);
  eeprom->addStretch();
  auto* ram = new QVBoxLayout;
  ram->addWidget(new QLabel("RAM", this));
  ram->addWidget(m_ram);
  ram->addWidget(m_ramLegend);
  ram->addWidget(m_warning);
  ram->addStretch();
  auto* panels = new QHBoxLayout;
  panels->addLayout(eeprom);
  panels->addSpacing(12);
  panels->addLayout(ram);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel("Source Code", this));
  bottom->addWidget(m_source, 1);
  bottom->addWidget(m_ascii);
  bottom->addStretch();
  bottom->addWidget(m_close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(panels);
  layout->addLayout(bottom);
  // A fixed-size constraint makes the dialog take its layout's size, so it follows SizeGrid and
  // the legends and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // activated fires only on a user's choice, not on setCurrentIndex in Open, so opening does not
  // select the source a second time.
  connect(m_source, &QComboBox::activated, this, &TMemoryMapForm::SelectSource);
  connect(m_ascii, &QCheckBox::toggled, this, [this](bool on) { m_gridModel->SetAscii(on); });
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void TMemoryMapForm::Open(const TMemoryMapInput& input, const QString& placement) {
  m_model.Open(input);
  m_source->clear();
  // The combo is refilled from the model so its indexes match the ones SelectSource passes back.
  m_source->addItems(m_model.SourceEntries());
  m_source->setCurrentIndex(m_model.SelectedSource());
  m_source->setEnabled(m_model.SourceEnabled());
  // The warning starts hidden; Reload shows it again if the model reports a conflict.
  m_strip->EndDragging();
  m_warning->hide();
  // The layout for the model's generation is set before Reload, so the sizes are right before the
  // first paint.
  LayOutForModel();
  Reload();
  m_close->setFocus();
  // The dialog is sized first so that rect() has its final size when the window is centred.
  adjustSize();
  const TWindowPlacement place = TWindowPlacement::Parse(placement);
  const QScreen* screen = QGuiApplication::primaryScreen();
  // A zero Right is taken to mean no saved position, and the window is centred on the primary
  // screen instead; with no primary screen it stays put. A saved position restores only the
  // top-left corner, since the size comes from the layout.
  if (place.Right != 0)
    move(place.Left, place.Top);
  else if (screen)
    move(screen->geometry().center() - rect().center());
}

QString TMemoryMapForm::Placement() const {
  const QRect frame = frameGeometry();
  // Right and bottom are left plus width and top plus height, one past the last pixel, unlike
  // QRect::right().
  return TWindowPlacement{frame.left(), frame.top(), frame.left() + frame.width(),
                          frame.top() + frame.height(), TWindowPlacement::kNormal}
      .Format();
}

// A slot's program lies at the end of the EEPROM, so the grid starts at its first byte in use
// rather than at the empty rows before it.
void TMemoryMapForm::ShowFirstUsedRow() {
  m_grid->verticalScrollBar()->setValue(m_model.FirstUsedRow());
}

// The grid's scroll range exists once it has its size.
void TMemoryMapForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ShowFirstUsedRow();
}

int TMemoryMapForm::FirstVisibleRow() const { return m_grid->verticalScrollBar()->value(); }

void TMemoryMapForm::SelectSource(int index) {
  m_model.SelectSource(index);
  Reload();
}

void TMemoryMapForm::Reload() {
  m_gridModel->Reload();
  // Every reload, including one after choosing another source, puts the grid back at the first
  // used row.
  ShowFirstUsedRow();
  m_ram->Reload();
  m_strip->update();
  m_warning->setVisible(m_model.Conflict());
  setWindowTitle(m_model.Caption());
}

// A TM1 needs no strip and no scroll bar: its 256 bytes fit the grid.
void TMemoryMapForm::LayOutForModel() {
  const bool firstGeneration = m_model.FirstGeneration();
  m_strip->setVisible(!firstGeneration);
  // For larger EEPROMs the scroll bar is always on, so SizeGrid can count its width once and the
  // grid never changes width.
  m_grid->setVerticalScrollBarPolicy(firstGeneration ? Qt::ScrollBarAlwaysOff
                                                     : Qt::ScrollBarAlwaysOn);
  std::vector<std::pair<QColor, QString>> entries;
  for (TRamColour colour : m_model.RamLegend())
    entries.emplace_back(ColourOf(kRamColours[static_cast<int>(colour)]),
                         kRamLegends[static_cast<int>(colour)]);
  m_ramLegend->SetEntries(std::move(entries));
  m_ram->Reload();
  // The warning wraps within the RAM map's width, which the Reload just above has set.
  m_warning->setFixedWidth(m_ram->width());
  SizeGrid();
}

void TMemoryMapForm::SizeGrid() {
  // The grid shows at most kGridVisibleRows rows; a smaller map shrinks it to fit its rows
  // exactly.
  const int rows = std::min(m_model.GridRows(), kGridVisibleRows);
  int width = 2 * m_grid->frameWidth() + m_grid->verticalHeader()->width() +
              kMapBytesPerRow * m_grid->horizontalHeader()->defaultSectionSize();
  // Adds room for the always-on scroll bar, which takes width from the byte columns.
  if (!m_model.FirstGeneration()) width += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  m_grid->setFixedSize(width, 2 * m_grid->frameWidth() + m_grid->horizontalHeader()->height() +
                                  rows * m_grid->verticalHeader()->defaultSectionSize());
}

void ShowMemoryMap(const TMemoryMapInput& input, TSettings& settings, QWidget* parent) {
  TMemoryMapForm form(parent);
  // The position is read before the dialog runs and written after it, however the dialog was
  // closed.
  form.Open(input, settings.Text(TSetting::MemoryMapPos));
  form.exec();
  settings.SetText(TSetting::MemoryMapPos, form.Placement());
}
