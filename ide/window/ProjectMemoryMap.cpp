/*
 * Gathers the current model's slot results for each filled program slot of the project, skips
 * empty slots, and shows the memory map. ActiveSlot counts only the gathered programs: with slots
 * 0 and 2 filled and slot 2's page active, it is 1.
 */
#include "ProjectMemoryMap.h"

#include "core/EditorCore.h"
#include "memorymap/MemoryMapForm.h"

void ShowProjectMemoryMap(TEditorCore& core, TSettings& settings, QWidget* parent) {
  const TProjectState& project = core.Project();
  TMemoryMapInput input;
  input.Model = project.Model;
  for (int slot = 0; slot < kProgramSlots; ++slot) {
    const TEditorPage* page = project.ProgramPages[slot];
    if (page == nullptr) continue;
    if (page == core.Pages().Active()) input.ActiveSlot = static_cast<int>(input.Programs.size());
    input.SlotFiles << page->Name();
    input.Programs.push_back(MemoryMapProgramOf(core.SlotResults().At(project.Model, slot)));
  }
  ShowMemoryMap(input, settings, parent);
}
