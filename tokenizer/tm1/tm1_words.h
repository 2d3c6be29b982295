#pragma once
// The TM1 reserved words, instruction tokens and variable codes.

#include <cstdint>
#include <span>

#include "tm1.h"

namespace zirko::tm1 {

// 5-bit instruction tokens, in reserved-word order.
enum class TInstruction : std::uint8_t {
  High, Low, Input, Output, Toggle, Reverse, Pwm, Pot, Pulsout, Pulsin, For, Read, Write,
  Lookdown, Gosub, Pause, Random, Button, Sound, Serout, Serin, Let, Lookup, Next, If, Goto,
  Branch, Return, Nap, Sleep, Debug, End,
};
inline constexpr int kInstructionCount = 32;

struct TReservedWord {
  const char* Name;
  TTM1Type Type;
  std::uint16_t Value;
};

// The 147 words in the order they are entered into the symbol area.
std::span<const TReservedWord> ReservedWordTable();

// DEBUG format words carry their prefix character in the high byte of the value.
inline constexpr std::uint8_t kAsciiFormat = 3;
inline std::uint8_t FormatNumber(std::uint16_t formatValue) { return formatValue & 0xFF; }
inline char FormatPrefix(std::uint16_t formatValue) { return static_cast<char>(formatValue >> 8); }

// DEBUG control words.
inline constexpr std::uint8_t kDebugCls = 1;
inline constexpr std::uint8_t kDebugCr = 2;

}  // namespace zirko::tm1

namespace zirko::tm1 {

// 6-bit variable codes whose RAM use the usage masks record.
inline constexpr std::uint8_t kVariableCodeMask = 0x3F;
inline constexpr std::uint8_t kFirstBitVariable = 0x10;   // BIT0..BIT15
inline constexpr std::uint8_t kLastBitVariable = 0x1F;
inline constexpr std::uint8_t kFirstByteVariable = 0x22;  // B0..B13
inline constexpr std::uint8_t kLastByteVariable = 0x2F;
inline constexpr std::uint8_t kFirstWordVariable = 0x32;  // W0..W6, even codes
inline constexpr std::uint8_t kLastWordVariable = 0x3E;
inline constexpr int kFirstByteUsageBit = 16;             // in the first 32-bit usage word
inline constexpr int kWordUsageByte = 4;

}  // namespace zirko::tm1
