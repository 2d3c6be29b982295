#pragma once
// Echo discarding for "Echo Off": a line that echoes sends back every byte the terminal
// transmits; those echoes are read and dropped when they come back within 240 ms.

#include <chrono>

class TSerial;

class TEchoFilter {
 public:
  using TClock = std::chrono::steady_clock;

  // `count` own bytes were just sent with Echo Off ticked.
  void Sent(int count, TClock::time_point now);
  // The echo bytes to read now; an expectation older than 240 ms is dropped instead.
  int Expected(TClock::time_point now);
  void Discarded(int count);
  void Reset();
  int Count() const { return m_count; }

  // Reads and drops the expected echo from the port (1 ms time-out). False when an echo
  // was expected and none came.
  bool DiscardFrom(TSerial& port, TClock::time_point now);

 private:
  int m_count = 0;
  TClock::time_point m_lastSend{};
};
