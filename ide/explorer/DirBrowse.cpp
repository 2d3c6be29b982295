/*
 * Builds a modal folder picker around a TFolderTree, with a label kept in step through
 * DirectoryChanged. Browse sets the start folder, centres the dialog over its owner's window and
 * runs it, while Directory turns kNoDirectory into an empty string.
 */
#include "DirBrowse.h"

#include "FolderTree.h"

#include "ui/DisplayPlatform.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QSize kBrowseSize(360, 420);

}  // namespace

TDirBrowse::TDirBrowse(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("DirBrowse"));
  setWindowTitle(QStringLiteral("Browse Directory"));
  resize(kBrowseSize);
  auto* layout = new QVBoxLayout(this);
  m_tree = new TFolderTree(this);
  m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);  // a browser renames nothing
  layout->addWidget(m_tree, 1);
  layout->addWidget(new QLabel(QStringLiteral("Current Directory:"), this));
  m_current = new QLabel(this);
  m_current->setObjectName(QStringLiteral("CurrentDirectory"));
  m_current->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(m_current);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("Select Directory"),
                                       QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("SelectButton"));
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("CancelButton"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_tree, &TFolderTree::DirectoryChanged, m_current, &QLabel::setText);
  // Filled once here, because the connection reports only later changes.
  m_current->setText(m_tree->Directory());
}

QString TDirBrowse::Directory() const {
  const QString folder = m_tree->Directory();
  return folder == kNoDirectory ? QString() : folder;
}

QString TDirBrowse::Browse(const QString& start) {
  // An empty start opens the tree at the process's current directory.
  m_tree->SetDirectory(start.isEmpty() ? QDir::currentPath() : start);
  if (parentWidget() != nullptr) {
    QRect frame = frameGeometry();
    // Centred on the owner's top-level window, not on the owner widget itself.
    frame.moveCenter(parentWidget()->window()->frameGeometry().center());
    move(frame.topLeft());
  }
  // When dialogs are unattended, the method returns empty, as if cancelled, without showing the
  // dialog.
  if (DialogsUnattended()) return {};
  // Any result but Accepted, including closing the window, gives an empty string.
  return exec() == QDialog::Accepted ? Directory() : QString();
}

QString BrowseForDirectory(QWidget* owner, const QString& start) {
  TDirBrowse dialog(owner);
  return dialog.Browse(start);
}
