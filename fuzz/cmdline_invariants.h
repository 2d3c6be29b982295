#pragma once
// The invariants the command-line fuzz target checks: any words read as the editor's command
// line (or a pipe command) either give a consistent run state or fail with one of the
// parser's own errors, whose message is numbered.
//
// Input: byte 0 holds options (bit 0 pipe mode, bit 1 output redirected, bit 2 words split at
// NUL bytes as in argv, else at blanks as a pipe command is); the rest is the text.

#include <cstdint>
#include <span>
#include <string>

namespace zirko::fuzz {

// Empty when every invariant holds, else a description of the first broken one.
std::string CheckCommandLine(std::span<const std::uint8_t> input);

}  // namespace zirko::fuzz
