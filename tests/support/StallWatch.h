#pragma once
// Notes whether the machine left this process unscheduled for a while (a loaded host, a
// paused virtual machine). A run that a simulated module must answer within a short reply
// window cannot be judged after such a gap: the module's process stalled as well.

#include <atomic>
#include <chrono>
#include <thread>

namespace test {

class TStallWatch {
 public:
  // A gap of `limit` or more between two ticks of a 1 ms sleep counts as a stall.
  explicit TStallWatch(std::chrono::milliseconds limit) : m_thread([this, limit] {
    Watch(limit);
  }) {}
  ~TStallWatch() {
    m_stop = true;
    m_thread.join();
  }
  TStallWatch(const TStallWatch&) = delete;
  TStallWatch& operator=(const TStallWatch&) = delete;

  bool Stalled() const { return m_stalled; }

 private:
  void Watch(std::chrono::milliseconds limit) {
    using TClock = std::chrono::steady_clock;
    while (!m_stop) {
      const TClock::time_point before = TClock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (TClock::now() - before >= limit) m_stalled = true;
    }
  }

  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_stalled{false};
  std::thread m_thread;
};

}  // namespace test
