// An editor page on screen: split view, bookmarks, drops, the keys a view owns and those it
// leaves to the window, editor options and printing.

#include "editor/EditorPageWidget.h"
#include "editor/EditorPrint.h"
#include "editor/EditorView.h"

#include "core/EditorPages.h"
#include "QtPrinters.h"
#include "TestApplication.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciprinter.h>

#include <QAction>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Sci = QsciScintillaBase;

// This is the host's size. With zero layout margins the page widget gets exactly this size, which
// SetUp checks, and the split positions in the tests are worked out from it.
constexpr int kPageWidth = 600;
constexpr int kPageHeight = 400;

class PageWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    m_host = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = m_pages.NewPage(true);
    m_widget = new TEditorPageWidget(m_pages, *m_page, m_host.get());
    layout->addWidget(m_widget);
    m_page->Text.Load(Lines(12));
    m_host->resize(kPageWidth, kPageHeight);
    m_host->show();
    QApplication::setActiveWindow(m_host.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_host.get()));
    ASSERT_EQ(m_widget->height(), kPageHeight);
  }
  // Deleting the host also deletes the page widget it parents, so the widget goes before the pages
  // it was built from.
  void TearDown() override { m_host.reset(); }

  static QString Lines(int count) {
    QString text;
    for (int i = 1; i <= count; ++i) text += QString("line %1\r\n").arg(i);
    return text;
  }

  TEditorView& A() { return *m_widget->ViewA(); }
  // setFocus may take effect later, so this waits and fails the test if the view never gets focus.
  void Focus(TEditorView& view) {
    view.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&view] { return view.hasFocus(); }));
  }
  static void GoToLine(TEditorView& view, int line) { view.setCursorPosition(line, 0); }
  // There is one entry per bookmark number, from 1 to kBookmarkCount, holding its line or -1 when
  // that bookmark is unset.
  QList<int> BookmarkLines() {
    QList<int> lines;
    for (int n = 1; n <= kBookmarkCount; ++n) lines << m_widget->BookmarkLine(n);
    return lines;
  }

  // This is declared before m_host, so even by member order the pages are destroyed after the
  // widgets built from them.
  TEditorPages m_pages;
  TEditorPage* m_page = nullptr;
  std::unique_ptr<QWidget> m_host;
  TEditorPageWidget* m_widget = nullptr;
};

// Names follow the page index. SetIndex renames the page and both views, including view B, which
// the earlier split made.
TEST_F(PageWidgetTest, ViewsAndPageCarryTheirNames) {
  EXPECT_EQ(m_widget->objectName(), "TabSheet0");
  EXPECT_EQ(A().objectName(), "DCMemo0a");
  m_widget->SetSplit(true);
  m_widget->SetIndex(3);
  EXPECT_EQ(m_widget->objectName(), "TabSheet3");
  EXPECT_EQ(A().objectName(), "DCMemo3a");
  EXPECT_EQ(m_widget->ViewB()->objectName(), "DCMemo3b");
}

