/*
 * Keeps crash markers: an empty file for each open serial port, created in a per-version data
 * folder and held under an flock until DeleteCrashMarker removes it. A run that dies leaves its
 * marker behind unlocked. At the next start, CheckLeftoverMarkers finds such markers, reports the
 * first one by name and deletes them all. The folder, the description lookup and this process's
 * open markers live in one mutex-guarded state. Until InitMarkerFolder sets a folder, no marker is
 * made or found.
 */
#include "CrashMarkers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarkerPrefix = "SerialScan_";
constexpr const char* kMarkerPortPrefix = ".COM";
constexpr int kMaxElapsedDays = 30;

struct TMarkerState {
  std::mutex Lock;
  std::string Folder;
  TMarkerDescriptionLookup Lookup;
  std::map<std::string, int> Held;  // this process's markers, by path, with their locked file
};

TMarkerState& State() {
  static TMarkerState state;
  return state;
}

// A description may hold characters a file name cannot.
std::string FileNameSafe(std::string text) {
  std::replace(text.begin(), text.end(), '/', '-');
  return text;
}

int PortNumberOf(const std::string& port) {
  const size_t digits = port.find_first_of("0123456789");
  // "COM12" gives 12, and a name with no digit gives 0.
  return digits == std::string::npos ? 0 : std::atoi(port.c_str() + digits);
}

// "SerialScan_*.COM*" with the extension in any case, as the port name may be written.
bool IsMarkerName(const fs::path& path) {
  std::string extension = path.extension().string();
  // "SerialScan_X.com4" has the extension ".com4", which is upper-cased and so matches ".COM4".
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return path.filename().string().rfind(kMarkerPrefix, 0) == 0 &&
         extension.rfind(kMarkerPortPrefix, 0) == 0;
}

