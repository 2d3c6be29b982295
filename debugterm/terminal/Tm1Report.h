#pragma once
// Reading the reports of a running TM1 program: a bootloader sync (17 x F0h, then 5Ah for
// a report or A5h after a reset), then 32 report bytes of which 21 are kept.

#include <cstdint>
#include <functional>
#include <optional>

#include "Tm1Debug.h"

// One byte within the time-out: 0..255, or -1 when none came.
using TTm1ByteSource = std::function<int(std::uint32_t timeoutMs)>;
// True once the caller wants the read abandoned.
using TTm1Cancelled = std::function<bool()>;

enum class TTm1SyncMark { Report, Reset };

// Waits for the sync within limitMs; nothing on failure, time-out or cancel.
std::optional<TTm1SyncMark> WaitTm1Sync(const TTm1ByteSource& read, int limitMs,
                                        const TTm1Cancelled& cancelled);
// One report after a 5Ah sync; false on failure, time-out or cancel.
bool ReadTm1Report(const TTm1ByteSource& read, TTm1Report& report,
                   const TTm1Cancelled& cancelled);
