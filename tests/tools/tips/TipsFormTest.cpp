// The tip of the day window: a missing file, stepping through the tips, Edit Tips and what
// closing stores.

#include "TestApplication.h"
#include "tips/TipsForm.h"

#include "datafiles/DataFiles.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates any missing parent folders first, because the user's data folder inside the temporary
// home does not exist yet; a failing ASSERT here returns only from this helper, not from the
// calling test.
void WriteText(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

class TipsFormTest : public ::testing::Test {
 protected:
  // Pointing XDG_DATA_HOME into the temporary folder keeps any per-user data path resolved through
  // it inside m_dir, so each test starts without the user's own copy and leaves none behind.
  void SetUp() override {
    test::App();
    ASSERT_TRUE(m_dir.isValid());
    qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
  }
  // The shipped file sits in the program folder, outside m_dir, so it has to be removed by hand or
  // one test's file would be read by the next.
  void TearDown() override {
    QFile::remove(m_shipped);
    qunsetenv("XDG_DATA_HOME");
  }
  QString OwnCopy() const { return QDir(UserDataFolder()).filePath(kTipsFileName); }
  QPushButton* Button(TTipsForm& form, const char* name) {
    return form.findChild<QPushButton*>(name);
  }
  QString Shown(TTipsForm& form, const char* name) {
    return form.findChild<QLabel*>(name)->text();
  }

  // Members are built in declaration order, so m_dir must come before m_settings, whose file path
  // is taken from the temporary folder.
  QTemporaryDir m_dir;
  TSettings m_settings{m_dir.filePath("Zirko.ini")};
  const QString m_shipped = QDir(ProgramFolder()).filePath(kTipsFileName);
};

// With no tips file in the user's data folder or the program folder, the text label shows the
// missing-file message naming the shipped path, and the Next, Previous and Edit buttons are
// disabled while Close stays enabled.
TEST_F(TipsFormTest, AMissingFileDisablesTheTipButtons) {
  TTipsForm form(m_settings);
  form.show();
  EXPECT_EQ(form.windowTitle(), "BASIC Zirko Editor - Tip of the Day");
  EXPECT_EQ(Shown(form, "TipText"), MissingTipsText(m_shipped));
  for (const char* name : {"NextButton", "PreviousButton", "EditButton"})
    EXPECT_FALSE(Button(form, name)->isEnabled()) << name;
  EXPECT_TRUE(Button(form, "CloseButton")->isEnabled());
  form.close();
}

// Trace: the comment and its blank line are dropped, leaving three tips; a stored LastTip of 1
// opens the form on the third tip, "Three". Next wraps to the first tip, where %s becomes CR LF.
// Two Previous steps go from the first tip to the third and then the second.
TEST_F(TipsFormTest, StepsThroughTheTipsAndStoresTheLastOneSeen) {
  WriteText(OwnCopy(), "' tips\n\n#One%sline two\n#Two\n#Three\n");
  m_settings.SetInteger(TSetting::LastTip, 1);
  TTipsForm form(m_settings);
  form.show();
  EXPECT_EQ(Shown(form, "TipText"), "Three");
  EXPECT_EQ(Shown(form, "TipCounter"), "Tip 3 of 3");
  // Focus is only required when the window is active, since an inactive window may hold no focus
  // at all.
  EXPECT_TRUE(Button(form, "NextButton")->hasFocus() || !form.isActiveWindow());
  Button(form, "NextButton")->click();
  EXPECT_EQ(Shown(form, "TipText"), "One\r\nline two");
  Button(form, "PreviousButton")->click();
  Button(form, "PreviousButton")->click();
  EXPECT_EQ(Shown(form, "TipCounter"), "Tip 2 of 3");
  form.findChild<QCheckBox*>("ShowTipsCheckBox")->setChecked(false);
  Button(form, "CloseButton")->click();  // the reminder answers at once offscreen
  EXPECT_FALSE(form.isVisible());
  // The stored value is the zero-based position of the tip on screen at close, here the second
  // tip.
  EXPECT_EQ(m_settings.Integer(TSetting::LastTip), 1);
  EXPECT_FALSE(m_settings.Boolean(TSetting::ShowTips));
  EXPECT_TRUE(m_settings.Changed());
}

TEST_F(TipsFormTest, EditTipsOpensTheUsersOwnCopyMadeFromTheShippedOne) {
  QStringList opened;
  {
    TTipsForm form(m_settings);
    form.SetOpenFile([&](const QString& path) { opened << path; });
    form.EditTips();
    EXPECT_TRUE(opened.isEmpty()) << "nothing shipped, nothing to edit";
  }
  WriteText(m_shipped, "#Shipped tip\n");
  // Making the shipped file owner-read-only lets the test check that the copy's writability does
  // not follow its source.
  QFile::setPermissions(m_shipped, QFile::ReadOwner);
  TTipsForm form(m_settings);
  form.SetOpenFile([&](const QString& path) { opened << path; });
  form.EditTips();
  ASSERT_EQ(opened, QStringList{OwnCopy()});
  EXPECT_TRUE(QFileInfo(OwnCopy()).isWritable()) << "a read-only install makes a writable copy";
  WriteText(OwnCopy(), "#Edited tip\n");
  // A second EditTips must not overwrite the existing copy, which is why the edited text is still
  // what the form shows.
  form.EditTips();
  form.show();
  EXPECT_EQ(Shown(form, "TipText"), "Edited tip") << "the user's copy is kept and read first";
  form.close();
}

}  // namespace
