/*
 * Sends the result writer's error reports to a modal error box owned by the active window, with
 * one OK button.
 */
#include "ErrorBox.h"

#include "ui/MsgForm.h"

#include <QApplication>

void InstallErrorBox(TResultWriter& writer) {
  writer.SetErrorBox([](const QString& text) {
    TMsgForm box(QApplication::activeWindow());
    box.Show(TMsgForm::kError, QObject::tr(kErrorBoxTitle), QString(), false,
             {QObject::tr("OK")}, 0, text);
  });
}
