/*
 * Drives the macro key window through its child widgets, found by object name, while a scripted
 * TMacroPrompts answers its questions and file dialogs, so tests need no user input and can
 * compare exact message texts. Each test gets a fresh TMacroSet and a settings file in its own
 * temporary directory. The form is built on the first Form() call over that set, those settings
 * and the prompts. Tests mostly fill the set or settings before that call, then act through
 * buttons, grid selection or the Load and Save slots, and check the set, grid, editors, title and
 * stored file name.
 */
#include "TestApplication.h"
#include "macros/MacroFile.h"
#include "macros/MacroKeyForm.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <deque>
#include <memory>

namespace {

// Answers the window's questions from a script and records what it was asked.
class TScriptedPrompts : public TMacroPrompts {
 public:
  // Answers are used front to back, one per Ask, and any left over carry into the next action, as
  // the delete test relies on.
  std::deque<TMacroAnswer> Answers;
  QStringList Questions;
  QStringList Warnings;
  QStringList Errors;
  QString OpenName;  // chosen in the open dialog; empty cancels
  QString SaveName;  // chosen in the save dialog; empty cancels
  int OpenCalls = 0;
  int SaveCalls = 0;

  // Records the question and pops the next scripted answer. With none left it fails the test and
  // answers Cancel, so an unexpected question still takes the window's cancel path.
  TMacroAnswer Ask(QWidget*, const QString& text, bool) override {
    Questions << text;
    if (Answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text.toStdString();
      return TMacroAnswer::Cancel;
    }
    const TMacroAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  void Warn(QWidget*, const QString& text) override { Warnings << text; }
  void Error(QWidget*, const QString& text) override { Errors << text; }
  // Each dialog returns its fixed name whatever the arguments, and the counters show whether the
  // window got as far as that dialog.
  QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
    ++OpenCalls;
    return OpenName;
  }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&,
                       const QString&, const QString&) override {
    ++SaveCalls;
    return SaveName;
  }
};

class MacroKeyForm : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::App();
  }

  // Each test gets a new temporary directory, so settings written by one test never reach the
  // next.
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_settings = std::make_unique<TSettings>(m_dir.filePath("Zirko.ini"));
  }

  // The form is created on first use from whatever the set, settings and prompts hold then; later
  // calls return the same window.
  TMacroKeyForm& Form() {
    if (!m_form) m_form = std::make_unique<TMacroKeyForm>(m_set, *m_settings, m_prompts);
    return *m_form;
  }
  template <typename T>
  T* Control(const char* name) {
    T* control = Form().findChild<T*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QTableWidget* Grid() { return Control<QTableWidget>("CurrentMacros"); }
  // Rows past the last macro still have items with empty text, so Cell can read them.
  QString Cell(int row, int column) { return Grid()->item(row, column)->text(); }
  QStringList KeyItems() {
    QStringList items;
    auto* key = Control<QComboBox>("Key");
    for (int i = 0; i < key->count(); ++i) items << key->itemText(i);
    return items;
  }
  // Writes the macros in the FormatMacroFile format into the temporary directory and returns the
  // path.
  QString WriteMacroFile(const QString& name, const std::vector<TMacro>& macros) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(FormatMacroFile(macros)));
    return path;
  }

  QTemporaryDir m_dir;
  std::unique_ptr<TSettings> m_settings;
  TMacroSet m_set;
  TScriptedPrompts m_prompts;
  // m_form is declared last, so it is destroyed first, before the set, settings and prompts handed
  // to its constructor.
  std::unique_ptr<TMacroKeyForm> m_form;
};

TEST_F(MacroKeyForm, AddTakesTheFirstFreeKey) {
  // With A and C taken, Add picks B and places it between them at row 1. The key list offers the
  // 26 letters less the 2 held by other macros, 24 in all, including the macro's own B.
  m_set.Replace({{"Ctrl+Shft+A", "a", ""}, {"Ctrl+Shft+C", "c", ""}});
  Control<QPushButton>("AddButton")->click();
  EXPECT_EQ(m_set.At(1).Key, "Ctrl+Shft+B");
  EXPECT_EQ(Form().SelectedRow(), 1);
  EXPECT_EQ(Grid()->currentRow(), 1);
  EXPECT_EQ(Cell(1, 0), "Ctrl+Shft+B");
  EXPECT_EQ(Control<QComboBox>("Key")->currentText(), "Ctrl+Shft+B");
  const QStringList keys = KeyItems();
  EXPECT_EQ(keys.size(), 24);
  EXPECT_TRUE(keys.contains("Ctrl+Shft+B"));
  EXPECT_FALSE(keys.contains("Ctrl+Shft+A"));
  EXPECT_FALSE(keys.contains("Ctrl+Shft+C"));
  EXPECT_TRUE(m_set.Modified());
}

