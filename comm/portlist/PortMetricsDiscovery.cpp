/*
 * Supplies the default constructor's lister: the friendly name of each port DiscoverPorts returns,
 * in its order.
 */
#include "PortMetrics.h"
#include "ports/PortDiscovery.h"

namespace {

std::vector<std::string> PresentFriendlyNames() {
  std::vector<std::string> names;
  for (const TPortEntry& port : DiscoverPorts()) names.push_back(port.FriendlyName());
  return names;
}

}  // namespace

TPortMetrics::TPortMetrics() : TPortMetrics(PresentFriendlyNames) {}
