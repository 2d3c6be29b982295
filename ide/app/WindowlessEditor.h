#pragma once
// What batch and pipe modes run on instead of the main window: the editor pages and flows,
// the port search list, the progress window and the debug terminals.

#include "EditorCore.h"
#include "EditorPrompts.h"

#include "macros/MacroSet.h"
#include "portlist/PortMetrics.h"
#include "progress/ProgressForm.h"
#include "progress/ProgressModel.h"
#include "terminal/DebugTerminals.h"
#include "tokenizer.h"

class TSettings;

// Nothing is asked. In pipe mode a module mismatch that nobody answers ends the command with
// an error line, since a reply without one would leave the master waiting.
class TWindowlessPrompts : public TSilentPrompts {
 public:
  explicit TWindowlessPrompts(bool pipeMode) : m_pipeMode(pipeMode) {}
  int ModuleMismatch(TRetokenizeModel& dialog) override;

 private:
  const bool m_pipeMode;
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

  bool PipeMode() const override { return m_pipeMode; }

 private:
  void ShowProgress(bool downloadMode);
  // Nothing is shown when prompts are suppressed or nobody can see the windows.
  static bool Silent();

  TSettings& m_settings;
  const bool m_pipeMode;
  TWindowlessPrompts m_prompts;
  zirko::TTokenizer m_tokenizer;
  TPortMetrics m_searchList;
  TProgressModel m_progress;
  TProgressForm m_progressForm;
  TMacroSet m_macros;
  TDebugTerminals m_terminals;
  TEditorCore m_core;
};
