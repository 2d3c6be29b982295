#pragma once
// Files we read and write as a whole (settings, macro files, source files, object code,
// loaders). A new content goes to a temporary file beside the target, which is then renamed
// over it. Links are followed only to a regular file or to a name that does not exist yet: a
// directory, device, FIFO or socket, named directly or through links, is never opened or
// replaced.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

// Where the content of a path is read from and written to.
struct TWriteTarget {
  std::filesystem::path Path;  // the path itself, or the name its links end at
  bool Exists = false;         // something is there now
  std::string Refusal;         // why it must not be read or written; empty when it may
};
TWriteTarget ResolveWriteTarget(const std::filesystem::path& path);

enum class TReadStatus { Read, Missing, NotRegular, Unreadable };

struct TFileRead {
  TReadStatus Status = TReadStatus::Read;
  std::string Bytes;
  std::string Reason;  // why not read, naming the file; empty when read
  int Error = 0;       // the system's error number behind Reason, 0 when there is none
  bool Ok() const { return Status == TReadStatus::Read; }
};
TFileRead ReadWholeFile(const std::filesystem::path& path);

struct TReplaceResult {
  bool Written = false;
  bool Refused = false;  // the target is not a regular file: nothing was tried
  std::string Reason;    // why not written, naming the file; empty when written
  int Error = 0;         // the system's error number behind Reason, 0 when there is none
};

// Writes the new content into the temporary file it is given; false when that failed.
using TFileFiller = std::function<bool(const std::filesystem::path& temporary)>;

// The mode a new file is created with, less the umask (0644 and 0755 under umask 022).
enum class TNewFileMode : mode_t { Data = 0666, Executable = 0777 };

// The target gets the new content and keeps its mode (a new file gets newMode less the
// umask; an executable also gets the execute bits of its read bits); its folder must exist.
// On any failure the old file stays as it was and the temporary file is removed.
TReplaceResult ReplaceFile(const std::filesystem::path& path, std::string_view bytes,
                           TNewFileMode newMode = TNewFileMode::Data);
TReplaceResult ReplaceFile(const std::filesystem::path& path, const TFileFiller& fill,
                           TNewFileMode newMode = TNewFileMode::Data);
