#pragma once
// The Save As dialog: Qt's own file dialog (so the extension can follow the filter while it
// is open), starting where the request says. Choosing a model's or the text filter makes its
// extension the typed name's. The editor core asks about overwriting, so the dialog does not.

#include "core/EditorPrompts.h"

#include <QFileDialog>

class TSaveAsDialog : public QFileDialog {
  Q_OBJECT

 public:
  TSaveAsDialog(const TSaveAsRequest& request, QWidget* parent = nullptr);

  // The name as typed (completed to a full path) and the filter entry chosen; an empty name
  // when the dialog was cancelled.
  TSaveAsChoice Choice() const;

 private:
  void FilterChosen(const QString& filter);
};
