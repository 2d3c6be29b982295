/*
 * Builds a gtest fixture that runs a TEditorCore over real files in a temporary folder, writes
 * result lines to a temporary file, and answers prompts from a script. SetUp must run before any
 * test body. It opens the output file, points the TResultWriter at its handle, builds the core
 * from the settings, writer, prompts, tokenizer and a port check, and opens one start page. Tests
 * set TRecordingPrompts' public fields before calling a core command. Afterwards they compare
 * Shown with what would have been displayed and Lines() with the result lines written. Batch sets
 * the writer's switch set for batch runs.
 */
#pragma once
// A core over real files in a temporary folder, result lines captured in a file, and
// prompts that record what would have been shown and answer from a script.

#include "core/EditorCore.h"
#include "QtTempFolder.h"
#include "core/RetokenizeModel.h"

#include "settings/Settings.h"
#include "tokenizer/tokenizer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <ostream>

// Texts in failure messages.
inline std::ostream& operator<<(std::ostream& stream, const QString& text) {
  return stream << text.toStdString();
}
// gtest looks for PrintTo when printing a value of this type in an assertion; it goes through the
// operator above.
inline void PrintTo(const QString& text, std::ostream* stream) { *stream << text; }

// Each shown box is recorded in Shown as one string tagged by kind, so tests can compare the whole
// sequence at once. Every answer or dialog result comes from a field the test set beforehand.
class TRecordingPrompts : public TEditorPrompts {
 public:
  QStringList Shown;               // "error: ...", "warning: ...", "ask: title|text", ...
  std::deque<TAnswer> Answers;     // for the questions, in order; No when empty
  // Copied into every dontShow out-parameter, as if the user had ticked the box before answering.
  bool TickDontShow = false;
  QStringList OpenFiles;
  TSaveAsRequest LastSaveRequest;
  TSaveAsChoice SaveChoice;
  int Beeps = 0;

  void Beep() override { ++Beeps; }
  void ErrorBox(const QString& text) override { Shown << "error: " + text; }
  void WarningBox(const QString& text) override { Shown << "warning: " + text; }
  TAnswer AskYesNo(const QString& title, const QString& text) override {
    return Ask(title, text);
  }
  TAnswer AskYesNoCancel(const QString& title, const QString& text) override {
    return Ask(title, text);
  }
  TAnswer AskYesNoSilenceable(const QString& title, const QString& text,
                              bool& dontShow) override {
    // The tick is reported before the answer is drawn, so both reach the caller from one call.
    dontShow = TickDontShow;
    return Ask(title, text);
  }
  void DirectiveNotice(const QString& text, bool& dontShow) override {
    Shown << "notice: " + text;
    dontShow = TickDontShow;
  }
  QStringList OpenDialog(const QString&) override { return OpenFiles; }
  TSaveAsChoice SaveAsDialog(const TSaveAsRequest& request) override {
    LastSaveRequest = request;
    return SaveChoice;
  }
  int ModuleMismatch(TRetokenizeModel& dialog) override {
    // Only the text before the first '\r' of the dialog's message is recorded, so tests match the
    // first line alone.
    Shown << "mismatch: " + dialog.Message().section('\r', 0, 0);
    return MismatchChoice;
  }
  int CommunicationError(const QString& text, qint64) override {
    Shown << "comm: " + text;
    // Records the text and always returns 0; the second argument is ignored.
    return 0;
  }
  int ChooseModule(const QString& message) override {
    Shown << "choose: " + message;
    return ChosenRow;
  }
  // ChooseModule returns this row; with the default -1 no row is chosen.
  int ChosenRow = -1;
  QString BrowseDirectory() override { return Browsed; }
  QString FavouriteName(const QString&) override { return FavouriteNameAnswer; }

  // ModuleMismatch returns this, which by default is the cancelled result.
  int MismatchChoice = kRetokenizeCancelled;
  QString Browsed;
  QString FavouriteNameAnswer;

 private:
  // All three yes/no variants come here, so every question lands in Shown in call order and takes
  // answers from the one queue, front first.
  TAnswer Ask(const QString& title, const QString& text) {
    Shown << "ask: " + title + "|" + text;
    if (Answers.empty()) return TAnswer::No;
    const TAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file must be open before handle() is valid. The writer then writes result lines straight
    // to that descriptor, and Lines() reads them back by name.
    ASSERT_TRUE(m_output.open());
    m_writer.SetHandles(static_cast<int>(m_output.handle()), kInvalidHandle);
    // The port check treats a port as known unless its upper-cased name is listed, so "com9" is
    // refused when "COM9" is in m_unknownPorts.
    m_core = std::make_unique<TEditorCore>(TShellServices{
        m_settings, m_writer, m_prompts, *m_tokenizer,
        [this](const QString& port) { return !m_unknownPorts.contains(port.toUpper()); }});
    // One start page, as in the editor, so tests begin with "Untitled1" active.
    m_core->Pages().NewPage(true);
  }

  // Batch and pipe operations: /Tokenize with the output redirected.
  void Batch(std::uint32_t switches = kSwitchTokenize) { m_writer.SetSwitchSet(switches); }

  QString Path(const QString& name) const { return m_dir.FilePath(name); }
  QString WriteFile(const QString& name, const QByteArray& bytes) const {
    return m_dir.Write(name, bytes);
  }
  static QByteArray ReadFile(const QString& path) { return test::TQtTempFolder::Read(path); }

  // The result lines written so far as "TAG:message", framing checked and removed.
  QStringList Lines() {
    QFile file(m_output.fileName());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines;
    // Records are separated by '\x01'. Each record ends in "\r\n", optionally followed by '\x04',
    // which marks the end of a reply.
    for (QByteArray line : file.readAll().split('\x01')) {
      if (line.isEmpty()) continue;
      const bool endsReply = line.endsWith('\x04');
      if (endsReply) line.chop(1);
      EXPECT_TRUE(line.endsWith("\r\n")) << line.constData();
      line.chop(2);
      const QString text = QString::fromUtf8(line);
      // mid(4) skips the four-character tag, so "ERR:213-..." is checked as "213-...". The '\x04'
      // must be present exactly when that number is below kFirstNoticeNumber.
      EXPECT_EQ(endsReply, MessageNumber(text.mid(4)) < kFirstNoticeNumber) << line.constData();
      lines << text;
    }
    return lines;
  }

  TEditorPages& Pages() { return m_core->Pages(); }
  QString ActiveText() { return Pages().Active()->Text.Text(); }

  // Members are built in declaration order. m_settings uses m_dir's folder, so m_dir must come
  // first. m_core is declared last, so it is destroyed before the settings, writer, prompts and
  // tokenizer it was given.
  test::TQtTempFolder m_dir;
  QTemporaryFile m_output;
  // The settings file lives inside the temporary folder, so saves made by tests stay there.
  TSettings m_settings{QDir(m_dir.FolderPath()).filePath("Zirko.ini")};
  TResultWriter m_writer{kInvalidHandle, kInvalidHandle};
  TRecordingPrompts m_prompts;
  std::unique_ptr<zirko::TTokenizer> m_tokenizer = std::make_unique<zirko::TTokenizer>();
  QStringList m_unknownPorts;
  std::unique_ptr<TEditorCore> m_core;
};
