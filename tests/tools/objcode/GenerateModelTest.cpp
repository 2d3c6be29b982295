// The Generate Object Code window's model: slots, the two sets of texts across openings,
// the record it builds, saving each kind through the prompts, and loading texts.

#include "objcode/GenerateModel.h"

#include "QtPrinters.h"
#include "QtTempFolder.h"

#include "report/ResultLines.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <deque>
#include <sys/stat.h>

namespace {

// Drives the Generate Object Code model and its save and load functions through a recorder of
// prompts. TRecordingPrompts answers each file dialog or question from fields the test sets and
// appends one line per call to Shown, so the order of dialogs and messages is checked as a single
// list. The fixture writes a carrier file of 100 filler bytes, a loader and a trailer naming
// offset 100, opens a three-program project, and collects error boxes in m_errors. Save passes
// model, prompts, results and carrier path to SaveObjectCode; tests change ticks, kind or texts
// between calls.
class TRecordingPrompts : public TObjectCodePrompts {
 public:
  QStringList Shown;  // "save: title|filters|selected|path", "open: ...", "ask: ...", "saved: ..."
  // Returned from every save dialog; left empty it acts as a cancelled dialog and saving returns
  // false.
  QString SaveAnswer;
  QString OpenAnswer;
  // The answer to every yes/no question; false declines overwriting an existing file.
  bool Yes = false;

  QString SaveFileName(const TFileDialogRequest& request) override {
    Shown << "save: " + Describe(request);
    return SaveAnswer;
  }
  QString OpenFileName(const TFileDialogRequest& request) override {
    Shown << "open: " + Describe(request);
    return OpenAnswer;
  }
  bool AskYesNo(const QString& question) override {
    Shown << "ask: " + question;
    return Yes;
  }
  void Saved(const QString& text) override { Shown << "saved: " + text; }

