// The introduction window: caption, fields, and which keys and buttons download or cancel.

#include "intro/IntroForm.h"

#include "QtPrinters.h"
#include "TestApplication.h"

#include "objcode/ObjectCode.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A record with a fixed model, date and checksum. The first text comes from the argument, and the
// message uses CRLF line ends.
TObjectCode Record(const QString& company) {
  TObjectCode record;
  record.Model = 3;
  record.Texts = {company, "Door Bell", "bell v2", "First line\r\nSecond line"};
  record.Date = 45723.65625;
  record.Checksum = 51234;
  return record;
}

// The modal result after the action, done once the window is up.
int ResultAfter(TIntroForm& form, const std::function<void()>& action) {
  // A zero-delay timer runs the action only after exec has started its loop and the window is up.
  // Keys therefore reach a shown modal window, and exec returns the result they cause.
  QTimer::singleShot(0, &form, action);
  return form.exec();
}

TEST(IntroForm, CaptionAndFieldsComeFromTheRecord) {
  test::App();
  // The first maker name yields the general loader caption whatever the product. Any other gives
  // the maker, " - ", the product and " Loader v3.5".
  EXPECT_EQ(IntroCaption("Korvane, Inc.", "anything"), "Korvane, Inc. - BASIC Zirko Loader v3.5");
  EXPECT_EQ(IntroCaption("Acme", "Door Bell"), "Acme - Door Bell Loader v3.5");
  TIntroForm form;
  form.ShowRecord(Record("Acme"));
  EXPECT_EQ(form.windowTitle(), "Acme - Door Bell Loader v3.5");
  const auto field = [&form](const char* name) {
    return form.findChild<QLineEdit*>(name)->text();
  };
  EXPECT_EQ(field("Product"), "Door Bell");
  EXPECT_EQ(field("Firmware"), "bell v2");
  EXPECT_EQ(field("Checksum"), "51234");
  // The compile date is formatted from the record's Date value.
  EXPECT_EQ(field("CompileDate"), "Friday, March 7, 2025, 03:45 pm");
  auto* memo = form.findChild<QPlainTextEdit*>("MessageMemo");
  // The memo shows the CRLF message with plain line feeds.
  EXPECT_EQ(memo->toPlainText(), "First line\nSecond line");
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// Return and Escape both reject, and so does Return with the Download button focused, because
// Return goes to the default button. Only a mouse click on the Download button accepts.
TEST(IntroForm, EnterAndEscapeCancelOnlyDownloadDownloads) {
  test::App();
  TIntroForm form;
  form.ShowRecord(Record("Acme"));
  EXPECT_EQ(ResultAfter(form, [&] { QTest::keyClick(&form, Qt::Key_Return); }),
            QDialog::Rejected);
  EXPECT_EQ(ResultAfter(form, [&] { QTest::keyClick(&form, Qt::Key_Escape); }),
            QDialog::Rejected);
  EXPECT_EQ(ResultAfter(form,
                        [&] {
                          form.OKButton()->setFocus();
                          QTest::keyClick(form.OKButton(), Qt::Key_Return);
                        }),
            QDialog::Rejected)
      << "Enter goes to the default button even with Download focused";
  EXPECT_EQ(ResultAfter(form, [&] { QTest::mouseClick(form.OKButton(), Qt::LeftButton); }),
            QDialog::Accepted);
  EXPECT_EQ(form.OKButton()->objectName(), "OKButton");
  EXPECT_EQ(form.CancelButton()->text(), "&Cancel");
}

// With ZIRKO_SCREENSHOT_DIR set: the window of a single executable made by Acme, its message
// longer than the memo.
TEST(IntroForm, Screenshot) {
  const QByteArray folder = qgetenv("ZIRKO_SCREENSHOT_DIR");
  // The test runs only when the variable names a folder to save the image in.
  if (folder.isEmpty()) GTEST_SKIP() << "ZIRKO_SCREENSHOT_DIR is not set";
  test::App();
  TObjectCode record = Record("Acme");
  QString message;
  // Twelve CRLF lines, so the message is longer than the memo can show.
  for (int step = 1; step <= 12; ++step)
    message += QString("%1) Step %1 of connecting the door bell to your computer.\r\n").arg(step);
  record.Texts.Message = message;
  TIntroForm form;
  form.ShowRecord(record);
  form.show();
  // A short wait lets the window paint before it is grabbed.
  QTest::qWait(50);
  EXPECT_TRUE(form.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("intro.png")));
}

}  // namespace
