#pragma once
// What the settings of earlier versions need before the current version can use them.

#include "SettingsTable.h"

#include <QString>

#include <cstdint>
#include <span>

// Groups of settings an earlier version kept in a form we do not take over.
enum TMigrationExclusion : std::uint8_t {
  kNotFontSize = 0x01,
  kNotModuleDirectories = 0x02,  // includes LastUsedDirectory
  kNotDirectoryOrder = 0x04,
  kNotEditorPositions = 0x08,    // EditorPos and Debug1Pos..Debug4Pos
  kNotMemoryMapPosition = 0x10,
};

struct TEarlierVersion {
  const char* Group;
  std::uint8_t Exclusions;
  bool HasCustomPorts;  // also read its "CustomPorts" list
};

// Tried in this order; the first group that exists is taken over.
inline constexpr TEarlierVersion kEarlierVersions[] = {
    {"2.5.1", kNotModuleDirectories, false},
    {"2.4", kNotModuleDirectories, false},
    {"2.2", kNotModuleDirectories | kNotDirectoryOrder, true},
    {"2.1", kNotModuleDirectories | kNotDirectoryOrder, true},
    {"2.0", kNotModuleDirectories | kNotMemoryMapPosition | kNotDirectoryOrder, true},
    {"1.32", kNotFontSize | kNotModuleDirectories | kNotEditorPositions |
                 kNotMemoryMapPosition, true},
    {"1.2", kNotFontSize | kNotModuleDirectories, false},
    {"1.0", kNotFontSize | kNotModuleDirectories | kNotEditorPositions |
                kNotMemoryMapPosition, false},
};

inline constexpr const char* kCustomPortsValue = "CustomPorts";

// Whether a setting is taken over from a group with these exclusions.
bool TakenOver(TSetting setting, std::uint8_t exclusions);
