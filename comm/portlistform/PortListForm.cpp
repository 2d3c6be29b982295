/*
 * Window that shows the ports of a TPortMetrics list in search order and edits the rules that
 * produce it. A TPortListModel holds the rules session, the undo state and the store. The form
 * turns context-menu choices, drags and buttons into model calls and then rescans the list and
 * rebuilds the grid. showEvent opens the session and hooks the list's port events; done closes it
 * and unhooks them. A single-shot timer drives the row hints, and ShowPortList wires the window to
 * the settings.
 */
#include "PortListForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

#include "PortDescForm.h"
#include "ports/PortDiscovery.h"
#include "report/ResultLines.h"
#include "settings/SettingFormats.h"
#include "settings/Settings.h"

namespace {

// The column order must match kColumnTitles and the cells array built in Refill.
enum TPortColumn { kPortIdColumn = 0, kDescriptionColumn, kPresentColumn, kPortColumns };
constexpr const char* kColumnTitles[] = {"Port ID", "Port Description", "Present"};
constexpr int kColumnMargin = 16;  // pixels beside the widest text of a column
constexpr int kRowPadding = 6;     // pixels above and below a row's text

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TPortListForm::TPortListForm(TPortMetrics& list, TRulesStore store, TPortListPrompts& prompts,
                             QWidget* parent)
    : QDialog(parent), m_model(list, std::move(store)), m_prompts(prompts) {
  BuildControls();
  // Single-shot, so each row change in PointerAt restarts the wait instead of repeating the hint.
  m_hintTimer.setSingleShot(true);
  connect(&m_hintTimer, &QTimer::timeout, this, &TPortListForm::ShowHint);
}

// Unhooks the list's port handler in case the window is destroyed without done() running, since
// the installed handler captures this.
TPortListForm::~TPortListForm() { WatchPortEvents(false); }

void TPortListForm::BuildControls() {
  setObjectName("PortListForm");
  setWindowTitle("Serial Port Search List");
  m_header = new QLabel(this);
  SetProduct(kProductName);
  m_grid = new QTableWidget(0, kPortColumns, this);
  m_grid->setObjectName("PortGrid");
  m_grid->setHorizontalHeaderLabels({kColumnTitles[0], kColumnTitles[1], kColumnTitles[2]});
  m_grid->verticalHeader()->hide();
  // SizeGrid computes the grid height from this row height.
  m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + kRowPadding);
  // Cells are never edited in place; every change goes through the menu or a drag.
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setDragEnabled(false);
  // The width is fitted to the columns in SizeGrid, so no horizontal scrolling is needed.
  m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
  // Tracking delivers mouse moves without a pressed button, which the hints need; the viewport
  // filter also handles drag and drop.
  m_grid->viewport()->setMouseTracking(true);
  m_grid->viewport()->installEventFilter(this);
  connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const int row = m_grid->rowAt(at.y());
    // A right-click below the last row opens no menu.
    if (row < 0) return;
    m_grid->selectRow(row);
    // exec returns null when the menu is dismissed; the chosen action's data holds the TPortAction
    // stored in BuildMenu.
    if (QAction* chosen = BuildMenu(row)->exec(m_grid->viewport()->mapToGlobal(at)))
      RunAction(static_cast<TPortAction>(chosen->data().toInt()), row);
  });

  m_restore = new QPushButton("&Restore Defaults", this);
  m_accept = new QPushButton("&Accept", this);
  m_accept->setObjectName("AcceptButton");
  m_cancel = new QPushButton("&Cancel", this);
  m_cancel->setObjectName("CancelButton");
  connect(m_restore, &QPushButton::clicked, this, &TPortListForm::RestoreDefaults);
  connect(m_accept, &QPushButton::clicked, this, &TPortListForm::AcceptRules);
  // Cancel goes through the overridden reject, so unsaved changes are asked about.
  connect(m_cancel, &QPushButton::clicked, this, &TPortListForm::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_restore);
  buttons->addStretch();
  buttons->addWidget(m_accept);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_header);
  layout->addWidget(new QLabel("(Ports excluded from the search appear in italics.)", this));
  layout->addWidget(m_grid);
  layout->addWidget(new QLabel("To modify the Serial Port Search List:", this));
  layout->addWidget(new QLabel("Click and drag ports up or down to change their search order.",
                               this));
  layout->addWidget(new QLabel("Right-click on ports for include/exclude options.", this));
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TPortListForm::SetProduct(const QString& product) {
  m_header->setText("The " + product +
                    " loading process will scan these serial ports, in the order shown.");
}

