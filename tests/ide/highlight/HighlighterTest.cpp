/*
 * Drives THighlighter against real, shown QsciScintilla views whose settings live in a temporary
 * directory: lexer styles, colour schemes, and the automatic case change of reserved words as the
 * user types, undoes and redoes. Refresh asks for a view's reserved-word table to be rebuilt,
 * waits for RefreshFinished and returns whether the rebuild succeeded. Styles are read back per
 * position after the whole text is colourised. Typing goes through QTest key events, and the case
 * changes, which arrive later, are awaited with TextBecomes or given time with Settle before a
 * text is compared.
 */
#include "highlight/Highlighter.h"
#include "highlight/ScintillaText.h"

#include "settings/Settings.h"

#include "TestApplication.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

namespace {

using S = QsciScintillaBase;

// Each page starts with this directive line so that a refresh finds a model; its CR LF matches the
// views' line-end mode.
constexpr const char* kTm2Header = "' {$ZIRKO TM2}\r\n";

class HighlighterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    ASSERT_TRUE(m_dir.isValid());
    // Each test gets a fresh settings file, so a scheme chosen in one test does not carry into the
    // next.
    m_settings = std::make_unique<TSettings>(m_dir.filePath("Zirko.ini"));
    m_highlighter = std::make_unique<THighlighter>(*m_settings);
  }

  // A shown view with CR LF line ends, attached, holding text.
  std::unique_ptr<QsciScintilla> NewView(const QString& text) {
    auto view = std::make_unique<QsciScintilla>();
    view->resize(600, 300);
    // Windows line ends make the Return key insert CR LF, which is how the expected texts spell
    // each line end.
    view->setEolMode(QsciScintilla::EolWindows);
    view->setText(text);
    m_highlighter->Attach(view.get());
    // Key clicks and drawing need the window on screen, so the view is shown and waited on before
    // it is returned.
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    return view;
  }

  bool Refresh(QsciScintilla& view, const TPageFacts& facts = {}) {
    // The spy is created before the request so that an emission during RequestRefresh is not
    // missed; the result is the second argument of the first emission.
    QSignalSpy finished(m_highlighter.get(), &THighlighter::RefreshFinished);
    m_highlighter->RequestRefresh(&view, facts);
    EXPECT_TRUE(finished.wait());
    return finished.value(0).value(1).toBool();
  }

  static void MoveToEnd(QsciScintilla& view) {
    view.setCursorPosition(view.lines() - 1, 0);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
  }

  // Lets the view draw and the queued work run.
  static void Settle() {
    // Five 10 ms waits give the view and any queued case changes about 50 ms to run.
    for (int i = 0; i < 5; ++i) QTest::qWait(10);
  }

  static bool TextBecomes(QsciScintilla& view, const QString& text) {
    // Polls the text for up to 2000 ms.
    return test::WaitUntil([&] { return view.text() == text; }, 2000);
  }

  static int StyleAt(QsciScintilla& view, int position) {
    return static_cast<int>(scintilla::Send(view, S::SCI_GETSTYLEAT, position));
  }

  QTemporaryDir m_dir;
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<THighlighter> m_highlighter;
};

TEST_F(HighlighterTest, LexerStylesTheTokensOfAFile) {
  const QString text = QString(kTm2Header) +
                       "' {$TBASIC 2.5}\r\n"
                       "#IF $ZIRKO = TM2 #THEN\r\n"
                       "x VAR Word ' goto\r\n"
                       "HIGH 5 : goto main\r\n"
                       "DEBUG \"Hi\", DEC x, CR\r\n"
                       "y = %102 + $1F\r\n"
                       "a = $\r\n"
                       "#\r\n"
                       "\"open goto\r\n"
                       "configpin 3\r\n"
                       "high 1";
  const auto view = NewView(text);
  ASSERT_TRUE(Refresh(*view));
  // Colourising from 0 to -1 styles the whole text now, so every position read below already has
  // its final style.
  scintilla::Send(*view, S::SCI_COLOURISE, 0, -1);
  const struct {
    const char* token;
    int occurrence;  // 0-based among the token's occurrences
    int style;
  } cases[] = {
      {"' {$ZIRKO", 0, 2}, {"#IF", 0, 10}, {"$ZIRKO", 1, 8}, {"TM2", 1, 9}, {"#THEN", 0, 10},
      {"x", 0, 3}, {"VAR", 0, 12}, {"Word", 0, 14}, {"' goto", 0, 2}, {"HIGH", 0, 11},
      {"5 :", 0, 4}, {":", 0, 0}, {"goto", 1, 11}, {"main", 0, 3}, {"\"Hi\"", 0, 1},
      {"DEC", 0, 16}, {"CR", 0, 20}, {"%10", 0, 6}, {"2 +", 0, 4}, {"$1F", 0, 5},
      {"$\r", 0, 0}, {"#\r", 0, 3}, {"\"open", 0, 1}, {"goto\r", 1, 1},
      {"configpin", 0, 3}, {"high", 0, 11},
  };
  for (const auto& c : cases) {
    int position = -1;
    // Finds the wanted occurrence by restarting the search one past the last hit. For example,
    // "$ZIRKO" at occurrence 1 skips the header's copy and lands on the one after "#IF".
    for (int i = 0; i <= c.occurrence; ++i) position = text.indexOf(c.token, position + 1);
    ASSERT_GE(position, 0) << c.token;
    EXPECT_EQ(StyleAt(*view, position), c.style) << c.token;
  }
}

