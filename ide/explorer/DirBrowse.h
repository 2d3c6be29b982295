#pragma once
// "Browse Directory": a folder tree, the chosen folder under "Current Directory:", and
// "Select Directory" or "Cancel". Centred on its owner.

#include <QDialog>

class QLabel;
class TFolderTree;

class TDirBrowse : public QDialog {
  Q_OBJECT

 public:
  explicit TDirBrowse(QWidget* owner = nullptr);
  // Starts at the folder (the nearest one that exists); the chosen folder, empty when
  // cancelled.
  QString Browse(const QString& start);
  TFolderTree* Tree() const { return m_tree; }
  QString Directory() const;

 private:
  TFolderTree* m_tree;
  QLabel* m_current;
};

// "Browse Directory" over owner, starting at start (the nearest folder that exists; the
// current directory when empty): the folder chosen, without a trailing "/"; empty when
// cancelled.
QString BrowseForDirectory(QWidget* owner, const QString& start = {});
