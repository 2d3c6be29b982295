#pragma once
// The interactive start of Zirkow: the main window over the shell, in the start order of the
// editor, until the window closes.

#include "cmdline/CommandLine.h"

class TSettings;

inline constexpr int kExitNoDisplay = 2;

// The process exit code. Without a display it says so on standard error and returns
// kExitNoDisplay. A running editor that takes this start over ends it with 0 (or with
// kExitNotHandedOver when it answered but did not take the file). With ZIRKO_STARTUP_PROBE set
// it prints "first-paint-ms=N" (milliseconds from the process start to the editor view's first
// paint), "help=" and "tips=" with the help program and tips file found, "loader=carried" when
// it carries the loader, skips the questions of the start, reports leftover port markers as
// any start does, and ends.
int RunEditorWindow(TSettings& settings, const TRunState& state,
                    const QString& programDirectory);
