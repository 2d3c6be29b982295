#pragma once
// A debug terminal's log: received bytes, or the lines as shown, appended to a file the
// user chose. Written in pieces from a buffer; a failed write stops the log, never the
// terminal. No Qt: the owner flushes it at least once a second.

#include <cstdint>
#include <string>
#include <string_view>

#include "OutputFile.h"

enum class TLogFormat : std::uint8_t { Raw, Text };

inline constexpr std::size_t kLogBufferBytes = 64 * 1024;  // written once this much waits

class TTerminalLog {
 public:
  TTerminalLog() = default;
  ~TTerminalLog();
  TTerminalLog(const TTerminalLog&) = delete;
  TTerminalLog& operator=(const TTerminalLog&) = delete;

  // Appends to `path` from now on, stopping a running log first. The message when the file
  // cannot be opened, empty otherwise.
  std::string Start(const std::string& path, TLogFormat format);
  // Received bytes (raw) or one shown line, to which a line end is added (text). The
  // message when a write failed, which stopped the log; empty otherwise.
  std::string Append(std::string_view bytes);
  std::string AppendLine(std::string_view line);
  std::string Flush();
  // Writes what waits and closes the file; the message of a failure, empty otherwise.
  std::string Stop();

  bool Active() const { return m_fd >= 0; }
  TLogFormat Format() const { return m_format; }
  const std::string& Path() const { return m_path; }

 private:
  std::string Failed(const std::string& reason);

  int m_fd = -1;
  TLogFormat m_format = TLogFormat::Raw;
  std::string m_path;
  std::string m_buffer;
};
