#pragma once
// Waiting until another thread of the test sleeps in a given system call (a wait on a port
// in poll, a lock in futex), so that a test acts exactly when the code under test waits
// instead of after a guessed delay.

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace test {

// The calling thread's kernel id.
inline pid_t ThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// The kernel ids of this process's threads.
inline std::vector<pid_t> ThreadIds() {
  std::vector<pid_t> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ids.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
  return ids;
}

// The threads started since `before` was taken.
inline std::vector<pid_t> ThreadsSince(const std::vector<pid_t>& before) {
  std::vector<pid_t> started;
  for (const pid_t id : ThreadIds())
    if (std::find(before.begin(), before.end(), id) == before.end()) started.push_back(id);
  return started;
}

// The system call thread `tid` of this process sleeps in, -1 while it runs.
inline long BlockingCall(pid_t tid) {
  std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
  std::string first;
  file >> first;
  return !first.empty() && first != "running" ? std::stol(first) : -1;
}

// True once one of the threads sleeps in one of the calls; false when limitMs passed first.
inline bool WaitUntilBlocked(const std::vector<pid_t>& threads, std::initializer_list<long> calls,
                             int limitMs = 8000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    for (const pid_t tid : threads) {
      const long call = BlockingCall(tid);
      if (std::find(calls.begin(), calls.end(), call) != calls.end()) return true;
    }
    std::this_thread::yield();
  }
  return false;
}

// A port wait: poll() or ppoll().
inline bool WaitUntilPolling(pid_t tid) { return WaitUntilBlocked({tid}, {SYS_poll, SYS_ppoll}); }

// A wait for a lock, by one of the threads.
inline bool WaitUntilLocking(const std::vector<pid_t>& threads) {
  return WaitUntilBlocked(threads, {SYS_futex});
}

}  // namespace test
