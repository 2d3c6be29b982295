// Run and Identify end to end: a core over real files, simulated modules on
// pseudo-terminals, and the result lines checked exactly.

#include "CoreFixture.h"

#include "CommFixture.h"
#include "identify/ModuleFacts.h"
#include "portlist/PortMetrics.h"
#include "progress/ProgressModel.h"
#include "serial/Serial.h"

#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

// A TM1 program with one symbol and an endless loop; every line ends in CR LF.
constexpr const char* kCounter =
    "' Counter\r\n"
    "SYMBOL count = B2\r\n"
    "start:\r\n"
    "  count = count + 1\r\n"
    "  GOTO start\r\n";

// Each test gets a fresh temp folder, simulated modules, a capture of result lines, a settings
// file inside the folder, recording prompts, and a core holding one new page.
class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    // The core takes the settings, writer, prompts and tokenizer as services, so those members
    // must outlive it. The last service is a callback that answers true for any path.
    m_core = std::make_unique<TEditorCore>(TShellServices{
        m_settings, ResultWriter(), m_prompts, *m_tokenizer, [](const QString&) { return true; }});
    m_core->Pages().NewPage(true);
  }
  // The switch set lives in the shared ResultWriter, so it is reset to 0 after every test;
  // otherwise batch switches would carry over into the next one.
  void TearDown() override { ResultWriter().SetSwitchSet(0); }

  // Publishes the simulators, lists their ports and opens the source.
  void Start(const QByteArray& source, const char* name = "prog.bas") {
    // The simulators must be published before Rescan, or the port list would not include them.
    m_ports.Publish();
    m_list.Rescan();
    m_core->SetCommunication(&m_list, &m_progress);
    m_file = m_dir.Write(name, source);
    ASSERT_TRUE(m_core->OpenFile(m_file, false));
  }
  std::vector<std::string> Lines() { return m_capture.Lines(); }
  std::string Success() {
    // The line the tokenizer reports for slot 0 of the opened file when it succeeds.
    return "INF:551-PROGRAM=0:" + m_file.toStdString() + " STATUS=Tokenize Successful";
  }
  // The scan's lines come in the order the threads finish.
  static std::vector<std::string> Sorted(std::vector<std::string> lines, std::size_t from,
                                         std::size_t count) {
    // Sorts only the window [from, from + count) and leaves the lines around it in place. For
    // example, Sorted(lines, 1, 2) orders the two INF:552 scan lines that follow the tokenize
    // line.
    std::sort(lines.begin() + from, lines.begin() + from + count);
    return lines;
  }
  nlohmann::json SimLog(int index) {
    // The simulator is stopped before its log is read. Parsing with exceptions off yields a
    // discarded value instead of throwing if the log is not valid JSON.
    m_ports.Sim(index).Stop();
    return nlohmann::json::parse(TTempFolder::Read(m_ports.LogPath(index)), nullptr, false);
  }

  test::TQtTempFolder m_dir;
  TSimPorts m_ports;
  TResultCapture m_capture;
  TPortMetrics m_list;
  TProgressModel m_progress;
  TSettings m_settings{m_dir.FilePath("Zirko.ini")};
  TRecordingPrompts m_prompts;
  std::unique_ptr<zirko::TTokenizer> m_tokenizer = std::make_unique<zirko::TTokenizer>();
  // Declared after the settings, prompts and tokenizer it refers to, so it is destroyed before
  // them.
  std::unique_ptr<TEditorCore> m_core;
  QString m_file;
};

