/*
 * Hands out one of eight lifelong port objects, mapping slot -3 to index 0 and slot 4 to index 7.
 */
#include "PortSlots.h"

#include <array>
#include <stdexcept>
#include <string>

TSerial& PortSlot(int slot) {
  static std::array<TSerial, kPortSlotCount> slots;
  if (slot < kFirstPortSlot || slot > kLastPortSlot)
    throw std::out_of_range("No serial port slot " + std::to_string(slot));
  return slots[slot - kFirstPortSlot];
}
