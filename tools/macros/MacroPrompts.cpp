/*
 * Implements the macro window's prompt interface with the toolkit's message boxes and file
 * dialogs, each captioned with the application's display name. Filters arrive in the
 * pipe-separated form and are converted to the toolkit's double-semicolon form before any file
 * dialog sees them.
 */
#include "MacroPrompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace {

QString Caption() { return QApplication::applicationDisplayName(); }

}  // namespace

QString DialogFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList names;
  // Even-indexed parts are the visible names and odd-indexed parts are the bare patterns. For "A
  // (*.a)|*.a|B (*.b)|*.b" only indices 0 and 2 are kept. An empty filter splits into one empty
  // part and gives an empty string.
  for (int i = 0; i < parts.size(); i += 2) names << parts[i];
  return names.join(QStringLiteral(";;"));
}

TMacroAnswer TDialogPrompts::Ask(QWidget* parent, const QString& text, bool withCancel) {
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
  if (withCancel) buttons |= QMessageBox::Cancel;
  switch (QMessageBox::question(parent, Caption(), text, buttons)) {
    case QMessageBox::Yes:
      return TMacroAnswer::Yes;
    case QMessageBox::No:
      return TMacroAnswer::No;
    // Cancel, Escape or closing the box lands here; when no Cancel button was offered, these count
    // as No.
    default:
      return withCancel ? TMacroAnswer::Cancel : TMacroAnswer::No;
  }
}

void TDialogPrompts::Warn(QWidget* parent, const QString& text) {
  QMessageBox::warning(parent, Caption(), text);
}

void TDialogPrompts::Error(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, Caption(), text);
}

QString TDialogPrompts::OpenFileName(QWidget* parent, const QString& title,
                                     const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, title, folder, DialogFilter(filter));
}

QString TDialogPrompts::SaveFileName(QWidget* parent, const QString& title,
                                     const QString& file, const QString& folder,
                                     const QString& filter, const QString& defaultSuffix) {
  QFileDialog dialog(parent, title, folder, DialogFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the window asks its own question
  dialog.setDefaultSuffix(defaultSuffix);
  // With no file given, nothing is preselected and the dialog opens on the folder alone.
  if (!file.isEmpty()) dialog.selectFile(file);
  // A rejected dialog or an empty selection gives the empty string, which the interface uses to
  // mean cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}
