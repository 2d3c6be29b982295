#pragma once
// The TM1 pot scaling tool without widgets: the measuring program's image for a pin, the
// reading a report carries, the scale factor and scaled value, and the tool's modes.

#include <QString>

#include <array>
#include <cstdint>

#include "download/Download.h"

enum class TPotMode { NoPin = 0, PinChosen, Measuring, Value };

// PIN0..PIN7: a TM1 has no other pins, and a larger number would measure another pin.
inline constexpr int kPotPins = 8;
// The measuring program, stored from EEPROM address 255 downward; address 0 holds the pin.
inline constexpr std::array<std::uint8_t, 14> kPotProgram = {
    0x00, 0x0C, 0x6B, 0x05, 0xB1, 0x11, 0xD1, 0x44, 0x7E, 0x0A, 0x79, 0x05, 0xBF, 0xFF};
inline constexpr int kPotMaxFactor = 255;
inline constexpr const char* kNoFactorText = "---";
inline constexpr const char* kNoValueText = "N/A";

// The 256 EEPROM bytes by address.
std::array<std::uint8_t, kTM1ImageSize> PotEepromImage(int pin);
// The image as a TM1 download takes it: reversed, byte 0 being EEPROM address 255.
TSlotProgram PotDownloadProgram(int pin);
// The 16-bit reading of a running measuring program's report.
int PotReading(const TTM1Report& report);
// 65535 div reading + 1, at most 255; 255 for a reading of 0.
int ScaleFactorOf(int reading);
// min(reading x factor, 65535) div 256.
int ScaledValue(int reading, int factor);

class TPotScaling {
 public:
  // A pin chosen at an earlier opening (or -1) gives mode 1 (or 0).
  explicit TPotScaling(int pin = -1);

  TPotMode Mode() const { return m_mode; }
  int Pin() const { return m_pin; }
  int Factor() const { return m_factor; }
  // Modes 0 and 1 (no pin or not measuring yet).
  bool Idle() const { return m_mode == TPotMode::NoPin || m_mode == TPotMode::PinChosen; }

  // In modes 0 and 1: mode 1.
  void ChoosePin(int pin);
  // After the download: mode 2.
  void StartMeasuring();
  // "POT Value" ticked (mode 3) or unticked (mode 2), while measuring.
  void LockFactor(bool locked);
  // Measuring ended (the port went): back to mode 1.
  void StopMeasuring();
  // Mode 2 takes the reading's scale factor, mode 3 its scaled value.
  void TakeReading(int reading);

  QString FactorText() const;
  QString ValueText() const;

 private:
  TPotMode m_mode = TPotMode::NoPin;
  int m_pin = -1;
  int m_factor = kPotMaxFactor;
  int m_value = -1;  // none yet
};
