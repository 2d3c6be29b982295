/*
 * Decides whether migration copies one setting out of an earlier version's group. Each set
 * exclusion bit rules out its group of settings, and a setting that falls in no excluded group is
 * taken over.
 */
#include "Migration.h"

namespace {

// True when setting lies among the count settings that start at first. For example, first
// TM1Directory with count 7 covers TM1Directory..TM2FDirectory.
bool InRun(TSetting setting, TSetting first, int count) {
  const int offset = static_cast<int>(setting) - static_cast<int>(first);
  return offset >= 0 && offset < count;
}

}  // namespace

bool TakenOver(TSetting setting, std::uint8_t exclusions) {
  const bool excluded =
      ((exclusions & kNotFontSize) && setting == TSetting::FtSize) ||
      ((exclusions & kNotModuleDirectories) &&
       (InRun(setting, TSetting::TM1Directory, kModelCount) ||
        setting == TSetting::LastUsedDirectory)) ||
      ((exclusions & kNotDirectoryOrder) && setting == TSetting::ModuleDirectoryOrder) ||
      ((exclusions & kNotEditorPositions) &&
       (setting == TSetting::EditorPos ||
        InRun(setting, TSetting::Debug1Pos, kDebugTerminalCount))) ||
      ((exclusions & kNotMemoryMapPosition) && setting == TSetting::MemoryMapPos);
  return !excluded;
}