TEST_F(HighlighterTest, SchemesReachTheViewsStyles) {
  const auto view = NewView(kTm2Header);
  QsciLexer* lexer = view->lexer();
  ASSERT_NE(lexer, nullptr);
  EXPECT_EQ(scintilla::Send(*view, S::SCI_STYLEGETFORE, 11), 0xFF0000);  // blue, as 0xBBGGRR
  EXPECT_TRUE(lexer->font(10).bold());
  EXPECT_FALSE(lexer->font(11).bold());
  EXPECT_EQ(scintilla::Send(*view, S::SCI_STYLEGETBACK, S::STYLE_DEFAULT), 0xFFFFFF);

  // A dark custom scheme covers the whole editor, past the line ends too.
  m_highlighter->SetCustomElement(TSyntaxElement::Default,
                                  *THighlightAttributes::Parse(u"$0FFFFFF,$0000000,$00,0"));
  // Setting a custom element alone leaves the view as it was until the custom scheme is selected.
  EXPECT_EQ(scintilla::Send(*view, S::SCI_STYLEGETBACK, S::STYLE_DEFAULT), 0xFFFFFF);
  m_highlighter->SelectScheme(TScheme::Custom);
  EXPECT_EQ(m_settings->Integer(TSetting::SynScheme), 3);
  // The custom default reaches every style checked and STYLE_DEFAULT, which paints past the line
  // ends, and the caret colour follows the foreground.
  for (const int style : {0, 3, 7, 11, static_cast<int>(S::STYLE_DEFAULT)}) {
    EXPECT_EQ(scintilla::Send(*view, S::SCI_STYLEGETBACK, style), 0x000000) << style;
    EXPECT_EQ(scintilla::Send(*view, S::SCI_STYLEGETFORE, style), 0xFFFFFF) << style;
  }
  EXPECT_EQ(scintilla::Send(*view, S::SCI_GETCARETFORE), 0xFFFFFF);

  const auto second = NewView("x");
  // A view attached after the change picks up the current scheme.
  EXPECT_EQ(scintilla::Send(*second, S::SCI_STYLEGETBACK, S::STYLE_DEFAULT), 0x000000);
}

TEST_F(HighlighterTest, TypedReservedWordsTakeTheirCaseOnceTheCaretLeaves) {
  const auto view = NewView(kTm2Header);
  ASSERT_TRUE(Refresh(*view));
  EXPECT_TRUE(m_highlighter->AutoCase(view.get()));
  MoveToEnd(*view);
  // Return leaves each typed line, and its reserved words then change case, while the words inside
  // the comment and the string keep the case they were typed in.
  QTest::keyClicks(view.get(), "high 5");
  QTest::keyClick(view.get(), Qt::Key_Return);
  QTest::keyClicks(view.get(), "pause 100 ' pause");
  QTest::keyClick(view.get(), Qt::Key_Return);
  QTest::keyClicks(view.get(), "debug \"goto\", dec 5");
  QTest::keyClick(view.get(), Qt::Key_Return);
  QTest::keyClicks(view.get(), "goto");
  const QString typed = QString(kTm2Header) +
                        "HIGH 5\r\nPAUSE 100 ' pause\r\nDEBUG \"goto\", DEC 5\r\n";
  EXPECT_TRUE(TextBecomes(*view, typed + "goto")) << view->text().toStdString();
  Settle();
  EXPECT_EQ(view->text(), typed + "goto");  // the caret still stands after it
  // Moving the caret up leaves the last word, and only then does "goto" become "GOTO".
  QTest::keyClick(view.get(), Qt::Key_Up);
  EXPECT_TRUE(TextBecomes(*view, typed + "GOTO")) << view->text().toStdString();
}

