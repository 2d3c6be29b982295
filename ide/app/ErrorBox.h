#pragma once
// The error reporter's box in windowed use.

#include "report/ResultLines.h"

inline constexpr const char* kErrorBoxTitle = "Error";

// ReportError then beeps and shows its text in a modal error box with one OK button.
void InstallErrorBox(TResultWriter& writer = ResultWriter());
