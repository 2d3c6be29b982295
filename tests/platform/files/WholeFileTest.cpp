// Whole files and links: what is never opened or replaced, what is replaced through a link,
// and what a failed write leaves.

#include "files/WholeFile.h"

#include "FileNodes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Fixture with a fresh temporary folder per test. Entries lists the folder's immediate names, so a
// test can compare snapshots taken before and after and see that no temporary file was left.
class WholeFile : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return m_folder.Path(name); }
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder.Path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  test::TTempFolder m_folder;
};

TEST_F(WholeFile, NothingButARegularFileIsOpenedOrReplaced) {
  ASSERT_TRUE(test::MakeFifo(Path("fifo")));
  ASSERT_TRUE(test::MakeSocket(Path("socket")));
  fs::create_directory(Path("folder"));
  ASSERT_TRUE(test::MakeLink("fifo", Path("to-fifo")));
  ASSERT_TRUE(test::MakeLink(Path("socket"), Path("to-socket")));
  ASSERT_TRUE(test::MakeLink("folder", Path("to-folder")));
  ASSERT_TRUE(test::MakeLink("to-fifo", Path("to-link-to-fifo")));
  // loop-a and loop-b name each other, so resolving either never reaches a file; the loop-a case
  // expects this reported as a chain that does not end.
  ASSERT_TRUE(test::MakeLink("loop-b", Path("loop-a")));
  ASSERT_TRUE(test::MakeLink("loop-a", Path("loop-b")));
  const std::set<std::string> before = Entries();
  const struct {
    const char* Name;
    const char* Reason;  // after the quoted path
  } cases[] = {
      {"fifo", " is a FIFO, not a regular file"},
      {"socket", " is a socket, not a regular file"},
      {"folder", " is a directory, not a regular file"},
      {"to-fifo", " is a link to '%/fifo', which is a FIFO, not a regular file"},
      {"to-socket", " is a link to '%/socket', which is a socket, not a regular file"},
      {"to-folder", " is a link to '%/folder', which is a directory, not a regular file"},
      {"to-link-to-fifo", " is a link to '%/fifo', which is a FIFO, not a regular file"},
      {"loop-a", " is a chain of links that does not end"},
  };
  for (const auto& c : cases) {
    std::string reason = "'" + Path(c.Name) + "'" + c.Reason;
    // A '%' in a reason stands for the folder path, which is known only at run time; for example
    // '%/fifo' becomes the folder path followed by /fifo.
    if (const auto at = reason.find('%'); at != std::string::npos)
      reason.replace(at, 1, m_folder.Path());
    // The node type is taken before both attempts, so the check after them shows that neither
    // ReplaceFile nor ReadWholeFile changed what sits at the path.
    const mode_t type = test::NodeType(Path(c.Name));
    const TReplaceResult replaced = ReplaceFile(Path(c.Name), "new content");
    EXPECT_FALSE(replaced.Written) << c.Name;
    EXPECT_TRUE(replaced.Refused) << c.Name;
    EXPECT_EQ(replaced.Reason, reason);
    const TFileRead read = ReadWholeFile(Path(c.Name));
    EXPECT_EQ(read.Status, TReadStatus::NotRegular) << c.Name;
    EXPECT_EQ(read.Reason, reason);
    EXPECT_EQ(test::NodeType(Path(c.Name)), type) << c.Name;
  }
  EXPECT_EQ(test::NodeType(Path("fifo")), S_IFIFO);
  EXPECT_EQ(test::NodeType(Path("socket")), S_IFSOCK);
  EXPECT_TRUE(fs::is_empty(Path("folder")));
  EXPECT_EQ(Entries(), before) << "no temporary file is left";
}