TEST_F(RunTest, RunDownloadsTheProgramAndMarksItsPage) {
  // A TM1 at firmware 1.4 is in the accepted set (FirmwareAccepted(kTM1, 14)).
  m_ports.Add(91, {"--model", "TM1", "--firmware", "1.4"});
  Start(kCounter);
  QSignalSpy status(m_core.get(), &TEditorCore::Status);
  QSignalSpy closed(&m_progress, &TProgressModel::CloseRequested);
  ASSERT_TRUE(m_core->Run());
  // One run writes four lines: tokenize, the module's identification, download start, and success.
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         Success(),
                         "INF:552-PORT=COM91 DEVICE=BASIC Zirko 1 VERSION=v1.4 LOOPBACK=No "
                         "ECHO=No",
                         "EVT:503-Downloading to COM91.", "EVT:352-Download successful!"}));
  EXPECT_TRUE(m_core->Pages().Active()->Downloaded);
  EXPECT_GE(closed.count(), 1);
  ASSERT_GE(status.count(), 2);
  // The second-to-last status carries the text "Downloaded", and the last one carries the success
  // flash.
  EXPECT_EQ(status.at(status.count() - 2).at(0).value<TStatusEvent>().Text, "Downloaded");
  EXPECT_EQ(status.last().at(0).value<TStatusEvent>().Flash, TFlash::Success);
  const TSlotResult& result = m_core->SlotResults().At(kTM1, 0);
  // The TM1 image is the first kTM1EepromSize bytes of slot 0's EEPROM. The simulator's log must
  // hold exactly those bytes under EEPROM "0".
  const std::string image = ToHex(TBytes(result.EEPROM, result.EEPROM + zirko::kTM1EepromSize));
  EXPECT_EQ(SimLog(0)["eeprom"]["0"], image);
  EXPECT_EQ(m_prompts.Shown, QStringList{});
}

// What the module holds is the compiled text, not one edited while it went down.
TEST_F(RunTest, APageEditedDuringTheDownloadIsNotMarkedDownloaded) {
  m_ports.Add(90, {"--model", "TM1", "--firmware", "1.4"});
  Start(kCounter);
  TEditorPage* page = m_core->Pages().Active();
  bool edited = false;
  // Edits the page only on the first BarsChanged: std::exchange returns the old flag, so every
  // later signal returns early.
  QObject::connect(&m_progress, &TProgressModel::BarsChanged, [&] {
    if (std::exchange(edited, true)) return;
    page->Text.Replace(0, 0, "' edited\r\n");
  });
  EXPECT_TRUE(m_core->Run());
  EXPECT_TRUE(edited);
  // The download itself succeeded, yet the page stays unmarked because its text changed after
  // compiling.
  EXPECT_FALSE(page->Downloaded);
  EXPECT_TRUE(Lines().back() == "EVT:352-Download successful!");
}

