#pragma once
// The file commands and pages of the editor core: New, Open, Save, Close, dropped files,
// the recent files and the favourite directories (settings File01.., FavoriteDirectory01..).

#include "CoreContext.h"

#include "settings/SettingFormats.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// An Open From or Save To item: a caption and its folder; a separator comes before it when
// the group changes.
struct TDirectoryItem {
  QString Caption;
  QString Directory;
  bool SeparatorBefore = false;
};

class TEditorFiles {
 public:
  // compileDirectives: the directives-only compile of the active page's project, run after
  // a file is opened or a template becomes a new page; true when it succeeded.
  TEditorFiles(const TCoreContext& core, std::function<bool()> compileDirectives);

  // New: with a plain page, or the NewFileTemplate's text when that file exists.
  TEditorPage* NewCommand(bool plainPage);
  // Opens one file into the active untitled empty page or a new page, without the
  // directive pass (batch and pipe modes run their compile next). Errors are reported.
  bool OpenFile(const QString& fileName, bool readOnly, bool activate);
  // The Open command: with no name the open dialog; each file is opened, added to the
  // recent files and given a directives-only compile, until one fails.
  bool OpenCommand(const QString& fileName, const QString& directory, bool readOnly);
  bool SavePage(TEditorPage* page);
  bool SavePageAs(TEditorPage* page, const QString& directory = {});
  // Closes one page, asking about unsaved changes when ask; false when it was kept.
  bool ClosePage(TEditorPage* page, bool ask, bool createWhenNone);
  // The Close command: the active page, or its whole project after the project question.
  bool CloseCommand();
  // Project by project until none is left (then one untitled page when createAfter) or one
  // is kept.
  bool CloseAllPages(bool createAfter);
  // Exit and the window's close box: with two or more pages the "Confirm Exit" question
  // (unless DontShowMultiMsg), then every page closed; false when the user keeps one.
  bool CloseForExit();
  // Files dropped from the desktop: sorted by name without regard to case and opened one by
  // one until one fails; a name that does not exist ends it with an error.
  bool OpenDropped(QStringList fileNames);
  // Batch and pipe modes: the page's whole project without questions; one untitled page is
  // left when no page remains.
  void CloseProjectSilently(TEditorPage* page);
  // Batch and pipe modes after a command: every page without questions, then one untitled
  // page (a retokenize for TM1 or TM2 leaves former members outside the project).
  void CloseEveryPageSilently();

  QStringList RecentFiles() const;
  void AddRecentFile(const QString& fileName);
  void RemoveRecentFile(const QString& fileName);
  QList<TFavouriteDirectory> Favourites() const;
  // Asks for the directory when none is given and then for a name; false when full or
  // cancelled.
  bool AddFavourite(const QString& directory);
  void MoveFavourite(int from, int to);
  void DeleteFavourite(int index);
  // The Open From and Save To items.
  QList<TDirectoryItem> DirectoryItems() const;

 private:
  bool WritePage(TEditorPage* page, const QString& fileName);
  TSaveAsRequest SaveAsRequestOf(const TEditorPage& page, const QString& directory);
  int ModelOfText(const QString& text);
  bool CloseProjectPages(const QList<TEditorPage*>& pages, bool ask);

  TCoreContext m_core;
  std::function<bool()> m_compileDirectives;
};
