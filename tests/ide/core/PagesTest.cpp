// The page model and the file commands over real files.

#include "CoreFixture.h"
#include "core/SourceFile.h"

#include <QFileInfo>

#include <functional>
#include <vector>

#include <unistd.h>

namespace {

using PagesTest = CoreTest;

// The start page is Untitled1, so 15 more fill the limit. A page past the limit is refused with
// nullptr. After page 3 is removed, the next number is 17, not 4.
TEST_F(PagesTest, UntitledPagesCountUpAndSixteenPagesAreTheLimit) {
  EXPECT_EQ(Pages().Active()->Caption, "Untitled1");
  for (int i = 2; i <= kMaxPages; ++i) ASSERT_NE(Pages().NewPage(false), nullptr);
  EXPECT_EQ(Pages().Page(kMaxPages - 1)->Caption, "Untitled16");
  EXPECT_EQ(Pages().NewPage(true), nullptr);
  Pages().Remove(Pages().Page(3));
  EXPECT_EQ(Pages().NewPage(false)->Caption, "Untitled17");  // numbers are never reused
}

// A page given a caption does not use up an untitled number, so the next untitled page is still
// Untitled2.
TEST_F(PagesTest, APageNamedByItsCreatorTakesNoUntitledNumber) {
  EXPECT_EQ(Pages().NewPage(false, "Preview Example")->Caption, "Preview Example");
  EXPECT_EQ(Pages().NewPage(false)->Caption, "Untitled2");
}

// The "about to be removed" slot can still read the page's text at its index. The "removed" slot
// sees the count already down to 1.
TEST_F(PagesTest, RemovalIsAnnouncedWhileThePageAndItsTextStillExist) {
  TEditorPage* second = Pages().NewPage(false);
  second->Text.Load("second");
  QStringList events;
  QObject::connect(&Pages(), &TEditorPages::PageAboutToBeRemoved, [&](int index) {
    events << "about " + QString::number(index) + " " + Pages().Page(index)->Text.Text();
  });
  QObject::connect(&Pages(), &TEditorPages::PageRemoved, [&](int index) {
    events << "removed " + QString::number(index) + " " + QString::number(Pages().Count());
  });
  Pages().Remove(second);
  EXPECT_EQ(events, QStringList({"about 1 second", "removed 1 1"}));
}

// Revisions tell whether a text is still the one compiled: every load and every real edit
// counts, nothing else does.
TEST_F(PagesTest, TextRevisionCountsLoadsAndRealEditsOnly) {
  struct TStep {
    const char* Name;
    std::function<void(TTextBuffer&)> Apply;
    bool Counts;
  };
  // A replacement with identical text still counts. An empty replacement of nothing does not count
  // and emits no Edited.
  const std::vector<TStep> steps = {
      {"load", [](TTextBuffer& t) { t.Load("abc\r\ndef"); }, true},
      {"insert", [](TTextBuffer& t) { t.Replace(1, 0, "x"); }, true},
      {"delete", [](TTextBuffer& t) { t.Replace(1, 1, ""); }, true},
      {"same text again", [](TTextBuffer& t) { t.Replace(0, 1, "a"); }, true},
      {"line", [](TTextBuffer& t) { t.InsertLine(0, "' top"); }, true},
      {"caret", [](TTextBuffer& t) { t.SetCaret(3); }, false},
      {"selection", [](TTextBuffer& t) { t.Select(1, 2); }, false},
      {"saved", [](TTextBuffer& t) { t.SetModified(false); }, false},
      {"empty edit", [](TTextBuffer& t) { t.Replace(2, 0, ""); }, false},
      {"read-only", [](TTextBuffer& t) { t.SetReadOnly(true); }, false},
  };
  TTextBuffer text;
  int edits = 0;
  QObject::connect(&text, &TTextBuffer::Edited, [&edits] { ++edits; });
  for (const TStep& step : steps) {
    const qint64 before = text.Revision();
    const int editsBefore = edits;
    step.Apply(text);
    EXPECT_EQ(text.Revision() != before, step.Counts) << step.Name;
    if (!step.Counts) {
      EXPECT_EQ(edits, editsBefore) << step.Name;
    }
  }
  // The last counting step came before SetModified(false), and the later empty edit did not set
  // the flag again.
  EXPECT_FALSE(text.Modified()) << "the empty edit after the save left the text unmodified";
}

// The first file replaces the empty start page and the other fifteen add pages. The seventeenth is
// refused, both as a box and as a result line without a number.
TEST_F(PagesTest, SeventeenthFileGoesIntoTheActiveEmptyUntitledPageOrIsRefused) {
  // The first file fills the start page; fifteen more fill the control.
  for (int i = 0; i < kMaxPages; ++i)
    ASSERT_TRUE(m_core->OpenFile(WriteFile(QString("p%1.tm2").arg(i), "' x\r\n"), false));
  ASSERT_EQ(Pages().Count(), kMaxPages);
  const QString extra = WriteFile("extra.tm2", "' extra\r\n");
  EXPECT_FALSE(m_core->OpenFile(extra, false));
  EXPECT_EQ(Lines(), QStringList{"ERR:Cannot open more than 16 files at once."});
  EXPECT_EQ(m_prompts.Shown, QStringList{"error: Cannot open more than 16 files at once."});

  // Freeing a slot and adding an empty untitled active page lets the file open into that page, so
  // the count stays at 16.
  Pages().Remove(Pages().Page(0));
  Pages().NewPage(true);
  ASSERT_TRUE(Pages().Active()->IsUntitledAndEmpty());
  ASSERT_TRUE(m_core->OpenFile(extra, false));
  EXPECT_EQ(Pages().Count(), kMaxPages);
  EXPECT_EQ(Pages().Active()->FileName, extra);
  EXPECT_EQ(Pages().Active()->Caption, "extra.tm2");
}

TEST_F(PagesTest, OpenRefusesMissingAndAlreadyOpenFiles) {
  const QString a = WriteFile("a.tm2", "' a\r\n");
  const QString b = WriteFile("b.tm2", "' b\r\n");
  ASSERT_TRUE(m_core->OpenFile(a, false));
  ASSERT_TRUE(m_core->OpenFile(b, false));
  ASSERT_EQ(Pages().ActiveIndex(), 1);
  // Opening a file that is already open fails but activates the page that holds it.
  EXPECT_FALSE(m_core->OpenFile(a, false));
  EXPECT_EQ(Pages().ActiveIndex(), 0) << "the page that holds the file is activated";
  EXPECT_FALSE(m_core->OpenFile(Path("none.tm2"), false));
  EXPECT_FALSE(m_core->OpenFile(m_dir.FolderPath(), false)) << "a folder is not a source file";
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], "ERR:File '" + a + "' is already open.");
  EXPECT_EQ(lines[1], "ERR:File '" + Path("none.tm2") + "' does not exist.");
  EXPECT_TRUE(lines[2].startsWith("ERR:Cannot open file '" + m_dir.FolderPath() + "'."))
      << lines[2];
  EXPECT_EQ(Pages().Count(), 2);

  // A.tm2 beside a.tm2 is another file.
  EXPECT_TRUE(m_core->OpenFile(WriteFile("A.tm2", "' A\r\n"), false));
  EXPECT_EQ(Pages().Count(), 3);
}

