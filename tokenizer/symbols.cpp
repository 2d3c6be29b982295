/*
 * Keeps two hash-chained tables in the context: symbol entries with kind and value, and bare
 * declared names. Each chain starts at Heads[NameHash(name)] and is linked through the entries'
 * Next indices. New entries are appended at the chain's end through Tails, so a search meets the
 * oldest entry of a name first. LookupSymbol checks the declared-names table only when the symbol
 * table misses. ClearSymbolTables sets every head to -1, and both searching and linking read -1 as
 * an empty chain, so it must run before the tables are used.
 */
#include "symbols.h"

#include <algorithm>

#include "context.h"

namespace zirko {
namespace {

// Names on one chain mostly differ in length, so the length is compared first.
bool SameName(const TSymbolName& stored, std::string_view name) {
  if (stored.Length != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (stored.Text[i] != name[i]) return false;
  }
  return true;
}

// Walks a chain from its head; -1 when the name is not on it.
template <typename TEntry>
int FindOnChain(const TEntry* entries, const std::int32_t* heads, std::string_view name,
                int hash) {
  // A chain ends at Next -1, and a head of -1 means the chain is empty, so the loop doesn't run at
  // all.
  for (int i = heads[hash]; i >= 0; i = entries[i].Next) {
    if (SameName(entries[i].Name, name)) return i;
  }
  return -1;
}

// Links entry `index` at the end of its chain, so the oldest entry of a name stays first.
// A chain's tail is valid while its head is set.
template <typename TTable>
void LinkAtChainEnd(TTable& table, int index, int hash) {
  table.Entries[index].Next = -1;
  // Tails is not reset by a clear; it is read only once the head is set, and setting the head also
  // sets the tail below.
  if (table.Heads[hash] < 0) {
    table.Heads[hash] = index;
  } else {
    table.Entries[table.Tails[hash]].Next = index;
  }
  table.Tails[hash] = index;
}

}  // namespace

TSymbolName ElementName(const TTokenizeRecord& record, const TElement& element) {
  const char* text = reinterpret_cast<const char*>(record.Source) + element.Start;
  return MakeSymbolName({text, element.Length});
}

void ClearSymbolTables(TTokenizerContext& ctx) {
  std::fill(std::begin(ctx.Symbols.Heads), std::end(ctx.Symbols.Heads), -1);
  ctx.Symbols.Count = 0;
  // Stamp only grows, so any stamp taken before this clear is below the new ClearedStamp.
  ctx.Symbols.ClearedStamp = ++ctx.Symbols.Stamp;
  std::fill(std::begin(ctx.DeclaredNames.Heads), std::end(ctx.DeclaredNames.Heads), -1);
  ctx.DeclaredNames.Count = 0;
}

int FindSymbol(const TTokenizerContext& ctx, std::string_view name, int hash) {
  return FindOnChain(ctx.Symbols.Entries, ctx.Symbols.Heads, name, hash);
}

TLookupResult LookupSymbol(const TTokenizerContext& ctx, std::string_view name) {
  const int hash = NameHash(name);
  const int index = FindSymbol(ctx, name, hash);
  TLookupResult result = SymbolLookup(ctx.Symbols, index);
  // Declared is searched only on a miss; a name that is in both tables reports just its symbol
  // entry, with Declared false.
  if (index < 0) {
    result.Declared =
        FindOnChain(ctx.DeclaredNames.Entries, ctx.DeclaredNames.Heads, name, hash) >= 0;
  }
  return result;
}

void AddSymbol(TTokenizerContext& ctx, const TSymbolEntry& entry) {
  AddSymbol(ctx, entry, NameHash(entry.Name.View()));
}

void AddSymbol(TTokenizerContext& ctx, const TSymbolEntry& entry, int hash) {
  TSymbolTable& table = ctx.Symbols;
  if (table.Count >= kSymbolCapacity) RaiseError(ctx, TMessage::SymbolTableFull);
  table.Entries[table.Count] = entry;
  LinkAtChainEnd(table, table.Count, hash);
  ++table.Count;
  // Every added entry moves Stamp on, so a stamped lookup also goes out of date when a name is
  // added.
  ++table.Stamp;
}

void SetSymbolValue(TTokenizerContext& ctx, std::string_view name, std::uint16_t value) {
  const int index = FindSymbol(ctx, name, NameHash(name));
  if (index >= 0) ctx.Symbols.Entries[index].Value = value;
}

void AddDeclaredName(TTokenizerContext& ctx, std::string_view name) {
  TDeclaredNameTable& table = ctx.DeclaredNames;
  const int hash = NameHash(name);
  // A duplicate name is ignored and takes no slot, so the full error can only come from a name not
  // yet recorded.
  if (FindOnChain(table.Entries, table.Heads, name, hash) >= 0) return;
  if (table.Count >= kDeclaredNameCapacity) RaiseError(ctx, TMessage::SymbolTableFull);
  table.Entries[table.Count].Name = MakeSymbolName(name);
  LinkAtChainEnd(table, table.Count, hash);
  ++table.Count;
}

}  // namespace zirko
