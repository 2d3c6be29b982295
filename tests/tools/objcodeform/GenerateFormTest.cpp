// The Generate Object Code window over its model: the slot list and its rule, the kinds, the
// two sets behind Standard and Custom, the message limit, hints and loading texts.

#include "objcodeform/GenerateObjectCodeForm.h"

#include "QtPrinters.h"
#include "QtTempFolder.h"
#include "TestApplication.h"

#include "report/ResultLines.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Prompt stub that never blocks. The open dialog answers with OpenAnswer, the save dialog answers
// with an empty name, every yes/no question is answered no, and Saved does nothing.
class TLoadingPrompts : public TObjectCodePrompts {
 public:
  // Path returned by the next open dialog. An empty value is read by the form as a cancelled
  // dialog, and the loading test relies on that.
  QString OpenAnswer;
  QString SaveFileName(const TFileDialogRequest&) override { return {}; }
  QString OpenFileName(const TFileDialogRequest&) override { return OpenAnswer; }
  bool AskYesNo(const QString&) override { return false; }
  void Saved(const QString&) override {}
};

// Builds a project of the given model whose programs fill slots 0 to programs-1, one packet each.
// The names array holds three paths, so programs must be between 0 and 3.
TObjectCodeProject Project(int model, int programs) {
  TObjectCodeProject project;
  project.Model = model;
  project.ModelName = "BASIC Zirko 2A";
  // The first program's file is also the source file. The Standard set shows its base name,
  // "first", as the firmware text.
  project.SourceFile = "/work/first.tma";
  const char* names[] = {"/work/first.tma", "/work/counter.tma", "/work/gpsclock.tma"};
  for (int slot = 0; slot < programs; ++slot) {
    TObjectCodeProgram program;
    program.Slot = slot;
    program.FileName = names[slot];
    program.PacketCount = 1;
    project.Programs.push_back(program);
  }
  return project;
}

// The members are built in declaration order. The application comes first so it exists before any
// widget, and the form comes last because it keeps references to the model, prompts and result
// writer above it.
class GenerateForm : public ::testing::Test {
 protected:
  void SetUp() override {
    // The form reads the model only in Prepare, so each Open is followed by a Prepare, as the slot
    // test does again after reopening.
    m_model.Open(Project(3, 3), true);
    m_form.Prepare();
  }
  QListWidgetItem* Item(int row) const { return m_form.SlotCheckList()->item(row); }
  // The form guards the last ticked slot by clearing its enabled flag rather than by refusing the
  // uncheck, so the tests read the flag.
  static bool Enabled(const QListWidgetItem* item) {
    return (item->flags() & Qt::ItemIsEnabled) != 0;
  }

  QApplication* m_application = test::App();  // before the first widget
  TGenerateModel m_model;
  TLoadingPrompts m_prompts;
  TResultWriter m_results{kInvalidHandle, kInvalidHandle};
  TGenerateObjectCodeForm m_form{m_model, m_prompts, m_results};
};

// Unticking slots 0 and 1 leaves slot 2 as the only tick, and its item is disabled. Ticking slot 1
// again re-enables both. The model's ticks follow the list.
TEST_F(GenerateForm, TheSlotListKeepsOneSlotTicked) {
  QListWidget* list = m_form.SlotCheckList();
  ASSERT_EQ(list->count(), 3);
  // Each item shows the slot number and the program's base name without its extension:
  // "/work/gpsclock.tma" in slot 2 gives "2: gpsclock".
  EXPECT_EQ(Item(2)->text(), "2: gpsclock");
  // The list is sized to its rows plus 4 pixels: three rows of sizeHintForRow(0) each, so no
  // scrolling is needed.
  EXPECT_EQ(list->height(), 3 * list->sizeHintForRow(0) + 4);
  EXPECT_FALSE(m_form.SlotGroup()->isHidden());
  Item(0)->setCheckState(Qt::Unchecked);
  Item(1)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(Enabled(Item(2))) << "the one slot left ticked";
  EXPECT_TRUE(Enabled(Item(0)) && Enabled(Item(1)));
  Item(1)->setCheckState(Qt::Checked);
  EXPECT_TRUE(Enabled(Item(1)) && Enabled(Item(2)));
  EXPECT_FALSE(m_model.Ticked(0));
  QTest::mouseClick(m_form.HideSlotIDs(), Qt::LeftButton);
  EXPECT_TRUE(m_model.HideSlots());

  // A one-program project of model 2 hides the slot group, disables the executable and loader
  // kinds, and leaves only ObjectCode checked.
  m_model.Open(Project(2, 1), false);
  m_form.Prepare();
  EXPECT_TRUE(m_form.SlotGroup()->isHidden());
  EXPECT_FALSE(m_form.KindButton(TObjectCodeKind::SingleExecutable)->isEnabled());
  EXPECT_FALSE(m_form.KindButton(TObjectCodeKind::ObjectCodeAndLoader)->isEnabled());
  EXPECT_TRUE(m_form.KindButton(TObjectCodeKind::ObjectCode)->isChecked());
}

