#pragma once
// The loader's command line on the shared engine: its switch table, each item's own bit and
// the items it may not follow, the checks after all arguments, the help text; and the result
// line rule of the loader.

#include "cmdline/CommandLineEngine.h"
#include "report/ResultLines.h"

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr std::string_view kLoaderSwitchTable =
    "|          ||/COM|      |/NOINFO|   |/NOPROMPTS||/UPDATES|  |/GETINFO|  |/PIPE|     "
    "|ObjMstFile||/?|        |/HELP|     |";

// Indexes into kLoaderSwitchTable and kLoaderSwitchRules.
enum class TLoaderItem : int {
  None = 0, Com, NoInfo, NoPrompts, Updates, GetInfo, Pipe, File, Question, Help,
};
inline constexpr int kLoaderItemCount = 10;
static_assert(kLoaderSwitchTable.size() == kLoaderItemCount * kSwitchCell + 1);

inline constexpr std::uint32_t kLoaderCom = 0x01;
inline constexpr std::uint32_t kLoaderNoInfo = 0x02;
inline constexpr std::uint32_t kLoaderNoPrompts = 0x04;
inline constexpr std::uint32_t kLoaderUpdates = 0x08;
inline constexpr std::uint32_t kLoaderGetInfo = 0x10;
inline constexpr std::uint32_t kLoaderPipe = 0x20;
inline constexpr std::uint32_t kLoaderFile = 0x40;

// Own bit in the low byte, the bits of the items it may not follow in the high byte.
inline constexpr int kLoaderConflictShift = 8;
inline constexpr std::array<std::uint32_t, kLoaderItemCount> kLoaderSwitchRules = {
    0x0000,  // none
    0x3101,  // /Com#: /COM, /GETINFO, /PIPE
    0x3E02,  // /NoInfo: /NOINFO to /PIPE
    0x3604,  // /NoPrompts: /NOINFO, /NOPROMPTS, /GETINFO, /PIPE
    0x3A08,  // /Updates: /NOINFO, /UPDATES, /GETINFO, /PIPE
    0x3F10,  // /GetInfo: every switch
    0x3F20,  // /Pipe: every switch
    0x4040,  // file argument: file
    0x0000,  // /?
    0x0000,  // /Help
};
static_assert(ConflictsAreSymmetric(kLoaderSwitchRules, kLoaderConflictShift));

extern const TCommandLineSpec kLoaderCommandLine;

// Lines that report progress and never end a pipe reply: 101 to 104, 111 and 112; every other
// line of the loader ends one. Lines may be long enough for the information section.
bool EndsLoaderReply(std::int32_t number);
inline constexpr TResultLineRule kLoaderLineRule{&EndsLoaderReply, 4096};

QString LoaderHelpText(const QString& programName);
