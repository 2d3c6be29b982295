#pragma once
// Files a debug terminal writes where the user chose: logs, appended, and saved receive
// histories. Plain writes, no Qt.

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

enum class TOutputMode : std::uint8_t { Append, Replace };

// Messages about those files, in TFileMessage order; %1 is the path, %2 the reason.
enum class TFileMessage : std::uint8_t { CannotLog, LogStopped, CannotSave, Count };
inline constexpr const char* kFileMessages[] = {
    "Cannot log to '%1': %2.",
    "Logging to '%1' has stopped: %2.",
    "Cannot save to '%1': %2.",
};
static_assert(std::size(kFileMessages) == static_cast<std::size_t>(TFileMessage::Count));
inline constexpr const char* kLinkNotToAFile =
    "it is a link to a device, pipe, socket or folder, not to a file";

std::string FileMessage(TFileMessage message, std::string_view path, std::string_view reason);

struct TOutputFile {
  int Fd = -1;         // open for writing, non-blocking; -1 on failure
  std::string Reason;  // why it failed
};

// Opens (creating) `path` for writing. A link is followed only to a regular file or to a
// name that does not exist yet. Never waits: a pipe without a reader fails at once.
TOutputFile OpenOutputFile(const std::string& path, TOutputMode mode);
// Writes all of `bytes`; the reason of a failure, empty when everything was written.
std::string WriteAll(int fd, std::string_view bytes);
// Replaces the file's content by `bytes`; the message of a failure, empty otherwise.
std::string SaveOutputFile(const std::string& path, std::string_view bytes);