// A marker's creator holds a lock on it while its port is open, so only the marker of a run
// that ended can be locked.
bool HeldByARunningEditor(const fs::path& marker) {
  const int fd = ::open(marker.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A lock that succeeds is released by close. The check opens its own descriptor, so markers this
  // process itself holds also show as held and are never taken for leftovers.
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

std::vector<fs::path> LeftoverMarkers(const std::string& folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
    if (IsMarkerName(e.path()) && !HeldByARunningEditor(e.path())) found.push_back(e.path());
  // Sorted so that the report always names the same marker first.
  std::sort(found.begin(), found.end());
  return found;
}

std::chrono::system_clock::time_point LastWriteTime(const fs::path& path) {
  struct stat st {};
  // A file that cannot be stat'ed counts as written now, and only whole seconds are kept.
  if (::stat(path.c_str(), &st) != 0) return std::chrono::system_clock::now();
  return std::chrono::system_clock::time_point(std::chrono::seconds(st.st_mtim.tv_sec));
}

std::string Plural(long long n, const char* unit) {
  return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

}  // namespace

void InitMarkerFolder(const std::string& productVersion) {
  std::string data;
  // Only absolute values are used. Without either variable the folder stays empty, which switches
  // markers off.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') data = xdg;
  else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    data = std::string(home) + "/.local/share";
  std::error_code ec;
  if (!data.empty()) fs::create_directories(data, ec);
  std::string folder;
  if (!data.empty() && fs::is_directory(data, ec)) {
    folder = data + "/Korvane/Zirko Editor/ARv" + productVersion + "/";
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) folder.clear();
  }
  std::lock_guard lock(State().Lock);
  State().Folder = folder;
}

std::string MarkerFolder() {
  std::lock_guard lock(State().Lock);
  return State().Folder;
}

void SetMarkerDescriptionLookup(TMarkerDescriptionLookup lookup) {
  std::lock_guard lock(State().Lock);
  State().Lookup = std::move(lookup);
}

std::string CreateCrashMarker(const std::string& port) {
  std::string folder;
  TMarkerDescriptionLookup lookup;
  {
    std::lock_guard lock(State().Lock);
    folder = State().Folder;
    lookup = State().Lookup;
  }
  if (folder.empty()) return {};
  // The lookup runs outside the lock, on copies taken while the lock was held.
  const std::string description = lookup ? lookup(port) : std::string();
  // A description of "USB/Serial" on COM4 gives "SerialScan_USB-Serial.COM4"; with no lookup the
  // name is "SerialScan_.COM4".
  const std::string path = folder + kMarkerPrefix + FileNameSafe(description) + "." + port;
  // Because of O_EXCL, a marker that already exists makes this fail, and the port then gets no
  // marker (an empty path).
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return {};
  ::flock(fd, LOCK_EX | LOCK_NB);
  std::lock_guard lock(State().Lock);
  // The descriptor stays open, because closing it would drop the lock.
  State().Held[path] = fd;
  return path;
}

// Removed before its lock goes, so no check finds it unlocked.
void DeleteCrashMarker(const std::string& path) {
  if (path.empty()) return;
  ::unlink(path.c_str());
  std::lock_guard lock(State().Lock);
  // A leftover from another run is only unlinked. An entry here means this process's own marker,
  // whose descriptor is then closed.
  if (const auto held = State().Held.find(path); held != State().Held.end()) {
    ::close(held->second);
    State().Held.erase(held);
  }
}

std::optional<TLeftoverMarkerReport> CheckLeftoverMarkers() {
  const std::string folder = MarkerFolder();
  if (folder.empty()) return std::nullopt;
  const std::vector<fs::path> markers = LeftoverMarkers(folder);
  if (markers.empty()) return std::nullopt;
  const std::string first = markers.front().filename().string();
  // The time is taken before the markers are deleted, because it needs the file.
  const std::string elapsed =
      ElapsedText(LastWriteTime(markers.front()), std::chrono::system_clock::now());
  for (const fs::path& marker : markers) DeleteCrashMarker(marker.string());

  const size_t dot = first.rfind('.');
  const size_t underscore = first.find('_');
  const std::string port = first.substr(dot + 1);
  // The dot found is the last one and the underscore the first, just after the prefix:
  // "SerialScan_USB-Serial.COM4" yields port "COM4", description "USB-Serial" and Port 4.
  const std::string description = first.substr(underscore + 1, dot - underscore - 1);
  TLeftoverMarkerReport report;
  report.Message = "Last session (" + elapsed +
                   ") ended abruptly with a fatal serial port error on\r\n\r\n        " + port +
                   ":  " + description;
  report.Port = PortNumberOf(port);
  return report;
}

std::string ElapsedText(std::chrono::system_clock::time_point fileTime,
                        std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  // A file time later than now counts as zero.
  const auto between = std::max(now - fileTime, system_clock::duration::zero());
  const long long days = duration_cast<hours>(between).count() / 24;
  // Beyond 30 days the result is an empty string, without " ago".
  if (days > kMaxElapsedDays) return {};
  const long long wholeHours = duration_cast<hours>(between).count();
  long long minutes = duration_cast<std::chrono::minutes>(between).count() - 60 * wholeHours;
  // Under an hour with no whole minute reads as 1 minute, so 30 s gives "1 minute ago".
  if (days == 0 && wholeHours == 0) minutes = std::max(minutes, 1LL);
  std::string text;
  // Whole days hide the hours and minutes: 26 h 10 min gives "over 1 day ago", 2 h 5 min gives "2
  // hours, 5 minutes ago" and 3 h 0 min gives "3 hours ago".
  if (days > 0) {
    text = days == 1 ? "over 1 day" : "over " + std::to_string(days) + " days";
  } else {
    if (wholeHours > 0) text = Plural(wholeHours, "hour");
    if (minutes > 0) text += (text.empty() ? "" : ", ") + Plural(minutes, "minute");
  }
  return text + " ago";
}