TEST_F(MacroKeyForm, ControlsFollowTheNumberOfMacros) {
  auto* add = Control<QPushButton>("AddButton");
  const std::vector<QWidget*> needMacro = {
      Control<QPushButton>("DeleteButton"), Control<QPushButton>("SaveButton"),
      Control<QLineEdit>("Name"), Control<QComboBox>("Key"), Control<QPlainTextEdit>("Data")};
  // Without a macro only Add is enabled and nothing is selected. Once the set holds kMaxMacros,
  // Add is disabled and the editing controls are enabled.
  EXPECT_TRUE(add->isEnabled());
  for (QWidget* control : needMacro)
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  EXPECT_EQ(Form().SelectedRow(), -1);

  for (int i = 0; i < kMaxMacros; ++i) add->click();
  EXPECT_EQ(m_set.Count(), kMaxMacros);
  EXPECT_FALSE(add->isEnabled());
  for (QWidget* control : needMacro)
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
  // Each Add took the next free letter in order, so row 25 ends with Z.
  EXPECT_EQ(Cell(25, 0), "Ctrl+Shft+Z");
}

TEST_F(MacroKeyForm, KeyChangeMovesTheRowAndKeepsItSelected) {
  m_set.Replace({{"Ctrl+Shft+B", "b", ""}, {"Ctrl+Shft+Z", "zed", "zz"}});
  Form();
  Grid()->setCurrentCell(1, 0);
  ASSERT_EQ(Form().SelectedRow(), 1);
  // Changing Z to A re-sorts the grid: the edited macro moves to row 0, and the selection and
  // editors follow it. B drops out of the key list because the other macro holds it.
  Control<QComboBox>("Key")->setCurrentText("Ctrl+Shft+A");
  EXPECT_EQ(Form().SelectedRow(), 0);
  EXPECT_EQ(Grid()->currentRow(), 0);
  EXPECT_EQ(Cell(0, 0), "Ctrl+Shft+A");
  EXPECT_EQ(Cell(0, 1), "zed");
  EXPECT_EQ(Cell(1, 1), "b");
  EXPECT_EQ(Control<QLineEdit>("Name")->text(), "zed");
  EXPECT_EQ(Control<QComboBox>("Key")->currentText(), "Ctrl+Shft+A");
  EXPECT_FALSE(KeyItems().contains("Ctrl+Shft+B"));
  EXPECT_TRUE(m_set.Modified());
}

TEST_F(MacroKeyForm, EmptyRowsCannotBeSelected) {
  m_set.Replace({{"Ctrl+Shft+A", "a", ""}, {"Ctrl+Shft+B", "b", ""}});
  Form();
  Grid()->setCurrentCell(1, 0);
  // Row 10 has no macro, so the selection stays on row 1.
  Grid()->setCurrentCell(10, 0);
  EXPECT_EQ(Form().SelectedRow(), 1);
  EXPECT_EQ(Grid()->currentRow(), 1);
  EXPECT_EQ(Control<QLineEdit>("Name")->text(), "b");
  EXPECT_EQ(Cell(10, 0), "");
}

TEST_F(MacroKeyForm, EditsGoIntoTheSetAndTheGrid) {
  m_set.Replace({{"Ctrl+Shft+M", "m", "x"}});
  Form();
  Control<QLineEdit>("Name")->setText("greeting");
  // The editor's newline is stored as CR LF in the set, while the grid's data column shows U+00B6
  // in its place.
  Control<QPlainTextEdit>("Data")->setPlainText("hello\nworld");
  EXPECT_EQ(m_set.At(0), (TMacro{"Ctrl+Shft+M", "greeting", "hello\r\nworld"}));
  EXPECT_EQ(Cell(0, 1), "greeting");
  EXPECT_EQ(Cell(0, 2), QString("hello") + QChar(0xB6) + "world");
  EXPECT_TRUE(m_set.Modified());
}

