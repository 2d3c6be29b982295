/*
 * Drives TBrowserForm in-process, and the built program as a child process, against a fresh
 * temporary tree of help pages and its own INI settings file. The fixture writes the pages in
 * SetUp. Start builds a form from a TBrowserStart and collects its not-found reports through a
 * callback. The other helpers read the shown text, click links by their visible text, and read or
 * write BrowserPos values. Together the tests cover how the invoked name and argument choose the
 * page and caption, when placement is saved and restored, where links open, the context menu, and
 * a clean exit on SIGTERM.
 */
#include "form/BrowserForm.h"

#include "TestApplication.h"
#include "WaitUntil.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <ostream>

// Lets gtest print QString values in failure messages as quoted text rather than as raw object
// bytes.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// Receives the links the desktop would open.
class TDesktopLinks : public QObject {
  Q_OBJECT

 public:
  // URLs in the order the desktop was asked to open them; tests compare the whole list, so order
  // and count both matter.
  QList<QUrl> Opened;

 public slots:
  // Registered by its name "Open" through QDesktopServices::setUrlHandler, so it has to stay a
  // public slot taking a const QUrl&.
  void Open(const QUrl& url) { Opened.append(url); }
};

namespace {

// Holds one relative link, which should navigate inside the browser, and https and mailto links,
// which should be handed to the desktop.
constexpr const char* kDefaultPage =
    "<html><head><title>Default page</title></head><body><p>Default text.</p>"
    "<p><a href=\"Second.htm\">second page</a> and "
    "<a href=\"https://www.example.com/zirko\">the web site</a> and "
    "<a href=\"mailto:support@example.com\">mail</a></p></body></html>";

class BrowserForm : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    // A new temporary root per test keeps pages and settings from leaking between tests.
    m_root = std::make_unique<QTemporaryDir>();
    Write("Help/Index.htm", "<p>Index text.</p>");
    Write("Help/Default.html", kDefaultPage);
    Write("Help/Second.htm", "<p>Second text.</p>");
    // Only the folder is made; invoked names such as bin/HelpView never exist as files and serve
    // only through their path and name.
    QDir().mkpath(Path("bin"));
  }

  QString Path(const QString& relative) const { return m_root->filePath(relative); }
  // Kept inside the temporary root so the tests never read or write the user's real settings.
  QString SettingsPath() const { return Path("config/KorvaneInc/Browser.ini"); }

  void Write(const QString& relative, const QByteArray& text) {
    // Parent folders are created first because QFile does not create them; an ASSERT failure here
    // returns only from Write, so the test goes on.
    QDir().mkpath(QFileInfo(Path(relative)).path());
    QFile file(Path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  void StoreBrowserPos(const QString& group, const QString& value) {
    // The value reaches the file when this QSettings object is destroyed at the end of the method.
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    settings.setValue(group + "/BrowserPos", value);
  }

  QString StoredBrowserPos(const QString& group) const {
    return QSettings(SettingsPath(), QSettings::IniFormat).value(group + "/BrowserPos").toString();
  }

  // The form started as `invoked` with `argument`; reports of missing files are collected.
  TBrowserForm& Start(const QString& invoked, const QString& argument = {}) {
    // Assigning replaces any earlier form, which destroys it, so each Start gives a fresh form.
    m_form = std::make_unique<TBrowserForm>(
        TBrowserStart{invoked, argument, m_root->path(), SettingsPath()});
    // Set before Start so reports raised while the form picks its page are caught.
    m_form->SetNotFoundReport([this](const QString& message) { m_reports.append(message); });
    m_form->Start();
    // Waiting for exposure gives real geometry and a laid-out document before the tests query
    // position, size or link positions.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
    return *m_form;
  }

  QString ShownText() const { return m_form->Browser()->toPlainText(); }

  // Clicks the middle of the first link whose text is `text`.
  void ClickLink(const QString& text) {
    QTextBrowser* browser = m_form->Browser();
    const QTextCursor found = browser->document()->find(text);
    ASSERT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor middle(browser->document());
    // The middle character of the match avoids hitting the edge of the link, where the point could
    // fall outside the anchor.
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    const QPoint at = browser->cursorRect(middle).center();
    // Checks that the point really lies on an anchor, so clicking plain text by mistake fails here
    // instead of silently doing nothing.
    ASSERT_FALSE(browser->anchorAt(at).isEmpty()) << text.toStdString();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
  }

  std::unique_ptr<QTemporaryDir> m_root;
  std::unique_ptr<TBrowserForm> m_form;
  QStringList m_reports;
};

// A generic program name plus a folder shows that folder's Default.html; the caption is "Default",
// not the page's <title> text.
TEST_F(BrowserForm, GenericNameShowsTheFolderDefaultPageNamedAfterIt) {
  TBrowserForm& form = Start(Path("bin/HelpView"), "Help");
  EXPECT_EQ(form.windowTitle(), "Default");
  EXPECT_EQ(form.Browser()->source(), QUrl::fromLocalFile(Path("Help/Default.html")));
  EXPECT_TRUE(ShownText().contains("Default text."));
  EXPECT_TRUE(m_reports.isEmpty());
}

TEST_F(BrowserForm, LinkNameIsTheIdentityAndItsFolderGivesThePage) {
  // Moving Default.html away shows that, for a link in the folder, Index.htm is what gets shown.
  QDir().rename(Path("Help/Default.html"), Path("Help/Other.html"));
  ASSERT_TRUE(QFile::link(Path("bin/HelpView"), Path("Help/BASIC Zirko Help")));
  TBrowserForm& form = Start(Path("Help/BASIC Zirko Help"));
  EXPECT_EQ(form.windowTitle(), "BASIC Zirko Help");
  EXPECT_EQ(form.Identity(), "BASIC Zirko Help");
  EXPECT_TRUE(ShownText().contains("Index text."));
}

TEST_F(BrowserForm, MissingFileOrFolderIsReportedOnceAndNothingShown) {
  const struct {
    QString Invoked;
    QString Argument;
    QString Caption;
    QString Report;  // empty: no report
  } cases[] = {
      {"bin/HelpView", "gone.htm", "No file found...", "File or folder not found: '%1/gone.htm'"},
      {"bin/Zirko Notes", "docs/gone", "Zirko Notes - No file found...",
       "File or folder not found: '%1/docs/gone'"},
      {"bin/Zirko Notes", "", "Zirko Notes - No file found...", ""},
      {"bin/help", "", "No file found...", ""},
  };
  // The reports are cleared for each case, and each Start replaces the previous form.
  for (const auto& c : cases) {
    SCOPED_TRACE((c.Invoked + " " + c.Argument).toStdString());
    m_reports.clear();
    TBrowserForm& form = Start(Path(c.Invoked), c.Argument);
    EXPECT_EQ(form.windowTitle(), c.Caption);
    EXPECT_EQ(m_reports, c.Report.isEmpty() ? QStringList() : QStringList{
                                                                  c.Report.arg(m_root->path())});
    EXPECT_TRUE(form.Browser()->source().isEmpty());
    EXPECT_TRUE(ShownText().isEmpty());
  }
}

TEST_F(BrowserForm, PlacementIsWrittenOnlyWhenItChanged) {
  TBrowserForm& first = Start(Path("bin/HelpView"), "Help/Second.htm");
  first.close();
  // A form closed without being moved or resized writes no settings file at all.
  EXPECT_FALSE(QFile::exists(SettingsPath()));

  TBrowserForm& second = Start(Path("bin/HelpView"), "Help/Second.htm");
  second.move(40, 30);
  second.resize(700, 500);
  second.close();
  // Fields are left, top, right, bottom and state, each padded to five digits: 40+700 gives 740
  // and 30+500 gives 530. The group is named after the page shown.
  EXPECT_EQ(StoredBrowserPos("Second/1.0"), "00040,00030,00740,00530,00000");
  EXPECT_EQ(StoredBrowserPos("Default/1.0"), "");

  const QDateTime written = QFileInfo(SettingsPath()).lastModified();
  TBrowserForm& third = Start(Path("bin/HelpView"), "Help/Second.htm");
  EXPECT_EQ(third.pos(), QPoint(40, 30));
  EXPECT_EQ(third.size(), QSize(700, 500));
  // The pause gives a rewrite the chance to carry a later modification time, so an unchanged time
  // means nothing was written.
  QTest::qWait(20);
  third.close();
  EXPECT_EQ(QFileInfo(SettingsPath()).lastModified(), written);
}

TEST_F(BrowserForm, PlacementOnAVanishedScreenIsCentredWithItsSize) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QPoint far = screen.bottomRight() + QPoint(2000, 2000);
  StoreBrowserPos("Default/1.0",
                  FormatBrowserPos({far.x(), far.y(), far.x() + 300, far.y() + 200, 0}));
  TBrowserForm& form = Start(Path("bin/HelpView"), "Help");
  EXPECT_EQ(form.size(), QSize(300, 200));
  // The stored size is kept and the window is centred on the primary screen; for a width of 1920,
  // the left edge is screen.x() + (1920-300)/2 = screen.x() + 810.
  EXPECT_EQ(form.pos(), QPoint(screen.x() + (screen.width() - 300) / 2,
                              screen.y() + (screen.height() - 200) / 2));
  form.close();
  EXPECT_EQ(ParseBrowserPos(StoredBrowserPos("Default/1.0")).Left, form.pos().x());
}

