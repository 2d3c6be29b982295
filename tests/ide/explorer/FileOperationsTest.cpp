/*
 * Tests TFileOperations on its own: moves and copies, deletion to a trash folder and renaming, all
 * on real files in the fixture's temporary folder. The operations get the fixture's prompt
 * recorder for questions and errors, the core's editor pages so open pages can follow renamed or
 * moved files, and a TTrash rooted at data/Trash in the test folder. Transfer and Delete return
 * the paths they handled and Rename the new path, so an empty result means nothing was done; tests
 * then check disk contents, recorded prompts and pages.
 */
#include "explorer/ExplorerRules.h"
#include "explorer/FileOperations.h"

#include "../core/CoreFixture.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr const char* kTm2 = "' {$ZIRKO TM2}\r\nHIGH 5\r\n";

// A temp tree with the explorer's file management over the core's pages; the trash is the
// folder's own.
class FileOperationsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Built after the base SetUp, because the prompt recorder and Pages come from the core
    // fixture.
    m_operations = std::make_unique<TFileOperations>(m_prompts, &Pages(), TTrash(Trash()));
  }
  QString Trash() const { return Path("data/Trash"); }
  bool Exists(const QString& name) const { return QFileInfo::exists(Path(name)); }
  // Filters keep the prompt prefix, so compared strings start with "ask: " or "error: ".
  QStringList Asked() const { return m_prompts.Shown.filter("ask: "); }
  QStringList Errors() const { return m_prompts.Shown.filter("error: "); }

  std::unique_ptr<TFileOperations> m_operations;
  TFileOperations& Files() { return *m_operations; }
};

TEST_F(FileOperationsTest, ANameTakenAtTheTargetIsAskedAboutAndNeverSilentlyReplaced) {
  const QString a = WriteFile("from/a.tm2", "new a");
  const QString b = WriteFile("from/b.tm2", "new b");
  const QString c = WriteFile("from/c.tm2", "new c");
  WriteFile("to/a.tm2", "old a");
  WriteFile("to/b.tm2", "old b");
  WriteFile("to/c.tm2", "old c");
  // One answer is used per clash, in order: a gets No, b gets Yes, c gets Cancel. Only b is
  // expected in the result.
  m_prompts.Answers = {TAnswer::No, TAnswer::Yes, TAnswer::Cancel};
  const QStringList moved = Files().Transfer({a, b, c}, Path("to"), false);

  EXPECT_EQ(moved, QStringList{Path("to/b.tm2")});
  EXPECT_EQ(Asked().size(), 3);
  EXPECT_TRUE(Asked().front().contains("'a.tm2' already exists in '" + Path("to") + "'"));
  EXPECT_EQ(ReadFile(Path("to/a.tm2")), "old a") << "No keeps what is there";
  EXPECT_EQ(ReadFile(Path("from/a.tm2")), "new a");
  EXPECT_EQ(ReadFile(Path("to/b.tm2")), "new b") << "Yes replaces";
  // A replaced file is not overwritten in place; its old content is expected to be in the trash's
  // files folder.
  EXPECT_EQ(ReadFile(Trash() + "/files/b.tm2"), "old b") << "the replaced one is in the trash";
  EXPECT_EQ(ReadFile(Path("to/c.tm2")), "old c") << "Cancel ends";
  EXPECT_TRUE(Exists("from/c.tm2"));
}