TEST_F(MacroKeyForm, DeleteAsksFirst) {
  m_set.Replace({{"Ctrl+Shft+A", "first", ""}, {"Ctrl+Shft+B", "second", ""}});
  Form();
  Grid()->setCurrentCell(1, 0);
  // The first click gets No and keeps both macros unmodified. The second click asks the same
  // question and gets Yes.
  m_prompts.Answers = {TMacroAnswer::No, TMacroAnswer::Yes};
  Control<QPushButton>("DeleteButton")->click();
  EXPECT_EQ(m_prompts.Questions, QStringList{"Do you really want to delete macro key 'second'?"});
  EXPECT_EQ(m_set.Count(), 2);
  EXPECT_FALSE(m_set.Modified());

  Control<QPushButton>("DeleteButton")->click();
  EXPECT_EQ(m_set.Count(), 1);
  EXPECT_EQ(Form().SelectedRow(), 0);  // the selection moved to the last macro
  EXPECT_EQ(Control<QLineEdit>("Name")->text(), "first");
  EXPECT_EQ(Cell(1, 0), "");
  EXPECT_TRUE(m_set.Modified());
}

TEST_F(MacroKeyForm, LoadAsksAboutUnsavedChangesFirst) {
  const QString path = WriteMacroFile("keys.mcr", {{"Ctrl+Shft+Q", "loaded", "l1\r\nl2"}});
  m_set.Replace({{"Ctrl+Shft+A", "a", ""}});
  m_set.SetName(0, "edited");
  m_prompts.OpenName = path;

  // Three attempts. Cancel stops at the question. Yes opens the save dialog, whose empty SaveName
  // cancels the whole load, so the edit stays. No discards the edit and loads. The question names
  // '' because no file has been loaded or saved yet.
  m_prompts.Answers = {TMacroAnswer::Cancel};
  Form().LoadButtonClick();
  EXPECT_EQ(m_prompts.Questions,
            QStringList{"Current Macro Key file: '' has been modified but not saved. Would you "
                        "like to save it before opening a new file?"});
  m_prompts.Answers = {TMacroAnswer::Yes};  // then the save dialog is cancelled
  Form().LoadButtonClick();
  EXPECT_EQ(m_prompts.SaveCalls, 1);
  EXPECT_EQ(m_prompts.OpenCalls, 0);
  EXPECT_EQ(m_set.At(0).Name, "edited");

  m_prompts.Answers = {TMacroAnswer::No};
  Form().LoadButtonClick();
  EXPECT_EQ(m_prompts.OpenCalls, 1);
  EXPECT_EQ(m_set.Macros(), (std::vector<TMacro>{{"Ctrl+Shft+Q", "loaded", "l1\r\nl2"}}));
  EXPECT_FALSE(m_set.Modified());
  EXPECT_EQ(Form().windowTitle(), "Macro Keys - keys.mcr");
  EXPECT_EQ(Form().SelectedRow(), 0);
  EXPECT_EQ(Control<QLineEdit>("Name")->text(), "loaded");
  // The file's CR LF becomes a plain newline in the data editor.
  EXPECT_EQ(Control<QPlainTextEdit>("Data")->toPlainText(), "l1\nl2");
  EXPECT_EQ(m_settings->Text(TSetting::MacroKeyFile), path);
  EXPECT_TRUE(m_settings->Changed());
  EXPECT_TRUE(m_prompts.Warnings.isEmpty());
}

TEST_F(MacroKeyForm, LoadingABadFileKeepsTheSet) {
  m_set.Replace({{"Ctrl+Shft+A", "a", ""}});
  // A missing file gives a warning and a malformed one an error naming the first bad line. In both
  // cases the set, title and stored file name stay as they were.
  m_prompts.OpenName = m_dir.filePath("missing.mcr");
  Form().LoadButtonClick();
  EXPECT_EQ(m_prompts.Warnings,
            QStringList{"Macro Key file '" + m_prompts.OpenName + "' does not exist."});

  m_prompts.OpenName = m_dir.filePath("bad.mcr");
  QFile bad(m_prompts.OpenName);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a macro file\r\n");
  bad.close();
  Form().LoadButtonClick();
  EXPECT_EQ(m_prompts.Errors,
            QStringList{"Macro Key file '" + m_prompts.OpenName +
                        "' is not valid: line 1 does not start a macro key."});
  EXPECT_EQ(m_set.Count(), 1);
  EXPECT_EQ(Form().windowTitle(), "Macro Keys");
  EXPECT_EQ(m_settings->Text(TSetting::MacroKeyFile), "");
}

