#pragma once
// What batch and pipe modes run on instead of the main window: the shell composition with
// the windowless prompts and no views.

#include "core/EditorPrompts.h"

#include "shell/EditorShell.h"

#include <functional>

class TSettings;

// No question is asked; boxes, the communication error dialog, the module choice and the
// module mismatch dialog appear when prompts are not suppressed (they answer at once when
// nobody can see them).
class TWindowlessPrompts : public TSilentPrompts {
 public:
  // editPorts: "&Edit Ports..." of the communication error dialog, disabled without it.
  explicit TWindowlessPrompts(std::function<int(const QString&)> chooseModule,
                              std::function<void()> editPorts = {})
      : m_chooseModule(std::move(chooseModule)), m_editPorts(std::move(editPorts)) {}
  // "&Preferences..." of the communication error dialog, disabled without it.
  void SetOpenPreferences(std::function<void()> open) { m_openPreferences = std::move(open); }
  void Beep() override;
  void ErrorBox(const QString& text) override;
  void WarningBox(const QString& text) override;
  int CommunicationError(const QString& text, qint64 number) override;
  int ChooseModule(const QString& message) override { return m_chooseModule(message); }
  int ModuleMismatch(TRetokenizeModel& dialog) override;

 private:
  std::function<int(const QString&)> m_chooseModule;
  std::function<void()> m_editPorts;
  std::function<void()> m_openPreferences;
};

class TWindowlessEditor {
 public:
  TWindowlessEditor(TSettings& settings, bool pipeMode);

  TEditorShell& Shell() { return m_shell; }
  TEditorCore& Core() { return m_shell.Core(); }

 private:
  // Its module choice and Edit Ports go to the shell.
  TWindowlessPrompts m_prompts;
  TEditorShell m_shell;
};
