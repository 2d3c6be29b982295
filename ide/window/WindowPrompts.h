#pragma once
// The editor's boxes, questions and dialogs in the window: the windowless modes' error and
// warning boxes, communication error and module mismatch dialogs, plus the questions, the
// directive notice, the open and Save As dialogs and the favourite directory questions.
// Nobody is asked when nobody can see the dialogs: questions answer No (Cancel with three
// buttons) and dialogs are cancelled.

#include "app/WindowlessEditor.h"

#include "settings/SettingFormats.h"

#include <functional>

class QWidget;

class TWindowPrompts : public TWindowlessPrompts {
 public:
  // chooseModule: the progress window's module choice; owner: the main window, once it
  // exists.
  TWindowPrompts(std::function<int(const QString&)> chooseModule,
                 std::function<void()> editPorts);
  void SetOwner(QWidget* owner) { m_owner = owner; }
  // Where the directory browser starts, and the favourites a new name must differ from.
  void SetExplorerState(std::function<QString()> directory,
                        std::function<QList<TFavouriteDirectory>()> favourites) {
    m_directory = std::move(directory);
    m_favourites = std::move(favourites);
  }

  TAnswer AskYesNo(const QString& title, const QString& text) override;
  TAnswer AskYesNoCancel(const QString& title, const QString& text) override;
  TAnswer AskYesNoSilenceable(const QString& title, const QString& text,
                              bool& dontShow) override;
  void DirectiveNotice(const QString& text, bool& dontShow) override;
  QStringList OpenDialog(const QString& directory) override;
  TSaveAsChoice SaveAsDialog(const TSaveAsRequest& request) override;
  QString BrowseDirectory() override;
  QString FavouriteName(const QString& directory) override;

 private:
  TAnswer Ask(const QString& title, const QString& text, bool withCancel);

  QWidget* m_owner = nullptr;
  std::function<QString()> m_directory;
  std::function<QList<TFavouriteDirectory>()> m_favourites;
};