// Standard is chosen at first with the text fields and Load disabled. Custom enables them, and
// every edit goes straight into the model's Shown() record. Switching back to Standard shows the
// standard company and the model name, while the custom texts are kept for the return to Custom.
TEST_F(GenerateForm, StandardAndCustom) {
  EXPECT_TRUE(m_form.StandardButton()->isChecked());
  EXPECT_FALSE(m_form.Company()->isEnabled());
  EXPECT_FALSE(m_form.LoadButton()->isEnabled());
  EXPECT_EQ(m_form.Firmware()->text(), "first");
  QTest::mouseClick(m_form.CustomButton(), Qt::LeftButton);
  EXPECT_TRUE(m_form.Company()->isEnabled() && m_form.IntroMessage()->isEnabled());
  m_form.Company()->setText("Acme");
  m_form.IntroMessage()->setPlainText("one\ntwo");
  EXPECT_EQ(m_model.Shown().Company, "Acme");
  // A typed line break is stored as CR LF: "one\ntwo" becomes "one\r\ntwo".
  EXPECT_EQ(m_model.Shown().Message, "one\r\ntwo");
  QTest::mouseClick(m_form.StandardButton(), Qt::LeftButton);
  EXPECT_EQ(m_form.Company()->text(), "Korvane, Inc.");
  EXPECT_EQ(m_form.Product()->text(), "BASIC Zirko 2A");
  // A click on the chosen button changes nothing.
  QTest::mouseClick(m_form.StandardButton(), Qt::LeftButton);
  EXPECT_EQ(m_form.Company()->text(), "Korvane, Inc.");
  // Returning to Custom restores the earlier texts, with CR LF shown again as a plain line break.
  QTest::mouseClick(m_form.CustomButton(), Qt::LeftButton);
  EXPECT_EQ(m_form.Company()->text(), "Acme");
  EXPECT_EQ(m_form.IntroMessage()->toPlainText(), "one\ntwo");
  EXPECT_EQ(m_form.Company()->maxLength(), 50);
  EXPECT_EQ(m_form.Company()->toolTip(),
            "Company or developer name (Appears on the Zirko Loader Introduction window) "
            "[maximum 50 characters]");
  EXPECT_EQ(m_form.IntroMessage()->toolTipDuration(), 5000);
}

// 750 characters, each line break counting two.
TEST_F(GenerateForm, TheMessageTakesNoMoreThanTheRecordHolds) {
  QTest::mouseClick(m_form.CustomButton(), Qt::LeftButton);
  // 760 letters are cut to 750.
  m_form.IntroMessage()->setPlainText(QString(760, 'm'));
  EXPECT_EQ(m_form.IntroMessage()->toPlainText(), QString(750, 'm'));
  // Ten breaks count 20, so of 740 letters only 730 fit: 20 + 730 = 750.
  m_form.IntroMessage()->setPlainText(QString(10, '\n') + QString(740, 'm'));
  EXPECT_EQ(m_form.IntroMessage()->toPlainText(), QString(10, '\n') + QString(730, 'm'));
  // 749 letters plus a break would count 751, so the trailing break is dropped and the model also
  // holds 749 letters.
  m_form.IntroMessage()->setPlainText(QString(749, 'm') + "\n");
  EXPECT_EQ(m_form.IntroMessage()->toPlainText(), QString(749, 'm'));
  EXPECT_EQ(m_model.Shown().Message, QString(749, 'm'));
}

// Writes an object-code file of exactly kObjectCodeSize bytes from a record with four texts. Load,
// in Custom, fills the fields from it: the second text goes to Product and the fourth to the
// message.
TEST_F(GenerateForm, LoadingTextsShowsThem) {
  test::TQtTempFolder folder;
  TObjectCode record;
  record.Texts = {"Acme", "Door Bell", "bell v2", "Hello\r\nthere"};
  m_prompts.OpenAnswer = folder.Write(
      "bell.obj",
      QByteArray(reinterpret_cast<const char*>(ObjectCodeBytes(record).data()), kObjectCodeSize));
  QTest::mouseClick(m_form.CustomButton(), Qt::LeftButton);
  QTest::mouseClick(m_form.LoadButton(), Qt::LeftButton);
  EXPECT_EQ(m_form.Product()->text(), "Door Bell");
  // The record's CR LF is shown as a plain line break.
  EXPECT_EQ(m_form.IntroMessage()->toPlainText(), "Hello\nthere");
  // An empty answer is a cancelled dialog, so the fields keep the texts loaded just before.
  m_prompts.OpenAnswer.clear();
  QTest::mouseClick(m_form.LoadButton(), Qt::LeftButton);
  EXPECT_EQ(m_form.Company()->text(), "Acme") << "a cancelled dialog changes nothing";
}

// The File menu's entry never waits for a user nobody can see.
TEST_F(GenerateForm, TheEntryReturnsWhenNobodyCanSeeTheWindow) {
  // Called with no parent. On return, every top-level widget must be hidden, so the entry neither
  // waits for input nor leaves a window showing.
  ShowGenerateObjectCode(nullptr, Project(3, 3));
  for (const QWidget* window : QApplication::topLevelWidgets())
    EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
}

// With ZIRKO_SCREENSHOT_DIR set: a three-slot TM2A project in Custom with one slot unticked.
TEST_F(GenerateForm, Screenshot) {
  const QByteArray folder = qgetenv("ZIRKO_SCREENSHOT_DIR");
  // Runs only when the environment variable names a folder, so ordinary runs skip it.
  if (folder.isEmpty()) GTEST_SKIP() << "ZIRKO_SCREENSHOT_DIR is not set";
  QTest::mouseClick(m_form.CustomButton(), Qt::LeftButton);
  m_form.Company()->setText("Acme");
  m_form.Product()->setText("Door Bell");
  m_form.Firmware()->setText("bell v2.1");
  m_form.IntroMessage()->setPlainText("Connect the door bell to your computer,\nthen click "
                                      "Download.");
  // Leaves slot 1 unticked for the picture.
  Item(1)->setCheckState(Qt::Unchecked);
  m_form.show();
  // The short wait lets the shown window lay out and paint before grab() copies it.
  QTest::qWait(50);
  EXPECT_TRUE(m_form.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("generate.png")));
}

}  // namespace
