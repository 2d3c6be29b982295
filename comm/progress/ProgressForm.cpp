/*
 * Runs the identification and download progress dialog over a TProgressModel. The constructor
 * builds the widgets, connects each model signal to the slot that repaints its part, and fills the
 * grid. ShowFor sets the mode: identify or download, and choosing when a message is given. It then
 * relays out and either shows the dialog without blocking or runs it modally until Download or
 * Close. Edit Ports, Refresh and the TM1 box call hooks set by SetHooks. The grid's rows come from
 * the optional search list, which each rebuild rescans.
 */
#include "ProgressForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

#include "portlist/PortMetrics.h"
#include "ports/PortDiscovery.h"

namespace {

constexpr const char* kDownloadCaption = "Download Progress";
constexpr const char* kIdentifyCaption = "Identification";
constexpr const char* kTransmitGreen = "#008000";
constexpr const char* kTransmitLime = "#00FF00";
constexpr int kTransmitSize = 10;  // pixels of the indicator's circle
constexpr int kTransmitGap = 3;    // pixels between the indicator and the grid

// Sample texts whose widths (plus a margin in pixels) size the visible columns.
struct TColumnSample {
  const char* Text;
  int Extra;
};
// SetColumnWidths applies these by index, so the first sample sizes column 0 and the fifth sizes
// column 4.
constexpr TColumnSample kColumnSamples[] = {
    {"COM999:", 5}, {"No BASIC Zirko Found", 15}, {"Version:", 8}, {"Loopback:", 8},
    {"Echo:", 8},
};

// A radius of half the size turns the square label into a circle: 5 px for the 10 px indicator.
QString CircleStyle(const char* colour) {
  return QString("background:%1; border-radius:%2px;").arg(colour).arg(kTransmitSize / 2);
}

}  // namespace

// The grid must exist before ConnectModel, whose slots write into it, and before FillRows copies
// the model's cells.
TProgressForm::TProgressForm(TProgressModel& model, QWidget* mainWindow)
    : QDialog(mainWindow), m_model(model) {
  BuildControls();
  ConnectModel();
  FillRows();
}

