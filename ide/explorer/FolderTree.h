#pragma once
// The folder tree of the explorer and of the directory browser: the roots (home, "/", mounted
// volumes) with their folders below, hidden ones too, loaded when a node first opens, in name
// order without regard to case; the trash's own contents left out. A node knows its path;
// "?" stands for no selection.

#include "ExplorerRules.h"

#include "trash/Trash.h"

#include <QTreeView>

#include <functional>

class QStandardItem;
class QStandardItemModel;

inline constexpr int kPathRole = Qt::UserRole + 1;
inline constexpr const char* kNoDirectory = "?";

class TFolderTree : public QTreeView {
  Q_OBJECT

 public:
  explicit TFolderTree(QWidget* parent = nullptr);

  // Only folders the filter accepts are listed below the roots (all when it is empty).
  void SetFolderFilter(std::function<bool(const QString&)> filter);
  // Roots made anew; the selected path (or its root, or the first root with folders) stays
  // selected.
  void Rebuild();
  // Selects the deepest folder of the path that exists (see ResolveDirectory) and shows it;
  // "?" is ignored. False for an empty path.
  bool SetDirectory(const QString& path);
  // The selected folder, "?" when none is.
  QString Directory() const;
  bool IsRoot(const QString& path) const;
  QStringList RootPaths() const;
  QStandardItem* ItemOf(const QModelIndex& index) const;
  QStandardItem* SelectedItem() const;
  // Loads a node's folders now (they load by themselves when it opens).
  void LoadChildren(QStandardItem* item);
  // Forgets a node's folders; they load again when it next opens.
  void Unload(QStandardItem* item);

 signals:
  // A folder became the selected one.
  void DirectoryChanged(const QString& path);

 protected:
  void startDrag(Qt::DropActions actions) override;

 private:
  QStandardItem* NewFolderItem(const QString& path, const QString& caption, bool root);
  QStandardItem* ChildNamed(QStandardItem* parent, const QString& name);
  void SelectItem(QStandardItem* item);

  QStandardItemModel* m_model;
  QList<TExplorerRoot> m_roots;
  std::function<bool(const QString&)> m_filter;
  TTrash m_trash;
};
