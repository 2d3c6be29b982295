// One loader command at a time against simulated modules: where the record comes from, what
// a bad record gives before any port is touched, the information line, the introduction, the
// module choice, the firmware check and the download with its failures.

#include "run/LoaderCommandLine.h"
#include "run/LoaderRun.h"

#include "CommFixture.h"
#include "QtPrinters.h"
#include "QtTempFolder.h"

#include "files/FileNames.h"
#include "identify/ModuleFacts.h"
#include "objcode/LoaderBundle.h"
#include "portlist/PortMetrics.h"
#include "profile/CommProfile.h"
#include "progress/ProgressModel.h"

#include <QtEndian>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace {

using TLines = std::vector<std::string>;

class TRecordingLoaderPrompts : public TLoaderPrompts {
 public:
  QStringList Shown;  // "intro: <caption texts>", "open", "choose: <message>", "saved"
  bool IntroAnswer = false;
  QString OpenAnswer;
  int ChosenRow = -1;
  int BusyDepth = 0;

  bool Introduce(const TObjectCode& record) override {
    Shown << "intro: " + record.Texts.Product;
    return IntroAnswer;
  }
  QString OpenObjectFile() override {
    Shown << "open";
    return OpenAnswer;
  }
  void ShowProgress(int) override {}
  int ChooseModule(const QString& message) override {
    Shown << "choose: " + message;
    return ChosenRow;
  }
  void DownloadSucceeded() override { Shown << "saved"; }
  void SetBusy(bool busy) override { BusyDepth += busy ? 1 : -1; }
  void BringToFront() override {}
};

// A second-generation image whose packets cover `blocks` blocks from the start.
TBytes Image(int blocks, std::uint8_t seed) {
  // Bytes 0 to blocks*16-1 get seed+1, seed+2 and so on, wrapping at 256, and the rest stays zero;
  // with 3 blocks and seed 0x10 the first 48 bytes run from 0x11 to 0x40.
  TBytes image(kEepromSize, 0);
  for (int i = 0; i < blocks * 16; ++i) image[i] = static_cast<std::uint8_t>(seed + i + 1);
  return image;
}

// What a module's EEPROM holds after those packets: erased bytes elsewhere.
TBytes Stored(int blocks, std::uint8_t seed) {
  // Starts from 0xFF everywhere and copies only the covered bytes, so it matches Image inside the
  // covered blocks and differs from it after them; the download test compares a module's slot with
  // this.
  TBytes stored(kEepromSize, 0xFF);
  const TBytes image = Image(blocks, seed);
  std::copy_n(image.begin(), blocks * 16, stored.begin());
  return stored;
}

TObjectCodeEntry Entry(int slot, const TBytes& image) {
  TBytes packets;
  for (const TBytes& packet : PacketsOfImage(image))
    packets.insert(packets.end(), packet.begin(), packet.end());
  // The packet count passed on is the joined length divided by 18, so each packet from
  // PacketsOfImage counts as 18 bytes; the entry uses model 3, the model Record sets.
  return EntryOfProgram(3, slot, static_cast<int>(packets.size() / 18), packets);
}

// A TM2A record: slot 0 takes three packets, slot 2 two.
TObjectCode Record() {
  TObjectCode record;
  record.Model = 3;
  record.Texts = {"Acme", "Door Bell", "bell v2", "Press Download."};
  record.Date = 45723.65625;
  record.EntryCount = 2;
  record.Entries[0] = Entry(0, Image(3, 0x10));
  record.Entries[1] = Entry(2, Image(2, 0x40));
  return record;
}

// Copies exactly kObjectCodeSize bytes, the length of every file that WriteRecord writes.
QByteArray Bytes(const TObjectCodeBytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), kObjectCodeSize);
}

// The line the tests expect when a simulated TM2A module with no firmware option answers;
// Found(81) begins "INF:111-PORT=COM81".
std::string Found(int com) {
  return "INF:111-PORT=COM" + std::to_string(com) +
         " DEVICE=BASIC Zirko 2A VERSION=v1.2 LOOPBACK=No ECHO=Yes";
}

