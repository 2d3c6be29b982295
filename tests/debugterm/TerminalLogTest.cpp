// The terminal's log and saved files on real files, links, pipes and full devices.
#include "terminal/TerminalLog.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "TempFolder.h"

namespace {

using test::TTempFolder;

// The raw bytes contain a zero byte, so the strings are built with explicit lengths; the file ends
// up with the 8 earlier bytes plus the 4 appended, 12 in all, which shows that Start appends and
// does not truncate.
TEST(TerminalLog, AppendsRawBytesAndLinesToWhatIsThere) {
  TTempFolder folder;
  const std::string path = folder.Write("session.log", "earlier\n");
  TTerminalLog log;
  ASSERT_EQ(log.Start(path, TLogFormat::Raw), "");
  EXPECT_TRUE(log.Active());
  EXPECT_EQ(log.Append(std::string("\x00\r\n\xff", 4)), "");
  EXPECT_EQ(TTempFolder::Read(path), "earlier\n") << "buffered until flushed";
  EXPECT_EQ(log.Flush(), "");
  EXPECT_EQ(TTempFolder::Read(path), std::string("earlier\n\x00\r\n\xff", 12));

  // Start is called again without a Stop; the bytes already written stay, and the format becomes
  // Text.
  ASSERT_EQ(log.Start(path, TLogFormat::Text), "");
  EXPECT_EQ(log.Format(), TLogFormat::Text);
  // AppendLine stores the text as given and adds a newline, as the expected file content shows.
  EXPECT_EQ(log.AppendLine("22:13:20.123 ab␍␊"), "");
  EXPECT_EQ(log.Stop(), "");
  EXPECT_FALSE(log.Active());
  EXPECT_EQ(TTempFolder::Read(path),
            std::string("earlier\n\x00\r\n\xff", 12) + "22:13:20.123 ab␍␊\n");

  // A full buffer is written without waiting for a flush.
  const auto before = std::filesystem::file_size(path);
  // before is read after Stop, so it counts every byte written so far; appending exactly
  // kLogBufferBytes fills the buffer, and the file grows by that amount with no Flush.
  ASSERT_EQ(log.Start(path, TLogFormat::Raw), "");
  EXPECT_EQ(log.Append(std::string(kLogBufferBytes, 'b')), "");
  EXPECT_EQ(std::filesystem::file_size(path), before + kLogBufferBytes);
}

// Where the log may go: a link is followed to a regular file or a name still to be made,
// never to anything else, and nothing there is touched.
TEST(TerminalLog, OpensOnlyWhatItMayWriteTo) {
  TTempFolder folder;
  const std::string file = folder.Write("file.log", "kept");
  const std::string fifo = folder.Path("fifo");
  // The pipe has no reader, and its case expects Start to fail with "No such device or address"
  // instead of blocking.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Makes a symbolic link in the folder to target and returns the link's path; the target need not
  // exist, as with "to-new".
  const auto link = [&](const std::string& name, const std::string& target) {
    std::filesystem::create_symlink(target, folder.Path(name));
    return folder.Path(name);
  };
  const struct {
    const char* Name;
    std::string Path;
    std::string Message;  // empty when the log starts
    std::string Created;  // a file the start makes
  } cases[] = {
      {"link to a file", link("to-file", file), "", ""},
      {"link to a new name", link("to-new", folder.Path("new.log")), "", folder.Path("new.log")},
      {"link to a pipe", link("to-fifo", fifo),
       "Cannot log to '" + folder.Path("to-fifo") + "': " + kLinkNotToAFile + ".", ""},
      {"link to a device", link("to-null", "/dev/null"),
       "Cannot log to '" + folder.Path("to-null") + "': " + kLinkNotToAFile + ".", ""},
      {"link to a folder", link("to-folder", folder.Path()),
       "Cannot log to '" + folder.Path("to-folder") + "': " + kLinkNotToAFile + ".", ""},
      {"a folder", folder.Path(), "Cannot log to '" + folder.Path() + "': Is a directory.", ""},
      {"a pipe nobody reads", fifo,
       "Cannot log to '" + fifo + "': No such device or address.", ""},
      {"no such folder", folder.Path("none/x.log"),
       "Cannot log to '" + folder.Path("none/x.log") + "': No such file or directory.", ""},
  };
  for (const auto& c : cases) {
    TTerminalLog log;
    // Message is what Start returns, empty on success, so Active must equal Message.empty().
    EXPECT_EQ(log.Start(c.Path, TLogFormat::Raw), c.Message) << c.Name;
    EXPECT_EQ(log.Active(), c.Message.empty()) << c.Name;
    if (!c.Created.empty()) {
      EXPECT_TRUE(std::filesystem::exists(c.Created)) << c.Name;
    }
  }
  // The linked file still holds "kept" and the pipe is still a pipe, so no Start, whether it
  // failed or not, truncated or replaced a target.
  EXPECT_EQ(TTempFolder::Read(file), "kept");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));

  // Saving follows a link under the same rule as the log, but it replaces the content instead of
  // appending.
  EXPECT_EQ(SaveOutputFile(folder.Path("to-file"), "saved"), "");
  EXPECT_EQ(TTempFolder::Read(file), "saved") << "saving replaces the content";
  EXPECT_EQ(SaveOutputFile(folder.Path("to-null"), "x"),
            "Cannot save to '" + folder.Path("to-null") + "': " + kLinkNotToAFile + ".");
}

