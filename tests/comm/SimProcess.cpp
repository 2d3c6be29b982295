/*
 * Test helpers that run the simulator as a child process and talk to the pseudo-terminal it
 * offers. TSimProcess forks it with --portmap, reads the first line it prints from a pipe and
 * splits that line into a port name and a device path. TRawPort then opens that path raw, and Stop
 * or the destructor send SIGTERM and reap the child. RunSimToEnd instead runs the simulator to its
 * end and collects its standard error. FromHex, ToHex, MakePacket and PacketsOfImage build and
 * compare the byte strings exchanged on the line.
 */
#include "SimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

namespace {

constexpr int kStartLimitMs = 5000;  // for the simulator to print its port line

using TClock = std::chrono::steady_clock;

// Clamped at 0 so poll always gets a non-negative timeout: once the deadline has passed it returns
// at once instead of blocking, as a negative timeout would.
int MsLeft(TClock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Only three rates have their own code; any other baud, including 9600 itself, falls through to
// B9600.
speed_t SpeedCode(int baud) {
  switch (baud) {
    case 4800: return B4800;
    case 19200: return B19200;
    case 115200: return B115200;
    default: return B9600;
  }
}

// The parent gets the child's pid back (-1 when fork fails). In the child, PR_SET_PDEATHSIG sends
// the simulator SIGTERM if the test process dies, so a crashed test leaves no simulator running.
// An outFd or errFd below 0 leaves that stream as inherited.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            int outFd, int errFd) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // putenv keeps the pointer it is given rather than a copy, so each string is duplicated instead
  // of pointing into the vector.
  for (const std::string& e : env) putenv(strdup(e.c_str()));
  if (outFd >= 0) dup2(outFd, STDOUT_FILENO);
  if (errFd >= 0) dup2(errFd, STDERR_FILENO);
  // Ports this test holds open must not stay open in the simulator.
  close_range(3, ~0U, 0);
  std::vector<char*> argv{const_cast<char*>(ZIRKO_SIM_PATH)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  // Reached only when execv fails; _exit keeps the child from running on through the test's own
  // code.
  _exit(127);
}

// Reads one byte at a time so nothing after the newline is taken from the pipe. Stops at the
// newline, end of file, a read error or the deadline, and returns what came so far, without the
// newline.
std::string ReadLine(int fd, int limitMs) {
  std::string line;
  auto deadline = TClock::now() + std::chrono::milliseconds(limitMs);
  char c;
  while (true) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, MsLeft(deadline)) <= 0) break;
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return line;
}

}  // namespace

TSimProcess::TSimProcess(const std::vector<std::string>& args,
                         const std::vector<std::string>& env) {
  int out[2];
  // O_CLOEXEC keeps both pipe ends out of the exec'd simulator; dup2 clears that flag on the copy
  // made as its stdout, so only that copy survives exec.
  if (pipe2(out, O_CLOEXEC) != 0) {
    std::perror("zirko-sim: pipe");
    // m_pid stays -1 and both paths stay empty, so Running() is false and Stop does nothing.
    return;
  }
  std::vector<std::string> all{"--portmap"};
  all.insert(all.end(), args.begin(), args.end());
  m_pid = Spawn(all, env, out[1], -1);
  // Closing the parent's write end at once lets ReadLine see end of file if the simulator exits
  // without a line, rather than waiting the full 5 s.
  close(out[1]);
  m_line = ReadLine(out[0], kStartLimitMs);
  close(out[0]);
  // The first two whitespace-separated words become the port name and the device path; PortLine()
  // still holds the whole line.
  std::istringstream in(m_line);
  in >> m_portName >> m_devicePath;
  if (m_devicePath.empty())
    std::fprintf(stderr, "zirko-sim printed no port line: '%s'\n", m_line.c_str());
}

TSimProcess::~TSimProcess() { Stop(); }

int TSimProcess::Stop() {
  // Once the child has been reaped m_pid is -1, so a second call, or the destructor after
  // WaitExit, returns -1 without signalling a pid that may since have been reused.
  if (m_pid <= 0) return -1;
  kill(m_pid, SIGTERM);
  int status = 0;
  // Retries only when a signal interrupted waitpid; any other failure ends the loop with status
  // still 0.
  while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
  m_pid = -1;
  return status;
}

int TSimProcess::WaitExit(int limitMs) {
  if (m_pid <= 0) return -1;
  auto deadline = TClock::now() + std::chrono::milliseconds(limitMs);
  int status = 0;
  while (true) {
    // Polls without blocking every 2 ms. On time-out m_pid stays set, so the destructor still
    // kills and reaps the process.
    pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
      m_pid = -1;
      return status;
    }
    if (MsLeft(deadline) == 0) return -1;
    usleep(2000);
  }
}

