#pragma once
// The eight serial port objects of the program, numbered -3 to 4: slots 1..4 belong to debug
// terminals 1..4, slots -3..0 to scans and downloads. They live for the whole run.

#include "Serial.h"

inline constexpr int kFirstPortSlot = -3;
inline constexpr int kLastPortSlot = 4;
inline constexpr int kPortSlotCount = kLastPortSlot - kFirstPortSlot + 1;

// Throws std::out_of_range for a number outside -3..4.
TSerial& PortSlot(int slot);
