/*
 * Shows folders lazily through a QStandardItemModel. Each item stores its path, whether it is a
 * root, and whether its children were read. A node with subfolders starts with one empty
 * placeholder child, which LoadChildren replaces on first expand. Rebuild recreates the roots from
 * ExplorerRoots and restores the selection through SetDirectory, which walks the path name by
 * name, loading each level. Selecting a node emits DirectoryChanged. Drags hand out file URLs
 * instead of moving model rows.
 */
#include "FolderTree.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QIcon>
#include <QMimeData>
#include <QStandardItemModel>
#include <QStyle>
#include <QUrl>

namespace {

// These roles follow kPathRole (UserRole + 1), keeping the three per-item values apart.
constexpr int kLoadedRole = Qt::UserRole + 2;
constexpr int kRootRole = Qt::UserRole + 3;

QIcon FolderIcon(const char* themeName) {
  // The theme icon is used when the theme has the name; otherwise the style's generic folder icon.
  if (QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
  return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
}

QIcon RootIcon(const QString& path) {
  if (path == QDir::homePath()) return FolderIcon("user-home");
  if (path == "/") return FolderIcon("drive-harddisk");
  return FolderIcon("drive-removable-media");
}

QString ChildPath(const QString& parent, const QString& name) {
  // Avoids "//name" under the file system root.
  return parent == "/" ? "/" + name : parent + "/" + name;
}

// A dragged folder leaves as a file URL, as file managers take it.
class TFolderModel : public QStandardItemModel {
 public:
  using QStandardItemModel::QStandardItemModel;
  QStringList mimeTypes() const override { return {QStringLiteral("text/uri-list")}; }
  // Each index becomes a file URL built from its stored path.
  QMimeData* mimeData(const QModelIndexList& indexes) const override {
    QList<QUrl> urls;
    for (const QModelIndex& index : indexes)
      urls << QUrl::fromLocalFile(index.data(kPathRole).toString());
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
  }
  Qt::DropActions supportedDragActions() const override {
    return Qt::MoveAction | Qt::CopyAction;
  }
  Qt::DropActions supportedDropActions() const override {
    return Qt::MoveAction | Qt::CopyAction;
  }
};

}  // namespace

TFolderTree::TFolderTree(QWidget* parent) : QTreeView(parent), m_model(new TFolderModel(this)) {
  setObjectName(QStringLiteral("DirTree"));
  setModel(m_model);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  // The first expand reads the node's children. Root nodes keep their home or drive icon; other
  // nodes switch to an open-folder icon.
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    if (QStandardItem* item = ItemOf(index)) {
      LoadChildren(item);
      if (!item->data(kRootRole).toBool()) item->setIcon(FolderIcon("folder-open"));
    }
  });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    QStandardItem* item = ItemOf(index);
    if (item != nullptr && !item->data(kRootRole).toBool()) item->setIcon(FolderIcon("folder"));
  });
  // Rebuild runs before currentChanged is connected. The DirectoryChanged for its first selection
  // comes from SelectItem itself.
  Rebuild();
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (QStandardItem* item = ItemOf(current))
              emit DirectoryChanged(item->data(kPathRole).toString());
          });
}

void TFolderTree::SetFolderFilter(std::function<bool(const QString&)> filter) {
  m_filter = std::move(filter);
}

QStandardItem* TFolderTree::ItemOf(const QModelIndex& index) const {
  return index.isValid() ? m_model->itemFromIndex(index) : nullptr;
}

QStandardItem* TFolderTree::SelectedItem() const { return ItemOf(currentIndex()); }

QString TFolderTree::Directory() const {
  const QStandardItem* item = SelectedItem();
  // Before any selection, and after the model is cleared, the result is "?".
  return item ? item->data(kPathRole).toString() : QString(kNoDirectory);
}

bool TFolderTree::IsRoot(const QString& path) const { return RootPaths().contains(path); }

QStringList TFolderTree::RootPaths() const {
  QStringList paths;
  for (const TExplorerRoot& root : m_roots) paths << root.Path;
  return paths;
}

QStandardItem* TFolderTree::NewFolderItem(const QString& path, const QString& caption,
                                          bool root) {
  auto* item = new QStandardItem(root ? RootIcon(path) : FolderIcon("folder"), caption);
  item->setData(path, kPathRole);
  item->setData(root, kRootRole);
  item->setData(false, kLoadedRole);
  // Roots cannot be renamed or dragged away, but every node, roots included, accepts drops.
  item->setEditable(!root);
  item->setDragEnabled(!root);
  item->setDropEnabled(true);
  // A placeholder gives the node its expand button until it is opened.
  if (HasSubFolders(path)) item->appendRow(new QStandardItem);
  return item;
}

