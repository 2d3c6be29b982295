/*
 * Moves raw bytes over the two pipe handles and turns a command's bytes into words. Every read
 * goes through ReadOnce, which keeps text only up to the first zero byte; ReadCommand adds the
 * test for an overlong command on top of it, and ReadReply repeats reads until the end-of-reply
 * marker. Reads and writes retry when a signal interrupts them, so only real failures reach the
 * caller as an errno.
 */
#include "PipeIo.h"

#include "PipeConstants.h"

#include "files/FileNames.h"
#include "report/ResultLines.h"

#include <QString>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// True when the handle can be read (or has failed); false when idle gave up.
bool WaitReadable(int handle, const std::function<bool()>& idle) {
  // Without an idle callback there is nothing to call between slices, so the caller goes straight
  // to a blocking read.
  if (!idle) return true;
  for (;;) {
    pollfd poller{handle, POLLIN, 0};
    const int ready = ::poll(&poller, 1, kReplyPollSliceMs);
    // A poll failure other than EINTR also returns true, so the read that follows reports the
    // error instead of the loop spinning on it.
    if (ready > 0 || (ready < 0 && errno != EINTR)) return true;
    if (!idle()) return false;
  }
}

// One read; length is what it took, a zero byte and what follows it included.
TPipeRead ReadOnce(int handle, qsizetype& length) {
  if (handle == kNoPipe) return {{}, EPIPE};
  char buffer[kTransferBufferBytes];
  ssize_t count;
  do {
    // The read is capped at kPipeMessageBytes, which leaves room in the buffer for the terminating
    // zero written below.
    count = ::read(handle, buffer, kPipeMessageBytes);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return {{}, errno};
  if (count == 0) return {{}, EPIPE};
  buffer[count] = '\0';
  length = count;
  // strlen stops at the first zero byte, so Text drops it and everything after it, while length
  // still counts every byte read.
  return {QByteArray(buffer, static_cast<qsizetype>(std::strlen(buffer))), 0};
}

// Bytes are waiting, or arrive within the time; the end of the pipe counts as none.
bool MoreWaiting(int handle, int waitMs) {
  pollfd poller{handle, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&poller, 1, waitMs);
  } while (ready < 0 && errno == EINTR);
  int waiting = 0;
  // At end of pipe, poll reports the handle as ready but FIONREAD finds 0 bytes, so a closed
  // writer counts as nothing waiting.
  return ready > 0 && ::ioctl(handle, FIONREAD, &waiting) == 0 && waiting > 0;
}

// Reads and drops what follows a command too long, until the master pauses.
void DropRestOfCommand(int handle) {
  char buffer[kPipeMessageBytes];
  // This keeps draining while bytes keep arriving within kCommandTailWaitMs, so a long command
  // written in several pieces is dropped whole.
  while (MoreWaiting(handle, kCommandTailWaitMs)) {
    ssize_t count;
    do {
      count = ::read(handle, buffer, sizeof buffer);
    } while (count < 0 && errno == EINTR);
    if (count <= 0) return;
  }
}

}  // namespace

TPipeRead ReadCommand(int handle) {
  qsizetype length = 0;
  TPipeRead command = ReadOnce(handle, length);
  // Both conditions must hold: a read of exactly kPipeMessageBytes with nothing waiting at once is
  // kept as a normal command.
  if (command.Ok() && length == kPipeMessageBytes && MoreWaiting(handle, 0)) {
    DropRestOfCommand(handle);
    command.Text.clear();
    command.TooLong = true;
  }
  return command;
}

TPipeRead ReadPipe(int handle) {
  qsizetype length = 0;
  return ReadOnce(handle, length);
}

int WritePipe(int handle, QByteArrayView text) {
  if (handle == kNoPipe) return EPIPE;
  // Anything from the first zero byte onward is not sent, which matches how the reader cuts text
  // at a zero.
  const qsizetype zero = text.indexOf('\0');
  const QByteArrayView sent = zero < 0 ? text : text.first(zero);
  if (sent.isEmpty()) return 0;
  ssize_t written;
  do {
    written = ::write(handle, sent.data(), static_cast<size_t>(sent.size()));
  } while (written < 0 && errno == EINTR);
  return written < 0 ? errno : 0;
}

// With SIGPIPE ignored, writing to a pipe whose reader has gone makes write fail with EPIPE
// instead of ending the process.
void IgnoreBrokenPipeSignal() { std::signal(SIGPIPE, SIG_IGN); }

QStringList SplitCommandWords(QByteArrayView text) {
  QStringList words;
  qsizetype at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsWhiteSpace(text[at])) ++at;
    const qsizetype start = at;
    while (at < text.size() && !IsWhiteSpace(text[at])) ++at;
    // For example, "  open\ta.txt\r\n" gives the two words "open" and "a.txt"; empty runs between
    // blanks add nothing.
    if (at > start) words << DecodeFileName(text.sliced(start, at - start));
  }
  return words;
}

int ReadReply(int handle, const std::function<void(const QByteArray& chunk)>& onChunk,
              const std::function<bool()>& idle) {
  for (;;) {
    if (!WaitReadable(handle, idle)) return ECANCELED;
    const TPipeRead chunk = ReadPipe(handle);
    if (!chunk.Ok()) return chunk.Error;
    onChunk(chunk.Text);
    // The marker must end the chunk itself, because a marker in the middle of a chunk does not end
    // the reply.
    if (chunk.Text.endsWith(kEndOfReply)) return 0;
  }
}
