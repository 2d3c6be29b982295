/*
 * Reads and replaces whole files, following symbolic links by hand and refusing any chain that
 * ends at something other than a regular file or a missing name. ResolveWriteTarget gives the end
 * of the chain to both ReadWholeFile and Replace. A replacement first creates an exclusive
 * temporary name beside the resolved target, and a filler writes into it. The temporary file then
 * gets its mode, is flushed, is renamed over the target, and the folder is flushed. On any failure
 * the temporary file is unlinked and the target is left as it was; the two ReplaceFile overloads
 * differ only in how their filler reports failure.
 */
#include "WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinkHops = 40;         // as the kernel allows
constexpr int kTemporaryNameTries = 100;
constexpr int kTemporaryNameLength = 6;  // characters after the target's name and a dot
// Lies outside errno's positive range, so Failure can tell it apart and report no system reason.
constexpr int kUnknownError = -1;        // a filler failed without saying why

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string SystemError(int error) { return std::generic_category().message(error); }

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "something other than a file";
}

// "end" is where the links led; when the path itself is the offender, the link part of the message
// is left out.
std::string NotRegular(const fs::path& path, const fs::path& end, mode_t mode) {
  if (end == path) return Quoted(path) + " is " + KindOf(mode) + ", not a regular file";
  return Quoted(path) + " is a link to " + Quoted(end.lexically_normal()) + ", which is " +
         KindOf(mode) + ", not a regular file";
}

// The temporary file beside the target, created empty with the mode a new target gets.
struct TTemporary {
  fs::path Path;
  int Error = 0;
};

// The file already exists, empty, when this returns, so a filler only has to write into it.
TTemporary CreateTemporary(const fs::path& target, TNewFileMode newMode) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::minstd_rand random(seed());
  // sizeof counts the terminating NUL, hence the minus 2: indices 0 to 61 cover the 62 letters.
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    std::string suffix(kTemporaryNameLength, ' ');
    for (char& c : suffix) c = kLetters[letter(random)];
    fs::path name = target;
    name += "." + suffix;
    // O_EXCL makes creation fail on any existing name, so a name held by another file or a
    // concurrent writer is never reused; only EEXIST leads to another try, and any other error
    // ends the search at once.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          static_cast<mode_t>(newMode));
    if (fd >= 0) {
      ::close(fd);
      return {name, 0};
    }
    if (errno != EEXIST) return {{}, errno};
  }
  // All 100 random names were taken, which is reported as EEXIST.
  return {{}, EEXIST};
}

int WriteAll(const fs::path& file, std::string_view bytes) {
  // O_NOFOLLOW keeps the write from following a link that replaced the temporary name after it was
  // created.
  const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // An interrupted write is retried; a short write advances the view and the loop writes the
    // rest.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      const int error = errno;
      ::close(fd);
      return error;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  // A failing close can report a deferred write error, so it counts as a failure of the whole
  // write.
  return ::close(fd) == 0 ? 0 : errno;
}

// Flushes a file or folder to the disk; 0 or the errno.
int SyncToDisk(const fs::path& path, int flags) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

// Makes the filled temporary file the target's new content: its mode, the disk, the rename.
int Install(const fs::path& temporary, const fs::path& target, mode_t mode) {
  // The mode is set before the rename, so the target name never shows the temporary file's own
  // mode.
  if (::chmod(temporary.c_str(), mode) != 0) return errno;
  // Flushing the content before the rename means a crash leaves either the old file or the
  // complete new one under the target name.
  if (const int error = SyncToDisk(temporary, O_NOFOLLOW)) return error;
  if (::rename(temporary.c_str(), target.c_str()) != 0) return errno;
  const fs::path folder = target.parent_path();
  // The rename has already taken effect, so this flush only makes the new name durable and its
  // result does not change the outcome; an empty parent means the current folder.
  SyncToDisk(folder.empty() ? fs::path(".") : folder, O_DIRECTORY);
  return 0;
}

TReplaceResult Failure(const fs::path& path, int error) {
  // A filler that failed without a reason gives Error 0 and a message without a system text.
  if (error == kUnknownError) return {false, false, "Cannot write " + Quoted(path), 0};
  return {false, false, "Cannot write " + Quoted(path) + ": " + SystemError(error), error};
}

