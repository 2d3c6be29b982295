/*
 * Asks for a favourite-folder name in a modal dialog. Ask loads the folder and the known
 * favourites, then runs the dialog. The OK button routes through TryAccept, which checks the name
 * with FavouriteNameError and either accepts or hands the refusal to the error callback. OK is
 * enabled only while the trimmed name is not empty.
 */
#include "FavoriteNameForm.h"

#include "ExplorerRules.h"

#include "ui/DisplayPlatform.h"
#include "ui/MsgForm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TFavoriteNameForm::TFavoriteNameForm(QWidget* owner, std::function<void(const QString&)> error)
    : QDialog(owner), m_error(std::move(error)) {
  // A caller-supplied callback replaces both the beep and the error box; this default applies only
  // when none is given.
  if (!m_error)
    m_error = [this](const QString& text) {
      QApplication::beep();
      TMsgForm box(this);
      box.Show(TMsgForm::kError, tr("Error"), QString(), false, {tr("OK")}, 0, text);
    };
  setObjectName(QStringLiteral("FavoriteNameForm"));
  setWindowTitle(QStringLiteral("Enter a unique name for this favorite directory."));
  auto* layout = new QFormLayout(this);
  m_name = new QLineEdit(this);
  m_name->setObjectName(QStringLiteral("NameEdit"));
  m_directory = new QLineEdit(this);
  m_directory->setObjectName(QStringLiteral("DirectoryEdit"));
  m_directory->setReadOnly(true);
  m_directory->setMinimumWidth(320);
  layout->addRow(QStringLiteral("Name:"), m_name);
  layout->addRow(QStringLiteral("Directory:"), m_directory);
  auto* buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  m_ok->setObjectName(QStringLiteral("OKButton"));
  m_ok->setDefault(true);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("CancelButton"));
  layout->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &TFavoriteNameForm::TryAccept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_name, &QLineEdit::textChanged, this,
          [this](const QString& text) { m_ok->setEnabled(!text.trimmed().isEmpty()); });
}

void TFavoriteNameForm::TryAccept() {
  // An empty refusal means the name may be used. The check runs against the favourites stored by
  // Ask, so calling this before Ask checks against an empty list.
  const QString refusal = FavouriteNameError(m_name->text(), m_favourites);
  if (refusal.isEmpty()) return accept();
  m_error(refusal);
  // Focus and a full selection go back to the name, so typing at once replaces the refused text.
  m_name->setFocus();
  m_name->selectAll();
}

QString TFavoriteNameForm::Ask(const QString& directory,
                               const QList<TFavouriteDirectory>& favourites) {
  m_favourites = favourites;
  m_directory->setText(directory);
  m_name->clear();
  // The field may already be empty, and then no textChanged arrives to disable OK, so it is
  // disabled here directly.
  m_ok->setEnabled(false);
  m_name->setFocus();
  // In unattended runs the dialog is never shown, and the result is empty, as after a cancel.
  if (DialogsUnattended()) return {};
  return exec() == QDialog::Accepted ? m_name->text().trimmed() : QString();
}

QString AskFavouriteName(QWidget* owner, const QString& directory,
                         const QList<TFavouriteDirectory>& favourites) {
  // The form lives on the stack for this one question.
  TFavoriteNameForm form(owner);
  return form.Ask(directory, favourites);
}
