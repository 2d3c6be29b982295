#pragma once
// The invariants the port rules fuzz target checks: any bytes read as the serial port
// search rules give a normalised rules text that reads back to itself and to the same
// search list over a fixed set of devices.

#include <cstdint>
#include <span>
#include <string>

namespace zirko::fuzz {

// Empty when every invariant holds, else a description of the first broken one.
std::string CheckPortRulesText(std::span<const std::uint8_t> input);

}  // namespace zirko::fuzz
