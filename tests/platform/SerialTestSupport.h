/*
 * Gives the serial and port tests a pseudo-terminal. TPtyPair opens the master side when
 * constructed and keeps the slave's path, so a test can open that path as the port. It writes into
 * the master with Send and collects what the code under test wrote with Receive. ElapsedMs
 * measures waits against a steady clock.
 */
#pragma once
// A pseudo-terminal pair and a temporary folder for the serial and port tests.

#include "TempFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

class TPtyPair {
 public:
  TPtyPair() {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // ptsname names a usable slave only after grantpt and unlockpt both succeed; if any step fails
    // the path stays empty and Ok reports false.
    if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
      m_slavePath = ::ptsname(m_master);
  }
  ~TPtyPair() { CloseMaster(); }
  TPtyPair(const TPtyPair&) = delete;
  TPtyPair& operator=(const TPtyPair&) = delete;

  bool Ok() const { return m_master >= 0 && !m_slavePath.empty(); }
  int Master() const { return m_master; }
  const std::string& SlavePath() const { return m_slavePath; }
  void CloseMaster() {
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
  }
  void Send(const std::string& bytes) const {
    (void)!::write(m_master, bytes.data(), bytes.size());
  }
  // Reads what arrives at the master until count bytes came or timeoutMs passed quietly.
  std::string Receive(size_t count, int timeoutMs = 500) const {
    std::string out;
    char buf[4096];
    while (out.size() < count) {
      pollfd p{m_master, POLLIN, 0};
      if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) break;
      const ssize_t n = ::read(m_master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }

 private:
  int m_master = -1;
  std::string m_slavePath;
};

using test::TTempFolder;

inline long long ElapsedMs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now() - since)
      .count();
}
