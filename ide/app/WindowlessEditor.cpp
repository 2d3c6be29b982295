/*
 * Gives the windowless prompts real boxes and dialogs over the active window, with a beep before
 * each error or warning box. It also builds the windowless editor, whose prompts send the module
 * choice and Edit Ports back to its own shell.
 */
#include "WindowlessEditor.h"

#include "RetokenizeForm.h"
#include "core/RetokenizeModel.h"

#include "progress/CommErrorForm.h"
#include "report/ResultLines.h"
#include "ui/MsgForm.h"

#include <QApplication>

void TWindowlessPrompts::Beep() { QApplication::beep(); }

void TWindowlessPrompts::ErrorBox(const QString& text) {
  Beep();
  TMsgForm box(QApplication::activeWindow());
  box.Show(TMsgForm::kError, QObject::tr("Error"), QString(), false, {QObject::tr("OK")}, 0,
           text);
}

void TWindowlessPrompts::WarningBox(const QString& text) {
  Beep();
  TMsgForm box(QApplication::activeWindow());
  box.Show(TMsgForm::kWarning, QObject::tr("Warning"), QString(), false, {QObject::tr("OK")},
           0, text);
}

int TWindowlessPrompts::CommunicationError(const QString& text, qint64 number) {
  TCommError dialog(QApplication::activeWindow());
  dialog.SetHooks({m_openPreferences, m_editPorts, nullptr});
  return dialog.Show(text, number);
}

int TWindowlessPrompts::ModuleMismatch(TRetokenizeModel& dialog) {
  // When prompts are suppressed, no form is built and Cancel is returned at once.
  if (PromptsSuppressed()) return TRetokenizeModel::Cancel();
  TRetokenizeForm form(QApplication::activeWindow());
  return form.Show(dialog.SourceModel(), dialog.Counts());
}

// m_prompts is declared and built before m_shell, and its lambdas capture only this, so they reach
// m_shell only when they are called later.
TWindowlessEditor::TWindowlessEditor(TSettings& settings, bool pipeMode)
    : m_prompts([this](const QString& message) { return m_shell.ChooseModule(message); },
                [this] { m_shell.EditPorts(); }),
      m_shell(settings, m_prompts, pipeMode) {}
