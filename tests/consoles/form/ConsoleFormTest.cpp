/*
 * The console dialog TForm1 is driven through its child widgets, looked up by object name, while
 * the test plays the driven program at the other ends of two pipes. Create builds and shows the
 * form, then waits until its window is active so that focus checks hold. A click on Send writes
 * the command and returns only once the reply is finished: at EOT, at a broken pipe, or when the
 * form closes. That is why each test writes its reply before the click, or from a signal during
 * it, and checks the results afterward.
 */
#include "TestApplication.h"
#include "TestPipe.h"
#include "form/ConsoleForm.h"
#include "form/ConsoleMain.h"

#include "ui/DisplayPlatform.h"
#include "pipe/PipeIo.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <ostream>

// QString lives in the global namespace, so gtest finds this overload there. Failure messages then
// show QString values as quoted text.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using test::Pipe;

// The test stands in for the driven program at the other ends of the console's pipes.
class ConsoleForm : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::App();
    IgnoreBrokenPipeSignal();
    SetDialogsUnattended(true);
  }
  void Create(TConsoleKind kind) {
    // The form reads replies from m_replies.ends[0] and writes commands to m_commands.ends[1],
    // leaving the opposite ends to the test.
    m_form = std::make_unique<TForm1>(kind, m_replies.ends[0], m_commands.ends[1]);
    m_form->show();
    m_form->activateWindow();
    // The focus checks in later tests fail unless the window is really active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
  }
  template <typename T>
  T* Control(const char* name) {
    // A missing name is reported, but nullptr is still returned, and callers dereference it
    // without checking.
    T* control = m_form->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  void Click(const char* box) { Control<QCheckBox>(box)->click(); }
  QByteArray CommandSent() { return ReadPipe(m_commands.ends[0]).Text; }

  Pipe m_commands;  // console writes, we read
  Pipe m_replies;   // we write, console reads
  std::unique_ptr<TForm1> m_form;
};

TEST_F(ConsoleForm, EditorWindowStartsAsDescribed) {
  Create(TConsoleKind::Editor);
  EXPECT_EQ(m_form->windowTitle(), "Editor Console");
  EXPECT_EQ(m_form->pos(), QPoint(0, 0));
  for (const char* name : {"Com", "Updates", "NoPrompts", "NoDebug"})
    EXPECT_FALSE(Control<QCheckBox>(name)->isEnabled()) << name;
  for (const char* name : {"Download", "Tokenize", "Identify"})
    EXPECT_TRUE(Control<QCheckBox>(name)->isEnabled()) << name;
  EXPECT_EQ(Control<QCheckBox>("Download")->text(), "/Download");
  EXPECT_FALSE(Control<QSpinBox>("ComNumber")->isEnabled());
  EXPECT_EQ(Control<QSpinBox>("ComNumber")->maximum(), 99);
  EXPECT_FALSE(Control<QLineEdit>("FileName")->isEnabled());
  EXPECT_EQ(Control<QLineEdit>("FileName")->text(), "{file name here}");
  EXPECT_TRUE(Control<QLineEdit>("MessageToEditor")->isReadOnly());
  EXPECT_EQ(Control<QPushButton>("SendToEditorButton")->text(), "&Send Message To Editor");
  EXPECT_TRUE(Control<QPushButton>("SendToEditorButton")->isDefault());
  EXPECT_EQ(Control<QPlainTextEdit>("MessagesFromEditor")->lineWrapMode(),
            QPlainTextEdit::NoWrap);
}

