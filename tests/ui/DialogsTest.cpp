/*
 * Exercises the two message dialogs and the startup choice of a Qt platform plugin. TTCustomDialog
 * is tested for wrapping text at line breaks and a maximum width, laying out one to three buttons
 * around the centre, and returning the pressed button and the check box state. TMsgForm is tested
 * for sizing buttons, label and scrolling text box to the content and the monitor, and for a
 * subclass handler that can keep it open. Both dialogs run modally, so each test queues a
 * zero-delay timer before Show, and that timer acts once the dialog's event loop is running.
 * Unattended mode is switched off in SetUp so real loops run, and reset afterwards.
 */
#include "TestApplication.h"
#include "ui/CustomDialog.h"
#include "ui/DisplayPlatform.h"
#include "ui/MsgForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using test::App;

// Dialogs under test run modally; a timer plays the user.
class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    SetDialogsUnattended(false);
  }
  // Passing nullopt drops the override, so later tests get the default behaviour rather than this
  // fixture's setting.
  void TearDown() override { SetDialogsUnattended(std::nullopt); }

  // A zero-delay single shot fires only after control returns to an event loop, here the one Show
  // starts, so the action runs while the dialog is up. The action is copied into the timer, so
  // anything it references must outlive Show.
  template <typename Action>
  static void WhenShown(Action action) {
    QTimer::singleShot(0, [action] { action(); });
  }
};

// WrapMessage treats CR LF and lone LF as line breaks. Each break ends a line, so consecutive
// breaks leave empty lines: "a\n\n\nb" gives two. Trailing spaces and a final break are dropped.
TEST_F(DialogsTest, MessagesWrapAtCarriageReturnsAndTheMaximumWidth) {
  const QFontMetrics metrics(QApplication::font());
  EXPECT_EQ(TTCustomDialog::WrapMessage("Para one.\r\n\r\nPara two.", metrics, 400),
            (QStringList{"Para one.", "", "Para two."}));
  EXPECT_EQ(TTCustomDialog::WrapMessage("One.\r\nTwo.", metrics, 400),
            (QStringList{"One.", "Two."}));
  EXPECT_EQ(TTCustomDialog::WrapMessage("a\n\n\nb", metrics, 400),
            (QStringList{"a", "", "", "b"}));
  EXPECT_EQ(TTCustomDialog::WrapMessage("Short message.", metrics, 400),
            QStringList{"Short message."});
  EXPECT_EQ(TTCustomDialog::WrapMessage("ends with break  \r\n", metrics, 400),
            QStringList{"ends with break"});

  // At 300 pixels the long question must wrap onto more than three lines. Each line must be
  // narrower than the limit with no trailing space, the words must rejoin into the original text,
  // and the blank line between paragraphs must survive.
  const QString question =
      "At least one of the file types (.tm1, .tm2, .tma, .tmb, .tmc, .tmd or .tmf) is not "
      "associated with this BASIC Zirko Editor.   Associate these file types now?\r\n\r\n"
      "Note: select Cancel to stop checking file associations at startup.";
  const int maxWidth = 300;
  const QStringList lines = TTCustomDialog::WrapMessage(question, metrics, maxWidth);
  EXPECT_GT(lines.size(), 3);
  for (const QString& line : lines) {
    EXPECT_LT(metrics.horizontalAdvance(line), maxWidth) << line.toStdString();
    EXPECT_FALSE(line.endsWith(' ')) << line.toStdString();
  }
  EXPECT_EQ(lines.join(' ').simplified(), QString(question).simplified());
  EXPECT_TRUE(lines.contains(QString()));
}

