#pragma once
// Test support: a zirko-sim process, a raw client for its pseudo-terminal, and download
// packets built from an EEPROM image.

#include <sys/types.h>

#include "TempFolder.h"

#include <cstdint>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// A running zirko-sim; stopped (SIGTERM, then waited for) on destruction.
class TSimProcess {
 public:
  // Starts the simulator with --portmap plus args; fails the current test when it
  // prints no port line.
  explicit TSimProcess(const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {});
  ~TSimProcess();
  TSimProcess(const TSimProcess&) = delete;
  TSimProcess& operator=(const TSimProcess&) = delete;

  const std::string& PortLine() const { return m_line; }
  const std::string& PortName() const { return m_portName; }
  const std::string& DevicePath() const { return m_devicePath; }
  // Sends SIGTERM and waits; returns the exit status (as from waitpid), -1 when gone.
  int Stop();
  // Waits for the process to end by itself within the time limit; -1 when it did not.
  int WaitExit(int limitMs);
  bool Running() const { return m_pid > 0; }

 private:
  pid_t m_pid = -1;
  std::string m_line;
  std::string m_portName;
  std::string m_devicePath;
};

// Runs zirko-sim to its end with the given arguments (no --portmap added); returns the
// exit code and what it wrote on standard error.
int RunSimToEnd(const std::vector<std::string>& args, std::string& errorText);

// The port side of the pseudo-terminal, raw, at one baud.
class TRawPort {
 public:
  TRawPort(const std::string& path, int baud);
  ~TRawPort();
  bool IsOpen() const { return m_fd >= 0; }
  void SetBaud(int baud);
  bool Write(const TBytes& bytes);
  // Reads until count bytes came or the time limit passed.
  TBytes Read(std::size_t count, int limitMs);
  // Everything that arrives within the time window.
  TBytes ReadFor(int windowMs) { return Read(SIZE_MAX, windowMs); }
  // True when the other end has gone (read reports a hang-up or an error).
  bool HungUp();
  void Close();

 private:
  int m_fd = -1;
};

TBytes FromHex(const std::string& hex);
std::string ToHex(const TBytes& bytes);

// One 18-byte packet: block byte, 16 bytes of the image from block * 16, checksum.
TBytes MakePacket(const TBytes& image, int block);
// The packets of every block of a 2048-byte image that holds a byte other than 0.
std::vector<TBytes> PacketsOfImage(const TBytes& image);

using test::TTempFolder;
