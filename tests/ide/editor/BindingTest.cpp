// The page's text in the core and the document of its two views stay identical, whichever
// side edits.

#include "editor/EditorPageWidget.h"
#include "editor/EditorView.h"

#include "core/EditorPages.h"
#include "QtPrinters.h"
#include "core/SourceFile.h"
#include "TestApplication.h"

#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

// Each test gets one page, shown in a widget sized 600x400.
class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    m_page = m_pages.NewPage(true);
    m_widget = std::make_unique<TEditorPageWidget>(m_pages, *m_page);
    m_widget->resize(600, 400);
  }

  TTextBuffer& Text() { return m_page->Text; }
  TEditorView& A() { return *m_widget->ViewA(); }
  // The buffer's text as Latin-1 bytes, so it compares byte for byte with a view's document.
  QByteArray TextBytes() { return Text().Text().toLatin1(); }

  TEditorPages m_pages;
  TEditorPage* m_page = nullptr;
  std::unique_ptr<TEditorPageWidget> m_widget;
};

// Random edits from every side: typing and deleting in either view (bytes 0x00..0xFF and
// every kind of line break), keys, paste, undo and redo, and the core's edits, loads, saves
// and read-only changes.
class TRandomEditor {
 public:
  // The seed makes the whole sequence of operations reproducible.
  TRandomEditor(TTextBuffer& text, TEditorView& a, TEditorView& b, unsigned seed)
      : m_text(text), m_views{&a, &b}, m_random(seed) {}

  // One operation; returns its name.
  std::string Step() {
    struct TOperation {
      const char* Name;
      int Weight;
      std::function<void()> Apply;
    };
    // The weights sum to 83, and each operation is picked with probability weight / 83.
    const std::vector<TOperation> operations = {
        {"type", 14, [this] { Type(); }},
        {"replace selection", 6, [this] { ReplaceSelection(); }},
        {"delete", 8, [this] { Delete(); }},
        {"key", 10, [this] { Key(); }},
        {"paste", 4, [this] { Paste(); }},
        {"undo", 12, [this] { View().undo(); }},
        {"redo", 6, [this] { View().redo(); }},
        {"core replace", 8, [this] { CoreReplace(); }},
        {"core line", 4, [this] { m_text.InsertLine(Below(m_text.LineCount() + 1), "' {$P}"); }},
        {"core load", 1, [this] { m_text.Load(QString::fromLatin1(Bytes(40))); }},
        {"save", 4, [this] { m_text.SetModified(false); }},
        {"read-only", 3, [this] { m_text.SetReadOnly(!m_text.ReadOnly()); }},
        {"core caret", 3, [this] { m_text.Select(Below(m_text.Length() + 1), Below(5)); }},
    };
    int total = 0;
    for (const TOperation& operation : operations) total += operation.Weight;
    int pick = Below(total);
    for (const TOperation& operation : operations) {
      // Subtracts weights in order until the pick goes negative. For example, pick 25 gives 11
      // after "type", 5 after "replace selection" and -3 at "delete", so delete runs.
      if ((pick -= operation.Weight) >= 0) continue;
      operation.Apply();
      return operation.Name;
    }
    // Unreachable: the pick is always below the total.
    return {};
  }

 private:
  // Uniform over 0 to bound - 1; bound must be at least 1.
  int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
  TEditorView& View() { return *m_views[Below(2)]; }
  int Length(TEditorView& view) { return static_cast<int>(view.Bytes().size()); }

  QByteArray Bytes(int most) {
    static const QByteArray pieces[] = {"a", "Z", "_", "1", " ", "\r", "\n", "\r\n",
                                        "\xE9", "\xFF", "\x80", QByteArray(1, '\0')};
    QByteArray bytes;
    // Joins between 1 and `most` random pieces.
    for (int n = Below(most) + 1; n > 0; --n) bytes += pieces[Below(std::size(pieces))];
    return bytes;
  }

