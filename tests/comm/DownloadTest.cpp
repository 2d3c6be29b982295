// Program download end to end: the download sequence over pseudo-terminals against
// zirko-sim, checked byte for byte against what the simulator logged.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CommFixture.h"
#include "download/Download.h"
#include "identify/Identify.h"
#include "identify/PortSlotChoice.h"
#include "profile/CommProfile.h"
#include "progress/ProgressModel.h"
#include "report/ResultLines.h"
#include "serial/PortSlots.h"
#include "serial/Serial.h"

namespace {

constexpr int kHangUpBoundMs = 10000;  // a bound for a vanished device's hang-up, not a wait

// Packet i goes to offset i * kPacketSize in the flat Packets buffer, and PacketCount records how
// many there are.
TSlotProgram ProgramOf(const std::vector<TBytes>& packets) {
  TSlotProgram program;
  program.PacketCount = static_cast<int>(packets.size());
  for (std::size_t i = 0; i < packets.size(); ++i)
    std::copy(packets[i].begin(), packets[i].end(), program.Packets.begin() + i * kPacketSize);
  return program;
}

// Fills the first sixteen bytes, one byte in the middle and the last eight bytes, so a check can
// see both ends and a middle byte.
TBytes ThreeBlockImage() {
  TBytes image(kEepromSize, 0);
  for (int i = 0; i < 16; ++i) image[i] = static_cast<std::uint8_t>(0x20 + i);
  image[0x321] = 0x77;
  for (int i = 2040; i < 2048; ++i) image[i] = static_cast<std::uint8_t>(i * 3);
  return image;
}

std::string Joined(const std::vector<TBytes>& packets, std::size_t count) {
  std::string hex;
  for (std::size_t i = 0; i < count; ++i) hex += ToHex(packets[i]);
  return hex;
}

class DownloadTest : public ::testing::Test {
 protected:
  // The read time-out is set through a free function and some tests change it, so each test starts
  // from the single-port value.
  void SetUp() override {
    EnsureQtApp();
    SetReadTimeoutMs(kSingleReadTimeoutMs);
    m_packets = PacketsOfImage(ThreeBlockImage());
    m_program = ProgramOf(m_packets);
  }

  // Starts the simulator as COM90 and downloads the given slots.
  bool Download(std::vector<std::string> sim, TModuleModel model, std::string version,
                std::vector<int> programSlots, bool needsTerminal = false) {
    // The simulator always runs as COM90, and the map is published before the download looks the
    // port up.
    m_port = m_ports.Add(90, std::move(sim));
    m_ports.Publish();
    return DownloadTo(m_port, model, version, programSlots, needsTerminal);
  }

  bool DownloadTo(const std::string& port, TModuleModel model, std::string version,
                  std::vector<int> programSlots, bool needsTerminal = false) {
    // Eight bars, one per program slot, each sized to the packet count, so Bar(slot) follows that
    // slot.
    m_progress.AssignProgressBars(std::vector<TProgramEntry>(8, {"prog", m_program.PacketCount}));
    TDownloadRequest request;
    request.Port = port;
    request.Row = 0;
    request.Model = model;
    request.VersionText = version;
    request.NeedsTerminal = needsTerminal;
    for (int slot : programSlots) request.Programs.push_back({slot, &m_program});
    TDownloadHooks hooks;
    // Records the slot outcome before m_afterSlot runs, so a test hook sees the shell already
    // told.
    hooks.SlotDone = [this](int slot, bool ok) {
      m_done.push_back({slot, ok});
      if (m_afterSlot) m_afterSlot(ok);
    };
    hooks.OpenTerminal = [this](int place, TModuleModel) {
      m_terminalPlace = place;
      // The 0x7E byte lands in the simulator's received log, which shows where in the stream the
      // terminal opened.
      PortSlot(place).WriteByte(0x7E, 1000);  // shows where the terminal opened
    };
    // The hooks are copied at call time, so a test must fill m_terminals before calling Download.
    hooks.Terminals = m_terminals;
    return RunDownload(request, m_progress, hooks);
  }

