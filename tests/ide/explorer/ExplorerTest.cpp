/*
 * Drives the explorer window end to end: each test lays out real files under the fixture's
 * temporary folder, shows a TExplorer over the core, then acts through its folder tree, file list,
 * recent-folder box and drop handling. It checks the folder shown, the names listed and the
 * prompts recorded. The fixture's prompt recorder collects every message as "error:" or "ask:"
 * text and hands out queued answers in order, so a test fills Answers before an action that asks.
 * Show must run before any explorer accessor, because m_explorer is only created there. The last
 * test also covers the favourite-name form and the folder browser.
 */
#include "explorer/DirBrowse.h"
#include "explorer/Explorer.h"
#include "explorer/FavoriteNameForm.h"
#include "explorer/FolderTree.h"

#include "../core/CoreFixture.h"
#include "TestApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QStandardItem>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {

// Content written into test files; copies and refused replacements are later checked by comparing
// a file's text back to this exact value.
constexpr const char* kTm2 = "' {$ZIRKO TM2}\r\nHIGH 5\r\n";

class ExplorerTest : public CoreTest {
 protected:
  // The Qt application must exist before anything else is built. XDG_DATA_HOME is set before the
  // base SetUp and points into the test folder, which is why later checks find trashed items under
  // data/Trash/files there.
  void SetUp() override {
    test::App();
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path("data")));
    CoreTest::SetUp();
  }
  // The explorer is built only here, so files made beforehand are already on disk when it first
  // reads them. Waiting for exposure gives real geometry for visualRect and viewport centres used
  // by drops. A failing ASSERT in this void helper returns from Show only, not from the test.
  void Show() {
    m_explorer = std::make_unique<TExplorer>(*m_core);
    m_explorer->resize(260, 600);
    m_explorer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_explorer.get()));
  }
  // The file list's names in the order it shows them.
  QStringList ListedFiles() const {
    // Rows are read under the view's root index, column 0 only, in the model's current order, so
    // the result reflects any sorting the model applies.
    const auto* model = m_explorer->FileList()->model();
    const QModelIndex root = m_explorer->FileList()->rootIndex();
    QStringList names;
    for (int row = 0; row < model->rowCount(root); ++row)
      names << model->index(row, 0, root).data().toString();
    return names;
  }
  // The file list once its folder has been read (and filtered) as expected; the folder is
  // read in the background.
  QStringList ListedFiles(const QStringList& expected) const {
    QStringList listed;
    // Polls until the listing equals expected. On timeout it returns what is actually listed, so
    // the caller's EXPECT_EQ prints the real names rather than the expectation.
    const bool reached = QTest::qWaitFor([&] { return (listed = ListedFiles()) == expected; });
    return reached ? expected : ListedFiles();
  }
  // A drop onto the tree's or the list's viewport, as a file manager sends it.
  bool Drop(QAbstractItemView* view, QPoint at, const QList<QUrl>& urls, bool ctrl) {
    // The MIME data is on the stack and must outlive both events. As in a real drag, the enter
    // event goes first and the drop is sent only if the viewport accepted the enter; a refused
    // enter returns false.
    QMimeData data;
    data.setUrls(urls);
    const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    QDragEnterEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, modifiers);
    QApplication::sendEvent(view->viewport(), &move);
    if (!move.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton,
                    modifiers);
    QApplication::sendEvent(view->viewport(), &drop);
    // Success needs an accepted drop whose chosen action matches the key: with ctrl=true a drop
    // that ended as a move still returns false.
    return drop.isAccepted() && drop.dropAction() == (ctrl ? Qt::CopyAction : Qt::MoveAction);
  }
  void AddFavourite(int n, const QString& text) {
    // Stores the text in the setting n places from FavoriteDirectory01 as Nth picks it; tests pass
    // "Name|folder/", and the recent box shows the part before the bar.
    m_settings.SetText(Nth(TSetting::FavoriteDirectory01, n), text);
  }

  std::unique_ptr<TExplorer> m_explorer;
};