 private:
  // Joins title, filters, selected filter index and proposed path with "|", and the filters with
  // ";;", so one expected string covers the whole request.
  static QString Describe(const TFileDialogRequest& request) {
    return request.Title + "|" + request.Filters.join(";;") + "|" +
           QString::number(request.SelectedFilter) + "|" + request.ProposedPath;
  }
};

TObjectCodeProgram Program(int slot, const QString& file, int packets) {
  TObjectCodeProgram program;
  program.Slot = slot;
  program.FileName = file;
  program.PacketCount = packets;
  // Each packet takes 18 bytes and byte i is slot * 16 + i + 1, so entries from different slots
  // differ; slot 2's first byte is 33.
  for (int i = 0; i < packets * 18; ++i)
    program.Packets[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(slot * 16 + i + 1);
  return program;
}

class GenerateModel : public ::testing::Test {
 protected:
  void SetUp() override {
    m_project.Model = 3;
    m_project.ModelName = "BASIC Zirko 2A";
    m_project.SourceFile = m_folder.FilePath("first.tma");
    m_project.Programs = {Program(0, m_folder.FilePath("first.tma"), 2),
                          Program(1, m_folder.FilePath("counter.tma"), 3),
                          Program(2, "/elsewhere/gps.clock.tma", 1)};
    // The trailer names offset 100, the length of the filler before kLoader, so the carried loader
    // begins right after it.
    m_carrier = m_folder.Write("Zirkow", QByteArray(100, 'e') + kLoader + Trailer());
    // Error boxes are collected instead of shown, so tests can count them and read their text.
    m_results.SetErrorBox([this](const QString& text) { m_errors << text; });
    // Opening with true allows every kind; opening with false leaves only ObjectCode, as a test
    // below shows.
    m_model.Open(m_project, true);
  }
  static QByteArray Trailer() {
    const TLoaderTrailer trailer = MakeLoaderTrailer(100);
    return QByteArray(reinterpret_cast<const char*>(trailer.data()), kTrailerSize);
  }
  bool Save() { return SaveObjectCode(m_model, m_prompts, m_results, m_carrier); }

  // The magic is split into two literals because in "\x7fELF" the hex escape would swallow the E
  // and F as well; the loader bytes thus begin with the ELF magic.
  inline static const QByteArray kLoader = QByteArray("\x7f" "ELF", 4) + "loader";
  test::TQtTempFolder m_folder;
  TObjectCodeProject m_project;
  QString m_carrier;
  TResultWriter m_results{kInvalidHandle, kInvalidHandle};
  QStringList m_errors;  // the error boxes
  TRecordingPrompts m_prompts;
  TGenerateModel m_model;
};

TEST_F(GenerateModel, OneSlotAlwaysStaysTicked) {
  // Captions put the slot before the file's base name with only the last extension removed, as "2:
  // gps.clock".
  ASSERT_EQ(m_model.SlotCount(), 3);
  EXPECT_EQ(m_model.SlotCaption(0), "0: first");
  EXPECT_EQ(m_model.SlotCaption(2), "2: gps.clock");
  EXPECT_TRUE(m_model.SlotsShown());
  m_model.SetTicked(0, false);
  m_model.SetTicked(1, false);
  // The last ticked slot cannot be unticked: its box is disabled and SetTicked(2, false) on it
  // changes nothing.
  EXPECT_FALSE(m_model.TickEnabled(2)) << "the last ticked slot";
  EXPECT_TRUE(m_model.TickEnabled(0));
  m_model.SetTicked(2, false);
  EXPECT_TRUE(m_model.Ticked(2));
  m_model.SetTicked(0, true);
  EXPECT_TRUE(m_model.TickEnabled(0) && m_model.TickEnabled(2));

  TObjectCodeProject single = m_project;
  single.Model = 2;
  single.Programs.resize(1);
  // A model 2 project with one program hides the slots and keeps its only slot ticked and locked.
  m_model.Open(single, true);
  EXPECT_FALSE(m_model.SlotsShown());
  EXPECT_TRUE(m_model.Ticked(0) && !m_model.TickEnabled(0));
}

TEST_F(GenerateModel, TheRecordHoldsTheTickedSlotsInListOrder) {
  m_model.SetTicked(1, false);
  m_model.SetHideSlots(true);
  // The date is stored as passed; entries are packed in slot list order, so with slot 1 unticked
  // the record holds slots 0 and 2 and a zeroed third entry.
  const TObjectCode record = m_model.Record(45000.5);
  EXPECT_EQ(record.Model, 3);
  EXPECT_EQ(record.EntryCount, 2);
  EXPECT_EQ(record.Entries[0].Slot, 0);
  EXPECT_EQ(record.Entries[0].PacketCount, 2);
  EXPECT_EQ(record.Entries[1].Slot, 2);
  EXPECT_EQ(record.Entries[1].Buffer[0], 2 * 16 + 1);
  EXPECT_EQ(record.Entries[2], TObjectCodeEntry{});
  EXPECT_TRUE(record.HideSlots);
  EXPECT_EQ(record.Date, 45000.5);
  EXPECT_EQ(record.Texts, StandardTexts("BASIC Zirko 2A", m_project.SourceFile));
}

// Standard at an opening renews both sets; Custom keeps the custom set for the run.
TEST_F(GenerateModel, TheTwoSetsAcrossOpenings) {
  EXPECT_FALSE(m_model.Custom());
  // Standard texts take the firmware name from the source file, here first.tma.
  EXPECT_EQ(m_model.Shown().Firmware, "first");
  m_model.ChooseCustom(true);
  // The first switch to Custom starts the custom set as a copy of the standard set.
  EXPECT_EQ(m_model.Shown(), StandardTexts("BASIC Zirko 2A", m_project.SourceFile));
  m_model.SetCustomTexts({"Acme", "Door Bell", "bell v2", "Hello"});
  m_model.ChooseCustom(false);
  EXPECT_EQ(m_model.Shown().Company, "Korvane, Inc.");
  m_model.ChooseCustom(true);
  EXPECT_EQ(m_model.Shown().Product, "Door Bell");

  TObjectCodeProject other = m_project;
  other.SourceFile = "/work/second.tma";
  m_model.Open(other, true);
  // Opening again while Custom is chosen keeps the custom set, while the standard set follows the
  // new source file.
  EXPECT_EQ(m_model.Shown().Company, "Acme") << "custom texts stay while Custom is chosen";
  m_model.ChooseCustom(false);
  EXPECT_EQ(m_model.Shown().Firmware, "second");
  // Reopening while Standard is chosen renews the custom set too, so choosing Custom afterwards
  // shows the standard texts.
  m_model.Open(other, true);
  m_model.ChooseCustom(true);
  EXPECT_EQ(m_model.Shown().Company, "Korvane, Inc.") << "opening in Standard renews both";
}

TEST_F(GenerateModel, WithoutACarriedLoaderOnlyObjectCode) {
  m_model.SetKind(TObjectCodeKind::SingleExecutable);
  // Without a carried loader the kind falls back to ObjectCode, and a later SetKind for a loader
  // kind is refused.
  m_model.Open(m_project, false);
  EXPECT_EQ(m_model.Kind(), TObjectCodeKind::ObjectCode);
  m_model.SetKind(TObjectCodeKind::ObjectCodeAndLoader);
  EXPECT_EQ(m_model.Kind(), TObjectCodeKind::ObjectCode);
}

TEST_F(GenerateModel, SavingEachKind) {
  const QString object = m_folder.FilePath("first.obj");
  const QString executable = m_folder.FilePath("first");
  m_prompts.SaveAnswer = object;
  // The file does not exist yet, so no overwrite question is asked.
  ASSERT_TRUE(Save());
  EXPECT_EQ(test::TQtTempFolder::Read(object).size(), kObjectCodeSize);
  m_model.SetKind(TObjectCodeKind::ObjectCodeAndLoader);
  // The same path is answered again, so the overwrite question appears and is accepted.
  m_prompts.Yes = true;
  ASSERT_TRUE(Save());
  // The loader is written beside the object file as the carrier's bytes from offset 100 to the
  // end, trailer unchanged.
  EXPECT_EQ(test::TQtTempFolder::Read(m_folder.FilePath("ZirkoLoader")), kLoader + Trailer());
  m_model.SetKind(TObjectCodeKind::SingleExecutable);
  m_prompts.SaveAnswer = executable;
  ASSERT_TRUE(Save());
  const QByteArray written = test::TQtTempFolder::Read(executable);
  // The single executable is the loader with its trailer followed by the whole record.
  EXPECT_EQ(written.left(kLoader.size() + kTrailerSize), kLoader + Trailer());
  const QByteArray appended = written.mid(kLoader.size() + kTrailerSize);
  const QByteArray saved = test::TQtTempFolder::Read(object);
  ASSERT_EQ(appended.size(), kObjectCodeSize);
  // Bytes 179 to 186 hold the record date and bytes from 19398 the CRC, which can differ between
  // two saves, so only the rest is compared.
  EXPECT_EQ(appended.left(179), saved.left(179)) << "the same record, the date aside";
  EXPECT_EQ(appended.mid(187, 19398 - 187), saved.mid(187, 19398 - 187));
  const QString filters = "Zirko Object File (*.obj);;All Files (*)";
  EXPECT_EQ(m_prompts.Shown,
            (QStringList{
                "save: Save BASIC Zirko Object Code As...|" + filters + "|0|" + object,
                "saved: Object code saved successfully!",
                "save: Save BASIC Zirko Object Code As...|" + filters + "|0|" + object,
                "ask: File already exists.  Overwrite " + object + " ?",
                "saved: Object code saved successfully!",
                "saved: Use the Zirko Loader program (ZirkoLoader) to download your object code "
                "file.  The Zirko Loader is located in the: " + m_folder.FolderPath() +
                    " directory.",
                "save: Save BASIC Zirko Object Code As...|Executable File (*)|0|" + executable,
                "saved: Embedded object code saved successfully!"}));
  EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(GenerateModel, SavingStopsOrFailsWithoutASuccessBox) {
  const QString object = m_folder.Write("first.obj", "old");
  EXPECT_FALSE(Save()) << "save dialog cancelled";
  m_prompts.SaveAnswer = object;
  // With Yes false the overwrite is declined and the old contents stay.
  EXPECT_FALSE(Save()) << "the existing file is not to be overwritten";
  EXPECT_EQ(test::TQtTempFolder::Read(object), "old");
  m_prompts.SaveAnswer = m_folder.FilePath("no/folder.obj");
  // A path in a missing folder fails with an error box and no success message.
  EXPECT_FALSE(Save());
  // The loader that cannot be had leaves the object code file written before it.
  m_carrier = m_folder.Write("plain", "no trailer");
  m_model.SetKind(TObjectCodeKind::ObjectCodeAndLoader);
  m_prompts.SaveAnswer = m_folder.FilePath("second.obj");
  // The object code file is written first; the loader then cannot be found in a carrier without
  // trailer, so the call fails with the object file left and no loader written.
  EXPECT_FALSE(Save());
  EXPECT_EQ(test::TQtTempFolder::Read(m_folder.FilePath("second.obj")).size(), kObjectCodeSize);
  EXPECT_FALSE(QFile::exists(m_folder.FilePath("ZirkoLoader")));
  // The one success message is from this last save's object code file.
  EXPECT_EQ(m_prompts.Shown.filter("saved: ").size(), 1) << "only the object code's";
  ASSERT_EQ(m_errors.size(), 2);
  EXPECT_TRUE(m_errors[0].startsWith("Cannot save file '" + m_folder.FilePath("no/folder.obj")));
  EXPECT_EQ(m_errors[1], "Cannot read the Zirko Loader from '" + m_carrier + "'.");
}

TEST_F(GenerateModel, LoadingTextsFromAnObjectCodeFile) {
  // Custom is chosen so the loaded texts replace the shown custom set.
  m_model.ChooseCustom(true);
  TObjectCode record = m_model.Record(0);
  record.Texts = {"Acme", "Door Bell", "bell v2", "Hello"};
  const QByteArray good(reinterpret_cast<const char*>(ObjectCodeBytes(record).data()),
                        kObjectCodeSize);
  QByteArray flipped = good;
  // Flipping one bit past the texts keeps the format but breaks the CRC.
  flipped[2000] = static_cast<char>(flipped[2000] ^ 4);
  QByteArray version17 = good;
  // Byte 24 holds the format version.
  version17[24] = 0x11;
  const struct {
    const char* File;
    QByteArray Bytes;
    QString Error;  // empty: loaded
  } cases[] = {
      {"flipped.obj", flipped,
       "Checksum Error.  Data is corrupt in file \"" + m_folder.FilePath("flipped.obj") + "\"."},
      {"old.obj", version17,
       "Can not process object code.  File format is version 1.1.  Expected version 1.3."},
      {"short.obj", good.left(19000), "Not proper object code file format."},
      {"text.obj", "hello", "Not proper object code file format."},
      {"good.obj", good, ""},
  };
  for (const auto& c : cases) {
    m_errors.clear();
    m_prompts.OpenAnswer = m_folder.Write(c.File, c.Bytes);
    EXPECT_EQ(LoadObjectCodeTexts(m_model, m_prompts, m_results), c.Error.isEmpty()) << c.File;
    // Each failing file yields exactly one error box and the good one none; the boxes show the
    // message without the numeric prefix the message functions return.
    EXPECT_EQ(m_errors, c.Error.isEmpty() ? QStringList() : QStringList{c.Error}) << c.File;
  }
  // The last file in the loop, good.obj, loaded, so its texts are shown.
  EXPECT_EQ(m_model.Shown(), record.Texts);
  m_prompts.OpenAnswer = m_folder.FilePath("absent.obj");
  // A missing file fails; below, an empty answer counts as a cancelled dialog.
  EXPECT_FALSE(LoadObjectCodeTexts(m_model, m_prompts, m_results));
  m_prompts.OpenAnswer.clear();
  EXPECT_FALSE(LoadObjectCodeTexts(m_model, m_prompts, m_results));
  // The open dialog carries the same filters and filter index 0 as the save dialog.
  EXPECT_TRUE(m_prompts.Shown.last().startsWith(
      "open: Select Object File to Load Text From|Zirko Object File (*.obj);;All Files (*)|0|"));
}

}  // namespace