TEST_F(DialogsTest, CustomDialogLaysOutEachButtonKind) {
  TTCustomDialog dialog;
  const int margin = TTCustomDialog::kMargin;
  // Every button shares one width: the advance of "Cancel" plus four margins.
  const int buttonWidth = dialog.fontMetrics().horizontalAdvance("Cancel") + 4 * margin;
  const int lineHeight = dialog.fontMetrics().height();

  // Height is lines times line height, plus one button row and four margins; kind 1 is a single
  // centred OK.
  dialog.Prepare("Title", "Line one.\r\n\r\nLine three.", 1, false);
  EXPECT_EQ(dialog.Lines().size(), 3);
  EXPECT_EQ(dialog.height(), 3 * lineHeight + TTCustomDialog::kButtonHeight + 4 * margin);
  auto buttons = dialog.VisibleButtons();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons[0]->text(), "&OK");
  EXPECT_EQ(buttons[0]->geometry(),
            QRect(dialog.width() / 2 - buttonWidth / 2,
                  dialog.height() - margin - TTCustomDialog::kButtonHeight, buttonWidth,
                  TTCustomDialog::kButtonHeight));

  // Kind 2 splits Yes and No around the centre with one margin between them, and the check box
  // stays hidden when not asked for.
  dialog.Prepare("Title", "Close Entire Project?", 2, false);
  buttons = dialog.VisibleButtons();
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_EQ(buttons[0]->text(), "&Yes");
  EXPECT_EQ(buttons[0]->geometry().right() + 1, dialog.width() / 2 - margin / 2);
  EXPECT_EQ(buttons[1]->x(), dialog.width() / 2 + margin / 2);
  EXPECT_FALSE(dialog.CheckBox()->isVisibleTo(&dialog));

  // Kind 3 centres No with Yes and Cancel a margin either side. With the check box on the left
  // margin, the width is twice the box width plus two margins plus half the row, so the row stays
  // centred and clears the box.
  dialog.Prepare("Title", "Save changes?", 3, true);
  buttons = dialog.VisibleButtons();
  ASSERT_EQ(buttons.size(), 3);
  EXPECT_EQ(buttons[1]->x(), dialog.width() / 2 - buttonWidth / 2);
  EXPECT_EQ(buttons[0]->geometry().right() + 1 + margin, buttons[1]->x());
  EXPECT_EQ(buttons[2]->x(), buttons[1]->geometry().right() + 1 + margin);
  EXPECT_EQ(buttons[2]->text(), "&Cancel");
  const int row = 3 * buttonWidth + 2 * margin;
  EXPECT_EQ(dialog.width(), 2 * (dialog.CheckBox()->width() + 2 * margin + row / 2));
  EXPECT_EQ(dialog.CheckBox()->x(), margin);
  EXPECT_LE(dialog.CheckBox()->geometry().right(), buttons[0]->x());

  // An unknown kind falls back to a single button.
  dialog.Prepare("Title", "Odd kind", 9, false);
  EXPECT_EQ(dialog.VisibleButtons().size(), 1);

  const QString wide(400, 'W');
  // A line wider than the maximum line width still widens the dialog to the text plus two margins;
  // that maximum is 60% of the screen width, capped at 768.
  dialog.Prepare("Title", wide, 1, false);
  EXPECT_EQ(dialog.width(), dialog.fontMetrics().horizontalAdvance(wide) + 2 * margin);
  EXPECT_LE(dialog.MaxLineWidth(), TTCustomDialog::kMaxLineWidthCap);
  EXPECT_EQ(dialog.MaxLineWidth(),
            std::min(768, QGuiApplication::primaryScreen()->geometry().width() * 60 / 100));
}