void TPortListForm::showEvent(QShowEvent* event) {
  // The session must start before the hook and the rescan so the list applies rules and also shows
  // unusable ports.
  m_model.Enter();
  WatchPortEvents(true);
  Rescan();
  QDialog::showEvent(event);
}

// QDialog's accept and reject both end here, so every way out stops the hint, restores the list's
// handler and ends the model session.
void TPortListForm::done(int result) {
  m_hintTimer.stop();
  QToolTip::hideText();
  WatchPortEvents(false);
  m_model.Leave();
  QDialog::done(result);
}

// A device notice while the window shows: the shell's handler rescans the list, then the
// grid follows it.
void TPortListForm::WatchPortEvents(bool on) {
  // The m_watching guard makes repeated calls harmless. Turning on keeps the shell's handler and
  // chains it before Refill; turning off puts that handler back.
  TPortMetrics& list = m_model.List();
  if (on == m_watching) return;
  m_watching = on;
  if (!on) {
    list.OnPortEvent = std::move(m_shellPortEvent);
    m_shellPortEvent = nullptr;
    return;
  }
  m_shellPortEvent = list.OnPortEvent;
  list.OnPortEvent = [this](TPortEventKind kind, const std::string& port) {
    if (m_shellPortEvent) m_shellPortEvent(kind, port);
    // Refill rather than Rescan, because the shell's handler has already rescanned the list.
    Refill();
  };
}

void TPortListForm::Rescan() {
  try {
    m_model.List().Rescan();
  } catch (const EPortDiscovery& failure) {
    ReportError(QString::fromUtf8(failure.what()));
  }
  Refill();
}

void TPortListForm::Refill() {
  const TPortMetrics& list = m_model.List();
  // Every item is rebuilt on each refill, so no formatting from a former row carries over.
  m_grid->setRowCount(list.Count());
  for (int row = 0; row < list.Count(); ++row) {
    const QString cells[] = {Text(list.PortId(row)), Text(list.Description(row)),
                             list.Present(row) ? "Yes" : "No"};
    for (int column = 0; column < kPortColumns; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      // Excluded rows get italics and the disabled text colour in every column.
      if (list.Excluded(row)) {
        QFont italic = m_grid->font();
        italic.setItalic(true);
        item->setFont(italic);
        item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
      }
      m_grid->setItem(row, column, item);
    }
  }
  SizeGrid();
}

// Three to eleven rows show; the window is as wide as the columns.
void TPortListForm::SizeGrid() {
  m_grid->resizeColumnsToContents();
  int width = 2 * m_grid->frameWidth();
  for (int column = 0; column < kPortColumns; ++column) {
    // The margin is added after resizing to contents, so each column is its widest text plus 16
    // pixels.
    m_grid->setColumnWidth(column, m_grid->columnWidth(column) + kColumnMargin);
    width += m_grid->columnWidth(column);
  }
  const int rows = std::clamp(m_grid->rowCount(), kPortListMinRows, kPortListMaxRows);
  const bool scrolled = m_grid->rowCount() > kPortListMaxRows;
  m_grid->setVerticalScrollBarPolicy(scrolled ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  if (scrolled) width += m_grid->verticalScrollBar()->sizeHint().width();
  m_grid->setFixedSize(width, 2 * m_grid->frameWidth() + m_grid->horizontalHeader()->height() +
                                  rows * m_grid->verticalHeader()->defaultSectionSize());
}

// The menu deletes itself once closed, so each right-click builds a new one from the model's
// current items.
QMenu* TPortListForm::BuildMenu(int row) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const TPortMenuItem& item : m_model.MenuItems(row))
    menu->addAction(Text(item.Caption))->setData(static_cast<int>(item.Action));
  return menu;
}

