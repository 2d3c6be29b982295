/*
 * Builds the explorer panel: a recent-folder combo and toggle on top, a folder tree above a file
 * list in a splitter, and a file-type filter below. Choosing a folder in the tree or the combo
 * leads through FolderSelected to a fresh file-list model for that folder, and the filter's masks
 * apply to that model. Renames, deletes and drops all go through one TFileOperations, whose
 * protected paths Guarded sets to the tree's roots before each use. An event filter on the tree,
 * the list and their viewports claims their keys and turns drags into moves or copies of local
 * files.
 */
#include "Explorer.h"

#include "FolderTree.h"

#include "core/EditorCore.h"
#include "core/ShellModels.h"

#include <QApplication>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItem>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Item data role that marks the first entry of a group in the recent-folder combo.
constexpr int kGroupStartRole = Qt::UserRole + 10;
constexpr int kElisionMargin = 6;  // pixels besides the scroll bar
constexpr const char* kShowRecentOnly = "Show Recent Folders Only";
constexpr const char* kShowAll = "Show All Folders";

// "BASIC Zirko 2 files (*.tm2)|*.tm2" as its caption and its masks.
QString FilterCaption(int entry) { return QString(kFileFilters.at(entry)).section('|', 0, 0); }
// Takes everything after the first "|", so any later "|" characters stay in the mask.
QString FilterMask(int entry) { return QString(kFileFilters.at(entry)).section('|', 1); }

QStringList NameFilters(const QString& mask) {
  // Masks are separated by ";" and empty pieces are dropped; "*.*" becomes "*" so files without a
  // dot still match.
  QStringList filters = mask.split(';', Qt::SkipEmptyParts);
  for (QString& filter : filters)
    if (filter == "*.*") filter = "*";
  return filters;
}

QStringList LocalFiles(const QMimeData& data) {
  QStringList files;
  // Local files only; unlike DroppedLocalFiles, this list is unsorted and keeps empty paths.
  for (const QUrl& url : data.urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

void SetSmallFont(QWidget* widget) {
  QFont font = widget->font();
  font.setPointSize(kExplorerFontPoints);
  widget->setFont(font);
}

}  // namespace

// The recent-folder list: rebuilt from its entries each time it drops down (as it does when
// tabbed into), its paths shortened anew to each width it gets.
class TRecentCombo : public QComboBox {
 public:
  TRecentCombo(std::function<void()> refill, QWidget* parent)
      : QComboBox(parent), m_refill(std::move(refill)) {}
  void showPopup() override {
    // Refilled before it opens, so the entries are current.
    m_refill();
    QComboBox::showPopup();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QComboBox::resizeEvent(event);
    // Refilled after a resize, because entries without names are elided to the new width.
    m_refill();
  }
  // Reached from the keyboard, the list drops down at once.
  void focusInEvent(QFocusEvent* event) override {
    QComboBox::focusInEvent(event);
    // Opens only on Tab and Backtab; focus gained by a click or a shortcut leaves the list closed.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
      showPopup();
  }

 private:
  std::function<void()> m_refill;
};

namespace {

// A group's first entry has a black line over it; the selected entry is drawn in white.
class TRecentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem shown(option);
    shown.palette.setColor(QPalette::HighlightedText, Qt::white);
    QStyledItemDelegate::paint(painter, shown, index);
    // A separator line is drawn over the base painting, and only for group starts past row 0.
    if (!index.data(kGroupStartRole).toBool() || index.row() == 0) return;
    painter->save();
    painter->setPen(Qt::black);
    painter->drawLine(option.rect.topLeft(), option.rect.topRight());
    painter->restore();
  }
};

}  // namespace

// The file list's model: renames go through the explorer's file management.
class TFileListModel : public QFileSystemModel {
 public:
  TFileListModel(TFileOperations& operations, QObject* parent)
      : QFileSystemModel(parent), m_operations(operations) {
    // Files only, no folders, since the tree shows those.
    setFilter(QDir::Files | QDir::NoDotAndDotDot);
    // Files the name filters reject are hidden rather than shown disabled.
    setNameFilterDisables(false);
    setReadOnly(false);
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid()) return false;
    // A rename counts as done when TFileOperations returns a non-empty new path; the file system
    // model itself renames nothing.
    return !m_operations.Rename(filePath(index), value.toString()).isEmpty();
  }
  bool dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) override {
    return false;  // drops are the explorer's
  }

 private:
  TFileOperations& m_operations;
};

