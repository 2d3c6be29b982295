/*
 * Finds another process that holds a serial device open by scanning /proc: it takes the device
 * number, walks each process's descriptor links in ascending pid order and returns the first match
 * with its command name.
 */
#include "PortHolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// The numeric entries of a /proc folder, in ascending order.
std::vector<int> NumericEntries(const std::string& folder) {
  std::vector<int> numbers;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return numbers;
  while (const dirent* entry = ::readdir(dir.get())) {
    char* end = nullptr;
    const long number = std::strtol(entry->d_name, &end, 10);
    // Only entries made entirely of digits count, so ".", ".." and names like "self" are skipped;
    // "123" gives 123.
    if (end != entry->d_name && *end == '\0') numbers.push_back(static_cast<int>(number));
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

bool HoldsDevice(int pid, dev_t device) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (int fd : NumericEntries(fds)) {
    struct stat st {};
    const std::string link = fds + "/" + std::to_string(fd);
    // stat follows the descriptor link to the opened file; links of processes this one may not
    // inspect fail and count as no match.
    if (::stat(link.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == device)
      return true;
  }
  return false;
}

std::string CommandName(int pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

std::optional<TPortHolder> FindPortHolder(const std::string& devicePath) {
  struct stat device {};
  if (::stat(devicePath.c_str(), &device) != 0 || !S_ISCHR(device.st_mode)) return std::nullopt;
  const int self = static_cast<int>(::getpid());
  for (int pid : NumericEntries("/proc")) {
    // The own process is skipped, so the report always names a different process.
    if (pid != self && HoldsDevice(pid, device.st_rdev)) return TPortHolder{pid, CommandName(pid)};
  }
  return std::nullopt;
}