TEST_F(BrowserForm, MaximizedStateIsRestoredAndKept) {
  // The last field 00002 stands for the maximized state, as this test's expectations show.
  StoreBrowserPos("Default/1.0", "00010,00020,00610,00420,00002");
  TBrowserForm& form = Start(Path("bin/HelpView"), "Help");
  EXPECT_TRUE(form.isMaximized());
  form.close();
  EXPECT_TRUE(ParseBrowserPos(StoredBrowserPos("Default/1.0")).Maximized());
}

TEST_F(BrowserForm, HelpLinksOpenHereOtherLinksOnTheDesktop) {
  TDesktopLinks desktop;
  for (const char* scheme : {"http", "https", "mailto", "file"})
    QDesktopServices::setUrlHandler(scheme, &desktop, "Open");
  Start(Path("bin/HelpView"), "Help");
  ClickLink("the web site");
  ClickLink("mail");
  EXPECT_EQ(desktop.Opened, (QList<QUrl>{QUrl("https://www.example.com/zirko"),
                                         QUrl("mailto:support@example.com")}));
  EXPECT_EQ(m_form->Browser()->source(), QUrl::fromLocalFile(Path("Help/Default.html")));
  ClickLink("second page");
  EXPECT_EQ(m_form->Browser()->source(), QUrl::fromLocalFile(Path("Help/Second.htm")));
  EXPECT_TRUE(ShownText().contains("Second text."));
  EXPECT_TRUE(m_form->Browser()->isBackwardAvailable());
  // A relative name is resolved against the current page's folder and, not being a help page, goes
  // to the desktop as a file URL.
  m_form->OpenLink(QUrl("Manual.pdf"));
  EXPECT_EQ(desktop.Opened.last(), QUrl::fromLocalFile(Path("Help/Manual.pdf")));
  EXPECT_EQ(desktop.Opened.size(), 3);
  // Handlers are removed so later tests see the default desktop behaviour again.
  for (const char* scheme : {"http", "https", "mailto", "file"})
    QDesktopServices::unsetUrlHandler(scheme);
}

