#pragma once
// The operations a batch command line or a pipe command names, run on the editor core with
// every prompt suppressed and answered with result lines.

#include "cmdline/CommandLine.h"

class TEditorCore;
class TSettings;

class TZirkowOperations {
 public:
  TZirkowOperations(TEditorCore& core, TSettings& settings);

  // Applies a forced port, then runs Tokenize, Identify or Download.
  void Execute(const TRunState& state);

 private:
  void Tokenize(const TRunState& state);
  void ReportUnavailable(const TRunState& state);

  TEditorCore& m_core;
  TSettings& m_settings;
};
