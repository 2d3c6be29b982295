// The connector's pin marks: the female view mirrors the male one.

#include "diagnostics/Diagnostics.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// In the female view, PinPoint gives the male position of the mirrored pin, and the swaps pair the
// two ends of each row. Pin 3 is its own mirror, MirroredPin undoes itself, and pins outside 1 to
// kDb9Pins throw out_of_range.
TEST(Diagnostics, FemaleViewSwapsTheMirroredPins) {
  const std::pair<int, int> swaps[] = {{1, 5}, {2, 4}, {6, 9}, {7, 8}};
  for (const auto& [a, b] : swaps) {
    EXPECT_EQ(PinPoint(a, true), MalePinPoint(b)) << a;
    EXPECT_EQ(PinPoint(b, true), MalePinPoint(a)) << b;
  }
  EXPECT_EQ(PinPoint(3, true), MalePinPoint(3)) << "the middle pin stays";
  for (int pin = 1; pin <= kDb9Pins; ++pin) {
    EXPECT_EQ(PinPoint(pin, false), MalePinPoint(pin));
    EXPECT_EQ(MirroredPin(MirroredPin(pin)), pin);
  }
  EXPECT_LT(MalePinPoint(1).X, MalePinPoint(5).X) << "male: pin 1 at the left of the wide row";
  EXPECT_LT(MalePinPoint(1).Y, MalePinPoint(6).Y) << "pins 6..9 below";
  EXPECT_THROW(MalePinPoint(0), std::out_of_range);
  EXPECT_THROW(MirroredPin(10), std::out_of_range);
}

}  // namespace
