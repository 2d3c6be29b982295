#pragma once
// The serial ports as the editor sees them, for zirko-ports: COM name, device and its
// /dev/serial/by-id link, description, whether the search rules include it (and which rule
// decided), and whether it can be opened now.

#include <optional>
#include <string>
#include <vector>

#include "serial/PortHolder.h"

class TPortMetrics;

enum class TPortAccess { Free, InUse, PermissionDenied, Missing };

struct TListedPort {
  std::string Port;         // "COM5"
  std::string Device;       // what an open uses; empty for a port a rule names but none has
  std::string ById;         // its /dev/serial/by-id link, when it has one
  std::string Description;
  bool Present = false;
  bool Included = false;
  std::string Rule;         // the rule that decided ("+*", "-*Bluetooth*", "+COM7")
  TPortAccess Access = TPortAccess::Missing;
  std::optional<TPortHolder> Holder;  // who has it open, when that can be seen
};

// Every port of the search list (the editor's rules applied to the ports discovered), the
// excluded ones only with all.
std::vector<TListedPort> ListPorts(const TPortMetrics& searchList, bool all);

// "free", "in use", "in use by NAME (pid N)", "permission denied", "missing".
std::string AccessText(const TListedPort& port);

// One aligned line per port.
std::string PortLines(const std::vector<TListedPort>& ports);