  void Select(TEditorView& view, int longest) {
    const int start = Below(Length(view) + 1);
    // The end is clamped to the document's length; with longest = 0 the selection is just a caret.
    const int end = std::min(Length(view), start + Below(longest + 1));
    view.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(start),
                       static_cast<long>(end));
  }

  void Type() {
    TEditorView& view = View();
    Select(view, 0);
    const QByteArray bytes = Bytes(6);
    // SCI_ADDTEXT takes an explicit length, so NUL bytes are inserted too.
    view.SendScintilla(Sci::SCI_ADDTEXT, static_cast<uintptr_t>(bytes.size()),
                       bytes.constData());
  }

  void ReplaceSelection() {
    TEditorView& view = View();
    Select(view, 8);
    // SCI_REPLACESEL reads a zero-terminated string, so any NUL is turned into 'n' first.
    view.SendScintilla(Sci::SCI_REPLACESEL, uintptr_t{0}, Bytes(6).replace('\0', 'n').constData());
  }

  void Delete() {
    TEditorView& view = View();
    Select(view, 6);
    view.SendScintilla(Below(2) ? Sci::SCI_CLEAR : Sci::SCI_DELETEBACK);
  }

  void Key() {
    static const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete,
                                   Qt::Key_Tab,    Qt::Key_X,         Qt::Key_Insert};
    TEditorView& view = View();
    Select(view, 3);
    QTest::keyClick(&view, keys[Below(std::size(keys))]);
  }

  void Paste() {
    QApplication::clipboard()->setText(QString::fromLatin1(Bytes(8).replace('\0', 'n')));
    TEditorView& view = View();
    Select(view, 4);
    view.paste();
  }

  void CoreReplace() {
    const int start = Below(m_text.Length() + 1);
    QString inserted = QString::fromLatin1(Bytes(5));
    if (Below(4) == 0) inserted += QChar(0x20AC);  // not Latin-1: stored as "?"
    // Removes up to 4 characters from a random start; one time in three the insert is empty,
    // making it a pure deletion.
    m_text.Replace(start, Below(5), Below(3) ? inserted : QString());
  }

  TTextBuffer& m_text;
  TEditorView* m_views[2];
  std::mt19937 m_random;
};

TEST_F(BindingTest, TextAndDocumentStayIdenticalThroughRandomEditsFromBothViewsAndTheCore) {
  constexpr unsigned kSeed = 16;
  constexpr int kOperations = 1000;
  // The initial text mixes CR LF, lone LF and lone CR.
  Text().Load(QString::fromLatin1("' start\r\nline two\nline three\rend"));
  m_widget->SetSplit(true);
  TEditorView& b = *m_widget->ViewB();
  TRandomEditor editor(Text(), A(), b, kSeed);
  int undoneToSavePoint = 0;
  int refusedWhileReadOnly = 0;
  for (int i = 0; i < kOperations; ++i) {
    const bool wasModified = Text().Modified();
    const QByteArray before = TextBytes();
    const std::string name = editor.Step();
    const std::string where = "seed " + std::to_string(kSeed) + ", operation " +
                              std::to_string(i) + " (" + name + ")";
    // After every step the buffer and view A must agree on bytes, modified state and save point,
    // and both views must match the read-only flag.
    ASSERT_EQ(TextBytes(), A().Bytes()) << where;
    ASSERT_EQ(Text().Modified(), !A().AtSavePoint()) << where;
    ASSERT_EQ(A().isReadOnly(), Text().ReadOnly()) << where;
    ASSERT_EQ(b.isReadOnly(), Text().ReadOnly()) << where;
    // Counts undos that brought a modified text back to its save point.
    if (name == "undo" && wasModified && !Text().Modified()) ++undoneToSavePoint;
    // Counts typing attempts that left a read-only text unchanged.
    if (Text().ReadOnly() && name == "type" && TextBytes() == before) ++refusedWhileReadOnly;
  }
  EXPECT_EQ(b.Bytes(), A().Bytes());
  EXPECT_GT(undoneToSavePoint, 0) << "the run never undid back to a saved text";
  EXPECT_GT(refusedWhileReadOnly, 0) << "the run never typed into a read-only page";
}

TEST_F(BindingTest, FileBytesSurviveOpenViewAndSave) {
  QByteArray bytes = "' mixed\r\nlf\ncr\rcrlf\r\n";
  // The explicit length of 13 keeps the embedded NUL and the CR LF after it.
  bytes += QByteArray("nul\0inside\r\n", 13);
  // Every byte from 0x80 to 0xFF goes into the file.
  for (int c = 0x80; c <= 0xFF; ++c) bytes += static_cast<char>(c);
  QTemporaryDir dir;
  const QString path = dir.filePath("bytes.tm2");
  QString error;
  ASSERT_TRUE(WriteSourceFile(path, QString::fromLatin1(bytes), false, error)) << error;

  const std::optional<QString> read = ReadSourceFile(path, error);
  ASSERT_TRUE(read.has_value()) << error;
  m_pages.ResetPage(m_page, path, *read);
  EXPECT_EQ(A().Bytes(), bytes) << "loaded past the NUL byte, line breaks as they are";
  EXPECT_EQ(A().eolMode(), QsciScintilla::EolWindows);
  EXPECT_FALSE(Text().Modified());

  A().SendScintilla(Sci::SCI_DOCUMENTEND);
  QApplication::clipboard()->setText("p\nq");
  A().paste();
  EXPECT_TRUE(A().Bytes().endsWith("\xFFp\r\nq")) << "pasted like typed: the file's line break";
  // Undo removes the paste. Typing x and then Backspace restores the bytes but leaves the text
  // modified.
  A().undo();
  QTest::keyClicks(&A(), "x");
  QTest::keyClick(&A(), Qt::Key_Backspace);
  EXPECT_TRUE(Text().Modified());
  ASSERT_TRUE(WriteSourceFile(path, Text().Text(), false, error)) << error;
  Text().SetModified(false);
  EXPECT_TRUE(A().AtSavePoint());

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The saved file is byte for byte the file that was read.
  EXPECT_EQ(file.readAll(), bytes);
}

