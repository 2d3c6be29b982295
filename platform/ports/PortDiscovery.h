#pragma once
// Which serial ports exist and the COM names they carry.
//
// Sources, in this order: libudev's tty devices with real hardware behind them (ttyS<k> is
// COM<k+1>; every other device keeps the COM number first given to its stable identity in
// comports.conf), manual lines of comports.conf, and the *.port files of running simulators
// in ports.d. ZIRKO_PORTMAP names a file that replaces all of them.
// Every file uses lines "COM<n> <device path> <description...>".

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "PortsDirectory.h"

inline constexpr const char* kPortMapVariable = "ZIRKO_PORTMAP";

struct TPortEntry {
  int Number = 0;           // the n of COM<n>
  std::string DevicePath;   // what open() gets
  std::string Description;  // human description, without the COM part
  std::string Identity;     // stable path remembered in comports.conf ("" for others)

  std::string PortId() const { return "COM" + std::to_string(Number); }
  // Description + " (COMn)".
  std::string FriendlyName() const { return Description + " (" + PortId() + ")"; }
};

// Raised when the system's device list cannot be read.
class EPortDiscovery : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The present ports: by COM number, or in file order with ZIRKO_PORTMAP.
std::vector<TPortEntry> DiscoverPorts();
// The device path of a COM name, present or not; nullopt for a port nobody maps.
std::optional<std::string> DevicePathOfPort(std::string_view portName);

// One "COM<n> <path> <description...>" line; nullopt for blanks, comments and bad lines.
std::optional<TPortEntry> ParsePortLine(std::string_view line);

// The COM number comports.conf remembers for the device's Identity and taken does not use;
// a device seen for the first time (or whose numbers are all taken) gets the lowest number
// from 3 that neither the file nor taken uses, and the file remembers it.
int RememberedComNumber(const TPortEntry& device, const std::vector<TPortEntry>& taken);

// $XDG_CONFIG_HOME/KorvaneInc/comports.conf.
std::string ComPortsConfPath();
