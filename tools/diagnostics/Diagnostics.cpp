/*
 * Turns pin numbers into mark centres in the connector picture; a female position is the male
 * position of the mirrored pin, and both functions throw std::out_of_range outside 1 to kDb9Pins.
 */
#include "Diagnostics.h"

#include <stdexcept>

namespace {

constexpr int kPinPitch = 30;     // pixels between neighbouring pins of a row
constexpr int kWideRowY = 50;     // pixels from the picture's top
constexpr int kNarrowRowY = 85;
constexpr int kWideRowLeft = 60;  // pin 1's centre
constexpr int kWideRowPins = 5;

constexpr std::array<int, kDb9Pins> kMirror = {5, 4, 3, 2, 1, 9, 8, 7, 6};

void CheckPin(int pin) {
  if (pin < 1 || pin > kDb9Pins) throw std::out_of_range("DB9 pin number");
}

}  // namespace

TPinPoint MalePinPoint(int pin) {
  CheckPin(pin);
  if (pin <= kWideRowPins) return {kWideRowLeft + (pin - 1) * kPinPitch, kWideRowY};
  // The narrow row is shifted half a pitch: pin 6 sits at (75, 85) and pin 9 at (165, 85).
  return {kWideRowLeft + kPinPitch / 2 + (pin - kWideRowPins - 1) * kPinPitch, kNarrowRowY};
}

int MirroredPin(int pin) {
  CheckPin(pin);
  return kMirror[pin - 1];
}

TPinPoint PinPoint(int pin, bool female) {
  return MalePinPoint(female ? MirroredPin(pin) : pin);
}