TEST_F(ExplorerTest, TheTreeShowsTheRootsAndSetDirectorySelectsTheDeepestFolder) {
  ASSERT_TRUE(QDir().mkpath(Path("proj/Src/deep")));
  Show();
  const auto* model = m_explorer->Tree()->model();
  // Checked before rows 0 and 1 are read, so a missing root stops the test rather than reading an
  // invalid index.
  ASSERT_GE(model->rowCount(), 2);
  EXPECT_EQ(model->index(0, 0).data().toString(), "Home (~)");
  EXPECT_EQ(model->index(1, 0).data().toString(), "File System (/)");

  // The last part does not exist and "src" differs in case from "Src". The test expects the
  // deepest existing folder, matched without regard to case, to be selected, and the call to
  // succeed.
  EXPECT_TRUE(m_explorer->SetDirectory(Path("proj/src/deep/gone")));
  EXPECT_EQ(m_explorer->Directory(), Path("proj/Src/deep"));
  // "?" is expected to succeed yet leave the folder unchanged. A path under no known root is
  // expected to fall back to "/". Only the empty path fails and raises the error prompt.
  EXPECT_TRUE(m_explorer->SetDirectory("?")) << "ignored";
  EXPECT_EQ(m_explorer->Directory(), Path("proj/Src/deep"));
  EXPECT_TRUE(m_explorer->SetDirectory("/no-such-root-zirko/x"));
  EXPECT_EQ(m_explorer->Directory(), "/");
  EXPECT_FALSE(m_explorer->SetDirectory(""));
  EXPECT_EQ(m_prompts.Shown, QStringList{"error: Invalid Path Name"});
}

TEST_F(ExplorerTest, TheFileListShowsTheFolderFilteredByTypeInAnyCase) {
  WriteFile("f/a.tm2", kTm2);
  WriteFile("f/B.TMA", kTm2);
  WriteFile("f/notes.txt", "n");
  WriteFile("f/.hidden.tm2", kTm2);
  ASSERT_TRUE(QDir().mkpath(Path("f/sub")));
  WriteFile("f/sub/c.txt", "c");
  Show();
  m_explorer->SetDirectory(Path("f"));
  // Expected to pass the default filter: a.tm2 and B.TMA, whatever their case. notes.txt fails by
  // type, the dot file is hidden and sub is a folder, so none of those is listed.
  EXPECT_EQ(ListedFiles({"a.tm2", "B.TMA"}), QStringList({"a.tm2", "B.TMA"}));
  // A folder the list showed before, or showed when the filter changed, is no file of its
  // parent's list.
  m_explorer->SetDirectory(Path("f/sub"));
  m_explorer->FilterBox()->setCurrentIndex(8);  // text files
  EXPECT_EQ(m_explorer->FilterBox()->toolTip(), "*.txt");
  EXPECT_EQ(ListedFiles({"c.txt"}), QStringList{"c.txt"});
  // After the filter changed while sub was shown, going back to f should list only notes.txt, with
  // no entry for sub.
  m_explorer->SetDirectory(Path("f"));
  EXPECT_EQ(ListedFiles({"notes.txt"}), QStringList{"notes.txt"});
}

TEST_F(ExplorerTest, AGoneRecentFolderIsReportedAndRemovedAndTheToggleFollows) {
  ASSERT_TRUE(QDir().mkpath(Path("here")));
  AddFavourite(0, "Gone|" + Path("gone") + "/");
  AddFavourite(1, "Here|" + Path("here") + "/");
  Show();
  QComboBox* list = m_explorer->RecentList();
  // Both favourites are listed at first, including the missing folder; its absence only shows once
  // it is chosen.
  ASSERT_EQ(list->count(), 2);
  EXPECT_TRUE(m_explorer->RecentOnlyButton()->isEnabled());
  EXPECT_EQ(m_explorer->RecentOnlyButton()->toolTip(), "Show Recent Folders Only");

  m_explorer->ChooseRecentFolder(1);
  EXPECT_EQ(m_explorer->Directory(), Path("here"));
  EXPECT_EQ(list->currentIndex(), 1) << "the folder's entry is selected";

  // Choosing the missing folder is expected to report it, drop its entry and let the remaining
  // entry start the group. The check after showPopup confirms that refreshing the list does not
  // bring the entry back.
  m_explorer->ChooseRecentFolder(0);
  EXPECT_EQ(m_prompts.Shown,
            QStringList{"error: Directory '" + Path("gone") + "' does not exist."});
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->itemText(0), "Here");
  EXPECT_TRUE(m_explorer->RecentFolders().At(0).GroupStart) << "it takes over the group";
  list->showPopup();
  EXPECT_EQ(list->count(), 1) << "not back when the list drops down";
  list->hidePopup();

  m_explorer->SetRecentOnly(true);
  EXPECT_EQ(m_explorer->RecentOnlyButton()->toolTip(), "Show All Folders");
  // With recent-only on, the tree accepts only recent paths. Setting a folder that is not recent
  // is expected to leave Directory at the fixture's folder.
  m_explorer->Tree()->SetDirectory(Path("here"));
  EXPECT_EQ(m_explorer->Directory(), Path("here")) << "on a recent path";
  ASSERT_TRUE(QDir().mkpath(Path("elsewhere")));
  m_explorer->Tree()->SetDirectory(Path("elsewhere"));
  EXPECT_EQ(m_explorer->Directory(), m_dir.FolderPath()) << "not listed while recent only";

  ASSERT_TRUE(QDir(Path("here")).removeRecursively());
  // Once the last recent folder is gone, choosing it is expected to empty the list and to disable
  // and uncheck the recent-only toggle, so every folder shows again.
  m_explorer->ChooseRecentFolder(0);
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(m_explorer->RecentOnlyButton()->isEnabled());
  EXPECT_FALSE(m_explorer->RecentOnlyButton()->isChecked()) << "all folders again";
}

