#pragma once
// TM1 debug output: a running TM1 program sends report packets, not characters. The DEBUG
// description table made by the TM1 tokenizer says how each report is shown.
//
// Table: entry k (k < EntryCount) at offset 4k holds the 16-bit key (the bit address after
// the DEBUG instruction) and the 16-bit offset of its description, both low byte first.
// A description is a byte string ended by 00h:
//   01h -> 00h (clear screen)   02h -> 0Dh   03h -> 0Ah
//   04h flags kind -> a value   05h..FFh -> the byte itself
// Value flags: bit 5 clear: bit (flags mod 8) of the low byte of register flags / 8;
// bits 5 and 4 = 10b: low byte of register flags mod 16; 11b: all of register flags mod 16.
// Kind: 0 decimal, 1 upper-case hexadecimal, 2 binary (both with the value's full digit
// count), 3 one character.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "TerminalConstants.h"
#include "identify/TM1Reports.h"

struct TTM1DebugTable {
  int EntryCount = 0;
  std::array<std::uint8_t, kTM1DebugDataSize> Data{};
};

enum class TTM1Format : std::uint8_t {
  End = 0x00,
  ClearScreen = 0x01,
  CarriageReturn = 0x02,
  LineFeed = 0x03,
  Value = 0x04,
};

enum class TTM1ValueKind : std::uint8_t {
  Decimal = 0,
  Hexadecimal = 1,
  Binary = 2,
  Character = 3,
};

// Report bytes 1 and 2, low byte first.
std::uint16_t TM1ReportKey(const TTM1Report& report);
// Register 0: report bytes 0 (low) and 6 (high); register r: bytes r + 5 and r + 6.
// Bytes beyond the report read as 0.
std::uint16_t TM1Register(const TTM1Report& report, int r);
// The offset of the first entry with the key's description; nothing when none has it.
std::optional<int> TM1DescriptionOffset(const TTM1DebugTable& table, std::uint16_t key);
// The text of one value item; empty for an unknown kind.
std::string TM1ValueText(const TTM1Report& report, std::uint8_t flags, std::uint8_t kind);
// What the report shows, at most kStagingSize bytes; empty when no entry has its key.
std::string FormatTM1Report(const TTM1DebugTable& table, const TTM1Report& report);
