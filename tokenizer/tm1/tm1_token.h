#pragma once
// One token as the TM1 scanner returns it.

#include <cstdint>

#include "tm1.h"

namespace zirko::tm1 {

struct TToken {
  TTM1Type Type = TTM1Type::EndOfLine;
  std::uint16_t Value = 0;
  std::int32_t Start = 0;  // offset of the first character
  std::int32_t End = 0;    // offset of the last character
  bool InText = false;     // a character of a double-quoted text
  bool AtSourceEnd = false;

  bool Is(TTM1Type type) const { return Type == type; }
  bool EndsStatement() const { return Type == TTM1Type::Colon || Type == TTM1Type::EndOfLine; }
};

}  // namespace zirko::tm1
