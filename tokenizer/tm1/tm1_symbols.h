#pragma once
// The symbol area of a TTM1Record: 256 chain heads, then entries appended in order.
// Entry layout: Next (16 bits), name, 0, type byte, value (16 bits); 16-bit fields low byte
// first. A name's chain is the 8-bit sum of its characters.

#include <cstdint>
#include <optional>
#include <string_view>

#include "tm1.h"

namespace zirko::tm1 {

struct TToken;

inline constexpr int kChainHeadsSize = 2 * kChainHeadCount;  // bytes

struct TSymbolValue {
  TTM1Type Type;
  std::uint16_t Value;
};

class TSymbolArea {
public:
  explicit TSymbolArea(TTM1Record& record) : m_record(record) {}

  void Clear();
  void EnterReservedWords();
  // Appends at the end of the name's chain; "128-Symbol table full" (at failAt) when full.
  void Add(std::string_view name, TSymbolValue symbol, const TToken& failAt);
  std::optional<TSymbolValue> Find(std::string_view name) const;

private:
  bool TryAdd(std::string_view name, TSymbolValue symbol);
  int ChainHead(std::string_view name) const;
  std::uint16_t Read16(int offset) const;
  void Write16(int offset, std::uint16_t value);

  TTM1Record& m_record;
};

// Reads the entry at offset; returns the offset of the entry after it in the area (0 at end).
int ReadSymbolEntry(const TTM1Record& record, int offset, TTM1Symbol& symbol);

}  // namespace zirko::tm1
