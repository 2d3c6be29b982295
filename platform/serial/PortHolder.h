#pragma once
// Which other process holds a serial device open, read from /proc: the "in use by NAME
// (pid N)" of an open that failed because the port is busy.

#include <optional>
#include <string>

struct TPortHolder {
  int Pid = 0;
  std::string Name;  // the process's command name (/proc/PID/comm)
};

// The first other process (lowest pid) with a descriptor on the same device as devicePath;
// nothing when none can be seen (another user's processes are hidden to a normal user).
std::optional<TPortHolder> FindPortHolder(const std::string& devicePath);