  nlohmann::json SimLog() {
    // Stops the simulator before reading its log. The parse does not throw on bad input; it gives
    // a discarded value.
    m_ports.Sim(0).Stop();
    return nlohmann::json::parse(TTempFolder::Read(m_ports.LogPath(0)), nullptr, false);
  }

  TSimPorts m_ports;
  TTerminalHooks m_terminals;  // none unless a test plays them
  TResultCapture m_capture;
  TProgressModel m_progress;
  std::vector<TBytes> m_packets;
  TSlotProgram m_program;
  std::string m_port;
  std::vector<std::pair<int, bool>> m_done;
  std::function<void(bool ok)> m_afterSlot;  // runs when the shell has been told
  int m_terminalPlace = 0;
};

// Lines below 501: each ends a pipe reply, so a download may write one at most.
int ClosingLines(const std::vector<std::string>& lines) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    // substr(4) drops the three-letter tag and its colon before the message number is read.
    return MessageNumber(QString::fromStdString(line.substr(4))) < kFirstNoticeNumber;
  }));
}

TEST_F(DownloadTest, TM2BThreePacketsGoOutAsTheModuleExpects) {
  m_progress.SetProgressLines(true);
  ASSERT_TRUE(Download({"--model", "TM2B"}, TModuleModel::TM2B, "v1.3", {2}));
  nlohmann::json log = SimLog();
  // The received stream holds the header, the three packets and the final 00 byte.
  EXPECT_EQ(log["received"], "58" "02" + Joined(m_packets, 3) + "00");
  // The echo of the final byte may find the port already closed.
  std::string sent = log["sent"];
  // The offsets 36 and 74 put a 00 after each of the first two 36-digit packets, and the third
  // gets its 00 appended. The length 6 + 3 * 38 is the six header digits plus three packets of 38
  // digits each.
  EXPECT_EQ(sent.substr(0, 6 + 3 * 38), "585B" "02" + Joined(m_packets, 3).insert(36, "00")
                                                         .insert(74, "00") + "00");
  TBytes stored = FromHex(log["eeprom"]["2"]);
  TBytes image = ThreeBlockImage();
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + 16, stored.begin()));
  EXPECT_EQ(stored[0x321], 0x77);
  // The percentages come from packets sent out of three: 1/3 gives 33%, 2/3 gives 66% and 3/3
  // gives 100%.
  EXPECT_EQ(m_capture.Lines(),
            (std::vector<std::string>{"EVT:503-Downloading to COM90.",
                                      "INF:553-SLOT=2 PROGRESS=33%", "INF:553-SLOT=2 PROGRESS=66%",
                                      "INF:553-SLOT=2 PROGRESS=100%",
                                      "EVT:352-Download successful!"}));
  EXPECT_EQ(m_done, (std::vector<std::pair<int, bool>>{{2, true}}));
  EXPECT_EQ(m_progress.Bar(2).Position, 3);
  EXPECT_GE(m_progress.BlinkCount(), 1);
  EXPECT_EQ(m_progress.TransmitRow(), 0);
  // Every scan slot, from kFirstPortSlot up to 0, must be closed once the download ends.
  for (int slot = kFirstPortSlot; slot <= 0; ++slot) EXPECT_FALSE(PortSlot(slot).Opened());
}

struct TFailureCase {
  const char* Name;
  std::vector<std::string> Sim;
  const char* Error;
  // The number of packets the simulator takes before the download stops.
  std::size_t PacketsReceived;
  const TCommProfile* Profile = &kEditorCommProfile;
};

class DownloadFailureTest : public DownloadTest,
                            public ::testing::WithParamInterface<TFailureCase> {};

const char* const kHardwareFailure =
    "ERR:305-Hardware communication failure!  Check programming cable and power supply.";

const TFailureCase kFailureCases[] = {
    {"VerifyFailure", {"--verify-fail-at", "2"}, "ERR:304-EEPROM verify failure!", 2},
    {"NoReply", {"--no-reply-at", "2"}, kHardwareFailure, 2},
    {"Silence", {"--silent"}, kHardwareFailure, 1},
    {"LoaderVerifyFailure", {"--verify-fail-at", "2"}, "ERR:024-EEPROM verify failure.", 2,
     &kLoaderCommProfile},
    {"LoaderNoReply", {"--no-reply-at", "2"},
     "ERR:025-Hardware communication failure.  Check serial cable and power supply.", 2,
     &kLoaderCommProfile},
};

