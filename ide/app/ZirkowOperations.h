#pragma once
// The operations a batch command line or a pipe command names, run on the editor core and
// answered with result lines.

#include "cmdline/CommandLine.h"

class TEditorShell;

class TZirkowOperations {
 public:
  explicit TZirkowOperations(TEditorShell& shell);

  // Applies a forced port, then runs Tokenize, Identify or Download.
  void Execute(const TRunState& state);
  // Batch mode ends once debug terminal 1 is closed (at once when it is not open, or when
  // nobody can see it).
  void WaitForFirstTerminal();

 private:
  void Tokenize(const TRunState& state);
  void Identify(const TRunState& state);
  void Download(const TRunState& state);

  TEditorShell& m_shell;
};