TEST_F(ExplorerTest, FilesDroppedWithCtrlAreAllCopiedAndAMovedFolderStaysSelected) {
  QList<QUrl> urls;
  for (int i = 0; i < 20; ++i)
    urls << QUrl::fromLocalFile(WriteFile(QString("desk/f%1.tm2").arg(i), kTm2));
  ASSERT_TRUE(QDir().mkpath(Path("target")));
  Show();
  QMimeData data;
  data.setUrls(urls);
  // DropOnFolder returns the paths that landed; with copy set, all 20 files are expected at the
  // target and all 20 are still expected on the desk.
  EXPECT_EQ(m_explorer->DropOnFolder(data, Path("target"), true).size(), 20);
  EXPECT_EQ(QDir(Path("target")).entryList(QDir::Files).size(), 20);
  EXPECT_EQ(QDir(Path("desk")).entryList(QDir::Files).size(), 20) << "copied, not moved";

  WriteFile("tree/Moving/inner/x.tm2", kTm2);
  m_explorer->SetDirectory(Path("tree/Moving"));
  QMimeData folder;
  folder.setUrls({QUrl::fromLocalFile(Path("tree/Moving"))});
  // Moving the folder that is shown is expected to return its new path and to keep it selected at
  // the new place, with the old folder gone.
  EXPECT_EQ(m_explorer->DropOnFolder(folder, Path("target"), false),
            QStringList{Path("target/Moving")});
  EXPECT_EQ(m_explorer->Directory(), Path("target/Moving"));
  EXPECT_FALSE(QFileInfo::exists(Path("tree/Moving")));
  // A drop into a folder inside the dropped folder itself is expected to land nothing.
  EXPECT_TRUE(m_explorer->DropOnFolder(folder, Path("target/Moving/inner"), false).isEmpty());
}

// Files from a file manager: Ctrl copies, else they move; a name already there is asked
// about; a copy into its own folder takes a copy name.
TEST_F(ExplorerTest, FilesDroppedOnTheListAndTheTreeLandInTheirFolders) {
  const QString listed = WriteFile("drop/list/a.tm2", kTm2);
  const QString sameName = WriteFile("drop/desk/a.tm2", "other");
  const QString moving = WriteFile("drop/desk/b.tm2", kTm2);
  ASSERT_TRUE(QDir().mkpath(Path("drop/target")));
  Show();
  m_explorer->SetDirectory(Path("drop/list"));
  ASSERT_EQ(ListedFiles({"a.tm2"}), QStringList{"a.tm2"});
  QListView* list = m_explorer->FileList();
  const QPoint inList = list->viewport()->rect().center();

  // a.tm2 already exists in the listed folder with other content. The copy asks once; with no
  // answer queued the question is declined, and the original content is kept. The drop itself
  // still counts as accepted.
  EXPECT_TRUE(Drop(list, inList, {QUrl::fromLocalFile(sameName)}, true));
  EXPECT_EQ(m_prompts.Shown.filter("ask:").size(), 1) << "asked, answered No";
  EXPECT_EQ(ReadFile(listed), kTm2) << "never replaced silently";
  EXPECT_TRUE(Drop(list, inList, {QUrl::fromLocalFile(moving)}, false));
  EXPECT_FALSE(QFileInfo::exists(moving));
  // Copying a file into its own folder is expected to produce "a (copy).tm2" without a question,
  // so three names are listed after the earlier move of b.tm2.
  EXPECT_TRUE(Drop(list, inList, {QUrl::fromLocalFile(listed)}, true));
  EXPECT_EQ(ListedFiles({"a (copy).tm2", "a.tm2", "b.tm2"}),
            QStringList({"a (copy).tm2", "a.tm2", "b.tm2"}));

  m_explorer->SetDirectory(Path("drop/target"));
  TFolderTree* tree = m_explorer->Tree();
  // After SetDirectory the tree's current index is the target folder, so the drop point is the
  // centre of that row.
  const QPoint onTarget = tree->visualRect(tree->currentIndex()).center();
  // The target has no a.tm2 yet, so the move completes without asking and the source file is gone.
  EXPECT_TRUE(Drop(tree, onTarget, {QUrl::fromLocalFile(sameName)}, false));
  EXPECT_TRUE(QFileInfo::exists(Path("drop/target/a.tm2")));
  EXPECT_FALSE(QFileInfo::exists(sameName));
  QMimeData text;
  text.setText("not a file");
  // Text-only MIME data must be refused at the enter event, so no drop would follow.
  QDragEnterEvent move(onTarget, Qt::CopyAction | Qt::MoveAction, &text, Qt::NoButton, {});
  QApplication::sendEvent(tree->viewport(), &move);
  EXPECT_FALSE(move.isAccepted()) << "only files land";
}

