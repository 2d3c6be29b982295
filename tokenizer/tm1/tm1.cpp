/*
 * Entry points of the TM1 tokenizer, working on a record the caller owns. Run clears the results,
 * prepares the source, fills the symbol area with the reserved words and compiles. An ETM1Error
 * stops the work with the message and span already in the record, and Succeeded is set only when
 * Compile returns. ReservedWords does only the symbol-area part. TTM1SymbolList walks the symbol
 * area entry by entry through ReadSymbolEntry, starting just past the chain heads, with offset 0
 * standing for the end.
 */
#include "tm1.h"

#include <cstring>
#include <iterator>

#include "tm1_compiler.h"
#include "tm1_messages.h"
#include "tm1_scanner.h"
#include "tm1_symbols.h"

namespace zirko::tm1 {
namespace {

// Second-generation element kind of every TM1 type, by type.
constexpr std::uint8_t kKindOfType[] = {
    12, 5, 43, 47, 3, 47, 4, 3, 3, 10, 10, 38, 38, 25, 24, 23, 12, 31, 9, 9, 9, 11,
    10, 10, 10, 10, 10, 9, 10, 10, 10, 10, 9, 9, 10, 10, 10, 31, 18, 40, 14, 47, 47,
};
// One element kind for each TM1 type, so indexing by a type in range never reads past the table.
static_assert(std::size(kKindOfType) == kTypeCount);
// EndOfLine is the last type, so the fallback in KindOfType uses its entry.
static_assert(static_cast<int>(TTM1Type::EndOfLine) == kTypeCount - 1);

void ResetResults(TTM1Record& record) {
  record.Succeeded = 0;
  record.ErrorText = "";
  record.ErrorStart = 0;
  record.ErrorLength = 0;
  record.DebugCount = 0;
  record.GosubCount = 0;
  // The image and its flags are zeroed first, so a failed compile leaves none of the previous
  // run's bytes.
  std::memset(record.EEPROM, 0, sizeof record.EEPROM);
  std::memset(record.EEPROMFlags, 0, sizeof record.EEPROMFlags);
  std::memset(record.Usage, 0, sizeof record.Usage);
  std::memset(record.DebugData, 0, sizeof record.DebugData);
  record.DebugDataLength = 0;
}

}  // namespace

bool Run(TTM1Record& record) {
  ResetResults(record);
  try {
    PrepareSource(record);
    TSymbolArea symbols(record);
    symbols.Clear();
    symbols.EnterReservedWords();
    TCompiler compiler(record, symbols);
    compiler.Compile();
    record.Succeeded = 1;
  } catch (const ETM1Error&) {
    // ErrorText and the span are already in the record.
  }
  return record.Succeeded != 0;
}

bool ReservedWords(TTM1Record& record) noexcept {
  ResetResults(record);
  TSymbolArea symbols(record);
  symbols.Clear();
  symbols.EnterReservedWords();
  record.Succeeded = 1;
  return true;
}

std::uint8_t KindOfType(TTM1Type type) {
  const int index = static_cast<int>(type);
  // A type number past the table gets the kind of EndOfLine, the table's last entry.
  return index < kTypeCount ? kKindOfType[index] : kKindOfType[kTypeCount - 1];
}

void CopyReversedImage(const TTM1Record& record, std::span<std::uint8_t, kImageSize> packets) {
  // The image is reversed: for example EEPROM[0] goes to packets[255] and EEPROM[255] to
  // packets[0].
  for (int i = 0; i < kImageSize; ++i) packets[kImageSize - 1 - i] = record.EEPROM[i];
}

TTM1SymbolList::Iterator::Iterator(const TTM1Record* record, int offset)
    : m_record(record), m_offset(offset) {
  Load();
}

TTM1SymbolList::Iterator& TTM1SymbolList::Iterator::operator++() {
  m_offset = m_next;
  Load();
  return *this;
}

void TTM1SymbolList::Iterator::Load() {
  // The end iterator has offset 0 and loads nothing.
  if (m_offset == 0) return;
  m_next = ReadSymbolEntry(*m_record, m_offset, m_symbol);
  // ReadSymbolEntry gives the offset of the following entry; when it gives 0, the iterator becomes
  // equal to end().
  if (m_next == 0) m_offset = 0;
}

TTM1SymbolList::Iterator TTM1SymbolList::begin() const {
  // Entries start right after the chain-head block at the front of the area.
  return Iterator(m_record, kChainHeadsSize);
}

TTM1SymbolList::Iterator TTM1SymbolList::end() const { return Iterator(m_record, 0); }

}  // namespace zirko::tm1