TEST_F(MacroKeyForm, SaveAsksBeforeOverwritingAnotherFile) {
  const QString other = WriteMacroFile("other.mcr", {});
  m_set.Replace({{"Ctrl+Shft+S", "s", "data"}});
  m_set.SetName(0, "saved");
  m_prompts.SaveName = other;

  // Picking an existing file other than the current one asks before writing. No makes
  // SaveButtonClick return false and leaves the file empty and the set modified.
  m_prompts.Answers = {TMacroAnswer::No};
  EXPECT_FALSE(Form().SaveButtonClick());
  EXPECT_EQ(m_prompts.Questions, QStringList{"File already exists.  Overwrite " + other});
  EXPECT_EQ(QFileInfo(other).size(), 0);
  EXPECT_TRUE(m_set.Modified());

  m_prompts.Answers = {TMacroAnswer::Yes};
  EXPECT_TRUE(Form().SaveButtonClick());
  // Yes writes exactly the FormatMacroFile bytes and makes that file current, so the title and
  // setting follow it.
  EXPECT_EQ(QFileInfo(other).size(),
            static_cast<qint64>(FormatMacroFile(m_set.Macros()).size()));
  EXPECT_FALSE(m_set.Modified());
  EXPECT_EQ(Form().windowTitle(), "Macro Keys - other.mcr");
  EXPECT_EQ(m_settings->Text(TSetting::MacroKeyFile), other);

  m_set.SetData(0, "changed");
  // Saving again to the now current file asks nothing, so the question count stays at 2.
  EXPECT_TRUE(Form().SaveButtonClick());  // the current file: no question
  EXPECT_EQ(m_prompts.Questions.size(), 2);
  TMacroSet reread;
  ASSERT_TRUE(LoadMacroFile(other.toStdString(), reread).Ok());
  EXPECT_EQ(reread.At(0).Data, "changed");
}

TEST_F(MacroKeyForm, ClosingAsksAboutUnsavedChanges) {
  m_set.Replace({{"Ctrl+Shft+A", "a", ""}});
  Form().show();
  m_set.SetData(0, "unsaved");
  const QString question =
      "Macro Key file: '' has been modified but not saved. Would you like to save it?";

  // Every way of closing asks the same question. close() with Cancel leaves the window open, and
  // so does the Close button with Yes followed by a cancelled save dialog. reject() with No hides
  // the window without saving, so the edit stays in the set.
  m_prompts.Answers = {TMacroAnswer::Cancel};
  Form().close();
  EXPECT_TRUE(Form().isVisible());
  m_prompts.Answers = {TMacroAnswer::Yes};  // the save dialog is cancelled
  Control<QPushButton>("CloseButton")->click();
  EXPECT_TRUE(Form().isVisible());
  m_prompts.Answers = {TMacroAnswer::No};
  Form().reject();
  EXPECT_FALSE(Form().isVisible());
  EXPECT_EQ(m_prompts.Questions, QStringList({question, question, question}));
  EXPECT_EQ(m_set.At(0).Data, "unsaved");
}

TEST_F(MacroKeyForm, FirstShowingOpensTheMacroKeyFile) {
  const QString missing = m_dir.filePath("missing.mcr");
  // The first show loads the file named in the settings. A missing file is warned about but the
  // setting is kept, and showing again after hide does not retry.
  m_settings->SetText(TSetting::MacroKeyFile, missing);
  Form().show();
  EXPECT_EQ(m_prompts.Warnings, QStringList{"Macro Key file '" + missing + "' does not exist."});
  EXPECT_EQ(m_settings->Text(TSetting::MacroKeyFile), missing);
  Form().hide();
  Form().show();
  EXPECT_EQ(m_prompts.Warnings.size(), 1);
}

TEST_F(MacroKeyForm, FirstShowingReloadsQuietlyAfterStartUpLoad) {
  const QString path = WriteMacroFile("start.mcr", {{"Ctrl+Shft+D", "d", "dd"}});
  m_settings->SetText(TSetting::MacroKeyFile, path);
  // The set already came from this file, as at start-up, so the first show opens it without
  // warnings, titles the window with it and shows its first macro.
  ASSERT_TRUE(LoadMacroFile(path.toStdString(), m_set).Ok());  // the start-up load
  Form().show();
  EXPECT_TRUE(m_prompts.Warnings.isEmpty());
  EXPECT_EQ(Form().windowTitle(), "Macro Keys - start.mcr");
  EXPECT_EQ(Form().MacroKeyFile(), path);
  EXPECT_EQ(Control<QLineEdit>("Name")->text(), "d");
}

TEST(MacroPrompts, FilterInToolkitForm) {
  // DialogFilter turns the pipe-separated description and pattern pairs into Qt's ';;'-separated
  // descriptions, dropping the separate pattern fields.
  EXPECT_EQ(DialogFilter("Macro Key files (*.mcr)|*.mcr|All files (*.*)|*.*"),
            "Macro Key files (*.mcr);;All files (*.*)");
}

}  // namespace