// Saving one of two pages of one file would silently drop the other page's edits.
TEST_F(PagesTest, AFileReachedThroughALinkIsAlreadyOpen) {
  const QString file = WriteFile("a.tm2", "' a\r\n");
  ASSERT_TRUE(QFile::link(file, Path("link.tm2")));
  // The hard link has a path of its own that does not resolve to a.tm2. It is still refused as the
  // same file.
  ASSERT_EQ(::link(QFile::encodeName(file).constData(),
                   QFile::encodeName(Path("hard.tm2")).constData()),
            0);
  ASSERT_TRUE(QDir(m_dir.FolderPath()).mkdir("sub"));
  ASSERT_TRUE(m_core->OpenFile(file, false));
  ASSERT_TRUE(m_core->OpenFile(WriteFile("b.tm2", "' b\r\n"), false));
  for (const QString& other :
       {Path("link.tm2"), Path("hard.tm2"), Path("sub/../a.tm2"), Path("./a.tm2")}) {
    Pages().Activate(1);
    EXPECT_FALSE(m_core->OpenFile(other, false)) << other;
    EXPECT_EQ(Pages().ActiveIndex(), 0) << other;
  }
  EXPECT_EQ(Pages().Count(), 2);
  EXPECT_EQ(Lines().last(), "ERR:File '" + file + "' is already open.");

  // Save As onto a link of the other page's file is refused the same way.
  m_prompts.SaveChoice = {Path("link.tm2"), 1};
  EXPECT_FALSE(m_core->SavePageAs(Pages().Page(1)));
  EXPECT_EQ(m_prompts.Shown.last(),
            "warning: Cannot save file as '" + Path("link.tm2") + "' since that file is "
            "already open.");
  EXPECT_EQ(ReadFile(file), "' a\r\n");
}