TExplorer::TExplorer(TEditorCore& core, QWidget* parent)
    : QWidget(parent),
      m_core(core),
      m_operations(core.Services().Prompts, &core.Pages()) {
  setObjectName(QStringLiteral("Explorer"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(CreateTopBar());

  m_splitter = new QSplitter(Qt::Vertical, this);
  m_splitter->setObjectName(QStringLiteral("ExplorerSplitter"));
  m_splitter->setChildrenCollapsible(false);
  m_tree = new TFolderTree(m_splitter);
  SetSmallFont(m_tree);
  m_tree->setDragEnabled(true);
  m_tree->setAcceptDrops(true);
  m_tree->setDragDropMode(QAbstractItemView::DragDrop);
  // With the toggle off, every folder shows; with it on, only the folders OnRecentPath accepts.
  m_tree->SetFolderFilter([this](const QString& path) {
    return !m_toggle->isChecked() || m_recent.OnRecentPath(path);
  });
  m_files = new TFileListModel(m_operations, this);
  m_list = new QListView(m_splitter);
  m_list->setObjectName(QStringLiteral("FileList"));
  SetSmallFont(m_list);
  m_list->setModel(m_files);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  m_list->setDragEnabled(true);
  m_list->setAcceptDrops(true);
  m_list->setDragDropMode(QAbstractItemView::DragDrop);
  m_list->setMinimumHeight(kExplorerListMinimum);
  m_splitter->addWidget(m_tree);
  m_splitter->addWidget(m_list);
  // Both panes start at the tree height, and the stretch factor then gives any extra space to the
  // list.
  m_splitter->setSizes({kExplorerTreeHeight, kExplorerTreeHeight});
  m_splitter->setStretchFactor(1, 1);  // the tree keeps its height, the list takes the rest
  layout->addWidget(m_splitter, 1);
  layout->addWidget(CreateBottomBar());

  // Keys reach the tree and list widgets while drags reach their viewports, so all four are
  // filtered.
  for (QObject* watched : {static_cast<QObject*>(m_tree), static_cast<QObject*>(m_list),
                           static_cast<QObject*>(m_tree->viewport()),
                           static_cast<QObject*>(m_list->viewport())})
    watched->installEventFilter(this);
  connect(m_tree, &TFolderTree::DirectoryChanged, this, &TExplorer::FolderSelected);
  connect(m_tree->model(), &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& index, const QModelIndex&, const QList<int>& roles) {
            // Any change that may touch a caption is checked as a possible rename; an empty roles
            // list means any role may have changed. RenameTreeFolder ignores changes that are not
            // renames.
            if (roles.isEmpty() || roles.contains(Qt::EditRole) || roles.contains(Qt::DisplayRole))
              RenameTreeFolder(index);
          });
  m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_tree, &QWidget::customContextMenuRequested, this, &TExplorer::TreeMenu);
  connect(m_list, &QListView::doubleClicked, this,
          [this] { emit OpenRequested(SelectedFiles()); });
  connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
    // A splitter drag sets the new wanted height, which FitTreeHeight keeps from then on.
    m_wantedTreeHeight = TreeHeight();
    emit TreeHeightChanged(m_wantedTreeHeight);
  });
  // Recent folders are loaded first because the tree's folder filter and the combo read them.
  // FolderSelected runs last and builds the list's model for the tree's folder.
  RefreshRecentFolders();
  ApplyFilter(0);
  FolderSelected(m_tree->Directory());
}

TExplorer::~TExplorer() = default;

