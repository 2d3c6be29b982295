#pragma once
// Shared helpers for the TM1 tokenizer tests: compiling a source and reading program bits.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "tm1/tm1.h"

namespace zirko::tm1::test {

inline std::unique_ptr<TTM1Record> Compile(std::string_view source) {
  auto record = std::make_unique<TTM1Record>();
  std::memcpy(record->Source, source.data(), source.size());
  record->SourceLength = static_cast<std::int32_t>(source.size());
  Run(*record);
  return record;
}

// The message number at the front of ErrorText ("110-..." gives 110), 0 when none.
inline int MessageNumber(const TTM1Record& record) {
  const std::string_view text = record.ErrorText ? record.ErrorText : "";
  if (text.size() < 4 || text[3] != '-') return 0;
  return std::stoi(std::string(text.substr(0, 3)));
}

// Program bit b lives in EEPROM byte 255 - b / 8, most significant bit first.
inline std::string ProgramBits(const TTM1Record& record, int from, int count) {
  std::string bits;
  for (int b = from; b < from + count; ++b) {
    const std::uint8_t byte = record.EEPROM[kImageSize - 1 - b / 8];
    bits += (byte >> (7 - b % 8)) & 1 ? '1' : '0';
  }
  return bits;
}

inline std::uint32_t ProgramValue(const TTM1Record& record, int from, int width) {
  std::uint32_t value = 0;
  for (char bit : ProgramBits(record, from, width)) value = value * 2 + (bit == '1');
  return value;
}

// Expected bit strings, written field by field.
inline std::string Field(std::uint32_t value, int width) {
  std::string bits;
  for (int i = width - 1; i >= 0; --i) bits += (value >> i) & 1 ? '1' : '0';
  return bits;
}

inline std::string Var(std::uint8_t code) { return "0" + Field(code, 6); }

inline std::string Con(std::uint32_t value) {
  if (value < 2) return "100" + Field(value, 1);
  if (value < 16) return "101" + Field(value, 4);
  if (value < 256) return "110" + Field(value, 8);
  return "111" + Field(value, 16);
}

inline constexpr int kFirstBit = 19;
inline constexpr std::uint8_t kB0 = 0x22, kB1 = 0x23, kB2 = 0x24, kW1 = 0x34, kPin0 = 0x00;
inline const std::string kEnd = Field(31, 5);

inline std::uint16_t Read16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

}  // namespace zirko::tm1::test