void TProgressForm::BuildControls() {
  setObjectName("ProgressForm");
  m_portStatusText = new QLabel("Port Status:", this);
  m_portStatusText->setObjectName("PortStatusText");
  m_scanning = new QLabel(this);
  m_scanning->setObjectName("ScanningText");
  m_transmit = new QLabel(this);
  m_transmit->setObjectName("TXStatus");
  m_transmit->setFixedSize(kTransmitSize, kTransmitSize);
  m_transmit->hide();
  m_grid = new QTableWidget(0, kProgressColumnCount, this);
  m_grid->setObjectName("PortStatus");
  QStringList headers;
  for (const char* header : kProgressHeaders) headers << header;
  m_grid->setHorizontalHeaderLabels(headers);
  m_grid->verticalHeader()->hide();
  m_grid->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
  m_grid->horizontalHeader()->setFixedHeight(kGridRowHeight);
  // These columns stay in the model but are hidden, and SizeGrid adds only the widths of visible
  // columns.
  m_grid->setColumnHidden(static_cast<int>(TProgressColumn::DeviceCode), true);
  m_grid->setColumnHidden(static_cast<int>(TProgressColumn::Choosable), true);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  // No horizontal bar: SizeGrid fixes the grid's width to the sum of its visible columns.
  m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetColumnWidths();

  m_warning = new QLabel(this);
  m_warning->setObjectName("WarningImage");
  m_warning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32));
  m_message = new QPlainTextEdit(this);
  m_message->setObjectName("TMessage");
  m_message->setReadOnly(true);
  m_ignoreTM1 = new QCheckBox("Ignore TM1 Modules unless downloading TM1 source code", this);
  m_ignoreTM1->setObjectName("IgnoreTM1ModulesCheckbox");

  m_downloadPanel = new QWidget(this);
  m_downloadPanel->setObjectName("DownloadStatus");
  auto* panel = new QGridLayout(m_downloadPanel);
  panel->addWidget(new QLabel("Download Status:", m_downloadPanel), 0, 0, 1, 2);
  // Each slot gets a name label and a bar in its own row below the heading, so slot 0 sits in row
  // 1.
  for (int slot = 0; slot < kProgressBarCount; ++slot) {
    m_names[slot] = new QLabel(m_downloadPanel);
    m_names[slot]->setObjectName(QString("ProgName%1").arg(slot));
    m_bars[slot] = new QProgressBar(m_downloadPanel);
    m_bars[slot]->setObjectName(QString("ProgressBar%1").arg(slot));
    m_bars[slot]->setTextVisible(false);
    panel->addWidget(m_names[slot], slot + 1, 0);
    panel->addWidget(m_bars[slot], slot + 1, 1);
  }

  m_edit = new QPushButton("&Edit Ports...", this);
  m_edit->setObjectName("EditButton");
  m_refresh = new QPushButton("&Refresh", this);
  m_refresh->setObjectName("RefreshButton");
  m_download = new QPushButton("&Download", this);
  m_download->setObjectName("DownloadButton");
  m_close = new QPushButton("&Close", this);
  m_close->setObjectName("CloseButton");

  auto* status = new QHBoxLayout;
  status->addWidget(m_portStatusText);
  status->addWidget(m_scanning);
  status->addStretch();
  auto* gridRow = new QHBoxLayout;
  gridRow->addSpacing(kTransmitSize + kTransmitGap);  // the indicator sits here, by its row
  gridRow->addWidget(m_grid);
  auto* messageRow = new QHBoxLayout;
  messageRow->addWidget(m_warning, 0, Qt::AlignTop);
  messageRow->addWidget(m_message);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_edit);
  buttons->addWidget(m_refresh);
  buttons->addStretch();
  buttons->addWidget(m_download);
  buttons->addWidget(m_close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(status);
  layout->addLayout(gridRow);
  layout->addLayout(messageRow);
  layout->addWidget(m_ignoreTM1);
  layout->addWidget(m_downloadPanel);
  layout->addLayout(buttons);
  // The dialog takes its layout's size hint, so panels that Relayout hides shrink it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(m_grid, &QTableWidget::cellClicked, this, &TProgressForm::OnCellClicked);
  // exec in ShowFor returns these codes: kRetry from Download and kCancel from Close.
  connect(m_download, &QPushButton::clicked, this, [this] { done(kRetry); });
  connect(m_close, &QPushButton::clicked, this, [this] { done(kCancel); });
  connect(m_refresh, &QPushButton::clicked, this, &TProgressForm::Refresh);
  connect(m_edit, &QPushButton::clicked, this, &TProgressForm::EditPorts);
  // clicked fires only on user clicks, so ShowFor's setChecked does not call the hook.
  connect(m_ignoreTM1, &QCheckBox::clicked, this, [this](bool on) {
    if (m_hooks.IgnoreTM1Changed) m_hooks.IgnoreTM1Changed(on);
  });
}

void TProgressForm::SetHooks(TProgressFormHooks hooks) {
  m_hooks = std::move(hooks);
  // Whether a port button is enabled depends on the hooks, so it is recomputed whenever they
  // change.
  ShowPortButtons();
}

void TProgressForm::ShowPortButtons() {
  m_edit->setEnabled(m_model.PortButtonsEnabled() && m_hooks.EditPorts);
  m_refresh->setEnabled(m_model.PortButtonsEnabled() && m_hooks.Scan);
}

