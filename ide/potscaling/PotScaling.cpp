/*
 * Builds the measuring program's EEPROM image and pulls the 16-bit reading out of a report. It
 * computes the scale factor and the scaled value. TPotScaling keeps the tool's modes: a pin is
 * chosen, measuring sets the factor, and ticking the box freezes it so that later readings give
 * values.
 */
#include "PotScaling.h"

#include <algorithm>

namespace {

constexpr int kMaxWord = 65535;
// ReadTM1Report keeps raw bytes 6, 8, 9, 10, 11 and 16..31 of a report; raw bytes 10 (low)
// and 11 (high) are the measuring program's reading, kept at indexes 3 and 4.
constexpr int kReadingLow = 3;
constexpr int kReadingHigh = 4;

}  // namespace

std::array<std::uint8_t, kTM1ImageSize> PotEepromImage(int pin) {
  std::array<std::uint8_t, kTM1ImageSize> image{};
  for (std::size_t i = 0; i < kPotProgram.size(); ++i)
    image[kTM1ImageSize - 1 - i] = kPotProgram[i];
  image[0] = static_cast<std::uint8_t>(pin);
  return image;
}

TSlotProgram PotDownloadProgram(int pin) {
  const std::array<std::uint8_t, kTM1ImageSize> image = PotEepromImage(pin);
  TSlotProgram program;
  // Reversing puts image[255], the first program byte, into packet 0.
  std::reverse_copy(image.begin(), image.end(), program.Packets.begin());
  return program;
}

int PotReading(const TTM1Report& report) {
  return report[kReadingLow] | (report[kReadingHigh] << 8);
}

int ScaleFactorOf(int reading) {
  // A reading of 0 would divide by zero. For example, 1000 gives 65535/1000 + 1 = 66, while 100
  // gives 656, which is capped to 255.
  return reading == 0 ? kPotMaxFactor : std::min(kMaxWord / reading + 1, kPotMaxFactor);
}

// With factor 66, a reading of 500 gives 33000/256 = 128, and a reading of 1000 is capped at
// 65535, giving 255.
int ScaledValue(int reading, int factor) { return std::min(reading * factor, kMaxWord) / 256; }

TPotScaling::TPotScaling(int pin) {
  // An out-of-range pin leaves the model in NoPin.
  if (pin >= 0 && pin < kPotPins) ChoosePin(pin);
}

void TPotScaling::ChoosePin(int pin) {
  if (!Idle() || pin < 0 || pin >= kPotPins) return;
  m_pin = pin;
  m_mode = TPotMode::PinChosen;
}

void TPotScaling::StartMeasuring() {
  if (m_mode != TPotMode::PinChosen) return;
  m_mode = TPotMode::Measuring;
  // The factor and value are reset so that nothing from an earlier measuring run is shown.
  m_factor = kPotMaxFactor;
  m_value = -1;
}

void TPotScaling::LockFactor(bool locked) {
  if (Idle()) return;
  m_mode = locked ? TPotMode::Value : TPotMode::Measuring;
}

void TPotScaling::StopMeasuring() {
  if (!Idle()) m_mode = TPotMode::PinChosen;
}

void TPotScaling::TakeReading(int reading) {
  if (m_mode == TPotMode::Measuring) m_factor = ScaleFactorOf(reading);
  // In Value mode the factor stays as the last Measuring reading left it.
  if (m_mode == TPotMode::Value) m_value = ScaledValue(reading, m_factor);
}

QString TPotScaling::FactorText() const {
  return Idle() ? QString(kNoFactorText) : QString::number(m_factor);
}

QString TPotScaling::ValueText() const {
  // The value shows as N/A until the first reading after ticking.
  return Idle() || m_value < 0 ? QString(kNoValueText) : QString::number(m_value);
}