TEST_F(BrowserForm, ContextMenuOffersOnlyNavigationCopyAndPrint) {
  Start(Path("bin/HelpView"), "Help");
  QStringList items;
  // sendEvent runs the menu's own event loop, and this zero-delay timer fires inside it, records
  // the actions and closes the menu; without an active popup, items stays empty and the comparison
  // fails.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (const QAction* action : menu->actions())
      items.append(action->isSeparator() ? "-" : action->text());
    menu->close();
  });
  QWidget* viewport = m_form->Browser()->viewport();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(viewport, &event);
  EXPECT_EQ(items, (QStringList{"&Back", "&Forward", "-", "&Copy", "Select &All", "-",
                                "&Print..."}));
  EXPECT_FALSE(m_form->acceptDrops());
  EXPECT_FALSE(m_form->Browser()->viewport()->acceptDrops());
}

// Whether the process has its SIGTERM handler in place (the SigCgt mask of /proc).
bool CatchesTerm(qint64 pid) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    // SigCgt is a hexadecimal mask in which signal n is bit n-1; for SIGTERM (15) the bit is 14,
    // mask 0x4000.
    return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
  }
  return false;
}

// The program itself, as the editor starts it: a generic name and a folder, or the link in the
// build's Help folder without arguments. A placement stored off every screen is moved onto
// one and written back at the end under the identity, which shows the name it took.
TEST(HelpViewProgram, StartsOnItsPageAndEndsCleanlyOnTerm) {
  // Both Index.htm and Default.html exist, so either page choice finds a page.
  QTemporaryDir root;
  QDir().mkpath(root.filePath("DIR"));
  for (const char* page : {"DIR/Index.htm", "DIR/Default.html"}) {
    QFile file(root.filePath(page));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<p>page</p>");
  }
  const QString settings = root.filePath("config/KorvaneInc/Browser.ini");
  const QString offScreen = "50000,50000,50300,50200,00000";
  const struct {
    QString Program;
    QStringList Arguments;
    QString Group;
  } cases[] = {
      {ZIRKO_HELPVIEW, {"DIR"}, "Default/1.0"},
      {ZIRKO_HELP_DIR "/BASIC Zirko Help", {}, "BASIC Zirko Help/1.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Program.toStdString());
    QSettings(settings, QSettings::IniFormat).setValue(c.Group + "/BrowserPos", offScreen);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Redirecting the configuration home makes the program's settings land in the file this test
    // writes and reads.
    environment.insert("XDG_CONFIG_HOME", root.filePath("config"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(root.path());
    program.start(c.Program, c.Arguments);
    ASSERT_TRUE(program.waitForStarted());
    // Terminating before the handler is in place would end the process by the default action, and
    // the checks for a normal exit would fail.
    ASSERT_TRUE(test::WaitUntil([&] { return CatchesTerm(program.processId()); }));
    QTest::qWait(200);
    // The process has to still be running after the pause; if it is not, its stderr is printed.
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().data();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const TBrowserPos placed = ParseBrowserPos(
        QSettings(settings, QSettings::IniFormat).value(c.Group + "/BrowserPos").toString());
    // The stored off-screen left edge must have moved onto a screen while the 300 by 200 size is
    // kept.
    EXPECT_LT(placed.Left, 50000);
    EXPECT_EQ(placed.Width(), 300);
    EXPECT_EQ(placed.Height(), 200);
  }
}

}  // namespace

#include "BrowserFormTest.moc"