// Temporarily limits the size of files this process writes, as a full small disk does.
class TFileSizeLimit {
 public:
  // Saves the current limit and SIGXFSZ handler, then lowers only the soft limit; with SIGXFSZ
  // ignored, a write past the limit fails with "File too large" and the process is not ended by
  // the signal.
  explicit TFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    m_handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is restored before the handler, so no write can pass the small limit while the
  // signal is no longer ignored.
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    ::signal(SIGXFSZ, m_handler);
  }

 private:
  rlimit m_saved{};
  sighandler_t m_handler;
};

// A write that fails stops the log with a message; the log takes nothing more.
TEST(TerminalLog, AFailedWriteStopsTheLog) {
  TTempFolder folder;
  const struct {
    const char* Name;
    std::string Path;
    std::string Reason;
    std::function<std::string(TTerminalLog&)> Write;
  } cases[] = {
      {"full device", "/dev/full", "No space left on device",
       [](TTerminalLog& log) {
         // Append's result is not checked: the three bytes stay in the buffer, and the failure
         // shows at Flush.
         log.Append("abc");
         return log.Flush();
       }},
      {"file size limit", folder.Path("small.log"), "File too large",
       [](TTerminalLog& log) {
         // The limit lasts only inside this lambda; writing a full buffer stores 1000 bytes and
         // then fails.
         const TFileSizeLimit limit(1000);
         return log.Append(std::string(kLogBufferBytes, 'z'));
       }},
      {"at the stop", "/dev/full", "No space left on device",
       [](TTerminalLog& log) {
         log.AppendLine("last line");
         // Stop writes out the buffered line, so the failure is reported by Stop.
         return log.Stop();
       }},
  };
  for (const auto& c : cases) {
    TTerminalLog log;
    ASSERT_EQ(log.Start(c.Path, TLogFormat::Raw), "") << c.Name;
    EXPECT_EQ(c.Write(log), "Logging to '" + c.Path + "' has stopped: " + c.Reason + ".")
        << c.Name;
    EXPECT_FALSE(log.Active()) << c.Name;
    // Once stopped, Append and Flush return empty: the log drops input without a second message.
    EXPECT_EQ(log.Append("more"), "") << c.Name;
    EXPECT_EQ(log.Flush(), "") << c.Name;
  }
  // The bytes that fit under the limit stay in the file.
  EXPECT_EQ(std::filesystem::file_size(folder.Path("small.log")), 1000u);
}

}  // namespace
