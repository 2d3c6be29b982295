#pragma once
// Macro key files (.mcr): CR LF lines; each macro is "{KEY}" + key, its name, and the
// lines of its data.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "MacroSet.h"

inline constexpr std::string_view kMacroKeyMarker = "{KEY}";
inline constexpr std::uintmax_t kMaxMacroFileBytes = 16u << 20;  // bytes

enum class TMacroFileStatus { Ok, Missing, Unreadable, TooLarge, Invalid, Unwritable };

struct TMacroFileResult {
  TMacroFileStatus Status = TMacroFileStatus::Ok;
  std::string Message;  // the text to show when Status is not Ok
  bool Ok() const { return Status == TMacroFileStatus::Ok; }
};

// The file text of a set of macros.
std::string FormatMacroFile(const std::vector<TMacro>& macros);
// Reads file text; a line that cannot be read back the same way is an Invalid result.
TMacroFileResult ParseMacroFile(std::string_view text, std::vector<TMacro>& macros);

// Replaces the set with the file's macros and clears its modified flag; on failure the set
// is left as it was.
TMacroFileResult LoadMacroFile(const std::filesystem::path& path, TMacroSet& set);
// Writes the set through a temporary file and clears its modified flag.
TMacroFileResult SaveMacroFile(const std::filesystem::path& path, TMacroSet& set);
