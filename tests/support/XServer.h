#pragma once
// A virtual X server (Xvfb) of the test's own, for end-to-end runs of programs that must show
// a window; it ends with the object.

#include <QByteArray>
#include <QtGlobal>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test {

class TXServer {
 public:
  static constexpr int kStartLimitMs = 10000;  // a bound, not a measurement
  static constexpr int kDisplayHandle = 3;     // where Xvfb writes its display number

  TXServer() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], kDisplayHandle);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* const arguments[] = {const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"),
                               const_cast<char*>("3"),         const_cast<char*>("-nolisten"),
                               const_cast<char*>("tcp"),       const_cast<char*>("-screen"),
                               const_cast<char*>("0"),         const_cast<char*>("800x600x24"),
                               nullptr};
    if (::posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, arguments, environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (m_pid > 0) m_display = ReadDisplayNumber(ends[0]);
    ::close(ends[0]);
  }
  ~TXServer() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
  }
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  // ":N", or empty when the server did not start.
  const QByteArray& Display() const { return m_display; }

 private:
  static QByteArray ReadDisplayNumber(int handle) {
    QByteArray number;
    pollfd poller{handle, POLLIN, 0};
    char c = 0;
    while (::poll(&poller, 1, kStartLimitMs) == 1 && ::read(handle, &c, 1) == 1 && c != '\n')
      number += c;
    return number.isEmpty() ? QByteArray() : ":" + number;
  }

  pid_t m_pid = -1;
  QByteArray m_display;
};

// No display for the programs started meanwhile; the test's own comes back afterwards (a
// test that wants one of its own sets DISPLAY after this).
class TNoDisplay {
 public:
  TNoDisplay() : m_display(qgetenv("DISPLAY")), m_wayland(qgetenv("WAYLAND_DISPLAY")) {
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("QT_QPA_PLATFORM");
  }
  ~TNoDisplay() {
    if (!m_display.isEmpty()) qputenv("DISPLAY", m_display);
    if (!m_wayland.isEmpty()) qputenv("WAYLAND_DISPLAY", m_wayland);
  }

 private:
  const QByteArray m_display;
  const QByteArray m_wayland;
};

}  // namespace test
