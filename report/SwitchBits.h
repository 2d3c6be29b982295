#pragma once
// Each command-line item's own bit in the switch set: the one definition that the command
// line, the result writer's run modes and the editor flows read.

#include <cstdint>

inline constexpr std::uint32_t kSwitchCom = 0x001;
inline constexpr std::uint32_t kSwitchReadOnly = 0x002;
inline constexpr std::uint32_t kSwitchTokenize = 0x004;
inline constexpr std::uint32_t kSwitchIdentify = 0x008;
inline constexpr std::uint32_t kSwitchDownload = 0x010;
inline constexpr std::uint32_t kSwitchUpdates = 0x020;
inline constexpr std::uint32_t kSwitchNoDebug = 0x040;
inline constexpr std::uint32_t kSwitchNoPrompts = 0x080;
inline constexpr std::uint32_t kSwitchPipe = 0x100;
inline constexpr std::uint32_t kSwitchFile = 0x200;

// The three batch operations.
inline constexpr std::uint32_t kSwitchOperations = kSwitchTokenize | kSwitchIdentify |
                                                   kSwitchDownload;

// One bit each, within the 12 low bits of a rule word.
static_assert((kSwitchCom | kSwitchReadOnly | kSwitchTokenize | kSwitchIdentify |
               kSwitchDownload | kSwitchUpdates | kSwitchNoDebug | kSwitchNoPrompts |
               kSwitchPipe | kSwitchFile) == 0x3FF);
