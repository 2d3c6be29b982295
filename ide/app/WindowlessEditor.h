#pragma once
// What batch and pipe modes run on instead of the main window: the editor pages and flows,
// the port search list, the progress window and the debug terminals.

#include "EditorCore.h"
#include "EditorPrompts.h"

#include "macros/MacroKeyForm.h"
#include "macros/MacroPrompts.h"
#include "macros/MacroSet.h"
#include "portlist/PortMetrics.h"
#include "ports/PortWatcher.h"
#include "progress/ProgressForm.h"
#include "progress/ProgressModel.h"
#include "terminal/DebugTerminals.h"
#include "tokenizer.h"

#include <functional>
#include <memory>

class TSettings;

// No question is asked; boxes, the communication error dialog, the module choice and the
// module mismatch dialog appear when prompts are not suppressed (they answer at once when
// nobody can see them). In pipe mode a module mismatch that nobody answers ends the command
// with an error line, since a reply without one would leave the master waiting.
class TWindowlessPrompts : public TSilentPrompts {
 public:
  TWindowlessPrompts(bool pipeMode, std::function<int(const QString&)> chooseModule,
                     std::function<void()> editPorts = {})
      : m_pipeMode(pipeMode),
        m_chooseModule(std::move(chooseModule)),
        m_editPorts(std::move(editPorts)) {}
  void Beep() override;
  void ErrorBox(const QString& text) override;
  void WarningBox(const QString& text) override;
  int CommunicationError(const QString& text, qint64 number) override;
  int ChooseModule(const QString& message) override { return m_chooseModule(message); }
  int ModuleMismatch(TRetokenizeModel& dialog) override;

 private:
  const bool m_pipeMode;
  std::function<int(const QString&)> m_chooseModule;
  std::function<void()> m_editPorts;  // the search list window
};

inline constexpr const char* kMismatchUnanswered =
    "No module of the program's model found; no other model was chosen.";

class TWindowlessEditor : public TTerminalShell {
 public:
  TWindowlessEditor(TSettings& settings, bool pipeMode);
  ~TWindowlessEditor() override;

  TEditorCore& Core() { return m_core; }
  TSettings& Settings() { return m_settings; }
  // The progress window is up for the user to close (never when nobody can see it).
  bool ProgressShown() const { return m_progressForm.isVisible(); }
  bool TerminalOpen(int terminal) const { return m_terminals.Exists(terminal); }
  TProgressForm& ProgressForm() { return m_progressForm; }
  const TProgressModel& Progress() const { return m_progress; }
  TDebugTerminals& Terminals() { return m_terminals; }

  bool PipeMode() const override { return m_pipeMode; }
  // "&Macros..." of a terminal: the one Macro Keys window, modal.
  void ShowMacroKeys(QWidget* terminal) override;
  // From the tokenizer's record, which the last compile (the download's) filled.
  TTm1DebugTable Tm1DebugTable() const override;

 private:
  void ShowProgress(bool downloadMode);
  // Refresh and F6 of the progress window: the listed ports scanned again.
  void ScanAgain();
  // The progress window in choice mode: the chosen row, -1 when none.
  int ChooseModule(const QString& message);
  // "&Edit Ports...": the search list window over the progress window or the error dialog.
  void EditPorts();
  // Nothing is shown when prompts are suppressed or nobody can see the windows.
  static bool Silent();
  // A device arrived or went: scan slots on a removed port are marked, terminals told.
  void PortEvent(TPortEventKind kind, const std::string& port);

  TSettings& m_settings;
  const bool m_pipeMode;
  zirko::TTokenizer m_tokenizer;
  TPortMetrics m_searchList;
  TPortWatcher m_portWatcher;
  TProgressModel m_progress;
  TProgressForm m_progressForm;
  TWindowlessPrompts m_prompts;
  TMacroSet m_macros;
  TDialogPrompts m_macroPrompts;
  std::unique_ptr<TMacroKeyForm> m_macroKeys;  // made at its first showing, then kept
  TDebugTerminals m_terminals;
  TEditorCore m_core;
};