// Ticking Download enables Com, and ticking Com moves focus to the number box. The message lists
// /COM4 before /Download, then /Updates and the file name. Unticking Download also unticks Com and
// Updates. An empty file name then disables Send.
TEST_F(ConsoleForm, ControlsBuildTheMessageAndSendNeedsOne) {
  Create(TConsoleKind::Editor);
  auto* send = Control<QPushButton>("SendToEditorButton");
  Click("Download");
  Click("Com");
  EXPECT_TRUE(Control<QSpinBox>("ComNumber")->hasFocus());
  Control<QSpinBox>("ComNumber")->setValue(4);
  Control<QLineEdit>("FileName")->setText("/tmp/prog.tm2");
  Click("Updates");
  EXPECT_EQ(Control<QLineEdit>("MessageToEditor")->text(),
            " /COM4 /Download /Updates /tmp/prog.tm2");
  Click("Download");
  EXPECT_FALSE(Control<QCheckBox>("Com")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>("Updates")->isChecked());
  EXPECT_TRUE(send->isEnabled());
  Control<QLineEdit>("FileName")->setText("");
  EXPECT_FALSE(send->isEnabled());
}

// Send starts disabled. Ticking ObjectFile puts the placeholder into the message, which is enough
// to enable Send, and moves focus to the file name field.
TEST_F(ConsoleForm, LoaderObjectFileTakesTheFocus) {
  Create(TConsoleKind::Loader);
  EXPECT_EQ(m_form->windowTitle(), "Loader Console");
  EXPECT_FALSE(Control<QPushButton>("SendToLoaderButton")->isEnabled());
  Click("ObjectFile");
  EXPECT_TRUE(Control<QLineEdit>("FileName")->hasFocus());
  EXPECT_EQ(Control<QLineEdit>("MessageToLoader")->text(), " {file name here}");
  EXPECT_TRUE(Control<QPushButton>("SendToLoaderButton")->isEnabled());
}

// Clicking into the field selects the placeholder, so what is typed replaces it.
TEST_F(ConsoleForm, TypingIntoTheFieldReplacesThePlaceholder) {
  Create(TConsoleKind::Editor);
  Click("Tokenize");
  // Focus is moved elsewhere first, so the mouse click brings focus into the field. processEvents
  // lets the selection of the placeholder happen before it is checked.
  Control<QPushButton>("SendToEditorButton")->setFocus();
  auto* field = Control<QLineEdit>("FileName");
  QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
  QCoreApplication::processEvents();
  EXPECT_EQ(field->selectedText(), "{file name here}");
  QTest::keyClicks(field, "/tmp/p.tm2");
  EXPECT_EQ(field->text(), "/tmp/p.tm2");
  EXPECT_EQ(Control<QLineEdit>("MessageToEditor")->text(), " /Tokenize /tmp/p.tm2");
}

// A file name with blanks is not sent in pieces: the console says why instead.
TEST_F(ConsoleForm, FileNameWithBlanksGetsAMessageNotACommand) {
  Create(TConsoleKind::Editor);
  Click("Tokenize");
  Control<QLineEdit>("FileName")->setText("/tmp/my prog.tm2");
  Control<QPushButton>("SendToEditorButton")->click();
  EXPECT_TRUE(Control<QPlainTextEdit>("MessagesFromEditor")
                  ->toPlainText()
                  .startsWith("The file name \"/tmp/my prog.tm2\" has blanks in it."));
  // Non-blocking mode makes read return -1 at once when the pipe is empty, instead of hanging the
  // test.
  ASSERT_EQ(::fcntl(m_commands.ends[0], F_SETFL, O_NONBLOCK), 0);
  char byte = 0;
  EXPECT_EQ(::read(m_commands.ends[0], &byte, 1), -1) << "nothing was sent";
  EXPECT_FALSE(m_form->Busy());
}