TEST_F(RunTest, OversizedPageIsRefusedBeforeAnyScan) {
  m_ports.Add(92, {"--model", "TM1"});
  Start(kCounter);
  // 70,000 characters exceed 64K (65,536), so Run stops at compiling. The error is the only line,
  // and the simulator received no byte.
  m_core->Pages().Active()->Text.Load(QString(70'000, ' '));
  EXPECT_FALSE(m_core->Run());
  EXPECT_EQ(Lines(),
            std::vector<std::string>{"ERR:Cannot compile.  Source size exceeds 64K bytes."});
  EXPECT_EQ(SimLog(0)["received"], "");
}

TEST_F(RunTest, DuplicateModulesAreChosenInTheProgressWindow) {
  m_ports.Add(93, {"--model", "TM1"});
  m_ports.Add(94, {"--model", "TM1"});
  Start(kCounter);
  const std::string tm1 = " DEVICE=BASIC Zirko 1 VERSION=v1.4 LOOPBACK=No ECHO=No";
  const std::vector<std::string> scanned = {Success(), "INF:552-PORT=COM93" + tm1,
                                            "INF:552-PORT=COM94" + tm1};
  // With /NoPrompts nobody is asked.
  ResultWriter().SetSwitchSet(kSwitchDownload | kSwitchNoPrompts);
  // Two identical TM1s were found while prompts are off. Run fails with 306 after the scan lines
  // and shows no prompt.
  EXPECT_FALSE(m_core->Run());
  std::vector<std::string> expected = scanned;
  expected.push_back("ERR:306-Duplicate devices found.  Select COM port of desired unit.");
  EXPECT_EQ(Sorted(Lines(), 1, 2), expected);
  EXPECT_EQ(m_prompts.Shown, QStringList{});

  // Closing the progress window without a choice cancels.
  ResultWriter().SetSwitchSet(0);
  EXPECT_FALSE(m_core->Run());
  EXPECT_EQ(Lines().back(), "EVT:351-User cancelled device selection.");
  EXPECT_EQ(m_prompts.Shown,
            QStringList{"choose: There is more than one BASIC Zirko 1 connected to your "
                        "computer. Please click on the desired unit from the list below and "
                        "click the download button."});

  // Row 1 is the second unit listed; the expected lines show it is COM94.
  m_prompts.ChosenRow = 1;
  // Result lines accumulate across runs, so only those after `before` belong to this run.
  const std::size_t before = Lines().size();
  ASSERT_TRUE(m_core->Run());
  expected = scanned;
  expected.insert(expected.end(), {"EVT:501-Duplicate devices found.",
                                   "EVT:502-User selected device on COM94.",
                                   "EVT:503-Downloading to COM94.",
                                   "EVT:352-Download successful!"});
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(Sorted({lines.begin() + before, lines.end()}, 1, 2), expected);
  // Simulator 0 is the COM93 module; its EEPROM log holds no slot.
  EXPECT_EQ(SimLog(0)["eeprom"].size(), 0u) << "the other module was not programmed";
}

TEST_F(RunTest, NoModuleOnTheNamedPortGives302AndTheDialog) {
  m_ports.Add(95, {"--model", "none"});
  // Naming a port in the settings limits the scan to COM95.
  m_settings.SetText(TSetting::ComPort, "COM95");
  Start(kCounter);
  EXPECT_FALSE(m_core->Run());
  // A port with no module reports DEVICE=none and VERSION=n/a. The 302 error follows, and the comm
  // dialog names the port.
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         Success(), "INF:552-PORT=COM95 DEVICE=none VERSION=n/a LOOPBACK=No "
                                    "ECHO=Yes",
                         "ERR:302-No BASIC Zirkos found."}));
  EXPECT_EQ(m_prompts.Shown, QStringList{"comm: No BASIC Zirkos found on port COM95."});
}

TEST_F(RunTest, ModulesOfAnotherModelOfferTheMismatchDialog) {
  m_ports.Add(96, {"--model", "TM2A", "--firmware", "1.2"});
  Start(kCounter);
  // Only a TM2A answers for a TM1 source, so the mismatch dialog is shown and Run returns false.
  EXPECT_FALSE(m_core->Run());
  const std::string tm2a =
      "INF:552-PORT=COM96 DEVICE=BASIC Zirko 2A VERSION=v1.2 LOOPBACK=No ECHO=Yes";
  EXPECT_EQ(Lines(), (std::vector<std::string>{Success(), tm2a}))
      << "closing the dialog ends Run without a line";
  EXPECT_EQ(m_prompts.Shown, QStringList{"mismatch: BASIC Zirko 1 not found."});

  // Choosing TM2A rewrites the source for it and tokenizes again before the next scan.
  m_prompts.MismatchChoice = RetokenizeResultOf(kTM2A);
  m_core->Run();
  const std::vector<std::string> lines = Lines();
  // The notice is split at its CR LF pairs into three captured lines: lines[4], an empty lines[5],
  // and lines[6].
  ASSERT_GE(lines.size(), 7u);
  ASSERT_GE(m_prompts.Shown.size(), 3);
  // The capture splits the notice at its CR LF pairs.
  EXPECT_EQ(lines[4], "INF:555-A ZIRKO directive has been inserted at line 1 to indicate that "
                      "this is now a BASIC Zirko 2A program.");
  EXPECT_EQ(lines[6], "NOTE: Any error messages following this notice may be a result of code "
                      "that is incompatible with the BASIC Zirko 2A.");
  // Across both runs the notice is the third prompt shown, with its CR LF pairs kept whole.
  EXPECT_EQ(m_prompts.Shown[2], "notice: A ZIRKO directive has been inserted at line 1 to "
                                "indicate that this is now a BASIC Zirko 2A program.\r\n\r\n"
                                "NOTE: Any error messages following this notice may be a result "
                                "of code that is incompatible with the BASIC Zirko 2A.");
  EXPECT_TRUE(m_core->Pages().Active()->Text.Text().startsWith("' {$ZIRKO TM2A}\r\n"));
  EXPECT_EQ(m_core->CurrentModel(), kTM2A);
}