TEST_F(WholeFile, LinksLeadToTheFileTheyNameAndStayLinks) {
  const std::string kept = m_folder.Write("kept.ini", "old");
  ::chmod(kept.c_str(), 0640);
  ASSERT_TRUE(test::MakeLink("kept.ini", Path("Zirko.ini")));
  // The link is made before its target's folder exists. Its case expects ReplaceFile to create
  // later/new.ini through the link once the folder is there.
  ASSERT_TRUE(test::MakeLink("later/new.ini", Path("dangling.ini")));
  fs::create_directory(Path("later"));
  const std::string plain = m_folder.Write("plain.ini", "old");
  ::chmod(plain.c_str(), 0600);

  const std::string program = m_folder.Write("program", "old");
  ::chmod(program.c_str(), 0700);

  // A new file gets the mode asked for, less the umask; an existing one keeps its own, and
  // an executable written over it may be run by whoever may read it.
  const struct {
    const char* Written;
    const char* Holder;  // the file that holds the new content
    TNewFileMode NewMode;
    mode_t Mode;
  } cases[] = {
      {"Zirko.ini", "kept.ini", TNewFileMode::Data, 0640},
      {"dangling.ini", "later/new.ini", TNewFileMode::Data, 0644},
      {"plain.ini", "plain.ini", TNewFileMode::Executable, 0700},
      {"made.ini", "made.ini", TNewFileMode::Data, 0644},
      {"made-program", "made-program", TNewFileMode::Executable, 0755},
      {"program", "program", TNewFileMode::Data, 0700},
  };
  // The umask is fixed at 022 so the expected modes are exact: new Data files land at 0644 and new
  // Executable ones at 0755. The previous umask is restored after the loop.
  const mode_t umask = ::umask(022);
  for (const auto& c : cases) {
    const TReplaceResult replaced =
        ReplaceFile(Path(c.Written), std::string("new\0content", 11), c.NewMode);
    EXPECT_TRUE(replaced.Written) << c.Written << ": " << replaced.Reason;
    EXPECT_EQ(test::TTempFolder::Read(Path(c.Holder)), std::string("new\0content", 11))
        << c.Written;
    EXPECT_EQ(test::Permissions(Path(c.Holder)), c.Mode) << c.Written;
    const TFileRead read = ReadWholeFile(Path(c.Written));
    EXPECT_TRUE(read.Ok()) << read.Reason;
    EXPECT_EQ(read.Bytes, std::string("new\0content", 11));
  }
  ::umask(umask);
  // Both names are still links after being written through, so the content went to their targets
  // and the links themselves were not replaced.
  EXPECT_EQ(test::NodeType(Path("Zirko.ini")), S_IFLNK);
  EXPECT_EQ(test::NodeType(Path("dangling.ini")), S_IFLNK);
  EXPECT_EQ(ReadWholeFile(Path("absent.ini")).Status, TReadStatus::Missing);
}

TEST_F(WholeFile, FailedWriteLeavesTheOldFileAlone) {
  const std::string file = m_folder.Write("settings.ini", "old content");
  const std::set<std::string> before = Entries();
  // The writer fills the temporary file and then reports failure. The old file must keep its
  // content, and the Entries comparison shows that the temporary is gone.
  const TReplaceResult failed = ReplaceFile(file, [](const fs::path& temporary) {
    std::ofstream(temporary) << "half";
    return false;
  });
  EXPECT_FALSE(failed.Written);
  EXPECT_FALSE(failed.Refused);
  EXPECT_EQ(failed.Reason, "Cannot write '" + file + "'");
  EXPECT_EQ(test::TTempFolder::Read(file), "old content");
  EXPECT_EQ(Entries(), before);

  const std::string blocker = m_folder.Write("blocker", "a file, not a folder");
  // A path below a regular file cannot be created. Only the reason's prefix is compared, since
  // more text follows the colon.
  const TReplaceResult below = ReplaceFile(blocker + "/settings.ini", "new");
  EXPECT_FALSE(below.Written);
  EXPECT_EQ(below.Reason.rfind("Cannot write '" + blocker + "/settings.ini': ", 0), 0u)
      << below.Reason;
  EXPECT_EQ(test::TTempFolder::Read(blocker), "a file, not a folder");
}

}  // namespace