// SOH (0x01) starts a line and EOT (0x04) ends the reply. Neither is shown, and "\r\n" is shown as
// "\n". The Commands group stays disabled while the form waits for the rest.
TEST_F(ConsoleForm, ReplyIsShownChunkByChunkWithoutSohAndEot) {
  Create(TConsoleKind::Editor);
  Click("Tokenize");
  Control<QLineEdit>("FileName")->setText("prog.tm2");
  // The second chunk goes out once the first is on the screen; it completes a split "ü".
  ASSERT_EQ(WritePipe(m_replies.ends[1], "\x01INF:551-PROGRAM=0:pr\xc3"), 0);
  auto* replies = Control<QPlainTextEdit>("MessagesFromEditor");
  int shown = 0;
  QObject::connect(replies, &QPlainTextEdit::textChanged, [&] {
    if (++shown == 2) {
      EXPECT_FALSE(Control<QGroupBox>("Commands")->isEnabled());
      // The "\x01" literal is closed before "EVT" because a hex escape takes every hex digit that
      // follows it, so "\x01E" would become one wrong character.
      WritePipe(m_replies.ends[1], "\xbc.tm2 STATUS=Tokenize Successful\r\n"
                                   "\x01" "EVT:401-File(s) Tokenized Successfully.\r\n\x04");
    }
  });
  Control<QPushButton>("SendToEditorButton")->click();
  EXPECT_EQ(CommandSent(), " /Tokenize prog.tm2");
  EXPECT_EQ(replies->toPlainText(), "INF:551-PROGRAM=0:pr\u00fc.tm2 STATUS=Tokenize Successful\n"
                                    "EVT:401-File(s) Tokenized Successfully.\n");
  EXPECT_TRUE(Control<QGroupBox>("Commands")->isEnabled());
  EXPECT_TRUE(Control<QPushButton>("SendToEditorButton")->isEnabled());
  EXPECT_FALSE(m_form->DrivenProgramEnded());
}

TEST_F(ConsoleForm, BrokenPipeReportsTheEndAndKeepsSendDisabled) {
  Create(TConsoleKind::Editor);
  QSignalSpy terminated(m_form.get(), &TForm1::DrivenProgramTerminated);
  ASSERT_EQ(WritePipe(m_replies.ends[1], "\x01INF:552-PORT=COM1 DEVICE=none\r\n"), 0);
  // Closing the write end means the form reads the one line and then reaches end of file with no
  // EOT. It reports the end once, with the program's name.
  m_replies.Close(1);
  Click("Identify");
  Control<QPushButton>("SendToEditorButton")->click();
  EXPECT_EQ(CommandSent(), " /Identify");
  ASSERT_EQ(terminated.count(), 1);
  EXPECT_EQ(terminated.front().front().toString(), "Zirko Editor terminated!");
  EXPECT_EQ(Control<QPlainTextEdit>("MessagesFromEditor")->toPlainText(),
            "INF:552-PORT=COM1 DEVICE=none\n");
  // After the end, the controls still respond to clicks, but Send stays disabled.
  Click("Com");
  EXPECT_TRUE(Control<QGroupBox>("Commands")->isEnabled());
  EXPECT_FALSE(Control<QPushButton>("SendToEditorButton")->isEnabled());
}

TEST_F(ConsoleForm, ClosingWhileWaitingStopsTheReading) {
  Create(TConsoleKind::Loader);
  Click("GetInfo");
  QSignalSpy finished(m_form.get(), &QDialog::finished);
  // The close is queued so that it runs while the Send click is still waiting for a reply. It ends
  // the dialog once and hides it.
  QTimer::singleShot(0, m_form.get(), [this] { Control<QPushButton>("CloseButton")->click(); });
  Control<QPushButton>("SendToLoaderButton")->click();
  EXPECT_EQ(CommandSent(), " /GetInfo");
  EXPECT_EQ(finished.count(), 1);
  EXPECT_FALSE(m_form->isVisible());
}

// FindDrivenProgram passes over the file until the owner execute bit is set, then returns its full
// path. The driven program is started with "/pipe" followed by the console's own path.
TEST(ConsoleStart, DrivenProgramIsFoundAndGetsUsAsItsMaster) {
  QTemporaryDir here;
  ASSERT_TRUE(here.isValid());
  const QString program = here.filePath("Zirkow");
  QFile file(program);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\n");
  file.close();
  EXPECT_EQ(FindDrivenProgram("Zirkow", here.path()), "");  // not executable
  file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  EXPECT_EQ(FindDrivenProgram("Zirkow", here.path()), program);
  EXPECT_EQ(DrivenProgramArguments("/opt/zirko/EditorConsole"),
            QStringList({"/pipe", "/opt/zirko/EditorConsole"}));
}

}  // namespace