TEST_P(DownloadFailureTest, FirstFailingPacketEndsTheDownloadWithItsMessage) {
  const TFailureCase& c = GetParam();
  std::vector<std::string> sim{"--model", "TM2C"};
  sim.insert(sim.end(), c.Sim.begin(), c.Sim.end());
  SelectCommProfile(*c.Profile);
  // Slot 0 fails, so slot 5 is never started.
  EXPECT_FALSE(Download(sim, TModuleModel::TM2C, "v1.7", {0, 5}));
  // The editor profile is restored before the ASSERT below, so a failed assertion cannot leave the
  // loader profile selected for later tests.
  SelectCommProfile(kEditorCommProfile);
  nlohmann::json log = SimLog();
  EXPECT_EQ(log["received"], "50" "00" + Joined(m_packets, c.PacketsReceived) + "00")
      << "no later packet, no second slot; the final byte still goes out";
  std::vector<std::string> lines = m_capture.Lines();
  // Exactly two lines are expected: the 503 start and the case's error.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], c.Error);
  EXPECT_EQ(m_done, (std::vector<std::pair<int, bool>>{{0, false}}));
}

INSTANTIATE_TEST_SUITE_P(Replies, DownloadFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The loader's profile: its own lines, progress by the number a program is shown under, the
// firmware refusal its caller words, and a removed port as a hardware failure.
TEST_F(DownloadTest, TheLoadersProfileSaysItsOwnLines) {
  SelectCommProfile(kLoaderCommProfile);
  m_progress.SetProgressLines(true);
  // Bar 0 and bar 1 are the numbers the programs are shown under, and those are the SLOT values in
  // the expected lines below.
  m_progress.AssignProgressBars({{"Program 0", 3}, {"Program 1", 3}});
  m_port = m_ports.Add(90, {"--model", "TM2B"});
  m_ports.Publish();
  TDownloadRequest request;
  request.Port = m_port;
  request.Model = TModuleModel::TM2B;
  request.VersionText = "v1.3";
  // The third field puts slots 2 and 5 on bars 0 and 1.
  request.Programs = {{2, &m_program, 0}, {5, &m_program, 1}};
  TDownloadHooks hooks;
  const bool ok = RunDownload(request, m_progress, hooks);
  // A second run on the same simulator and port; now the version is refused through the
  // VersionRefusal hook.
  request.VersionText = "v1.4";
  hooks.VersionRefusal = [](TModuleModel model, const std::string& version) {
    // int(model) is formatted into the line; the expected "no 4" relies on the integer value of
    // TM2B.
    return QString("021-no %1 %2").arg(int(model)).arg(QString::fromStdString(version));
  };
  const bool refused = RunDownload(request, m_progress, hooks);
  // The profile is restored before any expectation, so the loader profile never leaks into other
  // tests.
  SelectCommProfile(kEditorCommProfile);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(refused);
  std::vector<std::string> expected{"EVT:104-Downloading to COM90."};
  for (const char* bar : {"0", "1"})
    for (const char* percent : {"33", "66", "100"})
      expected.push_back("INF:112-SLOT=" + std::string(bar) + " PROGRESS=" + percent + "%");
  expected.push_back("EVT:044-Download successful!");
  expected.push_back("EVT:104-Downloading to COM90.");
  expected.push_back("ERR:021-no 4 v1.4");
  EXPECT_EQ(m_capture.Lines(), expected);
  // Slot 5 was written during the first run, which succeeded.
  EXPECT_EQ(FromHex(SimLog()["eeprom"]["5"])[0x321], 0x77);
}

TEST_F(DownloadTest, TM1TakesAAhThenTheImageFromAddressZero) {
  TSlotProgram tm1;
  TBytes image(kTM1ImageSize);
  for (int a = 0; a < kTM1ImageSize; ++a) {
    image[a] = static_cast<std::uint8_t>(a * 7 + 1);
    // The program holds the image in reverse order. The simulator must still receive it from
    // address zero upward.
    tm1.Packets[kTM1ImageSize - 1 - a] = image[a];
  }
  m_program = tm1;
  ASSERT_TRUE(Download({"--model", "TM1", "--firmware", "1.4"}, TModuleModel::TM1, "v1.4", {0}));
  nlohmann::json log = SimLog();
  std::string received = log["received"];
  ASSERT_GE(received.size(), 2u * 258);
  // The last 258 bytes are the AA, the image and the FF, so the image here is 256 bytes long.
  EXPECT_EQ(received.substr(received.size() - 2 * 258), "AA" + ToHex(image) + "FF");
  EXPECT_EQ(log["eeprom"]["0"], ToHex(image));
  EXPECT_EQ(m_capture.Lines().back(), "EVT:352-Download successful!");
}

TEST_F(DownloadTest, VersionOutsideTheAcceptedSetIsNotProgrammed) {
  EXPECT_FALSE(Download({"--model", "TM2A", "--firmware", "1.3"}, TModuleModel::TM2A, "v1.3",
                        {0}));
  // A refused version sends nothing at all to the module.
  EXPECT_EQ(SimLog()["received"], "");
  EXPECT_EQ(m_capture.Lines(),
            (std::vector<std::string>{"EVT:503-Downloading to COM90.",
                                      "ERR:301-Can not program version v1.3 of the BASIC Zirko "
                                      "2A.  Contact Korvane, Inc. for updated software."}));
}

// Whether the hang-up comes during the echo or during the wait for the reply, the removal is
// the one failure reported, and it fails its program slot. The module's read time-out is a
// generous bound here, so that the hang-up is seen within it even on a loaded machine.
TEST_F(DownloadTest, PortRemovedMidDownloadIsReportedAndTheSlotFreed) {
  SetReadTimeoutMs(kHangUpBoundMs);
  const bool ok =
      Download({"--model", "TM2D", "--vanish-at", "2"}, TModuleModel::TM2D, "v1.6", {1, 4});
  // Restored at once, so the long bound does not carry into later code.
  SetReadTimeoutMs(kSingleReadTimeoutMs);
  EXPECT_FALSE(ok);
  const std::vector<std::string> lines = m_capture.Lines();
  EXPECT_EQ(ClosingLines(lines), 1);
  EXPECT_EQ(lines.back(), "ERR:Serial port COM90 removed while in use.");
  // Only slot 1 is reported; slot 4 is never started after the failure.
  EXPECT_EQ(m_done, (std::vector<std::pair<int, bool>>{{1, false}}));
  for (int slot = kFirstPortSlot; slot <= 0; ++slot) {
    EXPECT_FALSE(PortSlot(slot).Opened());
    EXPECT_FALSE(PortSlot(slot).Reserved());
  }
}

// The removal notice comes while the shell hears of the failed slot; the final byte then
// meets the removed port, which must not write a second closing line.
TEST_F(DownloadTest, APortRemovedAfterAFailedSlotAddsNoSecondClosingLine) {
  m_afterSlot = [](bool ok) {
    // The `!ok` in the loop condition means a successful slot marks nothing.
    for (int slot = kFirstPortSlot; slot <= 0 && !ok; ++slot)
      if (PortSlot(slot).Opened()) PortSlot(slot).MarkRemoved();
  };
  EXPECT_FALSE(Download({"--model", "TM2B", "--verify-fail-at", "2"}, TModuleModel::TM2B,
                        "v1.3", {0}));
  EXPECT_EQ(m_capture.Lines(),
            (std::vector<std::string>{"EVT:503-Downloading to COM90.",
                                      "ERR:304-EEPROM verify failure!"}));
  for (int slot = kFirstPortSlot; slot <= 0; ++slot) EXPECT_FALSE(PortSlot(slot).Opened());
}

// A port slot that cannot be had ends the download with one numbered line.
TEST_F(DownloadTest, APortThatCannotBeOpenedEndsTheReplyWithItsReason) {
  m_ports.AddMissing(91);
  const std::string busy = m_ports.Add(92, {"--model", "TM2B"});
  m_ports.Publish();
  TSerial holder;
  // The held handle keeps COM92 busy for the first two cases.
  ASSERT_TRUE(holder.Open(busy, "9600", "None", "8", false));
  const struct {
    const char* Port;
    bool AllScanSlotsTaken;
    std::vector<std::string> Closing;  // the lines after 503
  } cases[] = {
      {"COM91", false,
       {"ERR:254-Could not open port: COM91.  This port does not exist or is not configured "
        "properly."}},
      {"COM92", false,
       {"ERR:254-Could not open port: COM92.  Access Denied.",
        "This port may already be in use by another device."}},
      {"COM92", true, {"ERR:254-Could not open port: COM92.  No serial port slot is free."}},
  };
  for (const auto& c : cases) {
    // Lines returns everything captured so far, so the count before this case is kept to slice off
    // the earlier cases' lines.
    const std::size_t before = m_capture.Lines().size();
    for (int slot = kFirstPortSlot; slot <= 0; ++slot)
      PortSlot(slot).SetReserved(c.AllScanSlotsTaken);
    // Only the last case sets this, so Close runs once. With the port free, the only reason left
    // to fail is the lack of a scan slot.
    if (c.AllScanSlotsTaken) holder.Close(true);
    EXPECT_FALSE(DownloadTo(c.Port, TModuleModel::TM2B, "v1.3", {0})) << c.Port;
    // Reservations are cleared after each case, so the next case and later tests find free slots.
    for (int slot = kFirstPortSlot; slot <= 0; ++slot) PortSlot(slot).SetReserved(false);
    std::vector<std::string> lines = m_capture.Lines();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
    std::vector<std::string> expected{"EVT:503-Downloading to " + std::string(c.Port) + "."};
    expected.insert(expected.end(), c.Closing.begin(), c.Closing.end());
    EXPECT_EQ(lines, expected) << c.Port;
  }
  // A download that never opens its port reports no slot.
  EXPECT_TRUE(m_done.empty());
}

TEST_F(DownloadTest, DebugProgramHandsThePortToTheTerminalBeforeTheFinalByte) {
  // The terminal's port lock is marked on the line by a byte before and after the work.
  m_terminals.WithPortLocked = [](int place, const std::function<void()>& work) {
    PortSlot(place).WriteByte(0x7D, 1000);
    work();
    PortSlot(place).WriteByte(0x7C, 1000);
  };
  const bool ok = Download({"--model", "TM2B"}, TModuleModel::TM2B, "v1.3", {0}, true);
  ASSERT_TRUE(ok);
  // The terminal takes place 1, and that port slot is left open for it; the test closes it before
  // stopping the simulator.
  EXPECT_EQ(m_terminalPlace, 1);
  EXPECT_TRUE(PortSlot(1).Opened());
  PortSlot(1).Close(true);
  std::string received = SimLog()["received"];
  // The final 00 byte sits between the lock markers 7D and 7C, after the 7E that marks where the
  // terminal opened.
  EXPECT_EQ(received.substr(received.size() - 8), "7E7D007C")
      << "the final byte goes out after the terminal opened, under its port lock";
}

TEST_F(DownloadTest, ReadTM1ReportKeepsTheTwentyOneReportBytes) {
  m_port = m_ports.Add(91, {"--model", "TM1", "--tm1-reports"});
  m_ports.Publish();
  TSerial port;
  ASSERT_TRUE(port.Open(m_port, "9600", "None", "8", false));
  TSlotProgram tm1;
  // DownloadSlot is called directly on a port the test opens itself, with an empty program and a
  // null last argument; the 0xFF write comes before the report is read.
  ASSERT_TRUE(DownloadSlot(TModuleModel::TM1, 0, port, tm1, nullptr));
  port.WriteByte(0xFF, 1000);
  TTM1Report report{};
  ASSERT_TRUE(ReadTM1Report(port, report));
  TBytes expect{0x46, 0x48, 0x49, 0x4A, 0x4B};
  // Five fixed bytes plus sixteen more make up the 21 report bytes.
  for (int i = 16; i < 32; ++i) expect.push_back(static_cast<std::uint8_t>(0x40 + i));
  // Compared as hex so that a mismatch prints readable values.
  EXPECT_EQ(ToHex(TBytes(report.begin(), report.end())), ToHex(expect));
}

}  // namespace