// The communication error dialog tells what to do about a port that could not be opened.
TEST_F(RunTest, DialogAfterAFailedOpenExplainsIt) {
  const std::string port = m_ports.Add(95, {"--model", "TM2"});
  m_settings.SetText(TSetting::ComPort, "COM95");
  Start(kCounter);
  // A second serial handle holds the simulator's port open, so the core's own open fails.
  TSerial holder;
  ASSERT_TRUE(holder.Open(port, "9600", "None", "8", false));
  EXPECT_FALSE(m_core->Run());
  EXPECT_EQ(Lines().back(), "ERR:302-No BASIC Zirkos found.");
  ASSERT_EQ(m_prompts.Shown.size(), 1);
  const QString shown = m_prompts.Shown[0];
  EXPECT_TRUE(shown.startsWith("comm: No BASIC Zirkos found on port COM95.\r\n\r\nCOM95 (/dev/"))
      << shown;
  // The dialog's text names the port's device path, reports it as in use, and suggests fuser to
  // find the holder.
  EXPECT_TRUE(shown.contains(": in use.\n") && shown.contains("fuser -v /dev/")) << shown;
}

// A batch or pipe download ends with "303-" when no model gets chosen: suppressed prompts
// never ask, and a mismatch dialog closed without a choice asked in vain.
TEST_F(RunTest, BatchDownloadFindingOnlyAnotherModelEndsWith303) {
  m_ports.Add(96, {"--model", "TM2A", "--firmware", "1.2"});
  Start(kCounter);
  const struct {
    std::uint32_t Switches;
    QStringList Shown;
  } cases[] = {
      {kSwitchDownload | kSwitchNoPrompts, {}},
      {kSwitchDownload, {"mismatch: BASIC Zirko 1 not found."}},
  };
  // Each case ends in 303. With NoPrompts nothing is shown; without it, the mismatch dialog
  // appears and is closed without a choice.
  for (const auto& c : cases) {
    ResultWriter().SetSwitchSet(c.Switches);
    m_prompts.Shown.clear();
    EXPECT_FALSE(m_core->Run());
    EXPECT_EQ(Lines().back(), "ERR:303-No BASIC Zirko 1 found.") << c.Switches;
    EXPECT_EQ(m_prompts.Shown, c.Shown) << c.Switches;
  }
}

TEST_F(RunTest, FirmwareOutsideTheModelsSetIsRefused) {
  m_ports.Add(97, {"--model", "TM1", "--firmware", "1.5"});
  Start(kCounter);
  // Version 1.5 is outside TM1's accepted set, so the refusal comes after "Downloading", not
  // during the scan, and the page stays unmarked.
  EXPECT_FALSE(m_core->Run());
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         Success(),
                         "INF:552-PORT=COM97 DEVICE=BASIC Zirko 1 VERSION=v1.5 LOOPBACK=No "
                         "ECHO=No",
                         "EVT:503-Downloading to COM97.",
                         "ERR:301-Can not program version v1.5 of the BASIC Zirko 1.  Contact "
                         "Korvane, Inc. for updated software."}));
  EXPECT_FALSE(m_core->Pages().Active()->Downloaded);
}

