#pragma once
// The invariants the port map fuzz target checks: every line of any bytes read as a port map,
// comports.conf or ports.d file is either skipped or gives a usable entry that the
// comports.conf writer's "COM<n> <path> <description>" form reads back unchanged.

#include <cstdint>
#include <span>
#include <string>

namespace zirko::fuzz {

// Empty when every invariant holds, else a description of the first broken one.
std::string CheckPortLines(std::span<const std::uint8_t> input);

}  // namespace zirko::fuzz
