/*
 * Implements the loader's prompts with windows. The constructor gives the progress form the shared
 * Silent check and the port search list, and has the model's close request close the form.
 * Introduce and OpenObjectFile return a refusal or an empty name without showing anything when
 * Silent holds. ShowProgress records the model that ChooseModule reuses, so it is meant to run
 * first. Message boxes are parented to whichever window is active.
 */
#include "LoaderWindows.h"

#include "IntroForm.h"

#include "objcode/ObjectCode.h"
#include "report/ResultLines.h"
#include "ui/DisplayPlatform.h"
#include "ui/MsgForm.h"

#include <QApplication>
#include <QFileDialog>

namespace {

// Nothing is shown when prompts are suppressed or nobody can see the windows.
bool Silent() { return PromptsSuppressed() || DialogsUnattended(); }

// A single OK caption, which is also the default button.
void Box(int icon, const QString& text) {
  TMsgForm box(QApplication::activeWindow());
  box.Show(icon, QString::fromLatin1(kLoaderBoxTitle), QString(), false, {QObject::tr("OK")}, 0,
           text);
}

}  // namespace

TWindowLoaderPrompts::TWindowLoaderPrompts(TProgressModel& progress, TPortMetrics& searchList)
    : m_progressForm(progress) {
  TProgressFormHooks hooks;
  hooks.Silent = &Silent;
  m_progressForm.SetHooks(std::move(hooks));
  m_progressForm.SetSearchList(&searchList);
  QObject::connect(&progress, &TProgressModel::CloseRequested, &m_progressForm,
                   &TProgressForm::CloseAfterRepaint);
}

bool TWindowLoaderPrompts::Introduce(const TObjectCode& record) {
  if (Silent()) return false;
  TIntroForm form;
  form.ShowRecord(record);
  return form.exec() == QDialog::Accepted;
}

QString TWindowLoaderPrompts::OpenObjectFile() {
  if (Silent()) return {};
  return QFileDialog::getOpenFileName(nullptr, QObject::tr("Open Object File"), QString(),
                                      QObject::tr("Zirko Object File (*.obj);;All Files (*)"));
}

void TWindowLoaderPrompts::ShowProgress(int model) {
  // Only kObjectCodeTM1 sets the TM1 box, and the other box always gets the opposite value.
  m_tm1 = model == kObjectCodeTM1;
  m_progressForm.ShowFor(true, false, {}, m_tm1, !m_tm1);
}

int TWindowLoaderPrompts::ChooseModule(const QString& message) {
  const int result = m_progressForm.ShowFor(true, false, message, m_tm1, !m_tm1);
  // Only Retry gives the selected row, and any other result gives -1.
  return result == TProgressForm::kRetry ? m_progressForm.SelectedRow() : -1;
}

void TWindowLoaderPrompts::DownloadSucceeded() {
  QApplication::beep();
  Box(TMsgForm::kInformation, QObject::tr("Download successful!"));
}

void TWindowLoaderPrompts::SetBusy(bool busy) {
  // Qt stacks override cursors, so each SetBusy(true) needs its own SetBusy(false) before the
  // normal cursor returns.
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

// Window managers may refuse; the windows shown next come to the front as they can.
void TWindowLoaderPrompts::BringToFront() {
  // Nothing is raised while the progress form is hidden.
  if (!m_progressForm.isVisible()) return;
  m_progressForm.raise();
  m_progressForm.activateWindow();
}

void InstallLoaderErrorBox(TResultWriter& writer) {
  writer.SetErrorBox([](const QString& text) { Box(TMsgForm::kError, text); });
}