TEST_F(RunTest, PortRemovedDuringTheDownloadIsReported) {
  // The module vanishes at its second packet. A second-generation download waits 240 ms for
  // each reply (a TM1 byte only 40 ms), ample time for the hang-up to be seen first.
  m_ports.Add(98, {"--model", "TM2B", "--firmware", "1.3", "--vanish-at", "2"});
  Start("'{$ZIRKO TM2B}\r\n"
        "Steps DATA 1, 2, 3\r\n"
        "HIGH 0\r\n",
        "gone.tmb");
  QSignalSpy status(m_core.get(), &TEditorCore::Status);
  EXPECT_FALSE(m_core->Run());
  EXPECT_EQ(Lines().back(), "ERR:Serial port COM98 removed while in use.");
  EXPECT_FALSE(m_core->Pages().Active()->Downloaded);
  ASSERT_GE(status.count(), 1);
  // A failed download ends with the DownloadFailed flash.
  EXPECT_EQ(status.last().at(0).value<TStatusEvent>().Flash, TFlash::DownloadFailed);
}

TEST_F(RunTest, DebugProgramHandsThePortToATerminal) {
  m_ports.Add(99, {"--model", "TM1"});
  // Appending a DEBUG line makes the downloaded program one that needs a terminal.
  Start(QByteArray(kCounter) + "  DEBUG #count\r\n");
  std::vector<std::tuple<int, int, bool>> opened;
  // Records each call to the opener instead of opening a window. One call is expected: place 1,
  // model TM1, brought to front.
  m_core->SetTerminalOpener([&](int place, int model, bool bringToFront) {
    opened.push_back({place, model, bringToFront});
  });
  ASSERT_TRUE(m_core->Run());
  EXPECT_EQ(opened, (std::vector<std::tuple<int, int, bool>>{{1, kTM1, true}}));
  EXPECT_EQ(Lines().back(), "EVT:352-Download successful!");
}

// What a second-generation module receives for one program slot of a download: its
// identification byte again, the slot number, and the slot's packets.
std::string SlotBytes(std::uint8_t idByte, int slot, const TSlotResult& result) {
  // A slot's packets are PacketCount * kPacketSize bytes; the hex is the two header bytes followed
  // by them.
  const TBytes packets(result.Packets, result.Packets + result.PacketCount * kPacketSize);
  return ToHex({idByte, static_cast<std::uint8_t>(slot)}) + ToHex(packets);
}

// The EEPROM a module holds after a slot's packets: the image in the blocks they carried,
// erased (FFh) elsewhere.
std::string ProgrammedEeprom(const TSlotResult& result) {
  // Starts from a fully erased EEPROM (every byte FFh) and copies in only the blocks the packets
  // carried.
  TBytes eeprom(kEepromSize, 0xFF);
  for (int i = 0; i < result.PacketCount; ++i) {
    // A packet's first byte is its block number plus kPacketBlockBase. For example, a first byte
    // of kPacketBlockBase + 2 gives address 2 * kPacketDataSize.
    const int address = (result.Packets[i * kPacketSize] - kPacketBlockBase) * kPacketDataSize;
    std::copy_n(result.EEPROM + address, kPacketDataSize, eeprom.begin() + address);
  }
  return ToHex(eeprom);
}