// Delete asks and trashes the folder; once it is restored from the trash, F5 shows it again.
TEST_F(ExplorerTest, ADeletedFolderGoesToTheTrashAndF5ShowsItRestored) {
  ASSERT_TRUE(QDir().mkpath(Path("del/Gone/inner")));
  Show();
  m_explorer->SetDirectory(Path("del/Gone"));
  TFolderTree* tree = m_explorer->Tree();
  tree->setFocus();
  // One Yes is queued for the delete question; a later question finds no answer and is declined.
  m_prompts.Answers = {TAnswer::Yes};
  QTest::keyClick(tree, Qt::Key_Delete);
  EXPECT_EQ(m_prompts.Shown, QStringList{"ask: Confirm Delete|Move 'Gone' to the trash?"});
  // After trashing, the selection is expected to move to the parent, and the parent's node is
  // expected to have lost the child.
  EXPECT_EQ(m_explorer->Directory(), Path("del"));
  QStandardItem* del = tree->SelectedItem();
  ASSERT_NE(del, nullptr);
  EXPECT_EQ(del->rowCount(), 0) << "the node went with the folder";

  // The trash lives under the test's XDG data folder. Renaming the item back stands for restoring
  // it, so F5 has a change on disk to show.
  ASSERT_TRUE(QDir().rename(Path("data/Trash/files/Gone"), Path("del/Gone")));
  QTest::keyClick(tree, Qt::Key_F5);
  del = tree->SelectedItem();
  ASSERT_NE(del, nullptr);
  EXPECT_EQ(m_explorer->Directory(), Path("del")) << "kept selected";
  // Children are loaded explicitly before they are counted.
  tree->LoadChildren(del);
  ASSERT_EQ(del->rowCount(), 1);
  EXPECT_EQ(del->child(0)->text(), "Gone");

  QTest::keyClick(tree, Qt::Key_Delete);  // answered No
  EXPECT_TRUE(QFileInfo::exists(Path("del/Gone")));

  // A root is never offered to the trash (unanswered, the question would be declined).
  m_prompts.Shown.clear();
  // Row 0 is the home root. Delete on it is expected to refuse with an error and never ask.
  tree->setCurrentIndex(tree->model()->index(0, 0));
  ASSERT_EQ(m_explorer->Directory(), QDir::homePath());
  QTest::keyClick(tree, Qt::Key_Delete);
  EXPECT_EQ(m_prompts.Shown, QStringList{"error: Cannot delete '" + QDir::homePath() +
                                         "': it is a top folder of the tree."});
}

