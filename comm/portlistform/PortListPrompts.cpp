/*
 * Shows the search list windows' questions and errors in the shared message dialog under one
 * title, beeping first for warnings and errors.
 */
#include "PortListPrompts.h"

#include <QApplication>

#include "ui/MsgForm.h"

namespace {

constexpr const char* kTitle = "Serial Port Search List";

}  // namespace

TPortListAnswer TMessageBoxPrompts::Ask(QWidget* parent, const QString& text, bool warning) {
  if (warning) QApplication::beep();
  TMsgForm box(parent);
  // Button 1 is Yes and button 2 is No; any other result, such as closing the box, counts as
  // Dismissed.
  switch (box.Show(warning ? TMsgForm::kWarning : TMsgForm::kQuestion, kTitle, {}, false,
                   {"&Yes", "&No"}, 0, text)) {
    case 1:
      return TPortListAnswer::Yes;
    case 2:
      return TPortListAnswer::No;
    default:
      return TPortListAnswer::Dismissed;
  }
}

void TMessageBoxPrompts::Error(QWidget* parent, const QString& text) {
  QApplication::beep();
  TMsgForm box(parent);
  box.Show(TMsgForm::kError, kTitle, {}, false, {"&OK"}, 0, text);
}
