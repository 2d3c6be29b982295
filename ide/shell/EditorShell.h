#pragma once
// The shell composition: the one place that builds and wires the editor's parts (tokenizer,
// port search list and hotplug, progress window, macro keys, debug terminals, editor core).
// Every Zirkow mode builds on it instead of repeating the wiring.
//
// A program plugs in what is its own and nothing else:
// - its prompts (TEditorPrompts): the boxes, questions and dialogs the core asks for. The
//   windowless modes pass TWindowlessPrompts; a window passes prompts over its own dialogs.
//   Prompts are made before the shell and only called once it exists, so they may forward
//   the module choice to ChooseModule() and the communication error dialog's "&Edit
//   Ports..." to EditPorts() here.
// - its views (TShellViews): the main window that the progress window centres on, and what
//   the debug terminals call back into a window for (F9 Run, Ctrl+grave, the Debug menu's
//   state). Without views the shell runs windowless: the progress window centres on the
//   screen and those keys do nothing.
// The window then shows Core()'s pages and signals and calls its commands; it never keeps
// a second tokenizer, search list, progress model or terminal registry.

#include "core/EditorCore.h"
#include "core/EditorPrompts.h"

#include "macros/MacroKeyForm.h"
#include "macros/MacroPrompts.h"
#include "macros/MacroSet.h"
#include "portlist/PortMetrics.h"
#include "ports/PortWatcher.h"
#include "progress/ProgressForm.h"
#include "progress/ProgressModel.h"
#include "terminal/DebugTerminals.h"
#include "tokenizer/tokenizer.h"

#include <functional>
#include <memory>

class QWidget;
class TSettings;

// What a window adds; every hook may be empty.
struct TShellViews {
  QWidget* MainWindow = nullptr;               // owner of the progress window
  std::function<void()> TerminalsChanged;      // the Debug menu and toolbar follow
  std::function<void()> Run;                   // F9 in a terminal
  std::function<void()> FocusMainWindow;       // Ctrl+grave, F12 after the last terminal
};

class TEditorShell : private TTerminalShell {
 public:
  // pipeMode: commands come from a pipe master (their replies end at the first line below
  // 501). The prompts and settings must outlive the shell.
  TEditorShell(TSettings& settings, TEditorPrompts& prompts, bool pipeMode,
               TShellViews views = {});
  ~TEditorShell() override;

  TEditorCore& Core() { return m_core; }
  TSettings& Settings() { return m_settings; }
  TPortMetrics& SearchList() { return m_searchList; }
  TMacroSet& Macros() { return m_macros; }
  TDebugTerminals& Terminals() { return m_terminals; }
  TProgressForm& ProgressForm() { return m_progressForm; }
  TProgressModel& Progress() { return m_progress; }
  const TProgressModel& Progress() const { return m_progress; }

  // The progress window is up for the user to close (never when nobody can see it).
  bool ProgressShown() const { return m_progressForm.isVisible(); }
  bool TerminalOpen(int terminal) const { return m_terminals.Exists(terminal); }
  // The progress window in choice mode: the chosen row, -1 when none.
  int ChooseModule(const QString& message);
  // "&Edit Ports..." of the progress window and of the communication error dialog (whose
  // prompts call it): the search list window, modal over the active window.
  void EditPorts();
  // Kept with the last TM1 compile (the download's), whatever used the tokenizer since.
  TTM1DebugTable TM1DebugTable() const override;

 private:
  // The terminals' calls into the shell.
  void TerminalsChanged() override;
  void Run() override;
  void FocusMainWindow() override;
  bool PipeMode() const override { return m_pipeMode; }
  // "&Macros..." of a terminal: the one Macro Keys window, modal.
  void ShowMacroKeys(QWidget* terminal) override;

  void WireProgressWindow();
  void ShowProgress(bool downloadMode);
  // Refresh and F6 of the progress window: the listed ports scanned again.
  void ScanAgain();
  // A device arrived or went: scan slots on a removed port are marked, terminals told.
  void PortEvent(TPortEventKind kind, const std::string& port);

  TSettings& m_settings;
  const bool m_pipeMode;
  TShellViews m_views;
  zirko::TTokenizer m_tokenizer;
  TPortMetrics m_searchList;
  TPortWatcher m_portWatcher;
  TProgressModel m_progress;
  TProgressForm m_progressForm;
  TMacroSet m_macros;
  TDialogPrompts m_macroPrompts;
  std::unique_ptr<TMacroKeyForm> m_macroKeys;  // made at its first showing, then kept
  TDebugTerminals m_terminals;
  TEditorCore m_core;
};
