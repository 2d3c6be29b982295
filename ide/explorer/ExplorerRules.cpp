/*
 * Implements the explorer rules that need no widget. It parses and writes recent-folder entry
 * texts and keeps a set of every listed folder and its ancestors, builds the tree's roots,
 * resolves typed paths against the disk while ignoring case, and updates editor pages after files
 * move or are deleted. Folders are compared as strings with a trailing "/", so a prefix test
 * matches only whole path segments. SetEntries and Remove both end with Derive, so the ancestor
 * set follows the list.
 */
#include "ExplorerRules.h"

#include "core/EditorPages.h"

#include "files/FileNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace {

constexpr const char* kMountFolders[] = {"/media/", "/run/media/", "/mnt/"};

// A lone "/" is kept. For example, "/a/b//" becomes "/a/b".
QString WithoutSlash(QString path) {
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  return path;
}

// The path after a moved folder's or file's old name, or nothing when it is not below it.
std::optional<QString> Moved(const QString& fileName, const QString& from, const QString& to) {
  // An empty name never matches, so pages without a file are left alone.
  if (fileName.isEmpty()) return std::nullopt;
  if (fileName == from) return to;
  // The slash keeps "/a/bc" from counting as inside "/a/b". With from "/a/b" and to "/x",
  // "/a/b/c.txt" becomes "/x/c.txt".
  const QString folder = WithTrailingSlash(from);
  if (fileName.startsWith(folder)) return WithTrailingSlash(to) + fileName.mid(folder.size());
  return std::nullopt;
}

}  // namespace

// --- Recent folders ---

void TRecentFolders::SetEntries(const QStringList& texts) {
  m_folders.clear();
  for (QString text : texts) {
    TRecentFolder folder;
    folder.GroupStart = text.startsWith('&');
    if (folder.GroupStart) text.remove(0, 1);
    // Text before the first "|" is the name, so "Docs|/home/u/docs" gives the name "Docs".
    const qsizetype bar = text.indexOf('|');
    if (bar >= 0) {
      folder.Name = text.left(bar);
      text.remove(0, bar + 1);
    }
    // An entry with nothing after its name is dropped.
    if (text.isEmpty()) continue;
    folder.Path = WithTrailingSlash(text);
    m_folders.append(folder);
  }
  Derive();
}

QStringList TRecentFolders::EntriesOf(const QList<TDirectoryItem>& items) {
  QStringList texts;
  for (qsizetype i = 0; i < items.size(); ++i) {
    const TDirectoryItem& item = items[i];
    // An item counts as named only when its caption differs from its directory by more than a
    // trailing slash.
    const bool named = WithTrailingSlash(item.Caption) != WithTrailingSlash(item.Directory);
    // The first item always starts a group.
    texts << QString(i == 0 || item.SeparatorBefore ? "&" : "") +
                 (named ? item.Caption + "|" : QString()) + item.Directory;
  }
  return texts;
}

QStringList TRecentFolders::Entries() const {
  QStringList texts;
  for (const TRecentFolder& folder : m_folders)
    texts << QString(folder.GroupStart ? "&" : "") +
                 (folder.Name.isEmpty() ? QString() : folder.Name + "|") + folder.Path;
  return texts;
}

int TRecentFolders::IndexOf(const QString& folder) const {
  const QString path = WithTrailingSlash(folder);
  for (int i = 0; i < Count(); ++i)
    if (m_folders[i].Path == path) return i;
  return -1;
}

void TRecentFolders::Remove(int index) {
  if (index < 0 || index >= Count()) return;
  // When the removed entry started a group, the next entry starts it instead, so the group
  // boundary survives.
  if (m_folders[index].GroupStart && index + 1 < Count()) m_folders[index + 1].GroupStart = true;
  m_folders.removeAt(index);
  Derive();
}

bool TRecentFolders::OnRecentPath(const QString& folder) const {
  return m_ancestors.contains(WithTrailingSlash(folder));
}

QString TRecentFolders::MissingMessage(const QString& path) {
  return "Directory '" + WithoutSlash(path) + "' does not exist.";
}

