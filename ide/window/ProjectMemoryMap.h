#pragma once
// The Memory Map window over the compiled project: the current model's slot results of the
// project's programs, opened at the active page's program.

class QWidget;
class TEditorCore;
class TSettings;

// After a successful compile of the project; modal.
void ShowProjectMemoryMap(TEditorCore& core, TSettings& settings, QWidget* parent);
