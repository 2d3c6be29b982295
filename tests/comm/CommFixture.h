#pragma once
// Test support for identification and download: simulators on a ZIRKO_PORTMAP, captured
// result lines and a Qt application for the window-thread waits.

#include <memory>
#include <string>
#include <vector>

#include "SimProcess.h"

// Creates the QCoreApplication once for the test program.
void EnsureQtApp();

// Simulators announced in a port map file that ZIRKO_PORTMAP names while this lives.
class TSimPorts {
 public:
  TSimPorts();
  ~TSimPorts();
  // Starts a simulator as COM<number>; returns its port name.
  std::string Add(int number, std::vector<std::string> args);
  // A port map line whose device does not exist.
  void AddMissing(int number);
  TSimProcess& Sim(int index) { return *m_sims.at(index); }
  std::string LogPath(int index) const;
  // Writes the map file; call after the last Add.
  void Publish();
  // Ends simulator index as an unplugged module: its line leaves the map.
  void Unplug(int index);
  // Starts it again on a new pty under the same COM number: the module plugged back in.
  void PlugBackIn(int index);

 private:
  TTempFolder m_dir;
  std::vector<std::unique_ptr<TSimProcess>> m_sims;
  std::vector<std::string> m_lines;
  std::vector<std::vector<std::string>> m_args;  // per simulator
  std::vector<std::size_t> m_lineOf;             // per simulator, its map line
};

// Result lines written while this lives, without their framing.
class TResultCapture {
 public:
  TResultCapture();
  ~TResultCapture();
  // Every line so far, as "TAG:message" ("INF:552-PORT=...").
  std::vector<std::string> Lines();

 private:
  int m_read = -1;
  int m_write = -1;
  int m_oldOutput;
  int m_oldInput;
  std::string m_pending;
  std::vector<std::string> m_lines;
};
