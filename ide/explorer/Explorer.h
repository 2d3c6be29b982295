#pragma once
// The explorer panel left of the editor's pages: the recent-folder list with its toggle, the
// folder tree, the selected folder's files filtered by file type, and the filter box. It opens
// files through the window (OpenRequested) and manages files through TFileOperations, so
// nothing is replaced without asking and deletions go to the trash.

#include "ExplorerRules.h"
#include "FileOperations.h"

#include <QWidget>

class QComboBox;
class QDropEvent;
class QListView;
class QMimeData;
class QSplitter;
class QToolButton;
class TEditorCore;
class TFileListModel;
class TFolderTree;
class TRecentCombo;

inline constexpr int kExplorerBarHeight = 23;     // pixels
inline constexpr int kExplorerTreeHeight = 300;   // pixels, until ExplorerSplitPos is read
inline constexpr int kExplorerFontPoints = 8;
inline constexpr int kExplorerListMinimum = 40;   // pixels the file list keeps

class TExplorer : public QWidget {
  Q_OBJECT

 public:
  TExplorer(TEditorCore& core, QWidget* parent = nullptr);
  ~TExplorer() override;

  // Set directory: an empty path reports "Invalid Path Name"; "?" is ignored.
  bool SetDirectory(const QString& path);
  QString Directory() const;
  // Roots made anew, keeping the selection.
  void Rebuild();
  // The recent list from the core's Open From / Save To items.
  void RefreshRecentFolders();
  // A recent entry chosen: its folder shown, or, when it has gone, the error and the entry
  // removed.
  void ChooseRecentFolder(int index);
  void SetRecentOnly(bool on);
  // The selected folder becomes a favourite, named by the user.
  void AddFavourite();
  // Files or a folder dropped on a folder (move, or copy with Ctrl); the tree and list
  // follow. The new paths.
  QStringList DropOnFolder(const QMimeData& data, const QString& folder, bool copy);
  // The tree's height, within what the bars and the file list leave.
  void SetTreeHeight(int pixels);
  int TreeHeight() const;

  TFolderTree* Tree() const { return m_tree; }
  QListView* FileList() const { return m_list; }
  QComboBox* RecentList() const;
  QToolButton* RecentOnlyButton() const { return m_toggle; }
  QComboBox* FilterBox() const { return m_filter; }
  const TRecentFolders& RecentFolders() const { return m_recent; }
  // The list's files selected, in name order without regard to case (the order they open).
  QStringList SelectedFiles() const;

 signals:
  void DirectoryChanged(const QString& path);
  // Files to open in the editor (double click, Enter, a drop on the pages).
  void OpenRequested(const QStringList& files);
  // The tree's height was moved by the user.
  void TreeHeightChanged(int pixels);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* CreateTopBar();
  QWidget* CreateBottomBar();
  void FolderSelected(const QString& path);
  void FitTreeHeight();
  void TreeMenu(const QPoint& at);
  void ApplyFilter(int entry);
  void UpdateToggle();
  void FillRecentList();
  // Where a drag would land and how (move, Ctrl copy, or ignored).
  Qt::DropAction DropActionAt(const QDropEvent& event, bool tree, QString& folder) const;
  // A name of the tree or the list is being edited in place: its editor has the focus.
  bool EditingName() const;
  bool TreeKey(int key);
  bool ListKey(int key, Qt::KeyboardModifiers modifiers);
  // The file management, with the tree's roots kept from moves, renames and deletions.
  TFileOperations& Guarded();
  void DeleteTreeFolder();
  void DeleteSelectedFiles();
  void RenameTreeFolder(const QModelIndex& index);
  void RefreshFiles();
  void ShowMovedFolder(const QString& path);
  void SelectRecentEntry(const QString& path);

  TEditorCore& m_core;
  TFileOperations m_operations;
  TRecentFolders m_recent;
  QToolButton* m_toggle = nullptr;
  TRecentCombo* m_recentList = nullptr;
  QSplitter* m_splitter = nullptr;
  TFolderTree* m_tree = nullptr;
  TFileListModel* m_files = nullptr;
  QListView* m_list = nullptr;
  QComboBox* m_filter = nullptr;
  bool m_renaming = false;
  int m_wantedTreeHeight = kExplorerTreeHeight;  // pixels
};
