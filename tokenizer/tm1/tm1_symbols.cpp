/*
 * Keeps the record's symbol area as a hash table of singly linked chains: each name hashes to a
 * two-byte chain head, and every new entry is appended at the end of the area and linked onto the
 * tail of its chain. Find walks one chain comparing terminated names. ReadSymbolEntry instead
 * steps through entries in storage order, for callers that list the table.
 */
#include "tm1_symbols.h"

#include <cstring>

#include "tm1_messages.h"
#include "tm1_words.h"

namespace zirko::tm1 {
namespace {

constexpr int kEntryFixedSize = 2 + 1 + 1 + 2;  // bytes: Next, terminator, type, value

std::uint16_t Read16At(const std::uint8_t* area, int offset) {
  return static_cast<std::uint16_t>(area[offset] | (area[offset + 1] << 8));
}

}  // namespace

void TSymbolArea::Clear() {
  std::memset(m_record.SymbolArea, 0, sizeof m_record.SymbolArea);
  // Zero heads mark empty chains; entries start after the heads, so no entry ever has offset 0 and
  // 0 can end a chain.
  m_record.SymbolAreaLength = kChainHeadsSize;
}

void TSymbolArea::EnterReservedWords() {
  for (const TReservedWord& word : ReservedWordTable()) {
    TryAdd(word.Name, {word.Type, word.Value});
  }
}

void TSymbolArea::Add(std::string_view name, TSymbolValue symbol, const TToken& failAt) {
  if (!TryAdd(name, symbol)) Fail(m_record, TTM1Message::SymbolTableFull, failAt);
}

bool TSymbolArea::TryAdd(std::string_view name, TSymbolValue symbol) {
  const int entry = m_record.SymbolAreaLength;
  const int size = kEntryFixedSize + static_cast<int>(name.size());
  if (entry + size > kSymbolAreaSize) return false;

  // Linking at the tail keeps a chain in insertion order, so for a duplicate name Find returns the
  // entry added first.
  int link = ChainHead(name);
  while (Read16(link) != 0) link = Read16(link);
  Write16(link, static_cast<std::uint16_t>(entry));

  std::uint8_t* out = m_record.SymbolArea + entry;
  out[0] = out[1] = 0;
  std::memcpy(out + 2, name.data(), name.size());
  out[2 + name.size()] = 0;
  out[3 + name.size()] = static_cast<std::uint8_t>(symbol.Type);
  Write16(entry + 4 + static_cast<int>(name.size()), symbol.Value);
  m_record.SymbolAreaLength = entry + size;
  return true;
}

std::optional<TSymbolValue> TSymbolArea::Find(std::string_view name) const {
  for (int entry = Read16(ChainHead(name)); entry != 0; entry = Read16(entry)) {
    const char* stored = reinterpret_cast<const char*>(m_record.SymbolArea + entry + 2);
    // The stored name ends at its terminator, so a stored name that merely begins with the query
    // does not match.
    if (std::string_view(stored) == name) {
      const int after = entry + 3 + static_cast<int>(name.size());
      return TSymbolValue{static_cast<TTM1Type>(m_record.SymbolArea[after]), Read16(after + 1)};
    }
  }
  return std::nullopt;
}

int TSymbolArea::ChainHead(std::string_view name) const {
  std::uint8_t sum = 0;
  for (char c : name) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
  // The 8-bit sum selects one of 256 two-byte heads; for "AB" the sum is 65 + 66 = 131, giving
  // head offset 262.
  return 2 * sum;
}

std::uint16_t TSymbolArea::Read16(int offset) const {
  return Read16At(m_record.SymbolArea, offset);
}

void TSymbolArea::Write16(int offset, std::uint16_t value) {
  m_record.SymbolArea[offset] = static_cast<std::uint8_t>(value & 0xFF);
  m_record.SymbolArea[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

int ReadSymbolEntry(const TTM1Record& record, int offset, TTM1Symbol& symbol) {
  const int used = record.SymbolAreaLength;
  if (offset < kChainHeadsSize || offset + kEntryFixedSize > used) return 0;
  const char* name = reinterpret_cast<const char*>(record.SymbolArea + offset + 2);
  // strnlen keeps the name inside the used area; the type and value bytes must still fit after the
  // terminator or the walk ends with 0.
  const std::size_t length = strnlen(name, static_cast<std::size_t>(used - offset - 2));
  const int after = offset + 3 + static_cast<int>(length);
  if (after + 3 > used) return 0;
  const auto type = record.SymbolArea[after];
  symbol.Name = std::string_view(name, length);
  // A type byte outside the known range is reported as Undefined.
  symbol.Type = type < kTypeCount ? static_cast<TTM1Type>(type) : TTM1Type::Undefined;
  symbol.Value = Read16At(record.SymbolArea, after + 1);
  symbol.Kind = KindOfType(symbol.Type);
  return after + 3;
}

}  // namespace zirko::tm1
