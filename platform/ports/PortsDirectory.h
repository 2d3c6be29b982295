#pragma once
// The folder where running simulators announce their ports. Header-only and free of udev,
// so that the simulator finds the same folder as port discovery.

#include <unistd.h>

#include <cstdlib>
#include <string>

// $XDG_RUNTIME_DIR/zirko/ports.d, or /tmp/zirko-<uid>/ports.d without XDG_RUNTIME_DIR.
inline std::string PortsDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') return std::string(runtime) + "/zirko/ports.d";
  return "/tmp/zirko-" + std::to_string(::getuid()) + "/ports.d";
}
