#pragma once
// The symbol table (reserved words and user names share it) and the declared-names table
// (every name that stands before CON, DATA, PIN or VAR anywhere in the program).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ascii.h"
#include "capacities.h"
#include "elements.h"

namespace zirko {

struct TTokenizerContext;
struct TTokenizeRecord;

// Length-prefixed upper-case name of at most kMaxNameLength characters.
struct TSymbolName {
  std::uint8_t Length = 0;
  char Text[kMaxNameLength] = {};

  constexpr std::string_view View() const { return {Text, Length}; }
};

// Sum of the character codes AND (kHashSize - 1): the chain a name hangs on.
constexpr int NameHash(std::string_view name) {
  unsigned sum = 0;
  for (const char c : name) sum += static_cast<unsigned char>(c);
  return static_cast<int>(sum & (kHashSize - 1));
}

// Upper-cases a name into a symbol name; longer names keep their first kMaxNameLength
// characters.
constexpr TSymbolName MakeSymbolName(std::string_view name) {
  TSymbolName result;
  result.Length = static_cast<std::uint8_t>(
      name.size() < std::size_t{kMaxNameLength} ? name.size() : kMaxNameLength);
  for (int i = 0; i < result.Length; ++i) {
    result.Text[i] = static_cast<char>(UpperAscii(static_cast<std::uint8_t>(name[i])));
  }
  return result;
}

// The upper-cased source characters of an element.
TSymbolName ElementName(const TTokenizeRecord& record, const TElement& element);

struct TSymbolEntry {
  TSymbolName Name;
  TElementKind Kind = ekUndefined;
  std::uint16_t Value = 0;
  std::int32_t Next = -1;  // next entry of the same hash chain, -1 at its end
};

struct TDeclaredName {
  TSymbolName Name;
  std::int32_t Next = -1;
};

// A lookup: Kind ekUndefined and Value 0 when the name is missing; Declared when it is
// missing from the symbol table but present in the declared-names table.
struct TLookupResult {
  TElementKind Kind = ekUndefined;
  std::uint16_t Value = 0;
  bool Declared = false;
};

struct TSymbolTable {
  TSymbolEntry Entries[kSymbolCapacity];
  std::int32_t Heads[kHashSize];
  std::int32_t Tails[kHashSize];  // last entry of each chain whose head is set
  std::int32_t Count = 0;
  std::uint64_t Stamp = 1;         // moves on with every clear and every entry added; never 0
  std::uint64_t ClearedStamp = 0;  // Stamp of the last clear
};

struct TDeclaredNameTable {
  TDeclaredName Entries[kDeclaredNameCapacity];
  std::int32_t Heads[kHashSize];
  std::int32_t Tails[kHashSize];  // last entry of each chain whose head is set
  std::int32_t Count = 0;
};

// Empties both tables; lookups stamped before are out of date.
void ClearSymbolTables(TTokenizerContext& ctx);

// Index of the oldest entry of an upper-case name in the symbol table, -1 when missing;
// `hash` is NameHash(name).
int FindSymbol(const TTokenizerContext& ctx, std::string_view name, int hash);

// Kind and Value of the entry at `index` (FindSymbol's result); Declared is not looked at.
inline TLookupResult SymbolLookup(const TSymbolTable& table, int index) {
  TLookupResult result;
  if (index >= 0) {
    result.Kind = table.Entries[index].Kind;
    result.Value = table.Entries[index].Value;
  }
  return result;
}

// Finds the oldest entry of a name in the symbol table and, only when it is missing, the
// name in the declared-names table.
TLookupResult LookupSymbol(const TTokenizerContext& ctx, std::string_view name);

// Appends an entry at the end of its chain; "128-Symbol table full" when full.
void AddSymbol(TTokenizerContext& ctx, const TSymbolEntry& entry);

// AddSymbol with the chain already known: `hash` is NameHash of the entry's name.
void AddSymbol(TTokenizerContext& ctx, const TSymbolEntry& entry, int hash);

// Changes the Value of an existing entry; no effect when the name is missing.
void SetSymbolValue(TTokenizerContext& ctx, std::string_view name, std::uint16_t value);

// Records a declared name; "128-Symbol table full" when the table is full.
void AddDeclaredName(TTokenizerContext& ctx, std::string_view name);

}  // namespace zirko
