/*
 * Runs simulator processes and gathers result lines for the comm tests. TSimPorts starts one
 * TSimProcess per Add and keeps that simulator's port map line, its arguments and where its line
 * sits. Publish writes the lines to a file and points ZIRKO_PORTMAP at it, so call it after Add,
 * AddMissing, Unplug or PlugBackIn. TResultCapture points the result writer's output at a pipe,
 * and Lines reads that pipe.
 */
#include "CommFixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdlib>
#include <fstream>

#include "TestCoreApplication.h"
#include "report/ResultLines.h"

void EnsureQtApp() {
  test::CoreApp();
}

TSimPorts::TSimPorts() = default;

// The variable is unset before the simulators are destroyed, so no later test reads a map that
// lists ports that are gone.
TSimPorts::~TSimPorts() {
  unsetenv("ZIRKO_PORTMAP");
  m_sims.clear();
}

std::string TSimPorts::LogPath(int index) const {
  return m_dir.Path() + "/sim" + std::to_string(index) + ".json";
}

std::string TSimPorts::Add(int number, std::vector<std::string> args) {
  // The log index is taken before the push, so it equals the index that Sim and LogPath use for
  // this simulator.
  args.insert(args.end(), {"--com", std::to_string(number), "--log", LogPath(m_sims.size())});
  m_sims.push_back(std::make_unique<TSimProcess>(args));
  // AddMissing lines sit between these lines, so each simulator keeps its own line index: Add,
  // AddMissing, Add gives m_lineOf {0, 2}.
  m_lineOf.push_back(m_lines.size());
  m_lines.push_back(m_sims.back()->PortLine());
  m_args.push_back(std::move(args));
  return m_sims.back()->PortName();
}

void TSimPorts::Unplug(int index) {
  m_sims.at(index)->Stop();
  // The line is cleared, not erased, so the indices of the other lines stay valid; Publish skips
  // empty lines.
  m_lines.at(m_lineOf.at(index)).clear();
  Publish();
}

void TSimPorts::PlugBackIn(int index) {
  m_sims.at(index) = std::make_unique<TSimProcess>(m_args.at(index));
  m_lines.at(m_lineOf.at(index)) = m_sims.at(index)->PortLine();
  Publish();
}

void TSimPorts::AddMissing(int number) {
  m_lines.push_back("COM" + std::to_string(number) + " " + m_dir.Path() + "/no-such-tty gone");
}

void TSimPorts::Publish() {
  std::string path = m_dir.Path() + "/portmap";
  std::ofstream out(path);
  for (const std::string& line : m_lines)
    if (!line.empty()) out << line << "\n";
  out.close();
  setenv("ZIRKO_PORTMAP", path.c_str(), 1);
}

TResultCapture::TResultCapture()
    : m_oldOutput(ResultWriter().OutputHandle()), m_oldInput(ResultWriter().InputHandle()) {
  int fds[2];
  // The read end is non-blocking, so the loop in Lines stops once the pipe is empty. If pipe2
  // fails, both ends stay -1.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    m_read = fds[0];
    m_write = fds[1];
  }
  ResultWriter().SetHandles(m_write, kInvalidHandle);
}

TResultCapture::~TResultCapture() {
  // The old handles come back before the pipe closes, so the writer is never left holding a closed
  // descriptor.
  ResultWriter().SetHandles(m_oldOutput, m_oldInput);
  close(m_read);
  close(m_write);
}

std::vector<std::string> TResultCapture::Lines() {
  char buffer[4096];
  ssize_t n;
  while ((n = read(m_read, buffer, sizeof buffer)) > 0) m_pending.append(buffer, n);
  std::size_t end;
  // Only lines that end in CRLF are taken; a partial tail waits in m_pending for the next call.
  while ((end = m_pending.find("\r\n")) != std::string::npos) {
    std::string line = m_pending.substr(0, end);
    m_pending.erase(0, end + 2);
    if (!m_pending.empty() && m_pending[0] == '\x04') m_pending.erase(0, 1);
    if (!line.empty() && line[0] == '\x01') line.erase(0, 1);
    m_lines.push_back(line);
  }
  // Returns every line since construction, not just the new ones, so callers slice from an earlier
  // size.
  return m_lines;
}
