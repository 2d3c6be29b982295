/*
 * Builds framed result lines and writes them to the captured standard output. ResultLine frames a
 * message and cuts it to fit. TResultWriter holds the descriptors, switch set, line rule and error
 * box, and uses them to decide whether output is redirected and whether prompts may show.
 * ResultWriter returns the one process-wide writer that the free functions forward to.
 */
#include "ResultLines.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// F_GETFD fails on a closed descriptor, which then counts as no handle.
int CapturedHandle(int fd) { return ::fcntl(fd, F_GETFD) == -1 ? kInvalidHandle : fd; }

// Same device and inode, as when one terminal is open on both descriptor 0 and descriptor 1.
bool SameFile(int a, int b) {
  struct stat first{};
  struct stat second{};
  if (::fstat(a, &first) != 0 || ::fstat(b, &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Cuts UTF-8 text to at most `bytes` without splitting a character.
QByteArray CutUtf8(QByteArray text, qsizetype bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  text.truncate(bytes);
  return text;
}

// A write whose reader has gone must not end the process with SIGPIPE.
void WriteIgnoringBrokenPipe(int fd, const QByteArray& bytes) {
  sigset_t pipeSignal;
  sigset_t previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE already pending before this write is left for its own handling, not consumed.
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  ssize_t written;
  do {
    written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
  } while (written < 0 && errno == EINTR);
  if (written < 0 && errno == EPIPE && !alreadyPending) {
    const timespec noWait{};
    // Consumes the SIGPIPE this write raised while it is blocked, so restoring the mask cannot
    // deliver it; the zero timeout means it never waits.
    while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

std::int32_t MessageNumber(QStringView message) { return LenientNumber(message); }

bool EndsReplyBelowNotices(std::int32_t number) { return number < kFirstNoticeNumber; }

QByteArray ResultLine(TResultTag tag, QStringView message, const TResultLineRule& rule) {
  const bool endsReply = rule.EndsReply(MessageNumber(message));
  // kResultTags is indexed by the enum's value, so the enum order must match the array.
  const QByteArray head = QByteArray(1, kStartOfLine) + kResultTags[static_cast<int>(tag)];
  const QByteArray tail = endsReply ? QByteArray("\r\n") + kEndOfReply : QByteArray("\r\n");
  // Room left after SOH, the tag, CR LF and any EOT: with the default 1024 bytes that is 1017, or
  // 1016 when the line ends a reply.
  const qsizetype room = rule.LineBytes - head.size() - tail.size();
  // Control characters are replaced before the cut, so the cut is measured on the bytes actually
  // written.
  return head + CutUtf8(WithLineBreaksOnly(message).toUtf8(), room) + tail;
}

QString ErrorBoxText(const QString& message) {
  // Only a number followed by a dash at index 3 is stripped: "304-EEPROM verify failure!" becomes
  // "EEPROM verify failure!".
  if (message.size() >= 4 && message[3] == '-' && MessageNumber(message) != 0)
    return message.mid(4);
  return message;
}

TResultWriter::TResultWriter()
    : TResultWriter(CapturedHandle(STDOUT_FILENO), CapturedHandle(STDIN_FILENO)) {}

TResultWriter::TResultWriter(int outputHandle, int inputHandle)
    : m_output(outputHandle), m_input(inputHandle) {}

void TResultWriter::SetHandles(int outputHandle, int inputHandle) {
  m_output = outputHandle;
  m_input = inputHandle;
}

bool TResultWriter::Redirected() const {
  struct stat output{};
  if (m_output == kInvalidHandle || ::fstat(m_output, &output) != 0) return false;
  // With no input handle, a valid output counts as redirected.
  return m_input == kInvalidHandle || !SameFile(m_output, m_input);
}

bool TResultWriter::PromptsSuppressed() const {
  // Both conditions must hold: on a terminal the switch alone does not suppress prompts.
  return SwitchGiven(kSwitchNoPrompts | kSwitchTokenize) && Redirected();
}

bool TResultWriter::DirectiveBoxesSuppressed() const {
  return m_output != kInvalidHandle &&
         SwitchGiven(kSwitchNoPrompts | kSwitchTokenize | kSwitchDownload);
}

void TResultWriter::WriteResultLine(TResultTag tag, QStringView message) const {
  if (m_output == kInvalidHandle) return;
  // Does nothing when the output was closed at capture or set invalid.
  WriteIgnoringBrokenPipe(m_output, ResultLine(tag, message, m_rule));
}

void TResultWriter::ReportError(const QString& message) const {
  WriteResultLine(TResultTag::Error, message);
  // The ERR line has already been written whether or not the box follows.
  if (PromptsSuppressed() || !m_errorBox) return;
  m_errorBox(ErrorBoxText(message));
}

TResultWriter& ResultWriter() {
  // A function-local static: it is constructed, capturing the descriptors, on the first call, and
  // that initialisation is thread-safe.
  static TResultWriter writer;
  return writer;
}

void WriteResultLine(TResultTag tag, QStringView message) {
  ResultWriter().WriteResultLine(tag, message);
}

void ReportError(const QString& message) { ResultWriter().ReportError(message); }

bool PromptsSuppressed() { return ResultWriter().PromptsSuppressed(); }