// The fill returns 0, an errno or kUnknownError.
TReplaceResult Replace(const fs::path& path, TNewFileMode newMode,
                       const std::function<int(const fs::path&)>& fill) {
  const TWriteTarget target = ResolveWriteTarget(path);
  // Refused is set and nothing was created, so Error stays 0.
  if (!target.Refusal.empty()) return {false, true, target.Refusal};
  struct stat old{};
  // An existing target's mode is kept; if stat fails, the mode a new file gets is used instead.
  const bool keepMode = target.Exists && ::stat(target.Path.c_str(), &old) == 0;
  const TTemporary temporary = CreateTemporary(target.Path, newMode);
  if (temporary.Error != 0) return Failure(path, temporary.Error);
  struct stat created{};
  ::stat(temporary.Path.c_str(), &created);
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits; a new
  // file's mode is what the kernel gave the temporary file, newMode less the umask. With
  // Executable, 0640 becomes 0750, because (0640 & 0444) >> 2 is 0110.
  mode_t mode = (keepMode ? old.st_mode : created.st_mode) & 07777;
  // A program written over another file runs for whoever could read that file.
  if (newMode == TNewFileMode::Executable) mode |= (mode & 0444) >> 2;
  // The filler sees only the temporary path, and its result decides whether Install runs.
  int error = fill(temporary.Path);
  if (error == 0) error = Install(temporary.Path, target.Path, mode);
  if (error == 0) return {true, false, {}};
  ::unlink(temporary.Path.c_str());
  // The unlink above runs for a failing fill and for a failing Install alike, so no temporary file
  // stays behind.
  return Failure(path, error);
}

}  // namespace

TWriteTarget ResolveWriteTarget(const fs::path& path) {
  fs::path at = path;
  // Up to kMaxLinkHops + 1 names are examined, so a chain of 40 links still resolves.
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat info{};
    // Anything but a missing name shows again, with its reason, when the file is opened.
    if (::lstat(at.c_str(), &info) != 0) return {at, false, {}};
    // A regular file at the end is readable and writable, so there is no refusal.
    if (S_ISREG(info.st_mode)) return {at, true, {}};
    if (!S_ISLNK(info.st_mode)) return {at, true, NotRegular(path, at, info.st_mode)};
    std::error_code error;
    const fs::path next = fs::read_symlink(at, error);
    if (error) return {at, true, Quoted(path) + ": " + error.message()};
    // A relative link target is resolved from the folder holding the link: "dir/a" pointing to
    // "../b" continues at "dir/../b".
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  // More than 40 links in a row, including a loop, are refused like a non-regular end.
  return {at, true, Quoted(path) + " is a chain of links that does not end"};
}

TFileRead ReadWholeFile(const fs::path& path) {
  const TWriteTarget target = ResolveWriteTarget(path);
  if (!target.Refusal.empty()) return {TReadStatus::NotRegular, {}, target.Refusal};
  // O_NOFOLLOW fails if the resolved name became a link after resolution. O_NONBLOCK keeps a FIFO
  // put there in the meantime from blocking the open, and the fstat below then refuses it.
  const int fd = ::open(target.Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    // ENOENT also covers a file that disappeared between resolution and open.
    const TReadStatus status = error == ENOENT ? TReadStatus::Missing : TReadStatus::Unreadable;
    return {status, {}, Quoted(path) + " cannot be read: " + SystemError(error), error};
  }
  TFileRead read;
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return {TReadStatus::NotRegular, {}, NotRegular(path, target.Path, info.st_mode)};
  }
  // The file is read in 64 KiB chunks until read returns 0 at end of file.
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const int error = errno;
      // Assigning a fresh TFileRead drops the bytes read so far, so a failed read never returns
      // partial content; the negative count then breaks the loop.
      read = {TReadStatus::Unreadable, {}, Quoted(path) + " cannot be read: " + SystemError(error),
              error};
    }
    if (count <= 0) break;
    read.Bytes.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return read;
}

TReplaceResult ReplaceFile(const fs::path& path, std::string_view bytes, TNewFileMode newMode) {
  // The lambda holds the view, not a copy of the bytes, which is enough because Replace calls the
  // filler before it returns.
  return Replace(path, newMode,
                 [bytes](const fs::path& temporary) { return WriteAll(temporary, bytes); });
}

TReplaceResult ReplaceFile(const fs::path& path, const TFileFiller& fill, TNewFileMode newMode) {
  return Replace(path, newMode, [&](const fs::path& temporary) {
    // A bool filler cannot name a reason, so its failure becomes kUnknownError.
    return fill(temporary) ? 0 : kUnknownError;
  });
}