// /Com# holds for the run; saving the settings keeps the user's own port.
TEST_F(PagesTest, ForcedPortIsScannedButNeverStored) {
  m_settings.SetText(TSetting::ComPort, "COM3");
  m_core->SetForcedPort("COM7");
  // The forced port is used for the project scan. Saving and reloading the settings into a
  // separate object shows ComPort keeps the user's COM3.
  m_core->CollectProject(Pages().Active());
  EXPECT_EQ(m_core->Project().PortToScan, "COM7");
  m_core->AddRecentFile(Path("x.tm2"));
  ASSERT_TRUE(m_settings.Save());
  TSettings stored(m_settings.FilePath());
  ASSERT_TRUE(stored.Load());
  EXPECT_EQ(stored.Text(TSetting::ComPort), "COM3");
}

TEST_F(PagesTest, FilesRoundTripByteForByteWithTheirLineEndings) {
  // Mixed line endings, every byte from 0x80 to 0xFF, a NUL, a tab and 0x1A must all survive.
  // Length equals the byte count, one character per byte.
  QByteArray bytes = "' mixed\r\nlf\ncr\rend";
  for (int c = 0x80; c <= 0xFF; ++c) bytes += static_cast<char>(c);
  bytes += QByteArray("\0nul\t\x1a", 7);
  const QString file = WriteFile("bytes.tm2", bytes);
  ASSERT_TRUE(m_core->OpenFile(file, false));
  TTextBuffer& text = Pages().Active()->Text;
  EXPECT_EQ(text.Length(), bytes.size());
  EXPECT_EQ(text.LineBreak(), "\r\n");
  // Inserting and deleting a space marks the text modified without changing it, so the save must
  // write the same bytes.
  text.Replace(0, 0, " ");
  text.Replace(0, 1, "");
  ASSERT_TRUE(text.Modified());
  ASSERT_TRUE(m_core->Save());
  EXPECT_EQ(ReadFile(file), bytes);
  EXPECT_FALSE(text.Modified());

  // What cannot be stored in one byte is shown as "?" at once, never lost at the save.
  text.Replace(text.Length(), 0, QString::fromUtf8("\xc3\xbc\xe2\x82\xac"));
  ASSERT_TRUE(m_core->Save());
  // ü fits in one byte and is stored as 0xFC. € does not, so it became '?'.
  EXPECT_EQ(ReadFile(file), bytes + "\xfc?");
  EXPECT_EQ(QDir(m_dir.FolderPath()).entryList(QDir::Files), QStringList{"bytes.tm2"})
      << "no temporary files left";
}