// View B is made on the first split and shares view A's Scintilla document, so both show and edit
// one text. A takes half of the height left after kSplitGap, the divider sits directly below A,
// and B starts under the divider.
TEST_F(PageWidgetTest, SplitShowsASecondViewOfTheSameDocumentClampedAndKeptPerPage) {
  EXPECT_EQ(m_widget->ViewB(), nullptr) << "view B comes with the first split";
  QSignalSpy changes(m_widget, &TEditorPageWidget::SplitChanged);
  m_widget->ToggleSplit();
  TEditorView* b = m_widget->ViewB();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->SendScintilla(Sci::SCI_GETDOCPOINTER), A().SendScintilla(Sci::SCI_GETDOCPOINTER));
  EXPECT_TRUE(b->isVisible());
  EXPECT_TRUE(m_widget->Divider()->isVisible());
  const int half = (kPageHeight - kSplitGap) / 2;
  EXPECT_EQ(m_widget->SplitPosition(), half);
  EXPECT_EQ(A().height(), half);
  EXPECT_EQ(m_widget->Divider()->geometry(), QRect(0, half, kPageWidth, kDividerHeight));
  EXPECT_EQ(b->geometry().top(), half + kDividerHeight);

  // Positions are kept at least 35 pixels from either edge: 5 becomes 35, and 400 becomes
  // 400-35=365.
  const struct {
    int Asked;
    int Kept;
  } positions[] = {{5, 35}, {200, 200}, {kPageHeight, kPageHeight - 35}};
  for (const auto& p : positions) {
    m_widget->SetSplitPosition(p.Asked);
    EXPECT_EQ(m_widget->SplitPosition(), p.Kept) << p.Asked;
    EXPECT_EQ(A().height(), p.Kept) << p.Asked;
  }

  // Unsplitting hides B and gives A the full height. Splitting again restores 365 and the same B,
  // and the three toggles give three SplitChanged signals.
  m_widget->ToggleSplit();
  EXPECT_FALSE(b->isVisible());
  EXPECT_EQ(A().height(), kPageHeight);
  m_widget->ToggleSplit();
  EXPECT_EQ(m_widget->SplitPosition(), kPageHeight - 35) << "the page keeps its position";
  EXPECT_EQ(m_widget->ViewB(), b) << "and its view B";
  EXPECT_EQ(changes.count(), 3);

  // A second page widget, 300 high, starts at its own half, (300-kSplitGap)/2, while the first
  // keeps 365, so each page widget keeps its own position.
  TEditorPage* other = m_pages.NewPage(false);
  TEditorPageWidget second(m_pages, *other);
  second.resize(kPageWidth, 300);
  second.SetSplit(true);
  EXPECT_EQ(second.SplitPosition(), (300 - kSplitGap) / 2);
  EXPECT_EQ(m_widget->SplitPosition(), kPageHeight - 35);
}

TEST_F(PageWidgetTest, DraggingTheDividerMovesItAndAtAnEdgeEndsTheSplit) {
  const struct {
    const char* Name;
    int DropY;  // in page coordinates
    bool Split;
    int Position;
  } drags[] = {
      {"middle", 250, true, 250},     {"near the top", 20, true, 35},
      {"top edge", 1, false, 120},    {"bottom edge", kPageHeight - 1, false, 120},
  };
  // Each drag starts from a fresh split at 120, so the cases do not depend on each other. A drop
  // at 20 is clamped to 35, but a drop at 1 or 399 ends the split and leaves the stored position
  // at 120.
  for (const auto& drag : drags) {
    m_widget->SetSplit(true);
    m_widget->SetSplitPosition(120);
    QWidget* divider = m_widget->Divider();
    // The move and release are mapped from page to divider coordinates, so DropY is given in page
    // terms.
    QTest::mousePress(divider, Qt::LeftButton, {}, QPoint(10, 0));
    QTest::mouseMove(divider, divider->mapFrom(m_widget, QPoint(10, drag.DropY)));
    QTest::mouseRelease(divider, Qt::LeftButton, {},
                        divider->mapFrom(m_widget, QPoint(10, drag.DropY)));
    EXPECT_EQ(m_widget->IsSplit(), drag.Split) << drag.Name;
    EXPECT_EQ(m_widget->SplitPosition(), drag.Position) << drag.Name;
  }
}

// A press one pixel below the top of an unsplit view's text area splits at once, and the same drag
// then carries the new divider to 150.
TEST_F(PageWidgetTest, PressingAtTheEdgeOfAnUnsplitViewSplitsAndDrags) {
  QWidget* viewport = A().viewport();
  QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(40, 1));
  EXPECT_TRUE(m_widget->IsSplit());
  QTest::mouseMove(viewport, viewport->mapFrom(m_widget, QPoint(40, 150)));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, viewport->mapFrom(m_widget, QPoint(40, 150)));
  EXPECT_TRUE(m_widget->IsSplit());
  EXPECT_EQ(m_widget->SplitPosition(), 150);

  m_widget->SetSplit(false);
  QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(40, kPageHeight / 2));
  EXPECT_FALSE(m_widget->IsSplit()) << "a click inside the text only moves the caret";
}

