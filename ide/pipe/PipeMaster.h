#pragma once
// The driven program's side of pipe mode: two pipes, and the master program started with its
// ends as standard input and output.

#include <QString>

#include <sys/types.h>

enum class TPipeStartFailure { None, CreatePipes, StartMaster };

// Our ends of the two pipes and the master's process. Closing (or destroying) the link closes
// our ends, so the master sees a broken pipe, and reaps the master when it has ended.
class TPipeLink {
 public:
  TPipeLink() = default;
  TPipeLink(int commandHandle, int replyHandle, pid_t master);
  TPipeLink(TPipeLink&& other) noexcept;
  TPipeLink& operator=(TPipeLink&& other) noexcept;
  TPipeLink(const TPipeLink&) = delete;
  TPipeLink& operator=(const TPipeLink&) = delete;
  ~TPipeLink() { Close(); }

  // In-pipe read end: the master's commands.
  int CommandHandle() const { return m_command; }
  // Out-pipe write end: our replies.
  int ReplyHandle() const { return m_reply; }
  pid_t Master() const { return m_master; }
  bool Open() const { return m_command >= 0; }
  void Close();

 private:
  int m_command = -1;
  int m_reply = -1;
  pid_t m_master = -1;
};

struct TPipeStart {
  TPipeLink Link;
  TPipeStartFailure Failure = TPipeStartFailure::None;
};

// The driven program ends with the process that started it: the system sends it SIGTERM when
// that parent ends (its master ends it in turn through the pipes' end of file). Called once
// when pipe mode starts, in the main thread.
void EndWithParent();

// Starts the master with no arguments, our environment and current directory; the in-pipe's
// write end is its standard output, the out-pipe's read end its standard input, and it
// inherits no other handle of ours.
TPipeStart StartPipeMaster(const QString& masterPath);
