#pragma once
// The invariants the objcode fuzz target checks: any bytes read as an object code file give
// one status that fits them, and a record read is written and read back the same; their last
// bytes read as a loader's tail give an embedded record only when it reads back whole, and
// a trailer only when it is the trailer of its offset.

#include <cstdint>
#include <span>
#include <string>

namespace zirko::fuzz {

// Empty when every invariant holds, else a description of the first broken one.
std::string CheckObjectCodeBytes(std::span<const std::uint8_t> input);

}  // namespace zirko::fuzz
