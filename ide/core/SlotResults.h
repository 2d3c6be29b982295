#pragma once
// The shell's copy of each successful compile: one record per model (TM1..TM2F) and program
// slot (0..7), allocated once. Download, memory map, object code and pot scaling read these,
// never the tokenizer's record.

#include "tokenizer/tokenizer.h"

#include <array>
#include <cstdint>
#include <memory>

struct TSlotResult {
  std::uint8_t DebugFlag = 0;
  std::uint8_t GosubCount = 0;
  std::uint8_t EEPROM[zirko::kEepromSize] = {};
  std::uint8_t EEPROMFlags[zirko::kEepromSize] = {};
  std::uint8_t VarCounts[zirko::kVarSizeCount] = {};
  std::uint8_t TM1Usage[zirko::kTM1UsageSize] = {};
  std::uint8_t PacketCount = 0;
  std::uint8_t Packets[zirko::kPacketsSize] = {};
  // TM1: the DEBUG description table the terminal reads the module's reports with.
  std::int32_t DebugDataSize = 0;
  std::uint8_t DebugData[zirko::kDebugDataSize] = {};
};

inline constexpr int kSlotResultModels = 7;  // TM1..TM2F
inline constexpr int kSlotResultSlots = 8;

class TSlotResults {
 public:
  TSlotResults();

  // Model 1..7, slot 0..7; anything else throws std::out_of_range.
  TSlotResult& At(int model, int slot);
  const TSlotResult& At(int model, int slot) const;
  // Copies the fields of a successful compile.
  void Store(int model, int slot, const zirko::TTokenizeRecord& record);

 private:
  using TStore = std::array<TSlotResult, kSlotResultModels * kSlotResultSlots>;
  std::unique_ptr<TStore> m_records;
};
