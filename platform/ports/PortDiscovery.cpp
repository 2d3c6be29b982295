/*
 * Lists the serial ports offered as numbered COM ports and maps a COM name back to a device path.
 * When the port-map variable names a file, that file alone supplies the ports. Otherwise udev's
 * tty devices are enumerated: a ttyS port takes its index plus one, and every other real port gets
 * a number remembered per stable identity in comports.conf. TComPortsConf holds that file under an
 * exclusive flock while it reads, assigns and appends. Lines of comports.conf and of announced
 * .port files then fill in ports whose device exists and whose number is free, and the list is
 * sorted by number. ParsePortLine reads the line format these files share.
 */
#include "PortDiscovery.h"

#include <libudev.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// ttyS0 and ttyS1 become COM1 and COM2, so assigned numbers begin above them.
constexpr int kFirstAssignedPort = 3;  // COM1 and COM2 stay for the first two ttyS ports
constexpr const char* kDefaultDescription = "Serial Port";
constexpr const char* kBluetoothDescription = "Standard Serial over Bluetooth link";
constexpr const char* kNoUartType = "0";  // sysfs "type" of a ttyS without a UART

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string HomeSubdir(const char* variable, const char* fallback) {
  std::string dir = Env(variable);
  // An empty or relative value is ignored in favour of HOME plus the fallback.
  if (dir.empty() || dir[0] != '/') dir = Env("HOME") + fallback;
  return dir;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  // stat follows links, so a by-id link whose device was unplugged counts as absent; an empty path
  // never exists.
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string RealPath(const std::string& path) {
  std::error_code ec;
  const fs::path real = fs::canonical(path, ec);
  // On failure the path comes back unchanged, so callers can still compare it literally.
  return ec ? path : real.string();
}

std::string Trim(std::string_view s) {
  const size_t begin = s.find_first_not_of(" \t\r\n");
  // All-blank input gives an empty string.
  if (begin == std::string_view::npos) return {};
  return std::string(s.substr(begin, s.find_last_not_of(" \t\r\n") - begin + 1));
}

std::vector<TPortEntry> ReadPortFile(const std::string& path) {
  std::vector<TPortEntry> entries;
  // A file that cannot be opened reads as no entries, and lines ParsePortLine rejects are skipped.
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (auto entry = ParsePortLine(line)) entries.push_back(*entry);
  return entries;
}

bool NumberUsed(const std::vector<TPortEntry>& ports, int number) {
  return std::any_of(ports.begin(), ports.end(),
                     [number](const TPortEntry& p) { return p.Number == number; });
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// --- libudev ---------------------------------------------------------------------------

struct TUdevDeleter {
  // unique_ptr calls the deleter only for non-null pointers, and the overload is picked by pointer
  // type.
  void operator()(udev* u) const { udev_unref(u); }
  void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
  void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <class T>
using TUdevPtr = std::unique_ptr<T, TUdevDeleter>;

std::string Property(udev_device* dev, const char* key) {
  const char* value = udev_device_get_property_value(dev, key);
  return value ? std::string(value) : std::string();
}

std::string SysAttr(udev_device* dev, const char* key) {
  // dev may be null when a port has no USB parent.
  const char* value = dev ? udev_device_get_sysattr_value(dev, key) : nullptr;
  return value ? Trim(value) : std::string();
}

std::string JoinWords(const std::string& a, const std::string& b) {
  // An empty half is dropped without a separating space.
  if (a.empty() || b.empty()) return a + b;
  return a + " " + b;
}

std::string UnderscoresToSpaces(std::string s) {
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

std::string KindDescription(std::string_view sysname) {
  if (StartsWith(sysname, "ttyS")) return "Communications Port";
  if (StartsWith(sysname, "ttyACM")) return "USB Communications Port";
  if (StartsWith(sysname, "ttyUSB")) return "USB Serial Port";
  return kDefaultDescription;
}

// Hardware database names, then the device's own names, then the USB strings, then the kind.
std::string UdevDescription(udev_device* dev, std::string_view sysname) {
  std::string text = JoinWords(Property(dev, "ID_VENDOR_FROM_DATABASE"),
                               Property(dev, "ID_MODEL_FROM_DATABASE"));
  if (text.empty())
    text = UnderscoresToSpaces(JoinWords(Property(dev, "ID_VENDOR"), Property(dev, "ID_MODEL")));
  if (text.empty()) {
    // Walks up to the USB device; non-USB ports give null, which SysAttr accepts.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(dev, "usb", "usb_device");
    text = JoinWords(SysAttr(usb, "manufacturer"), SysAttr(usb, "product"));
  }
  return text.empty() ? KindDescription(sysname) : text;
}

// The /dev/serial/by-id link, else the by-path link, else the node itself.
std::string StableIdentity(udev_device* dev, const std::string& node) {
  std::string byPath;
  // A by-id link returns at once even after a by-path link; of the by-path links only the first is
  // kept.
  for (udev_list_entry* e = udev_device_get_devlinks_list_entry(dev); e;
       e = udev_list_entry_get_next(e)) {
    const std::string link = udev_list_entry_get_name(e);
    if (StartsWith(link, "/dev/serial/by-id/")) return link;
    if (StartsWith(link, "/dev/serial/by-path/") && byPath.empty()) byPath = link;
  }
  return byPath.empty() ? node : byPath;
}

// A tty device that stands for a real port, or nullopt for consoles, ptys and empty ttyS.
std::optional<TPortEntry> UdevPort(udev_device* dev) {
  const char* nodeText = udev_device_get_devnode(dev);
  const char* sysnameText = udev_device_get_sysname(dev);
  if (!nodeText || !sysnameText) return std::nullopt;
  const std::string node = nodeText, sysname = sysnameText;
  TPortEntry entry;
  entry.DevicePath = node;
  // Bluetooth ports are taken before the parent test; they keep Number 0, so they get a remembered
  // number, with their node as identity.
  if (StartsWith(sysname, "rfcomm")) {
    entry.Description = kBluetoothDescription;
    entry.Identity = node;
    return entry;
  }
  // tty devices without a parent are virtual, such as consoles and pseudo terminals.
  if (!udev_device_get_parent(dev)) return std::nullopt;
  if (StartsWith(sysname, "ttyS")) {
    // A ttyS whose UART type is "0" is a slot without hardware.
    if (SysAttr(dev, "type") == kNoUartType) return std::nullopt;
    // Index plus one: ttyS0 gives COM1, ttyS4 gives COM5. These ports get no Identity and are
    // never remembered in comports.conf.
    entry.Number = std::atoi(sysname.c_str() + 4) + 1;
  } else {
    // Number stays 0, so SystemPorts assigns one through comports.conf.
    entry.Identity = StableIdentity(dev, node);
  }
  entry.Description = UdevDescription(dev, sysname);
  return entry;
}

std::vector<TPortEntry> UdevPorts() {
  TUdevPtr<udev> context(udev_new());
  // Failures of udev itself throw EPortDiscovery, while a single device that cannot be opened
  // below is only skipped.
  if (!context) throw EPortDiscovery("Error receiving PortsGUID.  Error is unknown.");
  TUdevPtr<udev_enumerate> enumerate(udev_enumerate_new(context.get()));
  if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "tty") < 0 ||
      udev_enumerate_scan_devices(enumerate.get()) < 0)
    throw EPortDiscovery("Could not create device info list for PortGUID index 0!");
  std::vector<TPortEntry> ports;
  for (udev_list_entry* e = udev_enumerate_get_list_entry(enumerate.get()); e;
       e = udev_list_entry_get_next(e)) {
    TUdevPtr<udev_device> dev(
        udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(e)));
    if (!dev) continue;
    if (auto port = UdevPort(dev.get())) ports.push_back(*port);
  }
  return ports;
}

// --- comports.conf -------------------------------------------------------------------------

// comports.conf held under an exclusive lock while numbers are assigned.
class TComPortsConf {
 public:
  TComPortsConf() {
    const std::string path = ComPortsConfPath();
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // "a+" creates a missing file without truncating it, and every write lands at its end.
    m_file = std::fopen(path.c_str(), "a+");
    // flock blocks until other processes release the file, so the read below sees numbers they
    // wrote. If fopen fails there is no lock, and assigned numbers are not saved.
    if (m_file) ::flock(fileno(m_file), LOCK_EX);
    m_lines = ReadPortFile(path);
  }
  ~TComPortsConf() {
    if (m_file) std::fclose(m_file);  // also releases the lock
  }
  TComPortsConf(const TComPortsConf&) = delete;
  TComPortsConf& operator=(const TComPortsConf&) = delete;

  const std::vector<TPortEntry>& Lines() const { return m_lines; }

  // The remembered number of the identity, or the lowest free one from 3, remembered now.
  // A remembered number that a present port holds (a serial card added later) gives way
  // to another, remembered beside it, so the device is never hidden behind that port.
  int NumberOf(const TPortEntry& port, const std::vector<TPortEntry>& taken) {
    // The identity is stored in the path column of a line.
    for (const TPortEntry& line : m_lines)
      if (line.DevicePath == port.Identity && !NumberUsed(taken, line.Number))
        return line.Number;
    int number = kFirstAssignedPort;
    while (NumberUsed(m_lines, number) || NumberUsed(taken, number)) ++number;
    m_lines.push_back({number, port.Identity, port.Description, {}});
    if (m_file) {
      // Written in the format ParsePortLine reads: number, identity as path, description as the
      // rest.
      std::fprintf(m_file, "COM%d %s %s\n", number, port.Identity.c_str(),
                   port.Description.c_str());
      // Flushed at once, so the next holder of the lock reads the line.
      std::fflush(m_file);
    }
    return number;
  }

 private:
  std::FILE* m_file = nullptr;
  std::vector<TPortEntry> m_lines;
};

bool IsIdentityOf(const std::vector<TPortEntry>& ports, const std::string& path) {
  const std::string real = RealPath(path);
  return std::any_of(ports.begin(), ports.end(), [&](const TPortEntry& p) {
    // The canonical path lets a remembered by-id link match the discovered node it resolves to.
    return p.Identity == path || p.DevicePath == path || p.DevicePath == real;
  });
}

// Present lines of a file whose numbers and devices are not yet in ports.
void AddPresentLines(std::vector<TPortEntry>& ports, const std::vector<TPortEntry>& lines) {
  for (const TPortEntry& line : lines)
    if (PathExists(line.DevicePath) && !NumberUsed(ports, line.Number) &&
        !IsIdentityOf(ports, line.DevicePath))
      ports.push_back(line);
}

// The folder may sit in a shared /tmp: only our own regular files announce a port there.
bool IsOwnRegularFile(const fs::path& path) {
  struct stat st {};
  // lstat refuses links, and the owner must be the real user.
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
}

std::vector<TPortEntry> AnnouncedPorts() {
  std::vector<std::string> files;
  std::error_code ec;
  // A missing or unreadable folder sets ec and yields an empty range.
  for (const fs::directory_entry& e : fs::directory_iterator(PortsDirectory(), ec))
    if (e.path().extension() == ".port" && IsOwnRegularFile(e.path()))
      files.push_back(e.path().string());
  // Sorting by path makes the order, and so which file wins a contested number, the same each
  // time.
  std::sort(files.begin(), files.end());
  std::vector<TPortEntry> ports;
  for (const std::string& file : files) {
    const std::vector<TPortEntry> lines = ReadPortFile(file);
    // Only the first valid line of each file counts.
    if (!lines.empty()) ports.push_back(lines.front());
  }
  return ports;
}

std::vector<TPortEntry> MappedPorts() {
  std::vector<TPortEntry> ports;
  // Map lines pass the same presence and duplicate checks; an unset variable reads an empty path,
  // which gives no entries.
  AddPresentLines(ports, ReadPortFile(Env(kPortMapVariable)));
  return ports;
}

bool PortMapActive() { return !Env(kPortMapVariable).empty(); }

std::vector<TPortEntry> SystemPorts() {
  std::vector<TPortEntry> ports;
  std::vector<TPortEntry> found = UdevPorts();
  // ttyS numbers are fixed by the kernel index, so they come first and are the numbers NumberOf
  // must avoid.
  for (const TPortEntry& p : found)
    if (p.Number > 0) ports.push_back(p);
  // The lock is held until return, through the announced ports too, so no other process assigns in
  // between.
  TComPortsConf conf;
  for (TPortEntry& p : found) {
    if (p.Number > 0) continue;
    p.Number = conf.NumberOf(p, ports);
    if (!NumberUsed(ports, p.Number)) ports.push_back(p);
  }
  AddPresentLines(ports, conf.Lines());
  AddPresentLines(ports, AnnouncedPorts());
  // A stable sort keeps the insertion order of any equal numbers.
  std::stable_sort(ports.begin(), ports.end(),
                   [](const TPortEntry& a, const TPortEntry& b) { return a.Number < b.Number; });
  return ports;
}

std::optional<std::string> PathInLines(const std::vector<TPortEntry>& lines, int number) {
  for (const TPortEntry& line : lines)
    if (line.Number == number) return line.DevicePath;
  return std::nullopt;
}

int ComNumber(std::string_view name) {
  // "COM" alone, or anything shorter, is no port name.
  if (name.size() < 4) return 0;
  for (int i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
  int number = 0;
  for (size_t i = 3; i < name.size(); ++i) {
    // Stopping above 99,999,999 before the next multiply keeps the result at most 999,999,999,
    // within int; any non-digit gives 0.
    if (!std::isdigit(static_cast<unsigned char>(name[i])) || number > 99'999'999) return 0;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

}  // namespace

std::optional<TPortEntry> ParsePortLine(std::string_view line) {
  // A NUL would cut the device path short where the port is opened.
  if (line.find('\0') != std::string_view::npos) return std::nullopt;
  std::istringstream in{std::string(line)};
  std::string com, path;
  // Two words are needed, and a first word starting with '#' marks a comment. "COM5 /dev/ttyUSB0
  // Bench adapter" gives 5, "/dev/ttyUSB0" and "Bench adapter".
  if (!(in >> com >> path) || com[0] == '#') return std::nullopt;
  TPortEntry entry;
  entry.Number = ComNumber(com);
  // COM0, a word that is not a COM name, or a relative path is refused.
  if (entry.Number <= 0 || path[0] != '/') return std::nullopt;
  entry.DevicePath = path;
  std::string rest;
  std::getline(in, rest);
  entry.Description = Trim(rest);
  if (entry.Description.empty()) entry.Description = kDefaultDescription;
  return entry;
}

std::string ComPortsConfPath() {
  // Under XDG_CONFIG_HOME when it is absolute, else under ~/.config.
  return HomeSubdir("XDG_CONFIG_HOME", "/.config") + "/KorvaneInc/comports.conf";
}

int RememberedComNumber(const TPortEntry& device, const std::vector<TPortEntry>& taken) {
  // The lock is taken and released around this one lookup, which may append a line.
  TComPortsConf conf;
  return conf.NumberOf(device, taken);
}

std::vector<TPortEntry> DiscoverPorts() {
  // With a port map set, neither udev nor comports.conf is consulted.
  return PortMapActive() ? MappedPorts() : SystemPorts();
}

std::optional<std::string> DevicePathOfPort(std::string_view portName) {
  const int number = ComNumber(portName);
  if (number <= 0) return std::nullopt;
  // A map line's path is returned whether or not its device exists now.
  if (PortMapActive()) return PathInLines(ReadPortFile(Env(kPortMapVariable)), number);
  // Runs the full discovery, with its comports.conf assignments and any EPortDiscovery from udev.
  for (const TPortEntry& port : SystemPorts())
    if (port.Number == number) return port.DevicePath;
  // A number remembered in comports.conf whose device was not found still gives its path.
  return PathInLines(ReadPortFile(ComPortsConfPath()), number);
}