// Show returns the constant for the pressed button, and reject() gives kCancel. The third call,
// passing false as its last argument, finds the box unchecked. In unattended mode, kinds 1, 2 and
// 3 answer OK, No and Cancel without showing, with the box unchecked.
TEST_F(DialogsTest, CustomDialogReturnsTheButtonPressedAndTheBox) {
  TTCustomDialog dialog;
  WhenShown([&] { dialog.VisibleButtons()[1]->click(); });
  EXPECT_EQ(dialog.Show("Confirm Exit", "Exit?", 3, true, false), TTCustomDialog::kNo);

  WhenShown([&] {
    dialog.CheckBox()->setChecked(true);
    dialog.VisibleButtons()[0]->click();
  });
  EXPECT_EQ(dialog.Show("Directive Changed", "Keep?", 2, true, true), TTCustomDialog::kYes);
  EXPECT_TRUE(dialog.DontShowChecked());

  WhenShown([&] {
    EXPECT_FALSE(dialog.CheckBox()->isChecked());
    dialog.reject();
  });
  EXPECT_EQ(dialog.Show("Confirm Exit", "Exit?", 3, true, false), TTCustomDialog::kCancel);
  EXPECT_FALSE(dialog.DontShowChecked());

  WhenShown([&] { dialog.VisibleButtons()[0]->click(); });
  EXPECT_EQ(dialog.Show("Note", "Done.", 1, false, false), TTCustomDialog::kOk);

  SetDialogsUnattended(true);
  EXPECT_EQ(dialog.Show("Note", "Done.", 1, false, false), TTCustomDialog::kOk);
  EXPECT_EQ(dialog.Show("Close Entire Project?", "Close?", 2, true, false),
            TTCustomDialog::kNo);
  EXPECT_EQ(dialog.Show("Confirm Exit", "Exit?", 3, true, false), TTCustomDialog::kCancel);
  EXPECT_FALSE(dialog.DontShowChecked());
}

// Prepare's default index counts from zero, and an index past the end, such as 5 of three, makes
// the last button the default. Buttons share the widest caption's width plus two insets, never
// less than kMinButtonWidth, and the row is centred to within a pixel. Kind 8 has no icon, and the
// label is sized to whole lines. Long text goes into a text box limited to 60% of the available
// height and 75% of the width.
TEST_F(DialogsTest, MsgFormSizesButtonsAndTextBox) {
  TMsgForm form;
  const int margin = TMsgForm::kMargin;
  form.Prepare(TMsgForm::kWarning, "Port", "", true, {"&Retry", "&Cancel"}, 1, "Short.");
  ASSERT_EQ(form.Buttons().size(), 2u);
  EXPECT_TRUE(form.HasIcon());
  EXPECT_FALSE(form.CheckBox()->isVisibleTo(&form));
  EXPECT_FALSE(form.Checked());
  EXPECT_EQ(form.Buttons()[0]->width(), TMsgForm::kMinButtonWidth);
  EXPECT_TRUE(form.Buttons()[1]->isDefault());
  const int top = form.height() - margin - TMsgForm::kButtonHeight;
  EXPECT_EQ(form.Buttons()[0]->y(), top);
  EXPECT_EQ(form.Buttons()[1]->x(), form.Buttons()[0]->geometry().right() + 1 + margin);
  const int rowLeft = form.Buttons()[0]->x();
  const int rowRight = form.Buttons()[1]->geometry().right() + 1;
  EXPECT_LE(std::abs(rowLeft - (form.width() - rowRight)), 1);

  const QString caption = "Exclude this port from the search from now on";
  form.Prepare(8, "Port", "&Don't show this message again", true,
               {caption, "&Cancel", "&Help"}, 5, "Line\r\nLine\r\nLine");
  EXPECT_FALSE(form.HasIcon());
  EXPECT_EQ(form.Buttons().size(), 3u);
  EXPECT_EQ(form.Buttons()[1]->width(),
            form.fontMetrics().horizontalAdvance(caption) + 2 * TMsgForm::kButtonInset);
  EXPECT_TRUE(form.Buttons()[2]->isDefault());
  EXPECT_TRUE(form.Checked());
  EXPECT_EQ(form.Label()->height(), 3 * QFontMetrics(form.Label()->font()).height());
  // The check box sits exactly one margin above the button row.
  EXPECT_EQ(form.CheckBox()->geometry().bottom() + 1 + margin, form.Buttons()[0]->y());

  const QRect monitor = QGuiApplication::primaryScreen()->availableGeometry();
  QStringList many;
  for (int i = 0; i < 300; ++i) many.append(QString("Line %1 ").arg(i) + QString(60, 'x'));
  form.Prepare(TMsgForm::kError, "Many", "Box", false, {"OK"}, 0, many.join("\r\n"));
  EXPECT_EQ(form.TextBox()->height(), monitor.height() * 60 / 100);
  EXPECT_LE(form.TextBox()->width(), monitor.width() * 75 / 100);
  EXPECT_LE(form.height(), monitor.height());
  form.Prepare(TMsgForm::kError, "Wide", "Box", false, {"OK"}, 0, QString(2000, 'W'));
  EXPECT_EQ(form.TextBox()->width(), monitor.width() * 75 / 100);
}

