/*
 * Runs the TM1 compiler on the record's source and copies its outcome into the tokenizer's record
 * and symbol table. CompileFirstGeneration copies the source in, runs TM1, then copies the results
 * and the symbols before raising on failure. LoadFirstGenerationWords runs only TM1's
 * reserved-word step, then copies the symbols.
 */
#include "first_generation.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "context.h"

namespace zirko {
namespace {

// The memcpy calls below copy TM1 buffers using the tokenizer's sizes, so the two sizes must
// agree; the source only has to fit.
static_assert(tm1::kImageSize == kTM1EepromSize);
static_assert(tm1::kDebugDataSize == kDebugDataSize);
static_assert(tm1::kUsageSize == kTM1UsageSize);
static_assert(tm1::kSourceSize <= kSourceSize);

// TM1 names keep their case; the symbol table holds at most kMaxNameLength characters.
void CopySymbols(TTokenizerContext& ctx) {
  for (const tm1::TTM1Symbol& symbol : tm1::TTM1SymbolList(ctx.TM1Record)) {
    TSymbolEntry entry;
    // Longer names are cut to their first kMaxNameLength characters.
    entry.Name.Length = static_cast<std::uint8_t>(
        std::min<std::size_t>(symbol.Name.size(), kMaxNameLength));
    std::memcpy(entry.Name.Text, symbol.Name.data(), entry.Name.Length);
    entry.Kind = static_cast<TElementKind>(symbol.Kind);
    entry.Value = symbol.Value;
    AddSymbol(ctx, entry);
  }
}

void CopyResults(TTokenizerContext& ctx) {
  TTokenizeRecord& record = ctx.Record;
  const tm1::TTM1Record& tm1 = ctx.TM1Record;
  record.Succeeded = tm1.Succeeded;
  record.ErrorText = tm1.ErrorText;
  record.DebugDataSize = tm1.DebugCount;
  record.DebugFlag = tm1.DebugCount > 0;
  record.GosubCount = tm1.GosubCount;
  record.ErrorStart = tm1.ErrorStart;
  record.ErrorLength = tm1.ErrorLength;
  std::memcpy(record.TM1Usage, tm1.Usage, kTM1UsageSize);
  // VarCounts is zeroed, not copied from TM1.
  std::fill(std::begin(record.VarCounts), std::end(record.VarCounts), 0);
  std::memcpy(record.EEPROM, tm1.EEPROM, kTM1EepromSize);
  std::memcpy(record.EEPROMFlags, tm1.EEPROMFlags, kTM1EepromSize);
  tm1::CopyReversedImage(tm1, std::span<std::uint8_t, tm1::kImageSize>(record.Packets,
                                                                        tm1::kImageSize));
  record.PacketCount = tm1.Succeeded;
}

}  // namespace

void CompileFirstGeneration(TTokenizerContext& ctx) {
  tm1::TTM1Record& tm1 = ctx.TM1Record;
  std::memcpy(tm1.Source, ctx.Record.Source, static_cast<std::size_t>(ctx.Record.SourceLength));
  tm1.SourceLength = ctx.Record.SourceLength;
  tm1::Run(tm1);
  CopyResults(ctx);
  CopySymbols(ctx);
  // Raised only after the copies, so the error text, span and symbols are already in the record.
  if (!tm1.Succeeded) throw ETokenizeError(ctx.Record.ErrorText);
  // Debug data is copied only on success.
  std::memcpy(ctx.Record.DebugData(), tm1.DebugData, kDebugDataSize);
}

void LoadFirstGenerationWords(TTokenizerContext& ctx) {
  tm1::ReservedWords(ctx.TM1Record);
  CopySymbols(ctx);
}

}  // namespace zirko
