/*
 * Sets up Qt's non-native save dialog from the request's directory, filter and proposed name. When
 * the user picks another filter, the typed name's extension is swapped to match it, and Choice
 * reads the outcome once the dialog has run.
 */
#include "SaveAsDialog.h"

#include "WindowRules.h"

#include <QLineEdit>

TSaveAsDialog::TSaveAsDialog(const TSaveAsRequest& request, QWidget* parent)
    : QFileDialog(parent, QStringLiteral("Save As"), request.Directory) {
  setObjectName(QStringLiteral("SaveDialog"));
  setOption(QFileDialog::DontUseNativeDialog);
  setOption(QFileDialog::DontConfirmOverwrite);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setNameFilters(DialogFilters());
  selectNameFilter(DialogFilter(request.Filter));
  selectFile(request.ProposedName);
  connect(this, &QFileDialog::filterSelected, this, &TSaveAsDialog::FilterChosen);
}

void TSaveAsDialog::FilterChosen(const QString& filter) {
  // The line edit is found by object name, which works only because the dialog is non-native; if
  // it isn't found, the name is left alone.
  auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (name == nullptr) return;
  name->setText(SwapExtension(name->text(), DialogFilterEntry(filter)));
}

TSaveAsChoice TSaveAsDialog::Choice() const {
  if (result() != QDialog::Accepted || selectedFiles().isEmpty()) return {};
  // An empty choice comes back when the dialog was cancelled or nothing was selected; otherwise
  // the filter entry is clamped to at least 1.
  return {selectedFiles().constFirst(), std::max(DialogFilterEntry(selectedNameFilter()), 1)};
}
