/*
 * Shows a communication error in the message dialog, taking its text and buttons from the mode
 * that the error number selects. Preferences and Edit Ports call the hooks set by SetHooks and
 * leave the dialog open. A button whose hook is unset is disabled when the dialog appears. In
 * crash mode a check box offers to exclude the port, and ExcludePort runs only when a closing
 * button is clicked with the box ticked.
 */
#include "CommErrorForm.h"

#include <QCheckBox>
#include <QPushButton>

TCommError::TCommError(QWidget* owner) : TMsgForm(owner) {}

int TCommError::Show(const QString& message, std::int64_t number) {
  m_mode = CommErrorMode(number);
  // A crash's number is minus the COM number, so -3 gives port 3.
  m_port = m_mode == TCommErrorMode::Crash ? static_cast<int>(-number) : 0;
  QString check = m_mode == TCommErrorMode::Crash ? CrashExcludeCaption(m_port) : QString();
  return TMsgForm::Show(kError, kCommErrorTitle, check, false, CommErrorButtons(m_mode), 0,
                        CommErrorText(message, number));
}

const std::function<void()>* TCommError::HookOf(const QString& caption) const {
  if (caption == "&Preferences...") return &m_hooks.OpenPreferences;
  if (caption == "&Edit Ports...") return &m_hooks.EditPorts;
  return nullptr;
}

void TCommError::EnableButtons() {
  for (QPushButton* button : Buttons()) {
    const std::function<void()>* hook = HookOf(button->text());
    // Buttons without a hook entry, such as OK and More Info, stay enabled; hooked buttons need
    // their function set.
    button->setEnabled(!hook || *hook);
  }
}

void TCommError::showEvent(QShowEvent* event) {
  EnableButtons();
  TMsgForm::showEvent(event);
}

// OK closes; the other buttons open their windows and leave the dialog open.
bool TCommError::ButtonClicked(int tag) {
  // Tags start at 1, so tag 1 is the mode's first caption, "&OK".
  QString caption = CommErrorButtons(m_mode).value(tag - 1);
  if (caption == "&More Info...") {
    TMsgForm info(this);
    info.Show(kInformation, kCommErrorTitle, {}, false, {"&OK"}, 0, CrashMoreInfoText(m_port));
    return false;
  }
  if (const std::function<void()>* hook = HookOf(caption)) {
    if (*hook) (*hook)();
    return false;
  }
  // Reached only by a closing button, so the exclusion happens as the dialog closes.
  if (m_mode == TCommErrorMode::Crash && Checked() && m_hooks.ExcludePort)
    m_hooks.ExcludePort(m_port);
  return true;
}