TEST_F(PagesTest, BackupKeepsThePreviousBytesUnderItsName) {
  const struct {
    const char* name;
    const char* backup;
  } cases[] = {{"demo.tm2", "demo~tm2.bak"}, {"/x/a.b/prog", "/x/a.b/prog~.bak"},
               {"two.dots.tma", "two.dots~tma.bak"}};
  // The extension moves after '~' and ".bak" follows. A name without an extension gets "~.bak",
  // and a dot in a folder name is not an extension. Only the last dot counts, as "two.dots" shows.
  for (const auto& c : cases) EXPECT_EQ(BackupName(c.name), c.backup) << c.name;

  // With backups on, the previous bytes go to the backup before the new text is written.
  m_settings.SetBoolean(TSetting::CreateBackups, true);
  const QString file = WriteFile("demo.tm2", "old\r\n");
  ASSERT_TRUE(m_core->OpenFile(file, false));
  Pages().Active()->Text.Replace(0, 3, "new");
  ASSERT_TRUE(m_core->Save());
  EXPECT_EQ(ReadFile(file), "new\r\n");
  EXPECT_EQ(ReadFile(Path("demo~tm2.bak")), "old\r\n");
}

TEST_F(PagesTest, FailedSaveLeavesTheTargetAndTheModifiedText) {
  const QString file = WriteFile("keep.tm2", "' keep\r\n");
  ASSERT_TRUE(m_core->OpenFile(file, false));
  Pages().Active()->Text.Replace(0, 0, "x");
  // The rename cannot replace a folder that took the file's place.
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QDir().mkdir(file));
  WriteFile("keep.tm2/inside", "inside");
  EXPECT_FALSE(m_core->Save());
  EXPECT_TRUE(QFileInfo(file).isDir());
  EXPECT_TRUE(QFileInfo::exists(file + "/inside"));
  EXPECT_TRUE(Pages().Active()->Text.Modified());
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith("ERR:Cannot save file '" + file + "'.")) << lines[0];
  // A failed save leaves no temporary file behind in the folder.
  EXPECT_EQ(QDir(m_dir.FolderPath()).entryList(QDir::Files), QStringList{}) << "no temporary files";
}

TEST_F(PagesTest, SaveAsTakesTheFilterFromTheModelAndCompletesTheExtension) {
  TEditorPage* page = Pages().Active();
  page->Text.Load("'{$ZIRKO TM2A}\r\n");
  // "demo" has no extension; the default extension from the TM2A directive is appended. The
  // proposed name is the untitled caption with that extension.
  m_prompts.SaveChoice = {Path("demo"), 4};
  ASSERT_TRUE(m_core->SaveAs());
  EXPECT_EQ(m_prompts.LastSaveRequest.Filter, 4);
  EXPECT_EQ(m_prompts.LastSaveRequest.DefaultExtension, ".tma");
  EXPECT_EQ(m_prompts.LastSaveRequest.ProposedName, "Untitled1.tma");
  EXPECT_EQ(page->FileName, Path("demo.tma"));
  EXPECT_EQ(page->Caption, "demo.tma");
  EXPECT_EQ(ReadFile(Path("demo.tma")), "'{$ZIRKO TM2A}\r\n");
  EXPECT_EQ(m_core->RecentFiles(), QStringList{Path("demo.tma")});

  // A page with a file: the filter of its extension, the folder of its file.
  m_prompts.SaveChoice = {Path("other.txt"), 1};
  // The overwrite question is answered No, so Save As fails and other.txt keeps its "x".
  m_prompts.Answers = {TAnswer::No};
  WriteFile("other.txt", "x");
  EXPECT_FALSE(m_core->SaveAs());
  EXPECT_EQ(m_prompts.LastSaveRequest.Filter, 4);
  EXPECT_EQ(m_prompts.LastSaveRequest.Directory, m_dir.FolderPath());
  EXPECT_EQ(m_prompts.Shown.last(),
            "ask: Confirm|File already exists.  Overwrite " + Path("other.txt") + "?");
  EXPECT_EQ(ReadFile(Path("other.txt")), "x");

  // Another page's file: warning, that page activated, nothing written.
  ASSERT_TRUE(m_core->OpenFile(Path("other.txt"), false));
  Pages().Activate(0);
  m_prompts.SaveChoice = {Path("other.txt"), 9};
  EXPECT_FALSE(m_core->SaveAs());
  EXPECT_EQ(m_prompts.Shown.last(), "warning: Cannot save file as '" + Path("other.txt") +
                                        "' since that file is already open.");
  // The warning activates the page that holds other.txt.
  EXPECT_EQ(Pages().ActiveIndex(), 1);
}