TEST_F(FileOperationsTest, CopiesIntoTheSameFolderTakeCopyNames) {
  const QString lamps = WriteFile("p/lamps.tma", "L");
  ASSERT_TRUE(QDir().mkpath(Path("p/sub")));
  // Each copy into the source's own folder is expected to take the next free copy name: "lamps
  // (copy).tma", then "lamps (copy 2).tma". A folder gets " (copy)" and no extension, and a name
  // starting with a dot is treated as having no extension.
  EXPECT_EQ(Files().Transfer({lamps}, Path("p"), true), QStringList{Path("p/lamps (copy).tma")});
  EXPECT_EQ(Files().Transfer({lamps}, Path("p"), true),
            QStringList{Path("p/lamps (copy 2).tma")});
  EXPECT_EQ(Files().Transfer({Path("p/sub")}, Path("p"), true),
            QStringList{Path("p/sub (copy)")});
  EXPECT_EQ(CopyName(Path("p"), ".profile"), ".profile (copy)");
  EXPECT_TRUE(Asked().isEmpty());
  EXPECT_EQ(ReadFile(Path("p/lamps (copy 2).tma")), "L");
  // Moving a file to the folder it is already in is expected to do nothing and to return an empty
  // list.
  EXPECT_TRUE(Files().Transfer({lamps}, Path("p"), false).isEmpty()) << "a move to where it is";
  EXPECT_EQ(ReadFile(lamps), "L");
}

TEST_F(FileOperationsTest, AFolderNeverGoesIntoItselfOrBelowAndRootsStay) {
  WriteFile("a/b/c/x.tm2", "x");
  // a/b is marked as protected, so it acts as a top folder that cannot be moved, deleted or
  // renamed.
  Files().SetProtected({Path("a/b")});
  for (const char* target : {"a/b/c", "a/b"}) {
    m_prompts.Shown.clear();
    // Moving a into a folder below it, or into its direct child, is expected to be refused with
    // one error and no change; the copy that follows is refused as well.
    EXPECT_TRUE(Files().Transfer({Path("a")}, Path(target), false).isEmpty()) << target;
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_EQ(Errors().front(),
              "error: Cannot move 'a' into itself or one of its own folders.");
  }
  EXPECT_TRUE(Files().Transfer({Path("a")}, Path("a/b/c"), true).isEmpty()) << "nor a copy";
  m_prompts.Shown.clear();
  EXPECT_TRUE(Files().Transfer({Path("a/b")}, m_dir.FolderPath(), false).isEmpty());
  EXPECT_TRUE(Files().Delete({Path("a/b")}).isEmpty());
  EXPECT_TRUE(Files().Rename(Path("a/b"), "z").isEmpty());
  // One error each for moving, deleting and renaming the protected folder, so three in total, and
  // nothing on disk changes.
  EXPECT_EQ(Errors().size(), 3);
  EXPECT_TRUE(Errors().front().contains("it is a top folder"));
  EXPECT_TRUE(Exists("a/b/c/x.tm2"));

  // Onto the folder above, where its own folder has its name: never offered for replacing,
  // which would send the item to the trash with it.
  WriteFile("n/d/d/x.tm2", "x");
  for (const bool copy : {false, true}) {
    m_prompts.Shown.clear();
    m_prompts.Answers = {TAnswer::Yes};
    // Moving or copying n/d/d to n would clash with n/d, the folder that holds it. Even with Yes
    // queued, no question is asked and one error is reported for each mode.
    EXPECT_TRUE(Files().Transfer({Path("n/d/d")}, Path("n"), copy).isEmpty());
    EXPECT_TRUE(Asked().isEmpty()) << copy;
    EXPECT_EQ(Errors(), QStringList{"error: Cannot " + QString(copy ? "copy" : "move") +
                                    " 'd' over the folder that holds it."});
    EXPECT_TRUE(Exists("n/d/d/x.tm2")) << copy;
  }
}

TEST_F(FileOperationsTest, DeleteAsksThenMovesToTheTrash) {
  const QString one = WriteFile("d/one.tm2", "1");
  const QString two = WriteFile("d/two.tm2", "2");
  // No answer is queued, so the question is declined and the file stays.
  EXPECT_TRUE(Files().Delete({one}).isEmpty()) << "No keeps it";
  EXPECT_EQ(Asked(), QStringList{"ask: Confirm Delete|Move 'one.tm2' to the trash?"});
  EXPECT_TRUE(QFileInfo::exists(one));

  m_prompts.Answers = {TAnswer::Yes};
  EXPECT_EQ(Files().Delete({one, two}), QStringList({one, two}));
  EXPECT_EQ(Asked().last(), "ask: Confirm Delete|Move these 2 items to the trash?");
  EXPECT_FALSE(QFileInfo::exists(one));
  EXPECT_EQ(ReadFile(Trash() + "/files/two.tm2"), "2");
  // The trash follows the freedesktop layout, with items under files and a .trashinfo under info
  // that records the original Path.
  EXPECT_TRUE(ReadFile(Trash() + "/info/one.tm2.trashinfo").contains("Path=" + one.toUtf8()));

  // Restored from the trash by hand, it is there again.
  ASSERT_TRUE(QFile::rename(Trash() + "/files/one.tm2", one));
  EXPECT_TRUE(QFileInfo::exists(one));
}

