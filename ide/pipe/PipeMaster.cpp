#include "PipeMaster.h"

#include "files/FileNames.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

extern char** environ;

namespace {

constexpr int kFirstNonStandardHandle = 3;

struct TPipe {
  int Read = -1;
  int Write = -1;
};

void CloseHandle(int& handle) {
  if (handle >= 0) ::close(handle);
  handle = -1;
}

// A pipe end among 0..2 would be overwritten or kept open wrongly while the master's standard
// handles are set up, so every end is moved above them.
bool MoveAboveStandardHandles(int& handle) {
  if (handle >= kFirstNonStandardHandle) return true;
  const int moved = ::fcntl(handle, F_DUPFD_CLOEXEC, kFirstNonStandardHandle);
  ::close(handle);
  handle = moved;
  return moved >= 0;
}

bool CreatePipe(TPipe& pipe) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  pipe.Read = ends[0];
  pipe.Write = ends[1];
  return MoveAboveStandardHandles(pipe.Read) && MoveAboveStandardHandles(pipe.Write);
}

void ClosePipe(TPipe& pipe) {
  CloseHandle(pipe.Read);
  CloseHandle(pipe.Write);
}

// posix_spawn reports a failed exec as its own failure.
pid_t SpawnMaster(const QString& masterPath, int standardInput, int standardOutput) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  posix_spawn_file_actions_adddup2(&actions, standardInput, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, standardOutput, STDOUT_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, kFirstNonStandardHandle);
  // The master starts with default signal handling whatever we ignore or block.
  sigset_t defaults;
  sigset_t noneBlocked;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&noneBlocked);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &noneBlocked);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  const QByteArray path = EncodeFileName(masterPath);
  char* const arguments[] = {const_cast<char*>(path.constData()), nullptr};
  pid_t master = -1;
  const int failure = ::posix_spawn(&master, path.constData(), &actions, &attributes,
                                    arguments, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failure == 0 ? master : -1;
}

}  // namespace

TPipeLink::TPipeLink(int commandHandle, int replyHandle, pid_t master)
    : m_command(commandHandle), m_reply(replyHandle), m_master(master) {}

TPipeLink::TPipeLink(TPipeLink&& other) noexcept
    : m_command(std::exchange(other.m_command, -1)),
      m_reply(std::exchange(other.m_reply, -1)),
      m_master(std::exchange(other.m_master, -1)) {}

TPipeLink& TPipeLink::operator=(TPipeLink&& other) noexcept {
  if (this != &other) {
    Close();
    m_command = std::exchange(other.m_command, -1);
    m_reply = std::exchange(other.m_reply, -1);
    m_master = std::exchange(other.m_master, -1);
  }
  return *this;
}

void TPipeLink::Close() {
  CloseHandle(m_command);
  CloseHandle(m_reply);
  // A master still running after its pipes are gone is left to end on its own.
  if (m_master > 0) {
    pid_t reaped;
    do {
      reaped = ::waitpid(m_master, nullptr, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
  }
  m_master = -1;
}

void EndWithParent() {
  const pid_t parent = ::getppid();
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // A parent that ended while the wish was being made sent nothing.
  if (::getppid() != parent) ::raise(SIGTERM);
}

TPipeStart StartPipeMaster(const QString& masterPath) {
  TPipe in;   // master writes, we read
  TPipe out;  // we write, master reads
  if (!CreatePipe(in) || !CreatePipe(out)) {
    ClosePipe(in);
    ClosePipe(out);
    return {{}, TPipeStartFailure::CreatePipes};
  }
  const pid_t master = SpawnMaster(masterPath, out.Read, in.Write);
  CloseHandle(out.Read);
  CloseHandle(in.Write);
  if (master < 0) {
    ClosePipe(in);
    ClosePipe(out);
    return {{}, TPipeStartFailure::StartMaster};
  }
  return {TPipeLink(in.Read, out.Write, master), TPipeStartFailure::None};
}