void TProgressForm::ConnectModel() {
  // A rebuilt row set refills every cell and resizes the grid to the new row count.
  connect(&m_model, &TProgressModel::RowsRebuilt, this, [this] {
    FillRows();
    SizeGrid();
  });
  connect(&m_model, &TProgressModel::CellChanged, this, &TProgressForm::ShowCell);
  connect(&m_model, &TProgressModel::RowShown, this, [this](int row) {
    // repaint paints the viewport immediately instead of queuing an update.
    if (QTableWidgetItem* item = m_grid->item(row, 0))
      m_grid->scrollToItem(item, QAbstractItemView::EnsureVisible);
    m_grid->viewport()->repaint();
  });
  connect(&m_model, &TProgressModel::StatusChanged, this, &TProgressForm::ShowStatus);
  connect(&m_model, &TProgressModel::ButtonsChanged, this, &TProgressForm::ShowPortButtons);
  // Entering busy pushes one wait cursor; leaving pops every stacked override cursor until none is
  // left.
  connect(&m_model, &TProgressModel::BusyChanged, this, [this] {
    if (m_model.Busy())
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  });
  // A download processes no events while it sends: the indicator repaints at once.
  connect(&m_model, &TProgressModel::TransmitChanged, this, &TProgressForm::ShowTransmit);
  connect(&m_model, &TProgressModel::BarsChanged, this, &TProgressForm::ShowBars);
  connect(&m_model, &TProgressModel::CloseRequested, this, &TProgressForm::CloseAfterRepaint);
}

void TProgressForm::FillRows() {
  // The count is set first because ShowCell ignores rows beyond the grid's count.
  m_grid->setRowCount(m_model.RowCount());
  for (int row = 0; row < m_model.RowCount(); ++row)
    for (int column = 0; column < kProgressColumnCount; ++column) ShowCell(row, column);
}