TEST_F(FileOperationsTest, RenamingRefusesTakenAndBadNames) {
  const QString a = WriteFile("r/a.tm2", "a");
  WriteFile("r/b.tm2", "b");
  for (const char* name : {"b.tm2", "", "x/y", ".."}) {
    m_prompts.Shown.clear();
    EXPECT_TRUE(Files().Rename(a, name).isEmpty()) << name;
    EXPECT_EQ(Errors().size(), 1) << name;
  }
  EXPECT_EQ(ReadFile(Path("r/b.tm2")), "b");
  EXPECT_EQ(Files().Rename(a, "c.tm2"), Path("r/c.tm2"));
  EXPECT_EQ(ReadFile(Path("r/c.tm2")), "a");
}

TEST_F(FileOperationsTest, OpenPagesFollowRenamedAndMovedFilesAndKeepDeletedOnes) {
  const QString main = WriteFile("proj/Src/main.tm2", kTm2);
  const QString other = WriteFile("proj/Src/other.tm2", kTm2);
  const QString outside = WriteFile("proj/Srcx/keep.tm2", kTm2);
  ASSERT_TRUE(m_core->OpenCommand(main));
  ASSERT_TRUE(m_core->OpenCommand(other));
  ASSERT_TRUE(m_core->OpenCommand(outside));
  TEditorPage* mainPage = Pages().PageOfFile(main);
  // Ties the other page to main through SetMembership, so main acts as its project; the checks
  // below rely on that page following main in page order.
  Pages().SetMembership(Pages().PageOfFile(other), 1, main);
  QStringList captions;
  QObject::connect(&Pages(), &TEditorPages::CaptionChanged,
                   [&](int i) { captions << Pages().Page(i)->Caption; });

  const QString renamed = Files().Rename(Path("proj/Src"), "Lib");
  ASSERT_EQ(renamed, Path("proj/Lib"));
  EXPECT_EQ(mainPage->FileName, Path("proj/Lib/main.tm2"));
  EXPECT_EQ(Pages().Page(Pages().IndexOf(mainPage) + 1)->Project, Path("proj/Lib/main.tm2"));
  // Keep.tm2 sits in a folder that only starts with the same name as the renamed one ("Srcx"
  // against "Src"), so its page must keep its path.
  EXPECT_EQ(Pages().PageOfFile(outside)->FileName, outside) << "a folder named alike is not in it";
  EXPECT_FALSE(captions.isEmpty());

  ASSERT_TRUE(QDir().mkpath(Path("moved")));
  EXPECT_EQ(Files().Transfer({Path("proj/Lib/main.tm2")}, Path("moved"), false),
            QStringList{Path("moved/main.tm2")});
  EXPECT_EQ(mainPage->FileName, Path("moved/main.tm2"));

  m_prompts.Answers = {TAnswer::Yes};
  // Deleting a folder that holds an open file keeps the page and marks it modified, while main's
  // page stays unmodified.
  ASSERT_EQ(Files().Delete({Path("proj/Srcx")}).size(), 1);
  EXPECT_EQ(Pages().Count(), 3) << "the page stays";
  const int keep = [&] {
    for (int i = 0; i < Pages().Count(); ++i)
      if (Pages().Page(i)->FileName == outside) return i;
    return -1;
  }();
  ASSERT_GE(keep, 0);
  EXPECT_TRUE(Pages().Page(keep)->Text.Modified()) << "so that Save writes it again";
  EXPECT_FALSE(mainPage->Text.Modified());
}

}  // namespace