void TRecentFolders::Derive() {
  m_ancestors.clear();
  for (const TRecentFolder& folder : m_folders) {
    QString path = folder.Path;
    // This walks upward. "/a/b/" adds "/a/b/", "/a/" and "/", then stops at "/".
    while (!path.isEmpty()) {
      m_ancestors.insert(path);
      if (path == "/") break;
      path = WithTrailingSlash(QFileInfo(WithoutSlash(path)).path());
    }
  }
}

// --- Folder tree ---

QList<TExplorerRoot> ExplorerRoots() {
  QList<TExplorerRoot> roots{{QDir::homePath(), "Home (~)"}, {"/", "File System (/)"}};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const QString root = volume.rootPath();
    const bool mounted = std::any_of(std::begin(kMountFolders), std::end(kMountFolders),
                                     [&root](const char* f) { return root.startsWith(f); });
    // Only ready volumes mounted under one of the mount folders become roots. Anything else is
    // reached through "/".
    if (!mounted || !volume.isValid() || !volume.isReady()) continue;
    // A volume without a label is shown by its path alone.
    const QString label = volume.displayName();
    roots.append({root, label == root ? root : label + " (" + root + ")"});
  }
  return roots;
}

int RootIndexOf(const QString& folder, const QList<TExplorerRoot>& roots) {
  int best = -1;
  for (int i = 0; i < roots.size(); ++i) {
    const QString& root = roots[i].Path;
    const bool holds = root == "/" || folder == root || folder.startsWith(WithTrailingSlash(root));
    // The longest holding root wins, and an equal length keeps the earlier root. So
    // "/media/u/usb/x" goes under the volume rather than under "/", and a folder in home goes
    // under Home.
    if (holds && (best < 0 || root.size() > roots[best].Path.size())) best = i;
  }
  return best;
}

QStringList SubFolders(const QString& folder) {
  QStringList names = QDir(folder).entryList(
      QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int order = a.compare(b, Qt::CaseInsensitive);
    // Names are ordered ignoring case, and names equal apart from case fall back to a
    // case-sensitive order so their order is stable.
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

bool HasSubFolders(const QString& folder) {
  // hasNext needs only the first entry.
  return QDirIterator(folder, QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
      .hasNext();
}

QString ResolveDirectory(const QString& path) {
  const QStringList parts = AbsoluteFileName(path).split('/', Qt::SkipEmptyParts);
  QString reached = "/";
  for (const QString& part : parts) {
    // The empty base avoids writing "//" under the root.
    const QString base = reached == "/" ? QString() : reached;
    if (QFileInfo(base + "/" + part).isDir()) {
      reached = base + "/" + part;
      continue;
    }
    // When there is no exact name, the first match ignoring case in SubFolders order is used.
    const QStringList names = SubFolders(reached);
    const auto match = std::find_if(names.begin(), names.end(), [&part](const QString& name) {
      return name.compare(part, Qt::CaseInsensitive) == 0;
    });
    // The walk stops at the first level with no match. For example, "/home/u/Docs/gone" gives
    // "/home/u/docs" when only "docs" exists.
    if (match == names.end()) break;
    reached = base + "/" + *match;
  }
  return reached;
}

// --- Pages ---

int FollowMovedFiles(TEditorPages& pages, const QString& from, const QString& to) {
  int renamed = 0;
  for (int i = 0; i < pages.Count(); ++i) {
    TEditorPage* page = pages.Page(i);
    // Project links follow the move but are not counted.
    if (const auto project = Moved(page->Project, from, to)) page->Project = *project;
    if (const auto file = Moved(page->FileName, from, to)) {
      page->FileName = *file;
      ++renamed;
    }
  }
  // FilesRenamed runs once, and only when some page changed.
  if (renamed > 0) pages.FilesRenamed();
  return renamed;
}

int MarkDeletedFiles(TEditorPages& pages, const QString& path) {
  int marked = 0;
  for (int i = 0; i < pages.Count(); ++i) {
    TEditorPage* page = pages.Page(i);
    // Calling Moved with the same path twice just tests whether the page's file is the path or
    // lies inside it.
    if (!Moved(page->FileName, path, path)) continue;
    page->Text.SetModified(true);
    ++marked;
  }
  return marked;
}
