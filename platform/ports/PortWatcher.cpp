/*
 * Keeps the set of present COM port IDs and emits one PortEvent for each port that appears or goes
 * away between two looks. Refresh is called from three places: a udev tty monitor (only when no
 * port map file is set), a file watch on the map file or on ports.d, and a one-second timer. Each
 * call redoes the full discovery rather than reading what changed. m_present is the only state
 * carried from one refresh to the next.
 */
#include "PortWatcher.h"

#include <libudev.h>

#include <QSocketNotifier>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "PortDiscovery.h"

namespace {

// A failed enumeration keeps the ports known before, so that it is not taken for every
// port going away; the search list reports the failure itself.
std::set<std::string> PresentPortIds(const std::set<std::string>& known) {
  std::set<std::string> ids;
  try {
    for (const TPortEntry& port : DiscoverPorts()) ids.insert(port.PortId());
  } catch (const EPortDiscovery&) {
    return known;
  }
  return ids;
}

bool PortMapActive() {
  const char* map = std::getenv(kPortMapVariable);
  return map && *map;
}

}  // namespace

// A failed first enumeration starts from no known ports, because there are no earlier ports to
// keep.
TPortWatcher::TPortWatcher(QObject* parent) : QObject(parent) {
  m_present = PresentPortIds({});
  if (!PortMapActive()) StartUdevMonitor();
  WatchFiles();
  connect(&m_files, &QFileSystemWatcher::directoryChanged, this, &TPortWatcher::Refresh);
  connect(&m_files, &QFileSystemWatcher::fileChanged, this, &TPortWatcher::Refresh);
  connect(&m_poll, &QTimer::timeout, this, &TPortWatcher::Refresh);
  m_poll.start(kPortPollIntervalMs);
}

// The notifier reads the monitor's descriptor, so it is deleted before the monitor is released.
TPortWatcher::~TPortWatcher() {
  delete m_notifier;
  if (m_monitor) udev_monitor_unref(m_monitor);
  if (m_udev) udev_unref(m_udev);
}

void TPortWatcher::StartUdevMonitor() {
  m_udev = udev_new();
  if (!m_udev) return;
  m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
  // Any failure here leaves m_notifier null. The file watch and the timer still notice changes,
  // and the destructor frees whatever was created.
  if (!m_monitor ||
      udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "tty", nullptr) < 0 ||
      udev_monitor_enable_receiving(m_monitor) < 0)
    return;
  m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read);
  connect(m_notifier, &QSocketNotifier::activated, this, &TPortWatcher::OnUdevEvent);
}

void TPortWatcher::OnUdevEvent() {
  while (udev_device* dev = udev_monitor_receive_device(m_monitor)) udev_device_unref(dev);
  Refresh();
}

// The map file, or ports.d; editors that replace a file drop it from the watch, so the
// paths are added again after every change.
void TPortWatcher::WatchFiles() {
  QStringList paths;
  if (PortMapActive()) {
    paths << QString::fromStdString(std::getenv(kPortMapVariable));
  } else {
    std::error_code ec;
    // Creates ports.d first, because a watch cannot be added on a path that does not exist.
    std::filesystem::create_directories(PortsDirectory(), ec);
    paths << QString::fromStdString(PortsDirectory());
  }
  for (const QString& path : paths)
    if (!m_files.files().contains(path) && !m_files.directories().contains(path))
      m_files.addPath(path);
}

void TPortWatcher::Refresh() {
  WatchFiles();
  const std::set<std::string> before = std::exchange(m_present, PresentPortIds(m_present));
  // Removals go out before arrivals: going from {COM1, COM3} to {COM3, COM4} emits the removal of
  // COM1, then the arrival of COM4.
  for (const std::string& id : before)
    if (!m_present.count(id)) emit PortEvent(kPortRemoval, QString::fromStdString(id));
  for (const std::string& id : m_present)
    if (!before.count(id)) emit PortEvent(kPortArrival, QString::fromStdString(id));
}