void TProgressForm::ShowCell(int row, int column) {
  // A cell change for a row the grid does not have yet is dropped; FillRows covers it once the
  // count grows.
  if (row >= m_grid->rowCount()) return;
  // Each call makes a new item; setItem takes ownership and deletes the item it replaces.
  auto* item = new QTableWidgetItem(m_model.Cell(row, static_cast<TProgressColumn>(column)));
  // While choosing, rows the model marks as not choosable are greyed and cannot be selected;
  // otherwise every row is selectable.
  bool grey = m_choosing && !m_model.Choosable(row);
  item->setFlags(grey ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (grey) item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
  m_grid->setItem(row, column, item);
}

void TProgressForm::ShowStatus() {
  m_scanning->setVisible(m_model.StatusVisible());
  m_scanning->setText(m_model.StatusText());
  QPalette::ColorRole role = m_model.StatusShaded() ? QPalette::Dark : QPalette::WindowText;
  m_scanning->setStyleSheet(QString("color:%1;").arg(palette().color(role).name()));
}

void TProgressForm::ShowTransmit() {
  int row = m_model.TransmitRow();
  // A negative row hides the indicator.
  m_transmit->setVisible(row >= 0);
  if (row < 0) return;
  m_transmit->setStyleSheet(CircleStyle(m_model.TransmitLime() ? kTransmitLime : kTransmitGreen));
  QRect grid = m_grid->geometry();
  // The y position adds the grid's top, frame, header height and the row's viewport offset, then
  // centres the circle in the row. With a row height of 20, (20 - 10) / 2 adds 5.
  int y = grid.y() + m_grid->frameWidth() + m_grid->horizontalHeader()->height() +
          m_grid->rowViewportPosition(row) + (kGridRowHeight - kTransmitSize) / 2;
  // This places the indicator in the spacing left of the grid, kTransmitSize plus kTransmitGap to
  // its left.
  m_transmit->move(grid.x() - kTransmitSize - kTransmitGap, y);
  m_transmit->raise();
  m_transmit->repaint();
}

void TProgressForm::ShowBars() {
  int shown = 0;
  for (int slot = 0; slot < kProgressBarCount; ++slot) {
    const TProgressBarState& bar = m_model.Bar(slot);
    m_names[slot]->setVisible(bar.Visible);
    m_bars[slot]->setVisible(bar.Visible);
    m_names[slot]->setText(bar.Name);
    // Keeping the maximum at least 1 avoids a 0..0 range, which shows a busy bar. The position is
    // clamped to the maximum, so 150 of 100 shows as full.
    m_bars[slot]->setMaximum(std::max(bar.Maximum, 1));
    m_bars[slot]->setValue(std::min(bar.Position, m_bars[slot]->maximum()));
    m_bars[slot]->repaint();
    shown += bar.Visible;
  }
  // The panel is one row per visible bar plus one for its heading, so two bars give three rows.
  m_downloadPanel->setFixedHeight(kProgramRowHeight * (shown + 1));
}

void TProgressForm::SetColumnWidths() {
  QFontMetrics metrics(m_grid->font());
  // Only the columns that have a sample get a computed width; any later column keeps its width.
  for (int column = 0; column < static_cast<int>(std::size(kColumnSamples)); ++column)
    m_grid->setColumnWidth(column, metrics.horizontalAdvance(kColumnSamples[column].Text) +
                                       kColumnSamples[column].Extra);
}

// Up to six rows (header included) show whole; more take a fixed height.
void TProgressForm::SizeGrid() {
  // The added row is the header.
  int rows = m_model.RowCount() + 1;
  int width = 2 * m_grid->frameWidth();
  for (int column = 0; column < kProgressColumnCount; ++column)
    if (!m_grid->isColumnHidden(column)) width += m_grid->columnWidth(column);
  m_grid->setFixedHeight(rows <= kGridMaxPlainRows ? rows * kGridRowHeight + 4
                                                    : kGridScrolledHeight);
  // Seven rows just fill the fixed height; only more need the bar and its extra width.
  const bool scrolled = rows > kGridMaxPlainRows + 1;
  m_grid->setVerticalScrollBarPolicy(scrolled ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // The bar's width is added so that it does not squeeze the columns.
  if (scrolled) width += kGridScrollBarWidth;
  m_grid->setFixedWidth(width);
}

void TProgressForm::RefreshSearchList() {
  // Without a search list there is nothing to rescan, and ListedPorts returns an empty list.
  if (m_searchList == nullptr) return;
  try {
    m_searchList->Rescan();
  } catch (const EPortDiscovery&) {
    // The list keeps its last contents; a scan of nothing reports 251.
  }
}

QStringList TProgressForm::ListedPorts() const {
  QStringList ids;
  if (m_searchList == nullptr) return ids;
  // The ids follow the list's row order.
  for (int row = 0; row < m_searchList->Count(); ++row)
    ids << QString::fromStdString(m_searchList->PortId(row));
  return ids;
}

// Centred on the main window, never above or left of its screen's origin; without a main
// window at the centre of the screen.
void TProgressForm::Place() {
  QWidget* mainWindow = parentWidget();
  const QScreen* screen = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QPoint centre =
      mainWindow ? mainWindow->frameGeometry().center() : screen->availableGeometry().center();
  const QPoint origin = screen->geometry().topLeft();
  // A 400x300 dialog centred on (500,400) gets (300,250); the clamping only moves it right or down
  // to the screen's origin.
  QPoint topLeft = centre - QPoint(width() / 2, height() / 2);
  topLeft.setX(std::max(topLeft.x(), origin.x()));
  topLeft.setY(std::max(topLeft.y(), origin.y()));
  move(topLeft);
}

void TProgressForm::Relayout(bool rebuildRows) {
  // The indicator is hidden and the port buttons disabled before the rescan; they stay so until
  // the model changes them.
  m_model.PlaceTransmitIndicator(-1);
  m_model.SetPortButtonsEnabled(false);
  RefreshSearchList();
  if (rebuildRows) m_model.RebuildRows(ListedPorts());
  SizeGrid();
  // Identify mode shows Edit Ports, Refresh and Close. Download mode shows the bars while sending,
  // and Download plus Close while choosing. The message and warning appear only while choosing.
  setWindowTitle(m_downloadMode ? kDownloadCaption : kIdentifyCaption);
  m_downloadPanel->setVisible(m_downloadMode && !m_choosing);
  m_download->setVisible(m_downloadMode && m_choosing);
  m_close->setVisible(!m_downloadMode || m_choosing);
  m_edit->setVisible(!m_downloadMode);
  m_refresh->setVisible(!m_downloadMode);
  m_warning->setVisible(m_choosing);
  m_message->setVisible(m_choosing);
  // With the fixed-size constraint, the dialog fits whatever is now visible.
  adjustSize();
}

void TProgressForm::Refresh() {
  if (!m_hooks.Scan) return;
  // The rows are rebuilt from the rescanned list before the scan hook runs over them.
  Relayout(true);
  m_hooks.Scan();
}

void TProgressForm::EditPorts() {
  if (!m_hooks.EditPorts) return;
  m_hooks.EditPorts();
  Relayout(true);
  // After the edit the rows follow the changed list, and a scan starts only if some port is still
  // listed.
  if (!ListedPorts().isEmpty() && m_hooks.Scan) m_hooks.Scan();
}

// Also when it is already up behind another window (a debug terminal the user worked in).
// Return and the focus are on Close, never on Edit Ports.
void TProgressForm::ShowInFront() {
  // isVisibleTo asks whether Close would show with the dialog, which works while the dialog itself
  // is still hidden.
  if (m_close->isVisibleTo(this)) {
    m_close->setDefault(true);
    m_close->setFocus();
  }
  show();
  raise();
  activateWindow();
}

int TProgressForm::ShowFor(bool downloadMode, bool rebuildRows, const QString& message,
                           bool sourceIsTM1, bool ignoreTM1) {
  m_downloadMode = downloadMode;
  // A non-empty message means the user must pick a port before downloading.
  m_choosing = !message.isEmpty();
  m_ignoreTM1->setEnabled(!sourceIsTM1);
  // For TM1 source the box is disabled and unticked, so TM1 modules are never ignored for it.
  m_ignoreTM1->setChecked(ignoreTM1 && !sourceIsTM1);
  m_message->setPlainText(message);
  m_grid->clearSelection();
  // Any earlier choice is dropped, so Download stays disabled until a new click.
  m_chosenRow = -1;
  Relayout(rebuildRows);
  // Cells are refilled after Relayout so their greying follows the new choosing state even when
  // the rows were not rebuilt.
  FillRows();
  // A window the user moved while it is up stays where it is.
  if (!isVisible()) Place();
  if (!m_choosing) {
    // When Silent() holds the dialog stays hidden, and a choice then returns kCancel without
    // asking.
    if (!Silent()) ShowInFront();
    return 0;
  }
  m_download->setEnabled(false);
  for (int row = 0; row < m_model.RowCount(); ++row)
    if (m_model.Choosable(row)) {
      // Scrolls to the first choosable row so that a port to pick is in view.
      m_grid->scrollToItem(m_grid->item(row, 0));
      break;
    }
  if (Silent()) return kCancel;
  QApplication::beep();
  // Blocks until Download (kRetry) or Close (kCancel) ends the dialog.
  return exec();
}

// Only a click in the port column of a "+" row chooses it; any other click keeps the choice.
void TProgressForm::OnCellClicked(int row, int column) {
  if (!m_choosing) return;
  // Clicking another column or a greyed row leaves m_chosenRow unchanged, and the code below
  // selects that row again.
  if (column == 0 && m_model.Choosable(row)) m_chosenRow = row;
  if (m_chosenRow >= 0)
    m_grid->selectRow(m_chosenRow);
  else
    m_grid->clearSelection();
  m_download->setEnabled(m_chosenRow >= 0);
}

int TProgressForm::SelectedRow() const {
  QList<QTableWidgetItem*> items = m_grid->selectedItems();
  // Selection is single and by whole rows, so the first selected item gives the row.
  return items.isEmpty() ? -1 : items.front()->row();
}

void TProgressForm::CloseAfterRepaint() {
  // A hidden dialog needs no closing pause.
  if (!isVisible()) return;
  repaint();
  // The final state is painted synchronously and stays visible for kCloseRepaintWaitMs before
  // hiding; the thread blocks during the wait.
  QThread::msleep(kCloseRepaintWaitMs);
  hide();
}

void TProgressForm::keyPressEvent(QKeyEvent* event) {
  // F6 works like clicking Refresh, but only while the button is shown and enabled; other keys get
  // QDialog's handling, such as Escape.
  if (event->key() == Qt::Key_F6 && m_refresh->isVisible() && m_refresh->isEnabled()) {
    m_refresh->click();
    return;
  }
  QDialog::keyPressEvent(event);
}
