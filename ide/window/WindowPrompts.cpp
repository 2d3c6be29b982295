/*
 * Implements the windowless editor's prompts with real windows. Yes/No questions go through
 * TMsgForm, while silenceable questions and the directive notice go through TTCustomDialog and its
 * "don't show" box. Open, Save As, directory and favourite-name requests use Qt's and the
 * project's dialogs. Every dialog is parented to m_owner, which stays null until SetOwner is
 * called. The explorer callbacks from SetExplorerState supply the browser's start directory and
 * the existing favourites. When those callbacks are unset, the current path and an empty list are
 * used instead.
 */
#include "WindowPrompts.h"

#include "SaveAsDialog.h"
#include "WindowRules.h"

#include "explorer/DirBrowse.h"
#include "explorer/FavoriteNameForm.h"
#include "ui/CustomDialog.h"
#include "ui/DisplayPlatform.h"
#include "ui/MsgForm.h"

#include <QDir>
#include <QFileDialog>

namespace {

constexpr const char* kDirectiveChangedTitle = "Directive Changed";

// Any result other than Yes, No or Ok, such as closing the dialog, counts as Cancel.
TAnswer AnswerOf(int result) {
  switch (result) {
    case TTCustomDialog::kYes: return TAnswer::Yes;
    case TTCustomDialog::kNo: return TAnswer::No;
    case TTCustomDialog::kOk: return TAnswer::Ok;
    default: return TAnswer::Cancel;
  }
}

}  // namespace

TWindowPrompts::TWindowPrompts(std::function<int(const QString&)> chooseModule,
                               std::function<void()> editPorts)
    : TWindowlessPrompts(std::move(chooseModule), std::move(editPorts)) {}

TAnswer TWindowPrompts::Ask(const QString& title, const QString& text, bool withCancel) {
  QStringList captions{QObject::tr("&Yes"), QObject::tr("&No")};
  if (withCancel) captions << QObject::tr("&Cancel");
  TMsgForm box(m_owner);
  // Unattended boxes answer with their default button, the last one here.
  const int tag = box.Show(TMsgForm::kQuestion, title, QString(), false, captions,
                           DialogsUnattended() ? static_cast<int>(captions.size()) - 1 : 0, text);
  // Tag 1 is Yes and tag 2 is No. Anything else, such as a closed box or the third caption, is
  // Cancel when Cancel is offered and No otherwise.
  if (tag == 1) return TAnswer::Yes;
  if (tag == 2) return TAnswer::No;
  return withCancel ? TAnswer::Cancel : TAnswer::No;
}

TAnswer TWindowPrompts::AskYesNo(const QString& title, const QString& text) {
  return Ask(title, text, false);
}

TAnswer TWindowPrompts::AskYesNoCancel(const QString& title, const QString& text) {
  return Ask(title, text, true);
}

TAnswer TWindowPrompts::AskYesNoSilenceable(const QString& title, const QString& text,
                                            bool& dontShow) {
  TTCustomDialog dialog(m_owner);
  const TAnswer answer =
      AnswerOf(dialog.Show(title, text, TTCustomDialog::kYesNo, true, false));
  // The box is read after Show returns, so it holds the state the user left, whatever the answer.
  dontShow = dialog.DontShowChecked();
  return answer;
}

void TWindowPrompts::DirectiveNotice(const QString& text, bool& dontShow) {
  TTCustomDialog dialog(m_owner);
  dialog.Show(kDirectiveChangedTitle, text, TTCustomDialog::kOkButton, true, false);
  dontShow = dialog.DontShowChecked();
}

QStringList TWindowPrompts::OpenDialog(const QString& directory) {
  if (DialogsUnattended()) return {};
  QFileDialog dialog(m_owner, QObject::tr("Open"), directory);
  dialog.setObjectName(QStringLiteral("OpenDialog"));
  // ExistingFiles lets several files be picked, and each must already exist.
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(DialogFilters());
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

TSaveAsChoice TWindowPrompts::SaveAsDialog(const TSaveAsRequest& request) {
  if (DialogsUnattended()) return {};
  TSaveAsDialog dialog(request, m_owner);
  // The exec result is not looked at: the answer is whatever the dialog's Choice holds once it
  // closes.
  dialog.exec();
  return dialog.Choice();
}

QString TWindowPrompts::BrowseDirectory() {
  return BrowseForDirectory(m_owner, m_directory ? m_directory() : QDir::currentPath());
}

QString TWindowPrompts::FavouriteName(const QString& directory) {
  // The form shows its own errors through this object's ErrorBox and checks a new name against the
  // current favourites.
  TFavoriteNameForm dialog(m_owner, [this](const QString& text) { ErrorBox(text); });
  return dialog.Ask(directory, m_favourites ? m_favourites() : QList<TFavouriteDirectory>());
}