TEST_F(ExplorerTest, RenamingATreeFolderInPlaceRenamesItAndItsOpenPages) {
  const QString file = WriteFile("ren/Old/main.tm2", kTm2);
  ASSERT_TRUE(m_core->OpenCommand(file));
  Show();
  m_explorer->SetDirectory(Path("ren/Old"));
  QStandardItem* item = m_explorer->Tree()->SelectedItem();
  ASSERT_NE(item, nullptr);
  // Editing the tree item's text renames the folder on disk. The surrounding spaces are expected
  // to be dropped, the item to show the on-disk name, and the open page to follow.
  item->setText(" New ");
  EXPECT_EQ(m_explorer->Directory(), Path("ren/New"));
  EXPECT_EQ(item->text(), "New") << "the name as it is on disk";
  EXPECT_EQ(Pages().Active()->FileName, Path("ren/New/main.tm2"));

  WriteFile("ren/Taken/x", "x");
  item = m_explorer->Tree()->SelectedItem();
  // A name that already exists is refused: the item's text reverts and exactly one error is
  // reported.
  item->setText("Taken");
  EXPECT_EQ(item->text(), "New") << "the old name comes back";
  EXPECT_EQ(m_prompts.Shown.filter("error:").size(), 1);

  // A file renamed in the list: the page follows, caption too.
  ASSERT_EQ(ListedFiles({"main.tm2"}), QStringList{"main.tm2"});
  QAbstractItemModel* files = m_explorer->FileList()->model();
  const QModelIndex main = files->index(0, 0, m_explorer->FileList()->rootIndex());
  // Renaming through the list model's edit role renames the file, and the open page's file name
  // and caption are expected to follow.
  EXPECT_TRUE(files->setData(main, "lamps.tm2", Qt::EditRole));
  EXPECT_EQ(Pages().Active()->FileName, Path("ren/New/lamps.tm2"));
  EXPECT_EQ(Pages().Active()->Caption, "lamps.tm2");
  // A name with a slash is refused: setData returns false and the file keeps its name.
  EXPECT_FALSE(files->setData(files->index(0, 0, m_explorer->FileList()->rootIndex()), "a/b",
                              Qt::EditRole));
  EXPECT_TRUE(QFileInfo::exists(Path("ren/New/lamps.tm2"))) << "kept on a refused name";
}

TEST_F(ExplorerTest, KeysOfTheListOpenDeleteAndSelectAll) {
  WriteFile("k/a.tm2", kTm2);
  WriteFile("k/b.tm2", kTm2);
  Show();
  m_explorer->SetDirectory(Path("k"));
  ASSERT_EQ(ListedFiles({"a.tm2", "b.tm2"}).size(), 2);
  QListView* list = m_explorer->FileList();
  list->setFocus();
  QStringList opened;
  // Captures the file paths the explorer asks to open, so the Return key can be checked without an
  // editor.
  QObject::connect(m_explorer.get(), &TExplorer::OpenRequested,
                   [&](const QStringList& files) { opened = files; });
  // Ctrl+A selects every listed file. Return then opens both full paths, and Delete asks one
  // question for both before trashing them.
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(m_explorer->SelectedFiles(), QStringList({Path("k/a.tm2"), Path("k/b.tm2")}));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(opened, QStringList({Path("k/a.tm2"), Path("k/b.tm2")}));
  m_prompts.Answers = {TAnswer::Yes};
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(m_prompts.Shown.filter("ask:"),
            QStringList{"ask: Confirm Delete|Move these 2 items to the trash?"});
  EXPECT_TRUE(QDir(Path("k")).isEmpty());
  EXPECT_TRUE(QFileInfo::exists(Path("data/Trash/files/a.tm2")));
}

TEST_F(ExplorerTest, TheFavouriteNameFormRefusesAndTheBrowserReturnsItsFolder) {
  QStringList errors;
  // Errors go to this callback rather than to a dialog, so the refusal text can be compared.
  TFavoriteNameForm form(nullptr, [&](const QString& text) { errors << text; });
  form.show();
  form.NameEdit()->setText("typed before");
  form.Ask(Path("fav"), {});  // unattended offscreen: answers at once
  EXPECT_TRUE(form.NameEdit()->text().isEmpty()) << "emptied on showing";
  EXPECT_FALSE(form.OkButton()->isEnabled()) << "while blank";
  // The test expects "LAST USED" to be refused as already in use, with the dialog left rejected,
  // even though no favourite was stored.
  form.NameEdit()->setText("LAST USED");
  EXPECT_TRUE(form.OkButton()->isEnabled());
  form.TryAccept();
  EXPECT_EQ(errors, QStringList{"The name, 'LAST USED' is already in use.  Please create "
                                "another name."});
  EXPECT_EQ(form.result(), QDialog::Rejected);
  form.NameEdit()->setText("Lamps");
  form.TryAccept();
  EXPECT_EQ(form.result(), QDialog::Accepted);

  ASSERT_TRUE(QDir().mkpath(Path("browse/here")));
  // The browser shows its tree's folder both as Directory and in the label named
  // "CurrentDirectory".
  TDirBrowse browse;
  EXPECT_EQ(browse.windowTitle(), "Browse Directory");
  browse.Tree()->SetDirectory(Path("browse/here"));
  EXPECT_EQ(browse.Directory(), Path("browse/here"));
  EXPECT_EQ(browse.findChild<QLabel*>("CurrentDirectory")->text(), Path("browse/here"));
}

}  // namespace
