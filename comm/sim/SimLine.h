#pragma once
// The simulator's end of a pseudo-terminal: reads what the port sends, feeds the module,
// and writes back, optionally paced like a serial line.

#include <csignal>
#include <deque>
#include <functional>
#include <string>

#include "SimModule.h"

class TSimLine {
 public:
  TSimLine(const TSimOptions& options, TSimModule& module);
  ~TSimLine();
  TSimLine(const TSimLine&) = delete;
  TSimLine& operator=(const TSimLine&) = delete;

  // Creates the pseudo-terminal with a raw line at the model's baud.
  bool Open(std::string& error);
  const std::string& DevicePath() const { return m_devicePath; }
  // Serves the line until stop is set or the device vanished; afterEvents runs whenever
  // the module recorded events.
  void Run(const volatile std::sig_atomic_t& stop, const std::function<void()>& afterEvents);
  // Closes our end: the port device disappears.
  void Close();

  const TSimBytes& Received() const { return m_received; }
  const TSimBytes& Sent() const { return m_sent; }

 private:
  struct TTimedByte {
    std::uint8_t Byte;
    TSimClock::time_point At;  // arrival, or when the module produced it
  };

  int LineBaud() const;
  TSimClock::duration ByteTime(int lineBaud) const;
  void CheckLineState(TSimClock::time_point now);
  void ReadInput(TSimClock::time_point now);
  TSimClock::time_point Advance(TSimClock::time_point now);
  void Queue(const TSimBytes& bytes, TSimClock::time_point at);
  void Flush();
  void Wait(TSimClock::time_point until);

  TSimOptions m_options;
  TSimModule& m_module;
  int m_master = -1;
  std::string m_devicePath;
  bool m_slaveOpen = true;  // nobody has closed it yet; before the first open there is no hang-up
  std::deque<TTimedByte> m_in;
  std::deque<TTimedByte> m_out;
  TSimBytes m_writeBuffer;
  TSimClock::time_point m_lineFree{};
  TSimBytes m_received;
  TSimBytes m_sent;
};

// The port line of a running simulator in the ports.d folder, removed again on Withdraw.
class TSimAnnouncement {
 public:
  ~TSimAnnouncement() { Withdraw(); }
  // Picks the COM number and, unless PortmapOnly, writes the line to the ports.d folder.
  bool Announce(const TSimOptions& options, const std::string& devicePath, std::string& error);
  void Withdraw();
  const std::string& PortLine() const { return m_line; }
  const std::string& PortName() const { return m_portName; }

 private:
  std::string m_line;
  std::string m_portName;
  std::string m_file;
};
