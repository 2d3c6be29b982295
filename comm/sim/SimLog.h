#pragma once
// The simulator's JSON log: settings, every byte received and sent, the module's events
// and the EEPROM images of the program slots that received data.

#include <string>

#include "SimLine.h"

// Upper-case hexadecimal, two digits a byte, no separators.
std::string HexBytes(const TSimBytes& bytes);

// Replaces the file whole (written beside it, then renamed).
bool WriteSimLog(const std::string& path, const TSimOptions& options,
                 const TSimAnnouncement& announcement, const TSimModule& module,
                 const TSimLine& line, std::string& error);