TEST_F(PagesTest, ClosingAModifiedPageAsksAndCancelKeepsIt) {
  const QString file = WriteFile("a.tm2", "' a\r\n");
  ASSERT_TRUE(m_core->OpenFile(file, false));
  Pages().Active()->Text.Replace(0, 0, "x");
  const QString question = "ask: Confirm|File '" + file +
                           "' has been modified but not saved. Would you like to save it?";
  // Cancel keeps the page. Yes saves the edit and then closes, leaving one untitled empty page.
  m_prompts.Answers = {TAnswer::Cancel};
  EXPECT_FALSE(m_core->CloseCommand());
  EXPECT_EQ(Pages().Count(), 1);
  m_prompts.Answers = {TAnswer::Yes};
  EXPECT_TRUE(m_core->CloseCommand());
  EXPECT_EQ(ReadFile(file), "x' a\r\n");
  EXPECT_EQ(m_prompts.Shown, QStringList({question, question}));
  ASSERT_EQ(Pages().Count(), 1);
  EXPECT_TRUE(Pages().Active()->IsUntitledAndEmpty()) << "an empty page is left";
}

TEST_F(PagesTest, DroppedFilesOpenInNameOrderUntilOneIsMissing) {
  const QString b = WriteFile("B.tm2", "' b\r\n");
  const QString a = WriteFile("a.tm2", "' a\r\n");
  const QString c = WriteFile("c.tm2", "' c\r\n");
  // The dropped names are opened in name order ignoring case: a, B, b0, c. Opening stops at the
  // missing b0, so c never opens and the call returns false.
  EXPECT_FALSE(m_core->OpenDropped({c, Path("b0.tm2"), b, a}));
  ASSERT_EQ(Pages().Count(), 2);
  EXPECT_EQ(Pages().Page(0)->FileName, a);
  EXPECT_EQ(Pages().Page(1)->FileName, b);
  EXPECT_EQ(Lines(), QStringList{"ERR:Cannot open file '" + Path("b0.tm2") + "'."});
  // Each opened file goes to the front of the recent list, so B, opened last, comes first.
  EXPECT_EQ(m_core->RecentFiles(), QStringList({b, a}));
}

TEST_F(PagesTest, ExitAsksOnceForSeveralPagesAndClosesThemAll) {
  Pages().NewPage(true);
  const QString question =
      "ask: Confirm Exit|Multiple files are still open.  Close them and exit the editor?";
  m_prompts.Answers = {TAnswer::No};
  // With several pages open, exit asks one question for all. No keeps both pages. Yes with the
  // tick closes them all, leaves no page, and stores DontShowMultiMsg.
  EXPECT_FALSE(m_core->CloseForExit());
  EXPECT_EQ(Pages().Count(), 2);
  m_prompts.Answers = {TAnswer::Yes};
  m_prompts.TickDontShow = true;
  EXPECT_TRUE(m_core->CloseForExit());
  EXPECT_EQ(Pages().Count(), 0);
  EXPECT_EQ(m_prompts.Shown, QStringList({question, question}));
  EXPECT_TRUE(m_settings.Boolean(TSetting::DontShowMultiMsg));
}