class LoaderRun : public ::testing::Test {
 protected:
  // The comm profile and line rule are set through free functions, so TearDown puts back the
  // editor's and clears the switch set, or they would carry over into later tests.
  void SetUp() override {
    EnsureQtApp();
    SelectCommProfile(kLoaderCommProfile);
    ResultWriter().SetLineRule(kLoaderLineRule);
    m_searchList.SetRules(kDefaultPortRules);
    // Tests add modules to this set and publish it before a run; replacing the pointer starts
    // again from no modules.
    m_ports = std::make_unique<TSimPorts>();
  }
  void TearDown() override {
    SelectCommProfile(kEditorCommProfile);
    ResultWriter().SetLineRule(kEditorLineRule);
    ResultWriter().SetSwitchSet(0);
  }

  QString WriteRecord(const QString& name, const TObjectCode& record) {
    return m_folder.Write(name, Bytes(ObjectCodeBytes(record)));
  }
  // Runs a command line (object file names are relative to the test's folder).
  TLines Run(const QString& commandLine) {
    // Parses the words as the loader's command line, with file names resolved against the test
    // folder, gives the writer the switch set those switches select, and executes one TLoaderRun.
    TRunState state;
    TParseContext context{m_folder.FolderPath(), "ZirkoLoader", true, {}};
    ParseCommandLine(kLoaderCommandLine, commandLine.split(' ', Qt::SkipEmptyParts), state,
                     context);
    ResultWriter().SetSwitchSet(kLoaderCommandLine.WriterSwitchSet(state.Switches));
    // Only lines captured after this mark are returned, so earlier runs in the same test never
    // show up in the result.
    const std::size_t before = m_capture.Lines().size();
    TLoaderRun run(ResultWriter(), m_prompts, m_searchList, m_progress, m_ownExecutable);
    run.Execute(state);
    EXPECT_EQ(m_prompts.BusyDepth, 0) << "the busy cursor is back";
    TLines lines = m_capture.Lines();
    return TLines(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
  }
  nlohmann::json SimLog(int index) {
    // The simulator is stopped first so its log is complete on disk; parsing without exceptions
    // turns a log that is not JSON into a discarded value, so the expectations on it fail instead
    // of throwing.
    m_ports->Sim(index).Stop();
    return nlohmann::json::parse(TTempFolder::Read(m_ports->LogPath(index)), nullptr, false);
  }

  test::TQtTempFolder m_folder;
  TResultCapture m_capture;
  std::unique_ptr<TSimPorts> m_ports;
  TPortMetrics m_searchList;
  TProgressModel m_progress;
  TRecordingLoaderPrompts m_prompts;
  // No record is appended to this file, so a run that names no file finds nothing embedded;
  // WhereTheRecordComesFrom rewrites it with a record at its end.
  QString m_ownExecutable = m_folder.Write("loader", "\x7f" "ELF loader without a record");
};

TEST_F(LoaderRun, DownloadsEveryEntryIntoItsSlot) {
  m_ports->Add(81, {"--model", "TM2A"});
  m_ports->Publish();
  WriteRecord("bell.obj", Record());
  // No prompt appears and progress lines are written: slot 0's three packets give 33%, 66% and
  // 100%, and slot 2's two packets give 50% and 100%.
  EXPECT_EQ(Run("/NoPrompts /Updates bell.obj"),
            (TLines{Found(81), "EVT:104-Downloading to COM81.", "INF:112-SLOT=0 PROGRESS=33%",
                    "INF:112-SLOT=0 PROGRESS=66%", "INF:112-SLOT=0 PROGRESS=100%",
                    "INF:112-SLOT=2 PROGRESS=50%", "INF:112-SLOT=2 PROGRESS=100%",
                    "EVT:044-Download successful!"}));
  EXPECT_EQ(m_progress.Cell(0, TProgressColumn::Device), "Door Bell");
  EXPECT_EQ(m_progress.Bar(0).Name, "Slot 0");
  EXPECT_FALSE(m_progress.Bar(1).Visible);
  EXPECT_TRUE(m_prompts.Shown.isEmpty());
  const nlohmann::json log = SimLog(0);
  // Slots 0 and 2 hold their images followed by erased bytes, and slot 1, which no entry names, is
  // never written.
  EXPECT_EQ(log["eeprom"]["0"], ToHex(Stored(3, 0x10)));
  EXPECT_EQ(log["eeprom"]["2"], ToHex(Stored(2, 0x40)));
  EXPECT_FALSE(log["eeprom"].contains("1"));
}

TEST_F(LoaderRun, HiddenSlotsShowProgramsAndTheBoxFollowsASuccess) {
  m_ports->Add(81, {"--model", "TM2A"});
  m_ports->Publish();
  TObjectCode record = Record();
  record.HideSlots = true;
  WriteRecord("bell.obj", record);
  m_prompts.IntroAnswer = true;
  // Without /NoPrompts the introduction is shown. Yes leads to the download and the success
  // prompt; in the second run No ends it with one line.
  const TLines lines = Run("bell.obj");
  EXPECT_EQ(lines.front(), "EVT:101-User selected download from information dialog.");
  EXPECT_EQ(lines.back(), "EVT:044-Download successful!");
  // With HideSlots the second bar is named as a program rather than after slot 2.
  EXPECT_EQ(m_progress.Bar(1).Name, "Program 1");
  EXPECT_EQ(m_prompts.Shown, (QStringList{"intro: Door Bell", "saved"}));
  m_prompts.IntroAnswer = false;
  EXPECT_EQ(Run("bell.obj"), (TLines{"EVT:042-User cancelled information dialog."}));
}

// Nothing of a record that is not sound reaches a port: the first line is the failure.
TEST_F(LoaderRun, ARecordNotSoundIsReportedBeforeAnyPort) {
  m_ports->Add(81, {"--model", "TM2A"});
  m_ports->Publish();
  // Serializes a sound record after one change, so each such case differs from Record() in a
  // single field.
  const auto with = [](auto change) {
    TObjectCode record = Record();
    change(record);
    return Bytes(ObjectCodeBytes(record));
  };
  QByteArray flipped = Bytes(ObjectCodeBytes(Record()));
  // Flipping one bit of byte 3000 keeps the layout but no longer matches the stored checksum,
  // which the last case expects.
  flipped[3000] = static_cast<char>(flipped[3000] ^ 1);
  QByteArray version17 = flipped;
  // Flipping the same bit again restores byte 3000, so version17 differs from a serialized
  // Record() only at byte 24.
  version17[3000] = static_cast<char>(version17[3000] ^ 1);
  version17[24] = 0x11;
  const QString notObjectCode = "ERR:014-Not proper object code file format.";
  const struct {
    const char* What;
    QByteArray Bytes;
    QString Line;
  } cases[] = {
      {"nine entries", with([](TObjectCode& r) { r.EntryCount = 9; }), notObjectCode},
      {"slot 9", with([](TObjectCode& r) { r.Entries[1].Slot = 9; }), notObjectCode},
      {"two entries for slot 0", with([](TObjectCode& r) { r.Entries[1].Slot = 0; }),
       notObjectCode},
      {"200 packets", with([](TObjectCode& r) { r.Entries[0].PacketCount = 200; }),
       notObjectCode},
      {"model 9", with([](TObjectCode& r) { r.Model = 9; }), notObjectCode},
      {"another signature", QByteArray(19400, 'x'), notObjectCode},
      {"half a record", flipped.left(9000), notObjectCode},
      {"version 1.1", version17,
       "ERR:013-Can not process object code.  File format is version 1.1.  Expected version "
       "1.3."},
      {"one flipped byte", flipped,
       "ERR:012-Checksum Error.  Data is corrupt in file \"" + m_folder.FilePath("bad.obj") +
           "\"."},
  };
  // Every case overwrites bad.obj, and the expected result is the failure line alone, with no
  // INF:111 line before it.
  for (const auto& c : cases) {
    m_folder.Write("bad.obj", c.Bytes);
    EXPECT_EQ(Run("/NoPrompts bad.obj"), TLines{c.Line.toStdString()}) << c.What;
  }
  EXPECT_EQ(SimLog(0)["received"], "") << "no byte reached the module";
}

TEST_F(LoaderRun, WhereTheRecordComesFrom) {
  WriteRecord("bell.obj", Record());
  // Neither /NoPrompts nor /GetInfo opens the file dialog, so with no file named and nothing
  // embedded both runs fail at once.
  EXPECT_EQ(Run("/NoPrompts"),
            (TLines{"ERR:027-Object code not embedded.  Must specify object code file name."}));
  EXPECT_EQ(Run("/GetInfo"),
            (TLines{"ERR:027-Object code not embedded.  Must specify object code file name."}));
  // With prompts the open dialog is shown: an empty answer counts as a cancel, and a path that
  // does not exist gives ERR:011 quoting that path.
  EXPECT_EQ(Run(""), (TLines{"EVT:041-User cancelled open-file dialog."}));
  m_prompts.OpenAnswer = m_folder.FilePath("gone.obj");
  EXPECT_EQ(Run("/NoInfo"), (TLines{"ERR:011-File not found: '" +
                                    m_folder.FilePath("gone.obj").toStdString() + "'."}));
  EXPECT_EQ(m_prompts.Shown, (QStringList{"open", "open"}));

  // Embedded: the end of our own file; a file named still takes precedence.
  TObjectCode embedded = Record();
  embedded.Texts.Company = "Embedded Co";
  // The record follows other bytes, and the run finds it at the end of the file.
  m_ownExecutable =
      m_folder.Write("loader", "\x7f" "ELF loader" + Bytes(ObjectCodeBytes(embedded)));
  ASSERT_EQ(Run("/GetInfo").size(), 1u);
  EXPECT_TRUE(Run("/GetInfo").front().starts_with("INF:051-COMPANY=Embedded Co PRODUCT="));
  EXPECT_TRUE(Run("/GetInfo bell.obj").front().starts_with("INF:051-COMPANY=Acme PRODUCT="));
}

// The information line of a version-18 file is that of the converted record, its checksum
// the converted record's.
TEST_F(LoaderRun, GetInfoOfAVersion18File) {
  TObjectCode record = Record();
  const TObjectCodeBytes current = ObjectCodeBytes(record);
  // The old layout is rebuilt by hand: the current bytes cut to kObjectCodeV18Size, the version
  // byte at 24, an entry count at 940, and for each entry a packet count byte followed by its
  // buffer, with entries 2306 bytes apart.
  QByteArray old = Bytes(current).left(kObjectCodeV18Size);
  old[24] = kObjectCodeVersion18;
  old[940] = 2;
  for (int i = 0; i < 2; ++i) {
    old[941 + i * 2306] = static_cast<char>(record.Entries[i].PacketCount);
    std::copy(record.Entries[i].Buffer.begin(), record.Entries[i].Buffer.end(),
              old.begin() + 942 + i * 2306);
  }
  // The bytes after the second entry are zeroed, then a CRC16 of the first 19389 bytes is stored
  // low byte first at 19389 and 19390.
  for (int at = 941 + 2 * 2306; at < 19389; ++at) old[at] = 0;
  const std::uint16_t oldCrc =
      Crc16({reinterpret_cast<const std::uint8_t*>(old.constData()), 19389});
  old[19389] = static_cast<char>(oldCrc);
  old[19390] = static_cast<char>(oldCrc >> 8);
  m_folder.Write("old.obj", old);
  // The expected checksum comes from the record with its second entry in slot 1, the slot the
  // converted record is expected to have instead of slot 2.
  record.Entries[1].Slot = 1;
  const std::uint16_t converted = StoredChecksum(ObjectCodeBytes(record));
  EXPECT_EQ(Run("/GetInfo old.obj"),
            (TLines{"INF:051-COMPANY=Acme PRODUCT=Door Bell FIRMWARE=bell v2 CHECKSUM =" +
                    std::to_string(converted) +
                    "COMPILEDATE=Friday, March 7, 2025, 03:45 pm INTROMESSAGE=Press Download."}));
}

// The record's texts and the file's name are outside text: none of their control characters,
// line breaks included, reaches a result line; any bytes name a file.
TEST_F(LoaderRun, OutsideTextLosesItsControlCharacters) {
  TObjectCode record = Record();
  record.Texts = {"Ac\x04me", "Door\rBell", "v\x01", "Press\r\nDownload."};
  WriteRecord("odd.obj", record);
  // Each control character becomes one '?', so the CR LF pair in the intro message becomes two.
  const TLines info = Run("/GetInfo odd.obj");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_TRUE(info[0].starts_with("INF:051-COMPANY=Ac?me PRODUCT=Door?Bell FIRMWARE=v? "))
      << info[0];
  EXPECT_TRUE(info[0].ends_with(" INTROMESSAGE=Press??Download.")) << info[0];
  // A name that is not UTF-8 still names its file.
  m_folder.TTempFolder::Write("bell\xff.obj", Bytes(ObjectCodeBytes(Record())).toStdString());
  const TLines named = Run("/GetInfo " + DecodeFileName("bell\xff.obj"));
  ASSERT_EQ(named.size(), 1u);
  EXPECT_TRUE(named[0].starts_with("INF:051-COMPANY=Acme PRODUCT=Door Bell ")) << named[0];
  // The same replacement applies to a file name quoted in an error: \x04 and \n each become '?'.
  m_prompts.OpenAnswer = m_folder.FilePath("gone\x04\n.obj");
  EXPECT_EQ(Run("/NoInfo"), (TLines{"ERR:011-File not found: '" +
                                    m_folder.FilePath("gone??.obj").toStdString() + "'."}));
}

TEST_F(LoaderRun, FirmwareOutsideTheSetNamesTheCompanyWhenThereIsOne) {
  m_ports->Add(81, {"--model", "TM2A", "--firmware", "1.3"});
  m_ports->Publish();
  const std::string found = "INF:111-PORT=COM81 DEVICE=BASIC Zirko 2A VERSION=v1.3 LOOPBACK=No "
                            "ECHO=Yes";
  WriteRecord("acme.obj", Record());
  TObjectCode anonymous = Record();
  anonymous.Texts.Company.clear();
  WriteRecord("anonymous.obj", anonymous);
  // The module reports firmware 1.3, which this record does not accept. The run stops after the
  // module is chosen, and ERR:021 names the record's company; a record with an empty company gets
  // ERR:022.
  EXPECT_EQ(Run("/NoPrompts acme.obj"),
            (TLines{found, "EVT:104-Downloading to COM81.",
                    "ERR:021-Can not download to this version of the device.  Contact Acme for "
                    "updated software."}));
  EXPECT_EQ(Run("/NoPrompts anonymous.obj"),
            (TLines{found, "EVT:104-Downloading to COM81.",
                    "ERR:022-Can not download to this version of the device."}));
  EXPECT_EQ(SimLog(0)["received"], "6565") << "the scans' identification bytes, no slot";
}

TEST_F(LoaderRun, NoModuleOfTheModelIsNamedByTheProduct) {
  m_ports->Add(81, {"--model", "TM2B"});
  m_ports->Publish();
  WriteRecord("bell.obj", Record());
  TObjectCode plain = Record();
  plain.Texts.Product.clear();
  WriteRecord("plain.obj", plain);
  const std::string other = "INF:111-PORT=COM81 DEVICE=BASIC Zirko 2B VERSION=v1.3 LOOPBACK=No "
                            "ECHO=Yes";
  // The TM2B module is listed but not used. The error names the record's product, or the module
  // type's device name when the product is empty.
  EXPECT_EQ(Run("/NoPrompts bell.obj"), (TLines{other, "ERR:023-No Door Bell found."}));
  EXPECT_EQ(Run("/NoPrompts plain.obj"), (TLines{other, "ERR:023-No BASIC Zirko 2A found."}));
  // A forced port that is not listed is ignored without a line of its own.
  EXPECT_EQ(Run("/Com9 /NoPrompts bell.obj"), (TLines{"ERR:023-No Door Bell found."}));
  // A new, empty set of ports gives the same error with no INF line before it.
  m_ports = std::make_unique<TSimPorts>();
  m_ports->Publish();
  EXPECT_EQ(Run("/NoPrompts bell.obj"), (TLines{"ERR:023-No Door Bell found."}));
}

TEST_F(LoaderRun, TwoModulesOfTheModel) {
  m_ports->Add(81, {"--model", "TM2A"});
  m_ports->Add(82, {"--model", "TM2A"});
  m_ports->Publish();
  WriteRecord("bell.obj", Record());
  const TLines noPrompts = Run("/NoPrompts bell.obj");
  // Two INF:111 lines, then the error: with /NoPrompts the loader asks no one which module to use.
  ASSERT_EQ(noPrompts.size(), 3u);
  EXPECT_EQ(noPrompts.back(),
            "ERR:026-Duplicate devices found.  Select COM port of desired unit.");
  // ChosenRow is still -1, which counts as cancelling the choice.
  EXPECT_EQ(Run("/NoInfo bell.obj").back(), "EVT:033-User cancelled device selection.");
  m_prompts.ChosenRow = 1;
  const TLines chosen = Run("/NoInfo bell.obj");
  // The first two lines are the two INF:111 lines; the rest follow from choosing row 1, which is
  // COM82.
  const TLines tail(chosen.begin() + 2, chosen.end());
  EXPECT_EQ(tail, (TLines{"EVT:102-Duplicate devices found.",
                          "EVT:103-User selected device on COM82.",
                          "EVT:104-Downloading to COM82.", "EVT:044-Download successful!"}));
  EXPECT_TRUE(m_prompts.Shown.contains(
      "choose: There is more than one device connected to your computer. Please click on the "
      "desired unit from the list below and click the download button."));
  // Index 0 is the module on COM81, which was not chosen.
  EXPECT_EQ(SimLog(0)["eeprom"].size(), 0u) << "nothing went to the other module";
}

TEST_F(LoaderRun, FailuresOfTheExchangeHaveTheLoadersMessages) {
  TObjectCode tm1;
  tm1.Model = 1;
  tm1.EntryCount = 1;
  TBytes image(256);
  // Fills the buffer from the back: image[255] is 1, image[254] is 4, and image[0] is 254, since
  // 255*3+1 = 766 and 766 mod 256 = 254.
  for (int a = 0; a < 256; ++a) image[255 - a] = static_cast<std::uint8_t>(a * 3 + 1);
  tm1.Entries[0] = EntryOfProgram(1, 0, 1, image);
  WriteRecord("tm1.obj", tm1);
  WriteRecord("bell.obj", Record());
  const struct {
    std::vector<std::string> Sim;
    const char* File;
    std::string Last;
  } cases[] = {
      {{"--model", "TM2A", "--verify-fail-at", "2"}, "bell.obj",
       "ERR:024-EEPROM verify failure."},
      {{"--model", "TM2A", "--no-reply-at", "1"}, "bell.obj",
       "ERR:025-Hardware communication failure.  Check serial cable and power supply."},
      {{"--model", "TM1", "--firmware", "1.4", "--no-reply-at", "9"}, "tm1.obj",
       "ERR:305-Hardware communication failure!  Check serial cable and power supply."},
      {{"--model", "TM1", "--firmware", "1.4"}, "tm1.obj", "EVT:044-Download successful!"},
  };
  for (const auto& c : cases) {
    // Each case starts from a new set with only its own module on COM81, so after the loop
    // SimLog(0) reads the last case's module, the successful TM1 download.
    m_ports = std::make_unique<TSimPorts>();
    m_ports->Add(81, c.Sim);
    m_ports->Publish();
    // A failing case is labelled by its last sim argument.
    EXPECT_EQ(Run(QString("/NoPrompts ") + c.File).back(), c.Last) << c.Sim.back();
  }
  // Reversed, element a is (3a+1) mod 256, so the check expects slot 0 of the TM1 module to hold
  // the record's buffer in reverse byte order.
  std::reverse(image.begin(), image.end());
  EXPECT_EQ(SimLog(0)["eeprom"]["0"], ToHex(image)) << "the TM1 image from address 0";
}

}  // namespace
