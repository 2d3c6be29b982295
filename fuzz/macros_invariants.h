#pragma once
// The invariants the macros fuzz target checks: any bytes read as a macro key file either
// fail with a numbered line message and leave the macros alone, or give a set that is
// written and read back unchanged.

#include <cstdint>
#include <span>
#include <string>

namespace zirko::fuzz {

// Empty when every invariant holds, else a description of the first broken one.
std::string CheckMacroFileText(std::span<const std::uint8_t> input);

}  // namespace zirko::fuzz