QWidget* TExplorer::CreateTopBar() {
  auto* bar = new QWidget(this);
  bar->setFixedHeight(kExplorerBarHeight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  m_toggle = new QToolButton(bar);
  m_toggle->setObjectName(QStringLiteral("RecentOnlyButton"));
  m_toggle->setCheckable(true);
  m_toggle->setAutoRaise(true);
  m_toggle->setIcon(QIcon::fromTheme("document-open-recent",
                                     style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
  m_toggle->setToolTip(kShowRecentOnly);
  connect(m_toggle, &QToolButton::toggled, this, &TExplorer::SetRecentOnly);
  m_recentList = new TRecentCombo([this] { FillRecentList(); }, bar);
  m_recentList->setObjectName(QStringLiteral("RecentFolderList"));
  m_recentList->setToolTip(QStringLiteral("Select a Recent Folder"));
  m_recentList->setItemDelegate(new TRecentDelegate(m_recentList));
  m_recentList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // activated fires only when the user chooses an entry, not when FillRecentList or
  // SelectRecentEntry sets the index.
  connect(m_recentList, &QComboBox::activated, this, &TExplorer::ChooseRecentFolder);
  row->addWidget(m_toggle);
  row->addWidget(m_recentList, 1);
  return bar;
}

QWidget* TExplorer::CreateBottomBar() {
  auto* bar = new QWidget(this);
  bar->setFixedHeight(kExplorerBarHeight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  m_filter = new QComboBox(bar);
  m_filter->setObjectName(QStringLiteral("FileTypeFilter"));
  m_filter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  for (int entry = 0; entry < kFilterCount; ++entry) m_filter->addItem(FilterCaption(entry));
  // Connected after the items are added; the constructor applies entry 0 itself.
  connect(m_filter, &QComboBox::currentIndexChanged, this, &TExplorer::ApplyFilter);
  row->addWidget(m_filter, 1);
  return bar;
}

QComboBox* TExplorer::RecentList() const { return m_recentList; }

// --- Directory ---

bool TExplorer::SetDirectory(const QString& path) {
  // A path the tree rejects brings up an error box and returns false.
  if (!m_tree->SetDirectory(path)) {
    m_core.Services().Prompts.ErrorBox(QStringLiteral("Invalid Path Name"));
    return false;
  }
  return true;
}

QString TExplorer::Directory() const { return m_tree->Directory(); }

void TExplorer::Rebuild() { m_tree->Rebuild(); }

void TExplorer::FolderSelected(const QString& path) {
  // kNoDirectory means nothing is selected, so the list and the combo are left as they are.
  if (path == kNoDirectory) return;
  // A model that showed a folder's children keeps showing that folder (and the folders a
  // filter change met) in its parent's list: each folder gets a model of its own.
  RefreshFiles();
  SelectRecentEntry(path);
  emit DirectoryChanged(path);
}

void TExplorer::RefreshFiles() {
  const int filter = m_filter->currentIndex();
  // The new model takes the current filter's masks before it reads the folder.
  auto* fresh = new TFileListModel(m_operations, this);
  fresh->setNameFilters(NameFilters(FilterMask(filter)));
  QItemSelectionModel* selection = m_list->selectionModel();
  // setModel does not delete the old selection model, so it and the old model are deleted after
  // the switch, never while the view still uses them.
  m_list->setModel(fresh);  // a new model reads the folder anew
  delete selection;
  delete m_files;
  m_files = fresh;
  // setRootPath starts loading the folder and returns the index the list shows as its root.
  m_list->setRootIndex(m_files->setRootPath(Directory()));
}

// --- Filter ---

void TExplorer::ApplyFilter(int entry) {
  if (entry < 0) return;
  const QString mask = FilterMask(entry);
  // The tooltip holds the mask applied last; applying the same mask again changes nothing.
  if (mask == m_filter->toolTip()) return;
  m_filter->setToolTip(mask);
  m_files->setNameFilters(NameFilters(mask));
}

// --- Recent folders ---

void TExplorer::RefreshRecentFolders() {
  const QStringList before = m_recent.Entries();
  // The entries are rebuilt from the core's directory items on every call.
  m_recent.SetEntries(TRecentFolders::EntriesOf(m_core.DirectoryItems()));
  FillRecentList();
  // The tree is rebuilt only when it is filtering by recent folders and the entries changed.
  if (m_toggle->isChecked() && m_recent.Entries() != before) m_tree->Rebuild();
}

void TExplorer::AddFavourite() {
  const QString folder = Directory();
  if (folder == kNoDirectory) return;
  // The list is refreshed only when the core reports that it added the folder.
  if (m_core.AddFavourite(folder)) RefreshRecentFolders();
}

void TExplorer::TreeMenu(const QPoint& at) {
  const QModelIndex index = m_tree->indexAt(at);
  if (!index.isValid()) return;
  // The clicked folder becomes current, so AddFavourite picks it up through Directory.
  m_tree->setCurrentIndex(index);
  QMenu menu(this);
  menu.addAction(QStringLiteral("Add to &Favorites..."), this, &TExplorer::AddFavourite);
  menu.exec(m_tree->viewport()->mapToGlobal(at));
}

void TExplorer::FillRecentList() {
  // Signals are blocked so clearing and adding items does not look like a choice.
  const QSignalBlocker blocker(m_recentList);
  m_recentList->clear();
  const QFontMetrics metrics(m_recentList->font());
  // The room for a path is the combo's width less a scroll bar and a margin.
  const int width = m_recentList->width() -
                    m_recentList->style()->pixelMetric(QStyle::PM_ScrollBarExtent) -
                    kElisionMargin;
  for (int i = 0; i < m_recent.Count(); ++i) {
    const TRecentFolder& folder = m_recent.At(i);
    // Named entries show their name; the others show their path cut in the middle to fit, with the
    // full path kept in the tooltip.
    const QString text = folder.Name.isEmpty()
                             ? metrics.elidedText(folder.Path, Qt::ElideMiddle, width)
                             : folder.Name;
    m_recentList->addItem(text, folder.Path);
    m_recentList->setItemData(i, folder.GroupStart, kGroupStartRole);
    m_recentList->setItemData(i, folder.Path, Qt::ToolTipRole);
  }
  // The tree's folder is selected again, and the toggle is updated for the new count.
  SelectRecentEntry(Directory());
  UpdateToggle();
}

void TExplorer::SelectRecentEntry(const QString& path) {
  const QSignalBlocker blocker(m_recentList);
  m_recentList->setCurrentIndex(m_recent.IndexOf(path));
}

void TExplorer::ChooseRecentFolder(int index) {
  if (index < 0 || index >= m_recent.Count()) return;
  const QString path = m_recent.At(index).Path;
  // An existing folder is opened and expanded. A missing one is reported and dropped from the
  // list, and the combo is left with no selection.
  if (QFileInfo(path).isDir()) {
    m_tree->SetDirectory(path);
    m_tree->expand(m_tree->currentIndex());
    return;
  }
  m_core.Services().Prompts.ErrorBox(TRecentFolders::MissingMessage(path));
  m_recent.Remove(index);
  FillRecentList();
  m_recentList->setCurrentIndex(-1);
}

void TExplorer::UpdateToggle() {
  m_toggle->setEnabled(m_recent.Count() > 0);
  // An empty list cannot filter the tree, so the toggle is unchecked, which calls SetRecentOnly
  // through toggled.
  if (m_recent.Count() == 0 && m_toggle->isChecked()) m_toggle->setChecked(false);
}

void TExplorer::SetRecentOnly(bool on) {
  // Called with a state the button lacks, it sets the button, whose toggled signal calls back here
  // with the matching state.
  if (m_toggle->isChecked() != on) return m_toggle->setChecked(on);
  m_toggle->setToolTip(on ? kShowAll : kShowRecentOnly);
  m_tree->Rebuild();
}

// --- Sizes ---

void TExplorer::SetTreeHeight(int pixels) {
  m_wantedTreeHeight = pixels;
  FitTreeHeight();
}

// The tree keeps the height asked for while the panel leaves room for it; the list takes
// the rest.
void TExplorer::FitTreeHeight() {
  int pixels = m_wantedTreeHeight;
  const int total = m_splitter->height();
  // Before the splitter is laid out there is nothing to fit; resizeEvent calls this again later.
  if (total <= 0) return;
  const int most = total - kExplorerListMinimum - m_splitter->handleWidth();
  // The height is clamped between the tree's minimum and the room left, and the minimum wins when
  // the two conflict. For a 400-pixel splitter, a 5-pixel handle and a list minimum of 100, a
  // wanted 350 becomes 295.
  pixels = std::max(std::min(pixels, most), m_tree->minimumSizeHint().height());
  // The list gets the rest, but never less than its minimum.
  m_splitter->setSizes({pixels, std::max(total - pixels, kExplorerListMinimum)});
}

// value(0) gives 0 when the splitter has no widgets.
int TExplorer::TreeHeight() const { return m_splitter->sizes().value(0); }

void TExplorer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitTreeHeight();
}

void TExplorer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The selected folder in view once the tree has its height.
  QTimer::singleShot(0, m_tree, [tree = m_tree] {
    tree->scrollTo(tree->currentIndex(), QAbstractItemView::PositionAtCenter);
  });
}

// --- Files ---

TFileOperations& TExplorer::Guarded() {
  m_operations.SetProtected(m_tree->RootPaths());  // the roots of the tree as it is now
  return m_operations;
}

QStringList TExplorer::SelectedFiles() const {
  QStringList files;
  // Only column 0 of each selected row is taken, so each file appears once.
  for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes())
    if (index.column() == 0) files << m_files->filePath(index);
  std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  return files;
}

void TExplorer::DeleteSelectedFiles() {
  const QStringList files = SelectedFiles();
  // The list is refreshed only when Delete reports something deleted.
  if (!files.isEmpty() && !Guarded().Delete(files).isEmpty()) RefreshFiles();
}

void TExplorer::DeleteTreeFolder() {
  QStandardItem* item = m_tree->SelectedItem();
  if (item == nullptr) return;
  // Nothing more happens when the delete reports nothing removed.
  if (Guarded().Delete({item->data(kPathRole).toString()}).isEmpty()) return;
  QStandardItem* parent = item->parent();
  if (parent != nullptr) {
    // The deleted folder's row is removed from the tree, and its parent becomes current.
    parent->removeRow(item->row());
    m_tree->setCurrentIndex(parent->index());
  }
  RefreshFiles();
}

void TExplorer::RenameTreeFolder(const QModelIndex& index) {
  QStandardItem* item = m_tree->ItemOf(index);
  // m_renaming stops the setText below, which emits dataChanged again, from starting another
  // rename.
  if (m_renaming || item == nullptr || !item->isEditable()) return;
  const QString path = item->data(kPathRole).toString();
  const QString name = item->text();
  // A caption equal to the folder's name on disk means there is nothing to rename.
  if (path.isEmpty() || name == QFileInfo(path).fileName()) return;
  m_renaming = true;
  const QString renamed = Guarded().Rename(path, name);
  // The caption is the name on disk: the old one on failure, the new one trimmed.
  item->setText(QFileInfo(renamed.isEmpty() ? path : renamed).fileName());
  if (!renamed.isEmpty()) {
    // The item's path role takes the new path before Unload and FolderSelected run.
    item->setData(renamed, kPathRole);
    m_tree->Unload(item);
    // If the renamed folder is the selected one, the list reopens at its new path.
    if (m_tree->currentIndex() == index) FolderSelected(renamed);
  }
  m_renaming = false;
}

// --- Drops ---

QStringList TExplorer::DropOnFolder(const QMimeData& data, const QString& folder, bool copy) {
  const QStringList items = LocalFiles(data);
  if (items.isEmpty() || folder.isEmpty() || folder == kNoDirectory) return {};
  const QString selected = Directory();
  // When a single selected folder is moved, the tree must follow it to its new place.
  const bool movingSelected = !copy && items.size() == 1 && items.front() == selected;
  // Expansion is read before Transfer and Rebuild change the tree.
  const bool wasExpanded = m_tree->isExpanded(m_tree->currentIndex());
  const QStringList moved = Guarded().Transfer(items, folder, copy);
  // If nothing was transferred, the tree and the list stay as they are.
  if (moved.isEmpty()) return moved;
  m_tree->Rebuild();
  if (movingSelected) {
    // The moved folder's new path becomes current again, and is expanded if it was before.
    m_tree->SetDirectory(moved.front());
    if (wasExpanded) m_tree->expand(m_tree->currentIndex());
  }
  RefreshFiles();
  return moved;
}

// --- Keys and drops of the tree and the list ---

Qt::DropAction TExplorer::DropActionAt(const QDropEvent& event, bool tree,
                                       QString& folder) const {
  if (LocalFiles(*event.mimeData()).isEmpty()) return Qt::IgnoreAction;
  // Ctrl makes a copy; otherwise the drop is a move.
  const bool copy = event.modifiers().testFlag(Qt::ControlModifier);
  if (tree) {
    // The tree's target is the folder under the cursor; with no item there, the folder is empty
    // and nothing can be dropped.
    const QStandardItem* item = m_tree->ItemOf(m_tree->indexAt(event.position().toPoint()));
    folder = item != nullptr ? item->data(kPathRole).toString() : QString();
  } else {
    // The list's target is the folder it shows.
    folder = Directory();
    // The list's own files moved into the folder they are in: nothing to do.
    if (event.source() == m_list && !copy) return Qt::IgnoreAction;
  }
  if (folder.isEmpty() || folder == kNoDirectory) return Qt::IgnoreAction;
  return copy ? Qt::CopyAction : Qt::MoveAction;
}

bool TExplorer::EditingName() const {
  // Focus inside the tree or list, but not on the view itself, means an inline name editor is
  // open.
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && focus != m_tree && focus != m_list &&
         (m_tree->isAncestorOf(focus) || m_list->isAncestorOf(focus));
}

bool TExplorer::TreeKey(int key) {
  switch (key) {
    case Qt::Key_Delete: DeleteTreeFolder(); return true;
    case Qt::Key_F5: {
      // F5 rebuilds the tree, keeps the current folder expanded if it was, then rereads the list.
      const bool expanded = m_tree->isExpanded(m_tree->currentIndex());
      m_tree->Rebuild();
      if (expanded) m_tree->expand(m_tree->currentIndex());
      RefreshFiles();
      return true;
    }
    default: return false;
  }
}

bool TExplorer::ListKey(int key, Qt::KeyboardModifiers modifiers) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: emit OpenRequested(SelectedFiles()); return true;
    case Qt::Key_Delete: DeleteSelectedFiles(); return true;
    case Qt::Key_F5: RefreshFiles(); return true;
    case Qt::Key_A:
      // Exactly Ctrl+A selects all; any other modifiers leave A to the list.
      if (modifiers != Qt::ControlModifier) return false;
      m_list->selectAll();
      return true;
    default: return false;
  }
}

