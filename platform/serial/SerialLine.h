#pragma once
// Line settings: raw mode and the lenient baud, parity and data-bits texts.

#include <string_view>

struct termios;

// Raw mode flag by flag, one stop bit, no flow control, no parity checking; even parity when
// the parity text is "EVEN" in any case; data bits 7 or 8, else the current ones; a baud
// below 110 keeps the current rate. Returns a rate that has no B constant and needs
// SetCustomBaud once the settings are written, else 0.
long long ApplyLineSettings(termios& t, std::string_view baud, std::string_view parity,
                            std::string_view dataBits);

// Sets any rate on the open device; false when the driver refuses it.
bool SetCustomBaud(int fd, long long rate);
