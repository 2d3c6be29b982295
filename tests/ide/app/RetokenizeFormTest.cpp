// The module mismatch dialog's window over its model, offscreen.

#include "TestApplication.h"
#include "app/RetokenizeForm.h"

#include "ui/DisplayPlatform.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using test::App;

// The counts mark a TM2 and a TM2A as attached, so only their model buttons can be chosen in the
// dialog.
class RetokenizeFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDialogsUnattended(false);
    m_counts[2] = 1;  // a TM2
    m_counts[3] = 1;  // a TM2A
  }
  void TearDown() override { SetDialogsUnattended(std::nullopt); }

  // Shows the dialog and runs the action once it is up.
  int ShowAnd(std::function<void()> action) {
    // The timer uses m_form as its context, so the action runs after Show has opened the modal
    // dialog and is dropped if the form is gone.
    QTimer::singleShot(0, &m_form, action);
    // Show blocks in the dialog's modal loop and returns the result set by whichever button or key
    // closed it.
    return m_form.Show(kTM2C, m_counts);
  }

  QApplication* m_app = App();
  TKindCounts m_counts{};
  TRetokenizeForm m_form;
};

TEST_F(RetokenizeFormTest, EnabledModelButtonChoosesItsResult) {
  const int result = ShowAnd([this] {
    // A model button is enabled only when its count is not zero.
    for (int model = kTM1; model <= kTM2F; ++model)
      EXPECT_EQ(m_form.ModelButton(model)->isEnabled(), model == kTM2 || model == kTM2A)
          << model;
    EXPECT_EQ(m_form.windowTitle(), "Download Error");
    EXPECT_TRUE(m_form.ErrorMessage()->toPlainText().startsWith(
        "BASIC Zirko 2C not found.\n\nDownload to another BASIC Zirko instead?"));
    m_form.ModelButton(kTM2A)->click();
  });
  // The TM2A button's click ends the dialog with 4.
  EXPECT_EQ(result, 4);
}

TEST_F(RetokenizeFormTest, EscapeAndCancelGiveTwo) {
  // Escape and the Cancel button give the same result, 2.
  EXPECT_EQ(ShowAnd([this] { QTest::keyClick(&m_form, Qt::Key_Escape); }), 2);
  EXPECT_EQ(ShowAnd([this] { m_form.CancelButton()->click(); }), 2);
}

// More Info grows the memo from 369x73 to 450x300 and hides its own button. The window grows by
// the same 227 pixels and keeps 39 pixels below Cancel. A click in the memo moves focus to Cancel,
// away from the model button.
TEST_F(RetokenizeFormTest, MoreInfoEnlargesTheMemoAndTheWindowFollows) {
  ShowAnd([this] {
    EXPECT_EQ(m_form.ErrorMessage()->size(), QSize(369, 73));
    const int smallHeight = m_form.height();
    m_form.MoreInfoButton()->click();
    EXPECT_EQ(m_form.ErrorMessage()->size(), QSize(450, 300));
    EXPECT_FALSE(m_form.MoreInfoButton()->isVisible());
    EXPECT_EQ(m_form.height() - smallHeight, 300 - 73);
    EXPECT_EQ(m_form.height(), m_form.CancelButton()->geometry().bottom() + 1 + 39);
    m_form.ModelButton(kTM2)->setFocus();
    m_form.ModelButton(kTM2)->setFocus();
    ASSERT_EQ(m_form.focusWidget(), m_form.ModelButton(kTM2));
    QTest::mouseClick(m_form.ErrorMessage()->viewport(), Qt::LeftButton);
    EXPECT_EQ(m_form.focusWidget(), m_form.CancelButton());
    m_form.reject();
  });
  ShowAnd([this] {
    // The second opening checks that the enlarged size does not carry over.
    EXPECT_EQ(m_form.ErrorMessage()->size(), QSize(369, 73)) << "each opening starts small";
    m_form.reject();
  });
}

TEST_F(RetokenizeFormTest, UnattendedPlatformAnswersCancelAtOnce) {
  SetDialogsUnattended(true);
  // With no one to see it, Show returns Cancel's 2 without waiting for the user.
  EXPECT_EQ(m_form.Show(kTM2C, m_counts), 2);
}

}  // namespace
