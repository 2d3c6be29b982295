// Every command of the action table triggered in turn on a window with a two-program project
// open and its own boxes and dialogs, each modal window answered as soon as it shows (in one
// run rejected, in the other with its default button) and each popup menu closed: no command
// may crash, hang or leave a modal window behind, and the window still takes typing and new
// pages afterwards.

#include "WindowFixture.h"

#include "ui/DisplayPlatform.h"

#include <QDesktopServices>
#include <QDialog>
#include <QHash>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {

using A = TActionId;

constexpr const char* kProgram0 =
    "'{$ZIRKO TM2A, second}\r\n"
    "DEBUG \"Lamp on\", CR\r\n"
    "END\r\n";
constexpr const char* kProgram1 = "'{$ZIRKO TM2A}\r\nHIGH 1\r\nEND\r\n";

enum class TAnswerWith { Reject, Accept };

// Answers the modal window (rejects it, or presses its default button) or closes the popup
// that shows, each time the event loop is idle, and names what it answered. A window that
// stays after being accepted (a file dialog with nothing chosen, a print dialog whose printer
// fails) is rejected, then closed.
class TModalCloser : public QObject {
 public:
  explicit TModalCloser(TAnswerWith answer) : m_answer(answer) {
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &TModalCloser::CloseOne);
    m_timer.start();
  }
  QStringList Closed;

 private:
  void CloseOne() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      Closed << "popup " + popup->objectName();
      popup->close();
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    const int tries = m_tries[modal]++;
    if (tries == 0) Closed << modal->metaObject()->className() + (": " + modal->windowTitle());
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog != nullptr && m_answer == TAnswerWith::Accept && tries == 0)
      PressDefault(*dialog);
    else if (dialog != nullptr && tries < 2)
      dialog->reject();
    else
      modal->close();
  }
  // As Return does: the default button, else the dialog's accept. Queued, so that this timer
  // can answer a window that the press opens.
  static void PressDefault(QDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->isDefault() && button->isVisible() && button->isEnabled()) {
        QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
        return;
      }
    dialog.accept();
  }
  const TAnswerWith m_answer;
  QTimer m_timer;
  QHash<const QWidget*, int> m_tries;  // answers given, by window
};

// URLs the help items hand to the desktop, kept here instead of starting a browser.
class TUrlCatcher : public QObject {
  Q_OBJECT
 public:
  TUrlCatcher() {
    for (const char* scheme : {"http", "https", "mailto", "file"})
      QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~TUrlCatcher() override {
    for (const char* scheme : {"http", "https", "mailto", "file"})
      QDesktopServices::unsetUrlHandler(scheme);
  }
  QList<QUrl> Opened;

 public slots:
  void Open(const QUrl& url) { Opened << url; }
};

class WindowSmokeTest : public WindowTest,
                        public ::testing::WithParamInterface<TAnswerWith> {
 protected:
  // Boxes and dialogs wait for an answer, as on a display.
  void SetUp() override {
    SetDialogsUnattended(false);
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    SetDialogsUnattended(std::nullopt);
  }
  TEditorPrompts* Prompts() override { return nullptr; }
  // The project's program 0 page, opened again when a command closed it.
  void OpenProject() {
    if (Pages().IndexOfFile(m_main) >= 0) return;
    ASSERT_TRUE(Open(m_main));
  }

  QString m_main = Write("first.tma", kProgram0);
  QString m_member = Write("second.tma", kProgram1);
};

TEST_P(WindowSmokeTest, EveryCommandRunsAndLeavesNoModalWindowBehind) {
  TUrlCatcher urls;
  ASSERT_NO_FATAL_FAILURE(OpenProject());
  for (int i = 0; i < kActionCount; ++i) {
    const auto id = static_cast<A>(i);
    QAction* action = Action(id);
    SCOPED_TRACE(action->objectName().toStdString());
    ASSERT_NO_FATAL_FAILURE(OpenProject());
    QStringList closed;
    {
      TModalCloser closer(GetParam());
      action->trigger();
      Settle();
      closed = closer.Closed;
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << closed.join(", ").toStdString();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(m_form->FlowRunning());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Exit closes the window when nothing holds it; the user would start it again.
    if (!m_form->isVisible()) {
      EXPECT_EQ(id, A::Exit);
      m_form->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
    }
  }
  EXPECT_EQ(urls.Opened.size(), 2) << "web site and e-mail";

  m_form->Shell().Terminals().CloseAll();
  QApplication::setActiveWindow(m_form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
  const int pages = Pages().Count();
  Action(A::New)->trigger();
  EXPECT_EQ(Pages().Count(), pages + 1);
  Focus(View());
  QTest::keyClicks(&View(), "HIGH 7");
  EXPECT_EQ(Pages().Active()->Text.Text(), "HIGH 7");
}

INSTANTIATE_TEST_SUITE_P(Answers, WindowSmokeTest,
                         ::testing::Values(TAnswerWith::Reject, TAnswerWith::Accept),
                         [](const auto& info) {
                           return info.param == TAnswerWith::Reject ? "Rejected" : "Accepted";
                         });

}  // namespace

#include "WindowSmokeTest.moc"