TEST_F(HighlighterTest, UndoWalksBackThroughACaseChange) {
  const auto view = NewView(kTm2Header);
  ASSERT_TRUE(Refresh(*view));
  MoveToEnd(*view);
  QTest::keyClicks(view.get(), "goto 5");
  ASSERT_TRUE(TextBecomes(*view, QString(kTm2Header) + "GOTO 5"));
  // Undo reverts the automatic case change, and leaving the line afterwards does not apply it
  // again.
  view->undo();
  QTest::keyClick(view.get(), Qt::Key_Up);  // the caret leaves the restored word
  Settle();
  EXPECT_EQ(view->text(), QString(kTm2Header) + "goto 5");
  // The second undo removes the typed text itself, and the two redos bring back both the text and
  // the upper case.
  view->undo();
  EXPECT_TRUE(TextBecomes(*view, kTm2Header));
  view->redo();
  view->redo();
  EXPECT_TRUE(TextBecomes(*view, QString(kTm2Header) + "GOTO 5"));
  view->undo();
  QTest::keyClick(view.get(), Qt::Key_Up);
  Settle();
  EXPECT_EQ(view->text(), QString(kTm2Header) + "goto 5");
  // Editing the line again brings the case change back.
  MoveToEnd(*view);
  QTest::keyClicks(view.get(), "0");
  EXPECT_TRUE(TextBecomes(*view, QString(kTm2Header) + "GOTO 50"));
}

TEST_F(HighlighterTest, NothingChangesWithoutCaseOrOnReadOnlyPages) {
  // Under the plain text scheme no case is applied, so typed words stay as typed.
  m_highlighter->SelectScheme(TScheme::PlainText);
  const auto plain = NewView(kTm2Header);
  ASSERT_TRUE(Refresh(*plain));
  MoveToEnd(*plain);
  QTest::keyClicks(plain.get(), "goto 5");
  Settle();
  EXPECT_EQ(plain->text(), QString(kTm2Header) + "goto 5");

  const auto readOnly = NewView(QString(kTm2Header) + "goto 5\r\n");
  readOnly->setModified(false);
  readOnly->setReadOnly(true);

  // The same words change in a writable view once the scheme asks for upper case.
  m_highlighter->SelectScheme(TScheme::Tbasic);
  // Even after a successful refresh under the upper-case scheme, the read-only page is neither
  // changed nor marked modified, while the writable page is changed.
  ASSERT_TRUE(Refresh(*readOnly));
  ASSERT_TRUE(Refresh(*plain));
  EXPECT_TRUE(TextBecomes(*plain, QString(kTm2Header) + "GOTO 5"));
  EXPECT_EQ(readOnly->text(), QString(kTm2Header) + "goto 5\r\n");
  EXPECT_FALSE(readOnly->isModified());
}

TEST_F(HighlighterTest, APageWithoutModelKeepsTheTableAndGetsNoCaseChanges) {
  const auto tm2 = NewView(QString(kTm2Header) + "configpin 1");
  ASSERT_TRUE(Refresh(*tm2));
  const int words = m_highlighter->Words().Count();
  const auto untitled = NewView("");
  // The empty untitled page has no model, so its refresh fails and auto case is off for it. The
  // table from the other page is kept all the same and still styles "goto" in this page.
  EXPECT_FALSE(Refresh(*untitled));
  EXPECT_FALSE(m_highlighter->AutoCase(untitled.get()));
  EXPECT_EQ(m_highlighter->Words().Count(), words);
  QTest::keyClicks(untitled.get(), "goto 5");
  Settle();
  EXPECT_EQ(untitled->text(), "goto 5");
  scintilla::Send(*untitled, S::SCI_COLOURISE, 0, -1);
  EXPECT_EQ(StyleAt(*untitled, 0), 11);

  // After the directive pass the editor's model decides: TM2F knows CONFIGPIN.
  ASSERT_TRUE(Refresh(*tm2, {true, 7, 200}));
  EXPECT_TRUE(TextBecomes(*tm2, QString(kTm2Header) + "CONFIGPIN 1"));
}

TEST_F(HighlighterTest, SplitViewsShareStylesAndCaseChanges) {
  const auto first = NewView(kTm2Header);
  auto second = std::make_unique<QsciScintilla>();
  // The second view shares the first view's document and is attached on its own, so a case change
  // typed in one view shows in both, and so do the styles.
  second->setDocument(first->document());
  m_highlighter->Attach(second.get());
  second->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(second.get()));
  ASSERT_TRUE(Refresh(*first));
  EXPECT_TRUE(m_highlighter->AutoCase(second.get()));
  MoveToEnd(*first);
  QTest::keyClicks(first.get(), "goto 5");
  EXPECT_TRUE(TextBecomes(*second, QString(kTm2Header) + "GOTO 5"));
  scintilla::Send(*second, S::SCI_COLOURISE, 0, -1);
  EXPECT_EQ(StyleAt(*second, first->text().indexOf("GOTO")), 11);
}

}  // namespace
