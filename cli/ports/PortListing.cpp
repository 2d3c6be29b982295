/*
 * Builds the port listing from the search list. For each port it copies the name, presence and
 * deciding rule, matches the port to a discovered device by port id, finds the device's by-id
 * link, and probes whether the device can be opened. If discovery fails there are no devices, so
 * each listed port ends up with an empty device and reads as missing. PortLines then pads each of
 * five columns to its widest cell.
 */
#include "PortListing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "portlist/PortMetrics.h"
#include "ports/PortDiscovery.h"

namespace {

constexpr const char* kByIdFolder = "/dev/serial/by-id";

// The by-id link that leads to the device, if one does.
std::string ByIdLink(const std::string& device) {
  // Resolves the device and each entry of the by-id folder to canonical paths and returns the
  // first entry that resolves to the same file. A device that cannot be resolved, a folder that
  // cannot be read, or no match gives an empty string.
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(device, error);
  if (error) return {};
  for (const auto& entry : std::filesystem::directory_iterator(kByIdFolder, error)) {
    std::error_code ignored;
    // A failed resolve gives an empty path, which cannot equal the target because an unresolved
    // target already returned above.
    if (std::filesystem::canonical(entry.path(), ignored) == target) return entry.path();
  }
  return {};
}

// Checks in order that the device exists, that the user may read and write it, and then who holds
// it. The first failure decides, so a device closed to the user is never probed for a holder.
void ReadAccess(TListedPort& port) {
  struct stat st {};
  if (port.Device.empty() || ::stat(port.Device.c_str(), &st) != 0) {
    port.Access = TPortAccess::Missing;
    return;
  }
  if (::access(port.Device.c_str(), R_OK | W_OK) != 0) {
    port.Access = TPortAccess::PermissionDenied;
    return;
  }
  port.Holder = FindPortHolder(port.Device);
  port.Access = port.Holder ? TPortAccess::InUse : TPortAccess::Free;
}

}  // namespace

std::vector<TListedPort> ListPorts(const TPortMetrics& searchList, bool all) {
  std::vector<TPortEntry> discovered;
  try {
    discovered = DiscoverPorts();
  } catch (const EPortDiscovery&) {
    // Nothing can be said of the devices then; the rules still list what they name.
  }
  std::vector<TListedPort> ports;
  for (int i = 0; i < searchList.Count(); ++i) {
    TListedPort port;
    port.Port = searchList.PortId(i);
    port.Description = searchList.Description(i);
    port.Present = searchList.Present(i);
    port.Included = searchList.Included(i);
    const int rule = searchList.RuleIndexOf(i);
    // A negative rule index falls back to the text of rule 0.
    port.Rule = searchList.RuleText(rule < 0 ? 0 : rule);
    // Excluded ports are dropped after their rule is read but before the device lookup, so they
    // cost no filesystem access.
    if (!port.Included && !all) continue;
    const auto entry = std::find_if(discovered.begin(), discovered.end(),
                                    [&](const TPortEntry& e) { return e.PortId() == port.Port; });
    if (entry != discovered.end()) {
      port.Device = entry->DevicePath;
      // An identity that already lies in the by-id folder serves as the link; otherwise the folder
      // is searched for a link to the device.
      port.ById = entry->Identity.starts_with(kByIdFolder) ? entry->Identity
                                                           : ByIdLink(entry->DevicePath);
    }
    ReadAccess(port);
    ports.push_back(std::move(port));
  }
  return ports;
}

std::string AccessText(const TListedPort& port) {
  switch (port.Access) {
    case TPortAccess::Free: return "free";
    case TPortAccess::InUse:
      return port.Holder ? "in use by " + port.Holder->Name + " (pid " +
                               std::to_string(port.Holder->Pid) + ")"
                         : "in use";
    case TPortAccess::PermissionDenied: return "permission denied";
    // Missing falls through to the shared return below, which also covers any value outside the
    // enumerators.
    case TPortAccess::Missing: break;
  }
  return "missing";
}

std::string PortLines(const std::vector<TListedPort>& ports) {
  std::vector<std::array<std::string, 5>> rows;
  for (const TListedPort& port : ports) {
    std::string device = port.Device.empty() ? "-" : port.Device;
    if (!port.ById.empty()) device += " (" + port.ById + ")";
    rows.push_back({port.Port, device, port.Description,
                    (port.Included ? "included (" : "excluded (") + port.Rule + ")",
                    AccessText(port)});
  }
  // Each column's width is its longest cell over all rows. Every cell but the last is followed by
  // padding up to that width plus two spaces, so the last column is never padded.
  std::array<std::size_t, 5> widths{};
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + 2, ' ');
    }
    text += line + "\n";
  }
  return text;
}
