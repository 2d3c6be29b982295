/*
 * Maps a model and slot pair to one entry of a single heap-allocated array of 56 records, and
 * copies a tokenizer record's fields into that entry. Store goes through At, so it rejects the
 * same out-of-range pairs.
 */
#include "SlotResults.h"

#include <algorithm>
#include <stdexcept>

namespace {

int IndexOf(int model, int slot) {
  if (model < 1 || model > kSlotResultModels || slot < 0 || slot >= kSlotResultSlots)
    throw std::out_of_range("slot result");
  // Model-major order: model 2, slot 3 gives (2 - 1) * 8 + 3 = 11; model 7, slot 7 gives 55, the
  // last entry.
  return (model - 1) * kSlotResultSlots + slot;
}

// Both arrays share N, so arrays of different sizes fail to compile.
template <std::size_t N>
void CopyArray(std::uint8_t (&target)[N], const std::uint8_t (&source)[N]) {
  std::copy(std::begin(source), std::end(source), std::begin(target));
}

}  // namespace

TSlotResults::TSlotResults() : m_records(std::make_unique<TStore>()) {}

TSlotResult& TSlotResults::At(int model, int slot) { return (*m_records)[IndexOf(model, slot)]; }

const TSlotResult& TSlotResults::At(int model, int slot) const {
  return (*m_records)[IndexOf(model, slot)];
}

void TSlotResults::Store(int model, int slot, const zirko::TTokenizeRecord& record) {
  TSlotResult& result = At(model, slot);
  result.DebugFlag = record.DebugFlag;
  result.GosubCount = record.GosubCount;
  CopyArray(result.EEPROM, record.EEPROM);
  CopyArray(result.EEPROMFlags, record.EEPROMFlags);
  CopyArray(result.VarCounts, record.VarCounts);
  CopyArray(result.TM1Usage, record.TM1Usage);
  result.PacketCount = record.PacketCount;
  CopyArray(result.Packets, record.Packets);
  result.DebugDataSize = record.DebugDataSize;
  std::copy_n(record.DebugData(), zirko::kDebugDataSize, result.DebugData);
}
