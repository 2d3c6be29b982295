// The About window's texts from the build, its links and the splash.

#include "TestApplication.h"
#include "about/AboutForm.h"
#include "about/AboutTexts.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// SupportedModulesText drops everything up to and including the first ": ", so "Supported Modules:
// TM1, TM2: more" gives "TM1, TM2: more". Text without a colon is returned unchanged. The links
// must be a web address and a mailto address.
TEST(About, TextsComeFromTheProductInformation) {
  EXPECT_EQ(AboutVersionText(), "Version: 2.5.3");
  EXPECT_EQ(AboutNoticeText(), QString::fromUtf8("Copyright: \u00A9 2026 Korvane, Inc."));
  EXPECT_EQ(SupportedModulesText("Supported Modules: TM1, TM2: more"), "TM1, TM2: more");
  EXPECT_EQ(SupportedModulesText("no colon"), "no colon");
  EXPECT_TRUE(WebSiteUrl().startsWith("https://www.example.com/"));
  EXPECT_TRUE(SupportMailUrl().startsWith("mailto:")) << SupportMailUrl().toStdString();
  EXPECT_TRUE(SupportMailUrl().endsWith("@example.com"));
}

TEST(About, WindowShowsTheTextsAndOpensItsLinks) {
  test::App();
  TAboutForm form(false);
  QStringList opened;
  // The recorder replaces the real link opening, so the clicks are checked without starting a
  // browser or mail program.
  form.SetOpenLink([&](const QString& url) { opened << url; });
  form.show();
  EXPECT_EQ(form.VersionLabel()->text(), "Version: 2.5.3");
  EXPECT_EQ(form.CommentLabel()->text(), "TM1, TM2, TM2A, TM2B, TM2C, TM2D, TM2F");
  // The label's size is fixed, so a layout change shows up here.
  EXPECT_EQ(form.CommentLabel()->size(), QSize(173, 39));
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(form.OkButton()->isVisible());

  TLinkLabel* web = form.WebLink();
  EXPECT_EQ(web->palette().color(QPalette::WindowText), QColor(Qt::darkBlue));
  // Hovering turns the link red, and leaving turns it dark blue again.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(web, &enter);
  EXPECT_EQ(web->palette().color(QPalette::WindowText), QColor(Qt::red));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(web, &leave);
  EXPECT_EQ(web->palette().color(QPalette::WindowText), QColor(Qt::darkBlue));
  QTest::mouseClick(web, Qt::LeftButton);
  QTest::mouseClick(form.MailLink(), Qt::LeftButton);
  EXPECT_EQ(opened, (QStringList{WebSiteUrl(), SupportMailUrl()}));
  // OK only hides the form.
  form.OkButton()->click();
  EXPECT_FALSE(form.isVisible());
}

TEST(About, SplashHasNoOkButton) {
  test::App();
  // The splash is returned as an owned window that is already visible, typed as a splash screen,
  // and without the OK button.
  std::unique_ptr<TAboutForm> splash = ShowSplash();
  EXPECT_TRUE(splash->isVisible());
  EXPECT_FALSE(splash->OkButton()->isVisible());
  EXPECT_EQ(splash->windowType(), Qt::SplashScreen);
}

}  // namespace