bool TExplorer::eventFilter(QObject* watched, QEvent* event) {
  // Events of the tree widget or its viewport count as the tree's; everything else counts as the
  // list's.
  const bool tree = watched == m_tree || watched == m_tree->viewport();
  switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // F5 and Delete are claimed on both views; Return, Enter and Select All only on the list.
      const bool ours = key->key() == Qt::Key_F5 || key->key() == Qt::Key_Delete ||
                        (!tree && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                   key->matches(QKeySequence::SelectAll)));
      if (!ours) return false;
      // The window's shortcuts (F5 Preferences, Ctrl+A, Delete) stay out of the explorer.
      if (event->type() == QEvent::ShortcutOverride) {
        // Accepting ShortcutOverride makes Qt deliver the key here as a KeyPress instead of firing
        // a shortcut.
        event->accept();
        return true;
      }
      // A key the name's editor leaves (F5) comes up to the view: no command while editing.
      if (EditingName()) return true;
      return tree ? TreeKey(key->key()) : ListKey(key->key(), key->modifiers());
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
      // Drags are handled on the viewports only.
      if (watched != m_tree->viewport() && watched != m_list->viewport()) return false;
      auto* drop = static_cast<QDropEvent*>(event);
      QString folder;
      const Qt::DropAction action = DropActionAt(*drop, tree, folder);
      // The cursor shows a move, a copy (Ctrl), or that nothing can land there.
      drop->setDropAction(action);
      if (action == Qt::IgnoreAction) {
        // Ignored drags are still consumed, so the views' own drag handling never runs.
        drop->ignore();
        return true;
      }
      drop->accept();
      // Only the drop itself transfers files; enter and move events just set the cursor.
      if (event->type() == QEvent::Drop)
        DropOnFolder(*drop->mimeData(), folder, action == Qt::CopyAction);
      return true;
    }
    // All other events go on unfiltered.
    default: return QWidget::eventFilter(watched, event);
  }
}
