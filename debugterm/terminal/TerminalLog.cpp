/*
 * Collects log bytes in m_buffer and writes them to the descriptor Start opened, once
 * kLogBufferBytes wait, on Flush, or on Stop. A failed write goes through Failed, which closes the
 * descriptor and drops the buffer, so Active turns false and later appends are ignored until the
 * next Start.
 */
#include "TerminalLog.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

TTerminalLog::~TTerminalLog() { Stop(); }

std::string TTerminalLog::Start(const std::string& path, TLogFormat format) {
  Stop();
  const TOutputFile file = OpenOutputFile(path, TOutputMode::Append);
  if (file.Fd < 0) return FileMessage(TFileMessage::CannotLog, path, file.Reason);
  m_fd = file.Fd;
  m_format = format;
  m_path = path;
  return {};
}

std::string TTerminalLog::Append(std::string_view bytes) {
  if (!Active()) return {};
  m_buffer += bytes;
  // Below 64 KiB nothing is written here; at or above it the whole buffer goes out in one
  // WriteAll.
  return m_buffer.size() >= kLogBufferBytes ? Flush() : std::string();
}

std::string TTerminalLog::AppendLine(std::string_view line) {
  if (!Active()) return {};
  // The line goes straight into the buffer and its line end through Append, so one size check
  // covers both.
  m_buffer += line;
  return Append("\n");
}

std::string TTerminalLog::Flush() {
  if (!Active() || m_buffer.empty()) return {};
  const std::string reason = WriteAll(m_fd, m_buffer);
  // Cleared whether or not the write succeeded, so failed bytes are never retried.
  m_buffer.clear();
  return reason.empty() ? std::string() : Failed(reason);
}

std::string TTerminalLog::Stop() {
  if (!Active()) return {};
  const std::string message = Flush();
  if (!Active()) return message;  // the write failed and closed the file
  const int result = ::close(m_fd);
  m_fd = -1;
  return result == 0 ? std::string()
                     : FileMessage(TFileMessage::LogStopped, m_path, std::strerror(errno));
}

std::string TTerminalLog::Failed(const std::string& reason) {
  ::close(m_fd);
  m_fd = -1;
  m_buffer.clear();
  return FileMessage(TFileMessage::LogStopped, m_path, reason);
}
