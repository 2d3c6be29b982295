#pragma once
// The serial port diagnostics window's data: the 9-pin connector's signals and where each
// pin's mark sits in the male and the female front view. No widgets.

#include <array>

inline constexpr int kDb9Pins = 9;
inline constexpr const char* kPinHints[kDb9Pins] = {
    "Pin 1 - CD (INPUT)",   "Pin 2 - RX (INPUT)",  "Pin 3 - TX (OUTPUT)",
    "Pin 4 - DTR (OUTPUT)", "Pin 5 - GND",         "Pin 6 - DSR (INPUT)",
    "Pin 7 - RTS (OUTPUT)", "Pin 8 - CTS (INPUT)", "Pin 9 - RI (INPUT)",
};
inline constexpr const char* kMaleCaption = "DB9 - Front View (Male)";
inline constexpr const char* kFemaleCaption = "DB9 - Front View (Female)";
inline constexpr const char* kTestingMethods[] = {"Jumper Wires", "Volt Meter", "Oscilloscope"};
inline constexpr const char* kTestSpeeds[] = {"Slow", "Medium", "Fast"};

// Centre of a pin mark in the connector picture, in pixels.
struct TPinPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPinPoint&, const TPinPoint&) = default;
};

inline constexpr int kDb9PictureWidth = 240;   // pixels
inline constexpr int kDb9PictureHeight = 130;  // pixels

// Pin 1..9 seen from the front of a male connector: 1..5 on the wide row, 6..9 below.
TPinPoint MalePinPoint(int pin);
// The female front view mirrors the male one: pins 1 and 5, 2 and 4, 6 and 9, 7 and 8
// change places.
int MirroredPin(int pin);
TPinPoint PinPoint(int pin, bool female);
