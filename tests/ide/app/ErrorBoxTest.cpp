// The error reporter's box in windowed use, offscreen.

#include "TestApplication.h"
#include "app/ErrorBox.h"

#include "ui/DisplayPlatform.h"
#include "ui/MsgForm.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(ErrorBoxTest, ShowsTheMessageWithoutItsNumber) {
  test::App();
  // Dialogs are shown as if someone can see them, so ReportError shows the box and waits until it
  // is closed.
  SetDialogsUnattended(false);
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  TResultWriter writer(pipeFds[1], kInvalidHandle);
  InstallErrorBox(writer);
  QString shown;
  // The timer fires inside the box's modal loop, which has already begun inside ReportError.
  // Clicking the first button ends that loop, so ReportError returns and the check below can run.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<TMsgForm*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = box->Label()->text();
    EXPECT_EQ(box->windowTitle(), "Error");
    EXPECT_TRUE(box->HasIcon());
    box->Buttons()[0]->click();
  });
  // The number prefix is left out of the box's text but still written to the pipe below.
  writer.ReportError("304-EEPROM verify failure!");
  EXPECT_EQ(shown, "EEPROM verify failure!");

  // Nobody can see it: the reporter does not wait.
  SetDialogsUnattended(true);
  writer.ReportError("Could not open port: COM7");
  char buffer[256];
  // Each report reaches the pipe whole, with its number, framed by the bytes shown and ended with
  // CRLF.
  const QByteArray lines(buffer, ::read(pipeFds[0], buffer, sizeof buffer));
  EXPECT_EQ(lines, "\x01" "ERR:304-EEPROM verify failure!\r\n\x04"
                   "\x01" "ERR:Could not open port: COM7\r\n\x04");
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  // nullopt hands the choice back to the platform for later tests.
  SetDialogsUnattended(std::nullopt);
}

}  // namespace
