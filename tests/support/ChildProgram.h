#pragma once
// A program of ours started by a test: its standard input and output on pipes, its standard
// error collected too, read with a time bound; killed and reaped when the test is done.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace test {

class TChildProgram {
 public:
  // A bound for the program's answer, not a measurement.
  static constexpr int kAnswerLimitMs = 8000;

  TChildProgram(const std::string& program, const std::vector<std::string>& arguments) {
    int in[2], out[2], err[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(err[1], STDERR_FILENO);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    m_input = in[1];
    m_output = out[0];
    m_errors = err[0];
  }
  ~TChildProgram() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    for (int fd : {m_input, m_output, m_errors})
      if (fd >= 0) ::close(fd);
  }
  TChildProgram(const TChildProgram&) = delete;
  TChildProgram& operator=(const TChildProgram&) = delete;

  pid_t Pid() const { return m_pid; }
  const std::string& Output() const { return m_outputText; }
  const std::string& Errors() const { return m_errorText; }

  void Send(const std::string& bytes) { (void)!::write(m_input, bytes.data(), bytes.size()); }
  void CloseInput() {
    ::close(m_input);
    m_input = -1;
  }

  // Reads until the output holds the text; false when the bound passed first.
  bool ReadUntil(const std::string& text, int limitMs = kAnswerLimitMs) {
    const long long deadline = NowMs() + limitMs;
    while (m_outputText.find(text) == std::string::npos) {
      if (NowMs() >= deadline || !ReadSome(static_cast<int>(deadline - NowMs()))) return false;
    }
    return true;
  }

  // Waits for the program to end by itself, reading what it writes; its exit status, -1 when
  // it was still running at the bound or ended by a signal.
  int Wait(int limitMs = kAnswerLimitMs) {
    const long long deadline = NowMs() + limitMs;
    while (ReadSome(static_cast<int>(std::max(0LL, deadline - NowMs())))) {
    }
    int status = 0;
    while (NowMs() < deadline) {
      const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
      if (ended == m_pid) {
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      ::usleep(10'000);
    }
    return -1;
  }

 private:
  static long long NowMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1'000'000;
  }

  // Reads what output and errors bring within the time; false when both have ended or
  // nothing came.
  bool ReadSome(int limitMs) {
    pollfd fds[2] = {{m_output, POLLIN, 0}, {m_errors, POLLIN, 0}};
    if (m_output < 0 && m_errors < 0) return false;
    if (::poll(fds, 2, limitMs) <= 0) return false;
    bool any = false;
    any = Drain(fds[0], m_output, m_outputText) || any;
    any = Drain(fds[1], m_errors, m_errorText) || any;
    return any || m_output >= 0 || m_errors >= 0;
  }
  static bool Drain(const pollfd& polled, int& fd, std::string& text) {
    if (fd < 0 || !(polled.revents & (POLLIN | POLLHUP))) return false;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) {
      ::close(fd);
      fd = -1;
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  pid_t m_pid = -1;
  int m_input = -1;
  int m_output = -1;
  int m_errors = -1;
  std::string m_outputText;
  std::string m_errorText;
};

}  // namespace test
