#pragma once
// Reading what a TM1 module's bootloader and running program send: the sync (17 x F0h,
// then 5Ah before a report or A5h after a reset) and the 32 bytes of a report, of which 21
// are kept. The bytes come from a source function, so identification, the pot scaling tool
// and a debug terminal's event thread share one reading; the terminal abandons it as soon
// as it stops. Pure C++: no Qt, no I/O of its own.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// One byte within the time-out: 0..255, -1 when none came, anything else when the port
// cannot be read (not open).
using TTM1ByteSource = std::function<int(std::uint32_t timeoutMs)>;
// True once the reading is to be given up; an empty function never gives up.
using TTM1Abandon = std::function<bool()>;

enum class TTM1SyncMark { Report, Reset };

inline constexpr int kTM1ReportKept = 21;  // bytes kept of a report's 32
// Raw bytes 6, 8, 9, 10, 11 and 16..31 of a report.
using TTM1Report = std::array<std::uint8_t, kTM1ReportKept>;

// The sync within limitMs; nothing on a failure, a time-out or when abandoned.
std::optional<TTM1SyncMark> WaitTM1Sync(const TTM1ByteSource& read, int limitMs,
                                        const TTM1Abandon& abandon = {});
// One report after a 5Ah sync; false on a failure, a time-out or when abandoned.
bool ReadTM1Report(const TTM1ByteSource& read, TTM1Report& report,
                   const TTM1Abandon& abandon = {});