void TFolderTree::LoadChildren(QStandardItem* item) {
  // A loaded node is left as it is; only Unload resets the flag so the folder is read again.
  if (item == nullptr || item->data(kLoadedRole).toBool()) return;
  // Clears the placeholder before the real children are added.
  item->removeRows(0, item->rowCount());
  item->setData(true, kLoadedRole);
  const QString path = item->data(kPathRole).toString();
  for (const QString& name : SubFolders(path)) {
    const QString child = ChildPath(path, name);
    // Folders below the trash are always skipped. The filter applies only to children, never to
    // roots.
    if (m_trash.BelowTrash(child)) continue;
    if (m_filter && !m_filter(child)) continue;
    item->appendRow(NewFolderItem(child, name, false));
  }
}

void TFolderTree::Unload(QStandardItem* item) {
  if (item == nullptr) return;
  item->removeRows(0, item->rowCount());
  item->setData(false, kLoadedRole);
  // The placeholder comes back so the node can still be expanded and reloaded.
  if (HasSubFolders(item->data(kPathRole).toString())) item->appendRow(new QStandardItem);
}

void TFolderTree::Rebuild() {
  // The path is saved as text, since clear() destroys every item.
  const QString selected = SelectedItem() ? Directory() : QString();
  m_model->clear();
  m_roots = ExplorerRoots();
  for (const TExplorerRoot& root : m_roots)
    m_model->appendRow(NewFolderItem(root.Path, root.Caption, true));
  if (!selected.isEmpty()) {
    SetDirectory(selected);
    return;
  }
  for (int row = 0; row < m_model->rowCount(); ++row)
    if (m_model->item(row)->hasChildren()) return SelectItem(m_model->item(row));
}

QStandardItem* TFolderTree::ChildNamed(QStandardItem* parent, const QString& name) {
  LoadChildren(parent);
  for (int row = 0; row < parent->rowCount(); ++row)
    if (parent->child(row)->text() == name) return parent->child(row);
  return nullptr;
}

bool TFolderTree::SetDirectory(const QString& path) {
  if (path.isEmpty()) return false;
  // "?" means no selection; it is accepted and nothing changes.
  if (path == kNoDirectory) return true;
  const QString folder = ResolveDirectory(path);
  const int root = RootIndexOf(folder, m_roots);
  // A path under no known root is accepted, and the selection stays as it was.
  if (root < 0) return true;
  QStandardItem* item = m_model->item(root);
  const QString rootPath = m_roots[root].Path;
  // Strips the root and its separator. Root "/home/u" and folder "/home/u/src/x" give "src/x";
  // root "/" drops only the leading slash.
  const QString rest = folder.mid(rootPath == "/" ? 1 : rootPath.size() + 1);
  for (const QString& name : rest.split('/', Qt::SkipEmptyParts)) {
    QStandardItem* child = ChildNamed(item, name);
    // The walk stops at the deepest folder present in the tree, for example when a level is
    // filtered out or lies below the trash, and that folder is selected.
    if (child == nullptr) break;
    // The children are already loaded by ChildNamed, so the expand handler's LoadChildren call
    // does nothing.
    expand(item->index());
    item = child;
  }
  SelectItem(item);
  return true;
}

// The drop's target moves or copies the folder; the tree is rebuilt then, so the drag itself
// never removes the node as a view's own move would.
void TFolderTree::startDrag(Qt::DropActions actions) {
  QStandardItem* item = SelectedItem();
  // Only the current item is dragged, whatever else is selected, and never a root.
  if (item == nullptr || !item->isDragEnabled()) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(m_model->mimeData({item->index()}));
  drag->setPixmap(item->icon().pixmap(iconSize().isValid() ? iconSize() : QSize(16, 16)));
  // Move is the default action when the target allows both move and copy.
  drag->exec(actions, Qt::MoveAction);
}

void TFolderTree::SelectItem(QStandardItem* item) {
  setCurrentIndex(item->index());
  // The chosen folder is scrolled to the middle of the view.
  scrollTo(item->index(), QAbstractItemView::PositionAtCenter);
  emit DirectoryChanged(item->data(kPathRole).toString());
}