TEST_F(PagesTest, RecentFilesKeepTenMostRecentFirst) {
  // Eleven files with a limit of ten push /f1.tm2 out.
  for (int i = 1; i <= 11; ++i) m_core->AddRecentFile(QString("/f%1.tm2").arg(i));
  QStringList recent = m_core->RecentFiles();
  ASSERT_EQ(recent.size(), kRecentFileCount);
  EXPECT_EQ(recent.front(), "/f11.tm2");
  EXPECT_EQ(recent.back(), "/f2.tm2");
  // Re-adding a listed name moves it to the front without a second copy.
  m_core->AddRecentFile("/f5.tm2");
  recent = m_core->RecentFiles();
  EXPECT_EQ(recent.front(), "/f5.tm2");
  EXPECT_EQ(recent.count("/f5.tm2"), 1);
  EXPECT_EQ(recent.size(), kRecentFileCount);
  // Names differing in case are two files.
  m_core->AddRecentFile("/F5.tm2");
  recent = m_core->RecentFiles();
  EXPECT_EQ(recent.mid(0, 2), QStringList({"/F5.tm2", "/f5.tm2"}));

  // Opening a listed file that has gone removes it from the list.
  m_core->AddRecentFile(Path("gone.tm2"));
  // The missing file is dropped from the list, and the settings are marked changed.
  EXPECT_FALSE(m_core->OpenCommand(Path("gone.tm2")));
  EXPECT_FALSE(m_core->RecentFiles().contains(Path("gone.tm2")));
  EXPECT_TRUE(m_settings.Changed());
}

TEST_F(PagesTest, FavouritesFillTenSlotsMoveAndDelete) {
  for (int i = 0; i < kFavouriteCount; ++i) {
    // The name is trimmed and the directory gets a trailing '/'; each slot is stored as
    // "name|directory/".
    m_prompts.FavouriteNameAnswer = QString("  fav%1 ").arg(i);
    ASSERT_TRUE(m_core->AddFavourite(QString("/dir%1").arg(i)));
  }
  EXPECT_EQ(m_settings.Text(TSetting::FavoriteDirectory01), "fav0|/dir0/");
  EXPECT_FALSE(m_core->AddFavourite("/more"));
  EXPECT_EQ(m_prompts.Shown.last(),
            "error: Cannot add more than 10 favorites.  Using Preferences, remove at least one "
            "favorite directory, then try again.");
  // Moving slot 0 to 2 shifts the others up, so fav1 becomes first.
  m_core->MoveFavourite(0, 2);
  EXPECT_EQ(m_core->Favourites()[2].Name, "fav0");
  EXPECT_EQ(m_core->Favourites()[0].Name, "fav1");
  m_core->DeleteFavourite(0);
  EXPECT_EQ(m_core->Favourites().size(), kFavouriteCount - 1);
  // Deleting packs the list, so the tenth slot is emptied.
  EXPECT_EQ(m_settings.Text(TSetting::FavoriteDirectory10), "");
  m_prompts.Browsed.clear();
  // An empty result from the directory browser cancels, and so does an empty name.
  EXPECT_FALSE(m_core->AddFavourite()) << "cancelled directory browser";
  m_prompts.Browsed = "/picked";
  m_prompts.FavouriteNameAnswer = "";
  EXPECT_FALSE(m_core->AddFavourite()) << "cancelled name window";
  EXPECT_EQ(m_core->Favourites().size(), kFavouriteCount - 1);
}

TEST_F(PagesTest, DirectoryItemsListModelFoldersFavouritesAndRecentFolders) {
  m_settings.SetText(TSetting::TM2ADirectory, "/models/a/");
  m_settings.SetText(TSetting::TM1Directory, "/models/one/");
  // Model folders follow this order setting. Only the two folders set here appear.
  m_settings.SetText(TSetting::ModuleDirectoryOrder, "2,0,1,3,4,5,6");
  m_settings.SetText(TSetting::FavoriteDirectory01, "|/fav/");
  m_core->AddRecentFile("/models/a/x.tma");
  m_core->AddRecentFile("/work/y.tm2");
  const QList<TDirectoryItem> items = m_core->DirectoryItems();
  QStringList shown;
  for (const TDirectoryItem& item : items)
    shown << (item.SeparatorBefore ? "-" : "") + item.Caption + "=" + item.Directory;
  // A favourite without a name is captioned by its directory. Favourites and recent folders each
  // start after a separator. /models/a/ is already listed as a model folder, so only /work/ is
  // added from the recent files.
  EXPECT_EQ(shown, QStringList({"Default TM2A Directory=/models/a/",
                                "Default TM1 Directory=/models/one/", "-/fav/=/fav/",
                                "-/work/=/work/"}));
}

}  // namespace