TEST_F(BindingTest, ReadOnlyPagesRefuseTypingButTakeTheCoresEdits) {
  Text().Load("PAUSE 1\n");
  Text().SetReadOnly(true);
  m_widget->SetSplit(true);
  EXPECT_TRUE(m_widget->ViewB()->isReadOnly()) << "a later view is read-only too";

  // Keystrokes into either view of a read-only page are dropped.
  QTest::keyClicks(&A(), "x");
  QTest::keyClicks(m_widget->ViewB(), "y");
  EXPECT_EQ(TextBytes(), "PAUSE 1\n");
  EXPECT_FALSE(Text().Modified());

  // The core's edit still goes through: both views show it as unsaved, and the page stays
  // read-only.
  Text().InsertLine(0, "' {$ZIRKO TM2}");
  EXPECT_EQ(A().Bytes(), "' {$ZIRKO TM2}\nPAUSE 1\n");
  EXPECT_FALSE(A().AtSavePoint());
  EXPECT_TRUE(A().isReadOnly());
}

TEST_F(BindingTest, CaretAndSelectionFollowTheActiveView) {
  Text().Load("0123456789\r\nabcdef");
  // Select(2, 3) puts the caret at 2 and the anchor 3 further on, at 5.
  Text().Select(2, 3);
  EXPECT_EQ(A().SendScintilla(Sci::SCI_GETCURRENTPOS), 2);
  EXPECT_EQ(A().SendScintilla(Sci::SCI_GETANCHOR), 5);

  // Anchor 14 and caret 12 give a selection that starts at 12 and is 2 long.
  A().SendScintilla(Sci::SCI_SETSEL, 14ul, 12l);
  m_widget->SyncSelection();
  EXPECT_EQ(Text().SelectionStart(), 12);
  EXPECT_EQ(Text().SelectionLength(), 2);
  QTest::keyClick(&A(), Qt::Key_End);
  EXPECT_EQ(Text().Caret(), 18) << "a key moves the text's caret at once";
  EXPECT_EQ(Text().SelectionLength(), 0);

  m_widget->SetSplit(true);
  TEditorView& b = *m_widget->ViewB();
  b.SendScintilla(Sci::SCI_GOTOPOS, 7);
  QFocusEvent focusIn(QEvent::FocusIn);
  // A FocusIn event makes view B the active view.
  QApplication::sendEvent(&b, &focusIn);
  ASSERT_EQ(m_widget->ActiveView(), &b);
  EXPECT_EQ(Text().Caret(), 7) << "the text takes the newly active view's caret";
  Text().SetCaret(3);
  EXPECT_EQ(b.SendScintilla(Sci::SCI_GETCURRENTPOS), 3);
  EXPECT_EQ(A().SendScintilla(Sci::SCI_GETCURRENTPOS), 18) << "view A keeps its own caret";
}

TEST_F(BindingTest, ATextEditedBeforeItHadAViewShowsModified) {
  TEditorPage* other = m_pages.NewPage(false);
  other->Text.Load("abc");
  // The text is edited before any widget exists, so the view created afterwards must start off its
  // save point.
  other->Text.Replace(3, 0, "d");
  TEditorPageWidget widget(m_pages, *other);
  EXPECT_EQ(widget.ViewA()->Bytes(), "abcd");
  EXPECT_FALSE(widget.ViewA()->AtSavePoint());
  other->Text.SetModified(false);
  EXPECT_TRUE(widget.ViewA()->AtSavePoint());
}

TEST_F(BindingTest, ARemovedPageLetsGoOfItsText) {
  TEditorPage* other = m_pages.NewPage(false);
  TEditorPageWidget widget(m_pages, *other);
  other->Text.Load("other");
  ASSERT_EQ(widget.ViewA()->Bytes(), "other");
  // Removing the page detaches its widget, and typing or undoing in it afterwards must not reach
  // any other page.
  m_pages.Remove(other);
  EXPECT_EQ(widget.Page(), nullptr);
  QTest::keyClicks(widget.ViewA(), "typed after removal");
  widget.ViewA()->undo();
  EXPECT_EQ(m_page->Text.Text(), "") << "the remaining page is untouched";
}

}  // namespace