TEST_F(PageWidgetTest, CtrlBTogglesTheLowestFreeBookmarkAndATenthDoesNothing) {
  Focus(A());
  for (int line = 0; line < kBookmarkCount; ++line) {
    GoToLine(A(), line);
    QTest::keyClick(&A(), Qt::Key_B, Qt::ControlModifier);
  }
  EXPECT_EQ(BookmarkLines(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
  GoToLine(A(), 10);
  QTest::keyClick(&A(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(A().SendScintilla(Sci::SCI_MARKERGET, 10), 0) << "the tenth does nothing";

  GoToLine(A(), 2);
  QTest::keyClick(&A(), Qt::Key_B, Qt::ControlModifier);  // removes BM3
  GoToLine(A(), 10);
  QTest::keyClick(&A(), Qt::Key_B, Qt::ControlModifier);  // the lowest free is 3 again
  EXPECT_EQ(BookmarkLines(), QList<int>({0, 1, 10, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(A().Bytes(), m_page->Text.Text().toLatin1()) << "no key reached the text";

  // GoToBookmark follows bookmark 3 to its new line, 10.
  m_widget->GoToBookmark(3);
  int line = 0;
  int index = 0;
  A().getCursorPosition(&line, &index);
  EXPECT_EQ(line, 10);
}

// Bookmark 1 is set from view B and read through view A, so both views draw on one set of
// bookmarks.
TEST_F(PageWidgetTest, BookmarksAreSharedByBothViewsAndSetByAGutterClick) {
  m_widget->SetSplit(true);
  TEditorView& b = *m_widget->ViewB();
  Focus(b);
  GoToLine(b, 4);
  QSignalSpy changes(m_widget, &TEditorPageWidget::BookmarksChanged);
  QTest::keyClick(&b, Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(A().BookmarkLine(1), 4) << "set in view B, shown in view A";

  // A click in view A's gutter moves its caret to that line and toggles there.
  const int lineHeight = static_cast<int>(A().SendScintilla(Sci::SCI_TEXTHEIGHT, 0));
  QTest::mouseClick(A().viewport(), Qt::LeftButton, {}, QPoint(8, lineHeight * 6 + 2));
  int line = 0;
  int index = 0;
  A().getCursorPosition(&line, &index);
  EXPECT_EQ(line, 6);
  EXPECT_EQ(b.BookmarkLine(2), 6);
  QTest::mouseClick(A().viewport(), Qt::LeftButton, {}, QPoint(8, lineHeight * 6 + 2));
  EXPECT_EQ(b.BookmarkLine(2), -1) << "a second click removes it";

  TEditorOptions hidden;
  hidden.ShowBookmarks = false;
  m_widget->ApplyOptions(hidden);
  QTest::keyClick(&b, Qt::Key_B, Qt::ControlModifier);
  EXPECT_FALSE(m_widget->ToggleBookmark());
  EXPECT_EQ(BookmarkLines(), QList<int>({4, -1, -1, -1, -1, -1, -1, -1, -1}))
      << "hidden bookmarks are not toggled";
}

// Only file URLs become paths, which are sorted and sent in one FilesDropped signal. When no local
// file remains, the drag is not accepted and no signal comes. The text also put on the data must
// never be pasted.
TEST_F(PageWidgetTest, DropsOfLocalFilesAreSortedAndOtherLinksIgnored) {
  const struct {
    const char* Name;
    QList<QUrl> Urls;
    QStringList Opened;
  } drops[] = {
      {"local files", {QUrl("file:///tmp/b.tm2"), QUrl("file:///tmp/A.tm2"),
                       QUrl("file:///tmp/c.tma")},
       {"/tmp/A.tm2", "/tmp/b.tm2", "/tmp/c.tma"}},
      {"mixed", {QUrl("https://example.com/x.tm2"), QUrl("file:///tmp/z.tm2")},
       {"/tmp/z.tm2"}},
      {"links only", {QUrl("https://example.com/x.tm2"), QUrl("ftp://example.com/y")}, {}},
  };
  const QByteArray before = A().Bytes();
  for (const auto& drop : drops) {
    QSignalSpy dropped(m_widget, &TEditorPageWidget::FilesDropped);
    QMimeData data;
    data.setUrls(drop.Urls);
    data.setText("pasted as text");
    const QPoint at(100, 50);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(A().viewport(), &enter);
    EXPECT_EQ(enter.isAccepted(), !drop.Opened.isEmpty()) << drop.Name;
    QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(A().viewport(), &event);
    if (drop.Opened.isEmpty()) {
      EXPECT_EQ(dropped.count(), 0) << drop.Name;
    } else {
      ASSERT_EQ(dropped.count(), 1) << drop.Name;
      EXPECT_EQ(dropped[0][0].toStringList(), drop.Opened) << drop.Name;
    }
    EXPECT_EQ(A().Bytes(), before) << drop.Name << ": a drop never inserts text";
  }
}

// The window's shortcuts that the editor's own key table also binds (and a few it does
// not): with the table released they reach the window's action once, wherever the focus is.
TEST_F(PageWidgetTest, WindowShortcutsFireOnceFromEitherViewOnWritableAndReadOnlyPages) {
  const QList<QKeySequence> shortcuts = {
      QKeySequence("Ctrl+L"), QKeySequence("Ctrl+T"),       QKeySequence("Ctrl+D"),
      QKeySequence("Ctrl+R"), QKeySequence("Ctrl+I"),       QKeySequence("Ctrl+M"),
      QKeySequence("Ctrl+E"), QKeySequence("Ctrl+P"),       QKeySequence("Ctrl+O"),
      QKeySequence("Ctrl+S"), QKeySequence("Ctrl+F"),       QKeySequence("Ctrl+Z"),
      QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+X"), QKeySequence("Ctrl+V"),
      QKeySequence("Ctrl+A"), QKeySequence("F3"),           QKeySequence("F7"),
      QKeySequence("F9"),     QKeySequence("Alt+1"),
  };
  // Each counter is reset before its key and must read exactly one afterwards. This catches a key
  // the editor swallows as well as a key handled twice.
  QList<int> fired(shortcuts.size(), 0);
  for (int i = 0; i < shortcuts.size(); ++i) {
    auto* action = new QAction(m_host.get());
    action->setShortcut(shortcuts[i]);
    QObject::connect(action, &QAction::triggered, [&fired, i] { ++fired[i]; });
    m_host->addAction(action);
  }
  m_widget->ReleaseShortcuts(shortcuts);
  m_widget->SetSplit(true);  // view B gets the release too
  A().setSelection(1, 0, 1, 4);
  const QByteArray text = A().Bytes();
  for (const bool readOnly : {false, true}) {
    m_page->Text.SetReadOnly(readOnly);
    for (TEditorView* view : {m_widget->ViewA(), m_widget->ViewB()}) {
      Focus(*view);
      for (int i = 0; i < shortcuts.size(); ++i) {
        fired[i] = 0;
        const QKeyCombination key = shortcuts[i][0];
        QTest::keyClick(view, key.key(), key.keyboardModifiers());
        EXPECT_EQ(fired[i], 1) << shortcuts[i].toString() << " in " << view->objectName()
                               << (readOnly ? " read-only" : " writable");
        EXPECT_EQ(view->Bytes(), text) << shortcuts[i].toString() << " changed the text";
      }
    }
  }
}

TEST_F(PageWidgetTest, ViewKeysStepPagesReportTheCaretAndToggleOverwrite) {
  Focus(A());
  // Ctrl+Tab asks for the next page (+1) and Ctrl+Shift+Backtab asks for the previous one (-1).
  QSignalSpy steps(m_widget, &TEditorPageWidget::PageStepRequested);
  QTest::keyClick(&A(), Qt::Key_Tab, Qt::ControlModifier);
  QTest::keyClick(&A(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(steps.count(), 2);
  EXPECT_EQ(steps[0][0].toInt(), 1);
  EXPECT_EQ(steps[1][0].toInt(), -1);

  QSignalSpy carets(m_widget, &TEditorPageWidget::CaretMoved);
  A().setCursorPosition(1, 4);
  ASSERT_TRUE(QTest::qWaitFor([&carets] { return !carets.isEmpty(); }));
  EXPECT_EQ(carets.last()[0].toString(), "  2:  5");
  EXPECT_EQ(CaretPanelText(999, 9999), "999:9999");

  // Insert flips overwrite mode and reports the new state, and at first the caret becomes a block.
  // Options with OverwriteCursor off bring back the line caret while overwrite is still on, until
  // the second Insert turns it off.
  QSignalSpy overwrite(m_widget, &TEditorPageWidget::OverwriteChanged);
  QTest::keyClick(&A(), Qt::Key_Insert);
  ASSERT_EQ(overwrite.count(), 1);
  EXPECT_TRUE(overwrite[0][0].toBool());
  EXPECT_EQ(A().SendScintilla(Sci::SCI_GETCARETSTYLE), Sci::CARETSTYLE_BLOCK);
  TEditorOptions plainCursor;
  plainCursor.OverwriteCursor = false;
  m_widget->ApplyOptions(plainCursor);
  EXPECT_EQ(A().SendScintilla(Sci::SCI_GETCARETSTYLE), Sci::CARETSTYLE_LINE);
  QTest::keyClick(&A(), Qt::Key_Insert);
  EXPECT_FALSE(overwrite.last()[0].toBool());
}

TEST_F(PageWidgetTest, TabKeyMovesToSmartOrFixedStops) {
  const struct {
    const char* Name;
    bool TabCharacter;
    TTabType Type;
    QByteArray Inserted;
  } cases[] = {
      {"smart", false, TTabType::FixedPlusSmart, "     "},  // under "IF"
      {"fixed", false, TTabType::Fixed, "  "},
      {"tab character", true, TTabType::FixedPlusSmart, "\t"},
  };
  for (const auto& c : cases) {
    m_page->Text.Load("     IF x\r\n\r\n");
    TEditorOptions options;
    options.UseTabCharacter = c.TabCharacter;
    options.TabType = c.Type;
    m_widget->ApplyOptions(options);
    GoToLine(A(), 1);
    QTest::keyClick(&A(), Qt::Key_Tab);
    EXPECT_EQ(A().Bytes(), "     IF x\r\n" + c.Inserted + "\r\n") << c.Name;
  }
}

TEST_F(PageWidgetTest, OptionsSetTheGutterFontAndWordCharacters) {
  // digits is the width of four digits in the line-number style, which is the width the number
  // margin is expected to take.
  const int digits = static_cast<int>(
      A().SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_LINENUMBER, "8888"));
  const struct {
    bool Numbers;
    bool Bookmarks;
    int Gutter;
  } gutters[] = {
      {false, true, 20}, {false, false, 4}, {true, true, digits + 16}, {true, false, digits}};
  // All five margins are summed: 20 with bookmarks only, 4 with neither, digits+16 with both, and
  // digits alone with numbers only.
  for (const auto& g : gutters) {
    TEditorOptions options;
    options.ShowLineNumbers = g.Numbers;
    options.ShowBookmarks = g.Bookmarks;
    m_widget->ApplyOptions(options);
    int width = 0;
    for (int margin = 0; margin < 5; ++margin) width += A().marginWidth(margin);
    EXPECT_EQ(width, g.Gutter) << g.Numbers << g.Bookmarks;
  }
  EXPECT_TRUE(QFontInfo(A().font()).fixedPitch());

  // Word characters include '_', '$', '#', '%', digits and the non-ASCII Latin-1 letters, while
  // '=', '.', '+' and spaces split words. Positions are used as byte offsets into Bytes().
  m_page->Text.Load(QString::fromLatin1("RED_LED=PIN.3 + $x1 #y 50% \xE9t\xE9"));
  const struct {
    int Inside;
    QByteArray Word;
  } words[] = {{2, "RED_LED"}, {9, "PIN"}, {12, "3"}, {17, "$x1"}, {21, "#y"},
               {24, "50%"},   {29, "\xE9t\xE9"}};
  const QByteArray bytes = A().Bytes();
  for (const auto& w : words) {
    // The final 1 tells Scintilla to move across word characters only.
    const long start = A().SendScintilla(Sci::SCI_WORDSTARTPOSITION, w.Inside, 1);
    const long end = A().SendScintilla(Sci::SCI_WORDENDPOSITION, w.Inside, 1);
    EXPECT_EQ(bytes.mid(start, end - start), w.Word) << w.Inside;
  }
}

// Any lexer will do here; what matters is that the settings outlive it.
TEST_F(PageWidgetTest, ALexerReachesBothViewsAndKeepsTheEditorSettings) {
  // The options are applied before any lexer exists. The checks then show that installing a lexer
  // keeps line numbers, a tab width of 8, '$' as a word character and a fixed-pitch font.
  TEditorOptions options;
  options.ShowLineNumbers = true;
  options.TabStops = {8};
  m_widget->ApplyOptions(options);
  int made = 0;
  // The factory runs once per view, so after the split it has made two lexers, each parented to
  // its own view.
  m_widget->SetLexerFactory([&made](TEditorView& view) {
    ++made;
    return new QsciLexerCPP(&view);
  });
  m_widget->SetSplit(true);
  EXPECT_EQ(made, 2);
  m_page->Text.Load("$x1 = RED_LED");
  for (TEditorView* view : {m_widget->ViewA(), m_widget->ViewB()}) {
    ASSERT_NE(view->lexer(), nullptr) << view->objectName();
    EXPECT_EQ(view->SendScintilla(Sci::SCI_WORDSTARTPOSITION, 2, 1), 0) << view->objectName();
    EXPECT_GT(view->marginWidth(0), 0) << view->objectName();
    EXPECT_EQ(view->tabWidth(), 8) << view->objectName();
    EXPECT_TRUE(QFontInfo(view->lexer()->font(0)).fixedPitch()) << view->objectName();
  }
}

TEST_F(PageWidgetTest, TheContextMenuIsTheOneTheWindowGives) {
  QContextMenuEvent withoutMenu(QContextMenuEvent::Mouse, QPoint(50, 20),
                                A().viewport()->mapToGlobal(QPoint(50, 20)));
  QApplication::sendEvent(A().viewport(), &withoutMenu);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "never the editor's own menu";

  QMenu menu;
  menu.addAction("Close");
  // The menu is set before the split, yet view B, made later, shows it too. Hiding the menu
  // between views lets isVisible tell the two views apart.
  m_widget->SetContextMenu(&menu);
  m_widget->SetSplit(true);
  for (TEditorView* view : {m_widget->ViewA(), m_widget->ViewB()}) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 20),
                            view->viewport()->mapToGlobal(QPoint(50, 20)));
    QApplication::sendEvent(view->viewport(), &event);
    EXPECT_TRUE(menu.isVisible()) << view->objectName();
    menu.hide();
  }
}

// The printer writes straight to a PDF file, which is checked by its header and by a page object.
TEST_F(PageWidgetTest, PrintingToAFileWritesAPdfWithAPage) {
  QTemporaryDir dir;
  const QString path = dir.filePath("page.pdf");
  QsciPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  ASSERT_TRUE(PrintView(A(), printer));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  EXPECT_TRUE(pdf.contains("/Type /Page\n")) << "one page at least";
}

}  // namespace