TEST_F(RunTest, TM2BProjectOfTwoProgramsGoesIntoSlotsZeroAndOne) {
  m_ports.Add(87, {"--model", "TM2B", "--firmware", "1.3"});
  // The second program is its own file, which the main file's directive names as "second".
  const QString second = m_dir.FilePath("second.tmb");
  QFile member(second);
  ASSERT_TRUE(member.open(QIODevice::WriteOnly));
  member.write("' Counter\r\n"
               "ticks VAR Byte\r\n"
               "again:\r\n"
               "  ticks = ticks + 1\r\n"
               "  GOTO again\r\n");
  member.close();
  Start("'{$ZIRKO TM2B, second}\r\n"
        "' Blinker, with a table at the bottom of the EEPROM: two packets\r\n"
        "Steps DATA 1, 2, 3\r\n"
        "start:\r\n"
        "  HIGH 0\r\n"
        "  PAUSE 100\r\n"
        "  LOW 0\r\n"
        "  PAUSE 100\r\n"
        "  GOTO start\r\n",
        "main.tmb");
  // kSwitchUpdates adds an INF:553 progress line after each packet.
  ResultWriter().SetSwitchSet(kSwitchUpdates);
  ASSERT_TRUE(m_core->Run()) << ::testing::PrintToString(Lines());
  ASSERT_EQ(m_core->CurrentModel(), kTM2B);
  const TSlotResult& main = m_core->SlotResults().At(kTM2B, 0);
  const TSlotResult& counter = m_core->SlotResults().At(kTM2B, 1);
  ASSERT_EQ(main.PacketCount, 2);
  ASSERT_EQ(counter.PacketCount, 1);

  std::vector<std::string> expected = {
      "INF:551-PROGRAM=0:" + m_file.toStdString() + " STATUS=Tokenize Successful",
      "INF:551-PROGRAM=1:" + second.toStdString() + " STATUS=Tokenize Successful",
      "INF:552-PORT=COM87 DEVICE=BASIC Zirko 2B VERSION=v1.3 LOOPBACK=No ECHO=Yes",
      "EVT:503-Downloading to COM87."};
  // Each packet's line reports packet * 100 / count in integer percent. Main's two packets give
  // 50% and 100%; the counter's single packet gives 100%.
  for (const auto& [slot, count] : {std::pair{0, int{main.PacketCount}},
                                    std::pair{1, int{counter.PacketCount}}})
    for (int packet = 1; packet <= count; ++packet)
      expected.push_back("INF:553-SLOT=" + std::to_string(slot) + " PROGRESS=" +
                         std::to_string(packet * 100 / count) + "%");
  expected.push_back("EVT:352-Download successful!");
  EXPECT_EQ(Lines(), expected);
  for (int slot = 0; slot < 2; ++slot)
    EXPECT_TRUE(m_core->Pages().Page(slot)->Downloaded) << slot;

  // The scan's probe (TM2B first, as the source is TM2B), then each slot, then 00h.
  const nlohmann::json log = SimLog(0);
  // The received bytes are probe 58h, then for each slot 58h, the slot number and its packets, and
  // finally a closing 00h.
  EXPECT_EQ(log["received"], "58" + SlotBytes(0x58, 0, main) + SlotBytes(0x58, 1, counter) +
                                 "00");
  EXPECT_EQ(log["eeprom"].size(), 2u);
  EXPECT_EQ(log["eeprom"]["0"], ProgrammedEeprom(main));
  EXPECT_EQ(log["eeprom"]["1"], ProgrammedEeprom(counter));
  EXPECT_EQ(m_prompts.Shown, QStringList{});
}

TEST_F(RunTest, BatchIdentifyReportsEachPortAndWhetherModulesWereFound) {
  m_ports.Add(88, {"--model", "TM2B", "--firmware", "1.3"});
  m_ports.Add(89, {"--model", "none"});
  // A .txt page holds no program; Identify needs none.
  Start("' nothing\r\n", "notes.txt");
  ResultWriter().SetSwitchSet(kSwitchIdentify | kSwitchNoPrompts);
  EXPECT_TRUE(m_core->Identify());
  EXPECT_EQ(Sorted(Lines(), 0, 2),
            (std::vector<std::string>{
                "INF:552-PORT=COM88 DEVICE=BASIC Zirko 2B VERSION=v1.3 LOOPBACK=No ECHO=Yes",
                "INF:552-PORT=COM89 DEVICE=none VERSION=n/a LOOPBACK=No ECHO=Yes",
                "EVT:353-One or more BASIC Zirkos found."}));
  EXPECT_EQ(m_core->Pages().Count(), 1) << "Identify leaves the pages alone";

  // Limited to COM89, where no module answers, Identify fails with 302.
  m_settings.SetText(TSetting::ComPort, "COM89");
  EXPECT_FALSE(m_core->Identify());
  EXPECT_EQ(Lines().back(), "ERR:302-No BASIC Zirkos found.");
}

}  // namespace
