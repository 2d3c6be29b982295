/*
 * Copies the last compile's per-slot packet buffers into an object-code description. The
 * description holds the model and its long name, program 0's file, and one program entry, in slot
 * order, for each slot that has a file name.
 */
#include "ObjectCodeSource.h"

#include "ShellModels.h"

#include <algorithm>

// Ensures the slot result's packet buffer is exactly kEntryBufferSize bytes.
static_assert(sizeof(TSlotResult::Packets) == kEntryBufferSize);

TObjectCodeProject ObjectCodeSource(const TProjectState& project, const TSlotResults& results) {
  TObjectCodeProject source;
  source.Model = project.Model;
  source.ModelName = LongModelName(project.Model);
  source.SourceFile = project.ProgramNames[0];
  for (int slot = 0; slot < kProgramSlots; ++slot) {
    if (project.ProgramNames[slot].isEmpty()) continue;
    // Slots whose name is empty are skipped above, so only collected programs are read from the
    // results.
    const TSlotResult& result = results.At(project.Model, slot);
    TObjectCodeProgram program;
    program.Slot = slot;
    program.FileName = project.ProgramNames[slot];
    program.PacketCount = project.PacketCounts[slot];
    std::copy_n(result.Packets, program.Packets.size(), program.Packets.begin());
    source.Programs.push_back(std::move(program));
  }
  return source;
}
