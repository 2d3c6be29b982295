#pragma once
// What the tokenizer knows about each module model.

#include <cstdint>
#include <string_view>

namespace zirko {

// Model numbers as the record and the $ZIRKO directive hold them; 0 means none.
enum TModel : std::uint8_t {
  mdNone = 0, mdTM1, mdTM2, mdTM2A, mdTM2B, mdTM2C, mdTM2D, mdTM2F,
};

struct TModelFacts {
  std::string_view Name;        // as written after $ZIRKO
  int EepromSize;               // bytes of one program
  std::int32_t DefaultVersion;  // without a $TBASIC directive
  bool Accepts20And25;          // versions 2.0 and 2.5; otherwise only 1.0
  int MaxProjectFiles;          // additional files the $ZIRKO directive may list
  std::uint16_t DebugBaud;      // baud-mode value of DEBUG and DEBUGIN (0: TM1 tokenizer)
  std::uint32_t AvailabilityBit;  // selects model words in the reserved-word masks
  int CommandColumn;            // column of the command-token table (-1: TM1 tokenizer)
};

// Facts of model 1..7; nullptr for any other number.
const TModelFacts* ModelFacts(int model);

// Whether a model accepts a language version (kVersion10/20/25).
bool ModelAcceptsVersion(const TModelFacts& facts, std::int32_t version);

// Model number of a name (case-insensitive), mdNone when unknown.
TModel ModelByName(std::string_view name);

}  // namespace zirko