// Every action, even Undo and Redo, is followed by a rescan so the grid shows the outcome of the
// new rules.
void TPortListForm::RunAction(TPortAction action, int row) {
  switch (action) {
    case TPortAction::Include: m_model.Include(row); break;
    case TPortAction::Exclude: m_model.Exclude(row); break;
    case TPortAction::RemovePortRule: m_model.RemovePortRule(row); break;
    case TPortAction::FilterByDescription: EditDescription(row, true); break;
    case TPortAction::EditDescriptionRule: EditDescription(row, false); break;
    case TPortAction::RemoveDescriptionRule: RemoveDescriptionRule(row); break;
    case TPortAction::IncludeAllByDefault: m_model.SetDefault(true); break;
    case TPortAction::ExcludeAllByDefault: m_model.SetDefault(false); break;
    case TPortAction::Undo: m_model.Undo(); break;
    case TPortAction::Redo: m_model.Redo(); break;
    case TPortAction::ClearAll: m_model.ClearAll(); break;
  }
  Rescan();
}

// A new rule starts as the opposite of the default, on the port's escaped description.
void TPortListForm::EditDescription(int row, bool newRule) {
  const TPortMetrics& list = m_model.List();
  const int rule = list.RuleIndexOf(row);
  const std::string text = newRule ? std::string() : list.RuleText(rule);
  const char sign = newRule ? (list.DefaultIncludes() ? '-' : '+') : text.front();
  const std::string pattern = newRule ? EscapePattern(list.Description(row)) : text.substr(1);
  TPortDescForm editor(list, sign, Text(pattern), m_prompts, this);
  const QRect cell = m_grid->visualRect(m_grid->model()->index(row, kDescriptionColumn));
  // The cell rectangle is viewport-relative, so its corner is mapped to global coordinates before
  // placing the editor.
  editor.PlaceBelow(QRect(m_grid->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
  // A cancelled editor leaves the rules untouched.
  if (editor.exec() != QDialog::Accepted) return;
  if (newRule)
    m_model.AddDescriptionRule(editor.Sign(), editor.Pattern());
  else
    m_model.ReplaceRule(rule, editor.Sign(), editor.Pattern());
}

void TPortListForm::RemoveDescriptionRule(int row) {
  // Only an explicit Yes removes the rule.
  if (m_prompts.Ask(this, Text(m_model.RemoveDescriptionQuestion(row)), false) ==
      TPortListAnswer::Yes)
    m_model.RemoveDescriptionRule(row);
}

void TPortListForm::MoveRow(int from, int to) {
  m_model.MoveRow(from, to);
  Rescan();
  // Selects the target row after the rescan has rebuilt the grid.
  m_grid->selectRow(to);
}

void TPortListForm::RestoreDefaults() {
  if (m_prompts.Ask(this, kRestoreRulesQuestion, false) != TPortListAnswer::Yes) return;
  m_model.RestoreDefaults();
  Rescan();
}

void TPortListForm::AcceptRules() {
  // The rules are written before the dialog closes.
  m_model.Accept();
  accept();
}

// Escape and the window's close button also end here, not only Cancel.
void TPortListForm::reject() {
  if (m_model.Changed()) {
    switch (m_prompts.Ask(this, kDiscardRulesQuestion, false)) {
      case TPortListAnswer::Yes:
        m_model.Discard();
        break;
      case TPortListAnswer::No:
        m_model.Accept();
        break;
      // Dismissing the question leaves the window open with its changes.
      case TPortListAnswer::Dismissed:
        return;
    }
  }
  QDialog::reject();
}

void TPortListForm::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Undo)) {
    // The Undo shortcut undoes the last change when it can, else redoes it, so pressing it twice
    // returns to where it started.
    m_model.UndoOrRedo();
    Rescan();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Press picks a row up, moving highlights the row under the pointer, release drops it
// there (below the last row counts as the last row).
bool TPortListForm::eventFilter(QObject* watched, QEvent* event) {
  // Only the grid viewport is filtered; other objects go straight to the base class.
  if (watched != m_grid->viewport()) return QDialog::eventFilter(watched, event);
  const auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (mouse == nullptr) {
    // Leaving the viewport hides any hint.
    if (event->type() == QEvent::Leave) PointerAt(-1, {});
    return QDialog::eventFilter(watched, event);
  }
  const QPoint at = mouse->position().toPoint();
  int row = m_grid->rowAt(at.y());
  // A point below the last row counts as the last row; a point above the rows stays at -1.
  if (row < 0 && at.y() >= 0 && m_grid->rowCount() > 0) row = m_grid->rowCount() - 1;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (mouse->button() != Qt::LeftButton) break;
      // The drag starts from the row actually under the pointer, not the clamped one, so a press
      // below the rows starts none.
      m_dragFrom = m_grid->rowAt(at.y());
      if (m_dragFrom >= 0) m_grid->selectRow(m_dragFrom);
      // Consumed so the table's own press and selection handling does not run.
      return true;
    case QEvent::MouseMove:
      // During a drag the row under the pointer is only highlighted; nothing moves until release.
      if (m_dragFrom >= 0 && (mouse->buttons() & Qt::LeftButton) && row >= 0)
        m_grid->selectRow(row);
      // Hints use the unclamped row, so the empty area below the rows shows none.
      PointerAt(m_grid->rowAt(at.y()), mouse->globalPosition().toPoint());
      break;
    case QEvent::MouseButtonRelease:
      if (mouse->button() != Qt::LeftButton || m_dragFrom < 0) break;
      // Releasing on the starting row moves nothing, but the drag still ends.
      if (row >= 0 && row != m_dragFrom) MoveRow(m_dragFrom, row);
      m_dragFrom = -1;
      return true;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void TPortListForm::PointerAt(int row, const QPoint& global) {
  // Moving within the same row neither restarts the timer nor changes the hint.
  if (row == m_hintRow) return;
  m_hintRow = row;
  m_hintAt = global;
  m_hintText = row >= 0 ? Text(m_model.Hint(row)) : QString();
  // Off the rows the hint hides and m_hintShown resets, so the next hint waits the full delay.
  if (row < 0) {
    m_hintTimer.stop();
    QToolTip::hideText();
    m_hintShown = false;
    return;
  }
  // While a hint is showing, moving to another row swaps it after 50 ms instead of 750.
  m_hintTimer.start(m_hintShown ? kRowHintSwitchMs : kRowHintDelayMs);
}

void TPortListForm::ShowHint() {
  // The timer can fire after the pointer has left the rows; no hint is shown then.
  if (m_hintRow < 0) return;
  QToolTip::showText(m_hintAt, m_hintText, m_grid);
  m_hintShown = true;
}

TRulesStore SettingsRulesStore(TSettings& settings) {
  // Both functions hold a reference to settings, so settings must outlive the store.
  return {[&settings](TRulesSource source) {
            return source == TRulesSource::Default
                       ? std::string(kDefaultPortRules)
                       : settings.Text(TSetting::SerialSearchRules).toStdString();
          },
          [&settings](const std::string& rules) {
            settings.SetText(TSetting::SerialSearchRules, Text(rules));
          }};
}

void ShowPortList(TPortMetrics& list, TSettings& settings, QWidget* parent) {
  // Declared before the form, so the prompts outlive the form that refers to them.
  TMessageBoxPrompts prompts;
  TPortListForm form(list, SettingsRulesStore(settings), prompts, parent);
  const QString place = settings.Text(TSetting::PortListPos);
  // PortListPos holds x, y and a flag; a zero flag, as in a setting never written, leaves the
  // default position.
  if (NumberListField(place, 2) != 0)
    form.move(NumberListField(place, 0), NumberListField(place, 1));
  form.exec();
  // The position is saved with flag 1 however the window closed.
  const std::int32_t position[] = {form.x(), form.y(), 1};
  settings.SetText(TSetting::PortListPos, FormatNumberList(position));
}
