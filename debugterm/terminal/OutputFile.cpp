/*
 * Opens, writes and saves the files the terminal writes to. A failure is returned as reason text,
 * and FileMessage builds the user-facing message from it. A symbolic link is checked before the
 * open and checked again on the open descriptor.
 */
#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Replaces only the first occurrence of the placeholder.
std::string Replaced(std::string text, std::string_view placeholder, std::string_view value) {
  const std::size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
  return text;
}

bool IsLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// What a link leads to, when it exists, is a regular file.
bool LinkTargetAllowed(const std::string& path) {
  struct stat info {};
  // stat follows the link; a dangling link (ENOENT) is allowed because O_CREAT then creates its
  // target.
  if (::stat(path.c_str(), &info) != 0) return errno == ENOENT;
  return S_ISREG(info.st_mode);
}

bool OpenedRegularFile(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string FileMessage(TFileMessage message, std::string_view path, std::string_view reason) {
  const std::string text = kFileMessages[static_cast<int>(message)];
  return Replaced(Replaced(text, "%1", path), "%2", reason);
}

TOutputFile OpenOutputFile(const std::string& path, TOutputMode mode) {
  const bool link = IsLink(path);
  if (link && !LinkTargetAllowed(path)) return {-1, kLinkNotToAFile};
  // O_NONBLOCK makes a FIFO without a reader fail at once with an error instead of blocking, and
  // O_NOCTTY keeps a terminal device from becoming the controlling terminal.
  const int flags = O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC |
                    (mode == TOutputMode::Append ? O_APPEND : O_TRUNC);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return {-1, std::strerror(errno)};
  // The link may have been changed between the check and the open.
  if (link && !OpenedRegularFile(fd)) {
    ::close(fd);
    return {-1, kLinkNotToAFile};
  }
  return {fd, {}};
}

std::string WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return std::strerror(errno);
    // A zero-byte write of a non-empty buffer is reported as lack of space, so the loop cannot
    // spin.
    if (written == 0) return std::strerror(ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::string SaveOutputFile(const std::string& path, std::string_view bytes) {
  const TOutputFile file = OpenOutputFile(path, TOutputMode::Replace);
  if (file.Fd < 0) return FileMessage(TFileMessage::CannotSave, path, file.Reason);
  std::string reason = WriteAll(file.Fd, bytes);
  // A close error is reported only when the write succeeded, so the first failure is the one kept.
  if (::close(file.Fd) != 0 && reason.empty()) reason = std::strerror(errno);
  return reason.empty() ? std::string() : FileMessage(TFileMessage::CannotSave, path, reason);
}