int RunSimToEnd(const std::vector<std::string>& args, std::string& errorText) {
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return -1;
  // Standard output is thrown away; only standard error is captured.
  int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  pid_t pid = Spawn(args, {}, quiet, err[1]);
  close(quiet);
  // With the parent's write end closed, the read loop ends at end of file once the child exits.
  close(err[1]);
  errorText.clear();
  char buffer[256];
  ssize_t n;
  while ((n = read(err[0], buffer, sizeof buffer)) > 0) errorText.append(buffer, n);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1 instead of an exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TRawPort::TRawPort(const std::string& path, int baud) {
  // O_NONBLOCK keeps open and read from waiting; Read does its waiting through poll. O_NOCTTY
  // keeps the pseudo-terminal from becoming the test's controlling terminal.
  m_fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (m_fd < 0) return;
  termios t{};
  tcgetattr(m_fd, &t);
  cfmakeraw(&t);
  // cfmakeraw turns off echo, line editing and character translation so bytes pass unchanged;
  // CLOCAL ignores modem lines and CREAD enables receiving.
  t.c_cflag |= CLOCAL | CREAD;
  tcsetattr(m_fd, TCSANOW, &t);
  SetBaud(baud);
}

TRawPort::~TRawPort() { Close(); }

void TRawPort::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

void TRawPort::SetBaud(int baud) {
  termios t{};
  tcgetattr(m_fd, &t);
  cfsetispeed(&t, SpeedCode(baud));
  cfsetospeed(&t, SpeedCode(baud));
  tcsetattr(m_fd, TCSANOW, &t);
}

bool TRawPort::Write(const TBytes& bytes) {
  // A partial write counts as failure; on this non-blocking descriptor that happens when the
  // buffer is full.
  return write(m_fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Each read asks only for what is still missing, so no byte past count is consumed. With SIZE_MAX,
// as ReadFor passes, it collects until the window closes. It stops early at end of file or on a
// read error.
TBytes TRawPort::Read(std::size_t count, int limitMs) {
  TBytes got;
  auto deadline = TClock::now() + std::chrono::milliseconds(limitMs);
  while (got.size() < count) {
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, MsLeft(deadline)) <= 0) break;
    std::uint8_t buffer[256];
    std::size_t want = std::min(sizeof buffer, count - got.size());
    ssize_t n = read(m_fd, buffer, want);
    if (n <= 0) break;
    got.insert(got.end(), buffer, buffer + n);
  }
  return got;
}

// Waits up to one second. A hang-up or error flag, or a failing read, means the other side is
// gone; a successful read here uses up one byte.
bool TRawPort::HungUp() {
  pollfd p{m_fd, POLLIN, 0};
  poll(&p, 1, 1000);
  std::uint8_t b;
  return (p.revents & (POLLHUP | POLLERR)) || read(m_fd, &b, 1) < 0;
}

// Takes two characters at a time; a trailing odd character is ignored.
TBytes FromHex(const std::string& hex) {
  TBytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Upper-case, high nibble first, no separators: {0x5A, 0x0F} gives "5A0F".
std::string ToHex(const TBytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (std::uint8_t b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

// The image must hold bytes up to block * 16 + 15. The first byte is 80h + block, so block 0x40
// gives C0h and block 127 gives FFh. The last byte makes all 18 bytes sum to 0 modulo 256: for
// block 0 with all-zero data the sum is 80h, so the checksum is 80h.
TBytes MakePacket(const TBytes& image, int block) {
  TBytes packet(18);
  packet[0] = static_cast<std::uint8_t>(0x80 + block);
  std::copy_n(image.begin() + block * 16, 16, packet.begin() + 1);
  unsigned sum = std::accumulate(packet.begin(), packet.begin() + 17, 0u);
  packet[17] = static_cast<std::uint8_t>(-sum);
  return packet;
}

std::vector<TBytes> PacketsOfImage(const TBytes& image) {
  std::vector<TBytes> packets;
  // The image size must be a multiple of 16, since each block reads 16 bytes. All-zero blocks get
  // no packet, so SampleImage in the tests yields only 3 packets.
  for (int block = 0; block * 16 < static_cast<int>(image.size()); ++block) {
    auto first = image.begin() + block * 16;
    if (std::any_of(first, first + 16, [](std::uint8_t b) { return b != 0; }))
      packets.push_back(MakePacket(image, block));
  }
  return packets;
}