// Records each tag it receives and vetoes tag 1 by returning false, which leaves the form open.
class RefusingForm : public TMsgForm {
 public:
  QList<int> Pressed;

 protected:
  bool ButtonClicked(int tag) override {
    Pressed.append(tag);
    return tag != 1;
  }
};

// Tags are one-based button positions: the first click is refused so the form stays visible, while
// the third is accepted and its tag returned. reject() returns 0. In unattended mode, default
// index 1 is pressed through the handler as tag 2.
TEST_F(DialogsTest, MsgFormClosesOnlyWhenTheHandlerAccepts) {
  RefusingForm form;
  WhenShown([&] {
    form.Buttons()[0]->click();
    EXPECT_TRUE(form.isVisible());
    form.Buttons()[2]->click();
  });
  EXPECT_EQ(form.Show(TMsgForm::kQuestion, "Q", "", false, {"One", "Two", "Three"}, 0, "?"), 3);
  EXPECT_EQ(form.Pressed, (QList<int>{1, 3}));

  WhenShown([&] { form.reject(); });
  EXPECT_EQ(form.Show(TMsgForm::kQuestion, "Q", "", false, {"One", "Two"}, 0, "?"), 0);

  form.Pressed.clear();
  SetDialogsUnattended(true);
  EXPECT_EQ(form.Show(TMsgForm::kQuestion, "Q", "", false, {"One", "Two"}, 1, "?"), 2);
  EXPECT_EQ(form.Pressed, QList<int>{2});
}

// QT_QPA_PLATFORM becomes offscreen only when neither DISPLAY nor WAYLAND_DISPLAY is non-empty and
// no platform is already set. An explicit platform is kept, and empty display values count as
// absent.
TEST(DisplayPlatformTest, FallsBackToOffscreenOnlyWithoutADisplay) {
  const struct {
    const char* display;
    const char* wayland;
    const char* platform;
    const char* chosen;
  } cases[] = {
      {nullptr, nullptr, nullptr, "offscreen"},
      {":0", nullptr, nullptr, nullptr},
      {nullptr, "wayland-0", nullptr, nullptr},
      {nullptr, nullptr, "xcb", "xcb"},
      {"", "", nullptr, "offscreen"},
  };
  // The real environment is saved and restored afterwards; a null saved value means the variable
  // was unset, so it is unset again rather than set to empty.
  const QByteArray saved[] = {qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
                              qgetenv("QT_QPA_PLATFORM")};
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  for (const auto& c : cases) {
    const char* values[] = {c.display, c.wayland, c.platform};
    for (int i = 0; i < 3; ++i) {
      if (values[i])
        qputenv(names[i], values[i]);
      else
        qunsetenv(names[i]);
    }
    SelectDisplayPlatform();
    // A null chosen value means the variable must stay unset, because an unset variable reads back
    // as a null array.
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.chosen)) << c.chosen;
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i].isNull())
      qunsetenv(names[i]);
    else
      qputenv(names[i], saved[i]);
  }
}

}  // namespace
