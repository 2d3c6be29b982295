/*
 * Writes help text to standard output when the result writer has an output handle, then, unless
 * dialogs are unattended, shows it in an information box with one OK button.
 */
#include "HelpBox.h"

#include "DisplayPlatform.h"
#include "MsgForm.h"

#include "report/ResultLines.h"

#include <cstdio>

void PresentHelpText(const QString& helpText, const QString& programName) {
  if (ResultWriter().OutputHandle() != kInvalidHandle) {
    const QByteArray text = helpText.toLocal8Bit() + "\r\n";
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
  }
  if (DialogsUnattended()) return;
  TMsgForm box;
  box.Show(TMsgForm::kInformation, programName, QString(), false, {QObject::tr("OK")}, 0,
           helpText);
}
