// Module identification end to end: TSerial on pseudo-terminals with zirko-sim modules.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "CommFixture.h"
#include "identify/Identify.h"
#include "profile/CommProfile.h"
#include "identify/PortScan.h"
#include "identify/PortSlotChoice.h"
#include "portlist/PortMetrics.h"
#include "progress/ProgressModel.h"
#include "serial/PortSlots.h"
#include "serial/Serial.h"

namespace {

std::string ReceivedBy(TSimPorts& ports, int index) {
  ports.Sim(index).Stop();
  // Stops the simulator first. A log that is missing or will not parse is not an object, so the
  // function returns "no log".
  auto log = nlohmann::json::parse(TTempFolder::Read(ports.LogPath(index)), nullptr, false);
  return log.is_object() ? log["received"].get<std::string>() : "no log";
}

struct TProbeCase {
  const char* Name;
  std::vector<std::string> Sim;
  TModuleModel Model;
  bool Found;
  const char* Device;
  const char* Version;
  TDeviceCode Code;
  // The result's Echo text, "Yes" or "No", as ProbeModel reports it.
  const char* Echo;
};

// Cases that are not found expect empty texts and TDeviceCode::None, even on a line that echoes: a
// wrong model is asked, a version byte is missing or the answers are garbage.
const TProbeCase kProbeCases[] = {
    {"TM2", {"--model", "TM2", "--firmware", "1.0"}, TModuleModel::TM2, true, "BASIC Zirko 2",
     "v1.0", TDeviceCode::TM2, "Yes"},
    {"TM2A", {"--model", "TM2A", "--firmware", "1.3"}, TModuleModel::TM2A, true,
     "BASIC Zirko 2A", "v1.3", TDeviceCode::TM2A, "Yes"},
    {"TM2B", {"--model", "TM2B"}, TModuleModel::TM2B, true, "BASIC Zirko 2B", "v1.3",
     TDeviceCode::TM2B, "Yes"},
    {"TM2C 73h", {"--model", "TM2C", "--pins", "24", "--firmware", "1.3"}, TModuleModel::TM2C,
     true, "BASIC Zirko 2C24", "v1.3", TDeviceCode::TM2C24, "Yes"},
    {"TM2C 53h", {"--model", "TM2C", "--firmware", "1.3"}, TModuleModel::TM2C, true,
     "BASIC Zirko 2C40", "v1.3", TDeviceCode::TM2C40, "Yes"},
    {"TM2D 24-pin", {"--model", "TM2D", "--pins", "24", "--firmware", "1.6"},
     TModuleModel::TM2D, true, "BASIC Zirko 2D24", "v1.6", TDeviceCode::TM2D24, "Yes"},
    {"TM2F at 19200", {"--model", "TM2F", "--firmware", "1.1"}, TModuleModel::TM2F, true,
     "BASIC Zirko 2F40", "v1.1", TDeviceCode::TM2F40, "Yes"},
    {"TM2 without version byte", {"--model", "TM2", "--no-version"}, TModuleModel::TM2, false,
     "", "", TDeviceCode::None, "Yes"},
    {"another model answers nothing", {"--model", "TM2B"}, TModuleModel::TM2C, false, "", "",
     TDeviceCode::None, "Yes"},
    {"no echo", {"--model", "TM2B", "--no-echo"}, TModuleModel::TM2B, false, "", "",
     TDeviceCode::None, "No"},
    {"garbage answers", {"--model", "TM2C", "--garbage"}, TModuleModel::TM2C, false, "", "",
     TDeviceCode::None, "Yes"},
};

TEST(ProbeModel, IdentifiesEachModelFromItsExchange) {
  SetReadTimeoutMs(kSingleReadTimeoutMs);
  for (const TProbeCase& c : kProbeCases) {
    SCOPED_TRACE(c.Name);
    TSimProcess sim(c.Sim);
    TSerial port;
    // The device path is opened directly, with no port map involved.
    ASSERT_TRUE(port.Open(sim.DevicePath(), "9600", "None", "8", false));
    IdentifyResult result;
    // A stale Device proves that ProbeModel sets the field even when nothing is found.
    result.Device = "stale";
    EXPECT_EQ(ProbeModel(port, c.Model, result), c.Found);
    EXPECT_EQ(result.Device, c.Device);
    EXPECT_EQ(result.Version, c.Version);
    EXPECT_EQ(result.Code, c.Code);
    EXPECT_EQ(result.Echo, c.Echo);
  }
}

TEST(ProbeTM1, FindsTheLoaderSyncAndVersion) {
  TSimProcess sim({"--model", "TM1", "--firmware", "1.4"});
  TSerial port;
  ASSERT_TRUE(port.Open(sim.DevicePath(), "9600", "None", "8", false));
  IdentifyResult result;
  ProbeTM1(port, true, result);
  EXPECT_EQ(result.Device, "BASIC Zirko 1");
  EXPECT_EQ(result.Version, "v1.4");
  EXPECT_EQ(result.Code, TDeviceCode::TM1);
}

TEST(WaitTM1Sync, FailsOnASilentLineWithinItsLimitAndOnOtherMarks) {
  TSimProcess silent({"--model", "none", "--no-echo"});
  TSerial port;
  ASSERT_TRUE(port.Open(silent.DevicePath(), "4800", "None", "8", false));
  bool a5 = true;
  // On a silent line, the wait must give up with false within its 150 ms limit.
  EXPECT_FALSE(WaitTM1Sync(port, 150, a5));
  port.Close(true);
  // A line of noise never gives the sync.
  TSimProcess noisy({"--model", "TM1", "--garbage"});
  ASSERT_TRUE(port.Open(noisy.DevicePath(), "4800", "None", "8", false));
  EXPECT_FALSE(WaitTM1Sync(port, 300, a5));
}

TEST(LoopbackTest, APseudoTerminalHasNoLoopback) {
  TSimProcess sim({"--model", "none"});
  TSerial port;
  ASSERT_TRUE(port.Open(sim.DevicePath(), "9600", "None", "8", false));
  IdentifyResult result;
  LoopbackTest(port, result);
  EXPECT_EQ(result.Loopback, "No");
}

// The source model moves to the front and TM2 takes the place it left. For TM2C, TM2 and TM2C
// swap, giving TM2C, TM2A, TM2B, TM2, TM2D, TM2F. None, TM1 and TM2 keep the plain order.
TEST(ProbeOrder, SourceModelFirstWithTM2InItsPlace) {
  using M = TModuleModel;
  const std::vector<M> plain{M::TM2, M::TM2A, M::TM2B, M::TM2C, M::TM2D, M::TM2F};
  EXPECT_EQ(ProbeOrder(M::None), plain);
  EXPECT_EQ(ProbeOrder(M::TM1), plain);
  EXPECT_EQ(ProbeOrder(M::TM2), plain);
  EXPECT_EQ(ProbeOrder(M::TM2C), (std::vector<M>{M::TM2C, M::TM2A, M::TM2B, M::TM2, M::TM2D,
                                                 M::TM2F}));
  EXPECT_EQ(ProbeOrder(M::TM2F), (std::vector<M>{M::TM2F, M::TM2A, M::TM2B, M::TM2C, M::TM2D,
                                                 M::TM2}));
}

TEST(IdentificationLine, EmptyFieldsHaveTheirOwnWords) {
  IdentifyResult found{"BASIC Zirko 2C24", "v1.3", "No", "Yes", TDeviceCode::TM2C24};
  EXPECT_EQ(IdentificationLine("COM3", found),
            "552-PORT=COM3 DEVICE=BASIC Zirko 2C24 VERSION=v1.3 LOOPBACK=No ECHO=Yes");
  // A default result reads "none" for the device and "n/a" for the other fields.
  EXPECT_EQ(IdentificationLine("COM12", {}),
            "552-PORT=COM12 DEVICE=none VERSION=n/a LOOPBACK=n/a ECHO=n/a");
  // The profile changes only the message number, 552 against 111. The editor profile is restored
  // after the check because the selection outlasts the test.
  SelectCommProfile(kLoaderCommProfile);
  EXPECT_EQ(IdentificationLine("COM3", found),
            "111-PORT=COM3 DEVICE=BASIC Zirko 2C24 VERSION=v1.3 LOOPBACK=No ECHO=Yes");
  SelectCommProfile(kEditorCommProfile);
}

// Linux errors in words a user can act on, and what the longer explanation tells.
TEST(OpenFailure, TextsAndExplanationsByKind) {
  const struct {
    TOpenFailure Failure;
    const char* Text;
    const char* Explains;  // a piece of the explanation; nullptr: none
  } cases[] = {
      {{2, "/dev/ttyUSB0", {}}, "invalid port", nullptr},
      {{5, "/dev/ttyUSB0", {}}, "can't open port; in use", "fuser -v /dev/ttyUSB0"},
      {{5, "/dev/ttyUSB0", TPortHolder{812, "ModemManager"}},
       "can't open port; in use by ModemManager (pid 812)",
       "COM3 (/dev/ttyUSB0): in use by ModemManager (pid 812)."},
      {{13, "/dev/ttyS0", {}}, "can't open port; permission denied",
       "sudo usermod -aG dialout $USER"},
      {{1, "/dev/ttyS0", {}}, "can't open port; permission denied", "dialout group"},
      {{22, "/dev/ttyS0", {}}, "can't open port; code 22", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(OpenFailureText(c.Failure), c.Text);
    const std::string explanation = OpenFailureExplanation("COM3", c.Failure);
    if (c.Explains)
      EXPECT_NE(explanation.find(c.Explains), std::string::npos) << explanation;
    else
      EXPECT_EQ(explanation, "");
  }
}

TEST(IdentifyPort, OpenFailuresBecomeTheDeviceText) {
  TSimPorts ports;
  std::string busy = ports.Add(61, {"--model", "TM2B"});
  ports.AddMissing(62);
  ports.Publish();
  TSerial holder;
  // With the port held open, IdentifyPort reports it as in use and leaves slot at kNoSlot.
  ASSERT_TRUE(holder.Open(busy, "9600", "None", "8", false));
  int slot = 0;
  EXPECT_EQ(IdentifyPort(busy, TModuleModel::None, true, {}, slot).Device,
            "can't open port; in use");
  EXPECT_EQ(slot, kNoSlot);
  // COM62 was added by AddMissing, so its device path does not exist.
  EXPECT_EQ(IdentifyPort("COM62", TModuleModel::None, true, {}, slot).Device, "invalid port");
  holder.Close(true);
  IdentifyResult found = IdentifyPort(busy, TModuleModel::None, true, {}, slot);
  EXPECT_EQ(found.Device, "BASIC Zirko 2B");
  EXPECT_EQ(found.Loopback, "No");
  EXPECT_TRUE(IsScanSlot(slot));
  // After the holder closes, the probe succeeds on a scan slot, and that slot is closed again.
  EXPECT_FALSE(PortSlot(slot).Opened()) << "scan slots are closed after the probe";
}

TEST(AcquirePortSlot, ScanSlotsFromZeroDownAndNoneWhenAllAreTaken) {
  TSimPorts ports;
  std::vector<std::string> names;
  for (int n = 0; n < 5; ++n) names.push_back(ports.Add(63 + n, {"--model", "none"}));
  ports.Publish();
  std::vector<int> taken;
  std::uint32_t error = 99;
  for (int n = 0; n < 4; ++n) taken.push_back(AcquirePortSlot(names[n], false, error, {}));
  // Scan slots are handed out from 0 downward, so four ports get 0, -1, -2 and -3.
  EXPECT_EQ(taken, (std::vector<int>{0, -1, -2, -3}));
  EXPECT_EQ(AcquirePortSlot(names[4], false, error, {}), kNoSlot);
  // The error starts at 99 and reads 0 afterwards, so a shortage of slots sets no error code.
  EXPECT_EQ(error, 0u);
  for (int slot : taken) ReleasePortSlot(slot, {});
  int again = AcquirePortSlot(names[4], false, error, {});
  // Once all four are released, the search starts again at 0.
  EXPECT_EQ(again, 0);
  ReleasePortSlot(again, {});
}

TEST(AcquirePortSlot, ADownloadNeedingATerminalTakesTheFirstFreePlaceOr252) {
  TSimPorts ports;
  std::string port = ports.Add(68, {"--model", "none"});
  ports.Publish();
  TResultCapture capture;
  std::vector<int> existing{1, 2};
  TTerminalHooks hooks;
  hooks.Exists = [&](int n) { return std::count(existing.begin(), existing.end(), n) > 0; };
  std::uint32_t error = 0;
  // With places 1 and 2 already in use, the first free place is 3.
  int slot = AcquirePortSlot(port, true, error, hooks);
  EXPECT_EQ(slot, 3);
  EXPECT_TRUE(PortSlot(3).Opened());
  PortSlot(3).Close(true);
  existing = {1, 2, 3, 4};
  // With places 1 to 4 in use, no place is left; the 252 line is written and kNoSlot comes back.
  EXPECT_EQ(AcquirePortSlot(port, true, error, hooks), kNoSlot);
  EXPECT_EQ(capture.Lines(), std::vector<std::string>{
                                 "ERR:252-Source code requires Debug Terminal but none are "
                                 "available."});
}

// A scan over the search list that port discovery builds from the port map.
class PortScanTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureQtApp(); }

  void Scan(TModuleModel source, const std::string& target = kAutoTarget, bool ignoreTM1 = true) {
    // Publishes first, so the fresh TPortMetrics reads the current map on Rescan. The progress
    // rows follow the list order.
    m_ports.Publish();
    m_list = std::make_unique<TPortMetrics>();
    m_list->Rescan();
    QStringList ids;
    for (int row = 0; row < m_list->Count(); ++row)
      ids << QString::fromStdString(m_list->PortId(row));
    m_progress.RebuildRows(ids);
    TPortScanner scanner(*m_list, m_progress);
    scanner.SetTarget(target);
    scanner.SetIgnoreTM1(ignoreTM1);
    // The dialog stub records the text and number, runs the test's m_onDialog and answers 1.
    scanner.SetCommErrorDialog([this](const QString& message, qint64 number) {
      m_dialogs.push_back({message.toStdString(), number});
      if (m_onDialog) m_onDialog();
      return 1;
    });
    // Both signals go into one list, so tests can check the order of starts and completions.
    QObject::connect(&scanner, &TPortScanner::ThreadStarted,
                     [this](int place, int row) { m_order.push_back({true, place, row}); });
    QObject::connect(&scanner, &TPortScanner::PortIdentified,
                     [this](int place, int row) { m_order.push_back({false, place, row}); });
    m_result = scanner.ScanPorts(source);
    // After every scan, no place may be left busy.
    EXPECT_EQ(scanner.BusyMask(), 0u);
  }

  std::string Row(int row) {
    std::string text;
    // Columns 1 to 5 are joined with '|'.
    for (int c = 1; c < 6; ++c)
      text += (c > 1 ? "|" : "") +
              m_progress.Cell(row, static_cast<TProgressColumn>(c)).toStdString();
    return text;
  }

  struct TStep {
    bool Started;
    int Place;
    int Row;
  };

  TSimPorts m_ports;
  std::unique_ptr<TPortMetrics> m_list;
  TProgressModel m_progress;
  TResultCapture m_capture;
  std::vector<std::pair<std::string, qint64>> m_dialogs;
  std::function<void()> m_onDialog;  // what the user does while the dialog is up
  std::vector<TStep> m_order;
  bool m_result = false;
};

TEST_F(PortScanTest, AutoScanOfMixedPortsFillsTheGridAndWrites552Lines) {
  m_ports.Add(71, {"--model", "TM2C", "--pins", "24", "--firmware", "1.3"});
  m_ports.Add(72, {"--model", "none"});                  // echo only
  m_ports.Add(73, {"--model", "TM1"});                   // no echo at 9600
  m_ports.Add(74, {"--model", "TM2", "--no-version"});
  m_ports.AddMissing(75);
  Scan(TModuleModel::None);
  EXPECT_TRUE(m_result);
  // An auto scan leaves the scan time-out in place; a named target uses kSingleReadTimeoutMs
  // instead.
  EXPECT_EQ(ReadTimeoutMs(), kScanReadTimeoutMs);
  EXPECT_EQ(Row(0), "BASIC Zirko 2C24|v1.3|No|Yes|5");
  EXPECT_EQ(Row(1), "||No|Yes|0");
  EXPECT_EQ(Row(2), "||No|No|0");
  EXPECT_EQ(Row(3), "||No|Yes|0");
  // The port added by AddMissing is not listed, so COM71 to COM74 fill rows 0 to 3.
  EXPECT_EQ(m_list->Count(), 4) << "a mapped port whose device is missing is not present";
  std::vector<std::string> lines = m_capture.Lines();
  // The 552 lines are sorted because the ports are probed in parallel and finish in any order.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "INF:552-PORT=COM71 DEVICE=BASIC Zirko 2C24 VERSION=v1.3 LOOPBACK=No "
                       "ECHO=Yes",
                       "INF:552-PORT=COM72 DEVICE=none VERSION=n/a LOOPBACK=No ECHO=Yes",
                       "INF:552-PORT=COM73 DEVICE=none VERSION=n/a LOOPBACK=No ECHO=No",
                       "INF:552-PORT=COM74 DEVICE=none VERSION=n/a LOOPBACK=No ECHO=Yes"}));
  // Simulator indices count only Add calls, so index 1 is COM72 and index 2 is COM73.
  EXPECT_EQ(ReceivedBy(m_ports, 1), "546558504954") << "all six probes on an echo-only line";
  EXPECT_EQ(ReceivedBy(m_ports, 2), "54") << "no second-generation probe after a missing echo";
  EXPECT_TRUE(m_progress.PortButtonsEnabled());
  EXPECT_FALSE(m_progress.Busy());
  EXPECT_FALSE(m_progress.StatusVisible());
}

TEST_F(PortScanTest, TM1IsProbedOnASilentLineUnlessIgnored) {
  m_ports.Add(76, {"--model", "TM1", "--firmware", "1.4"});
  Scan(TModuleModel::TM2, kAutoTarget, false);
  EXPECT_EQ(Row(0), "BASIC Zirko 1|v1.4|No|No|1");
  // RebuildRows({}) clears the grid. The second Scan republishes the same map with the simulator
  // still running.
  m_progress.RebuildRows({});
  Scan(TModuleModel::TM1, kAutoTarget, true);
  EXPECT_EQ(Row(0), "BASIC Zirko 1|v1.4|No|No|1") << "a TM1 source probes TM1 regardless";
}

TEST_F(PortScanTest, NamedTargetIgnoresTheOtherPortsAndReadsWith240Ms) {
  m_ports.Add(77, {"--model", "TM2B"});
  m_ports.Add(78, {"--model", "TM2A"});
  // The lower-case "com78" still selects COM78, while COM77 is marked as ignored and receives
  // nothing.
  Scan(TModuleModel::None, "com78");
  EXPECT_EQ(m_progress.Cell(0, TProgressColumn::Device), "ignoring");
  EXPECT_EQ(Row(1), "BASIC Zirko 2A|v1.2|No|Yes|3");
  EXPECT_EQ(ReadTimeoutMs(), kSingleReadTimeoutMs);
  EXPECT_EQ(ReceivedBy(m_ports, 0), "");
}

TEST_F(PortScanTest, NamedTargetNotListedGives253AndFalse) {
  m_ports.Add(79, {"--model", "TM2B"});
  Scan(TModuleModel::None, "COM9");
  EXPECT_FALSE(m_result);
  std::string text = "Serial port COM9 does not exist or is excluded.  Unable to scan for "
                     "BASIC Zirko.";
  std::vector<std::string> lines = m_capture.Lines();
  EXPECT_EQ(lines, std::vector<std::string>{"ERR:253-" + text});
  ASSERT_EQ(m_dialogs.size(), 1u);
  EXPECT_EQ(m_dialogs[0].first, text);
  // A missing named target opens the dialog with the largest 32-bit number.
  EXPECT_EQ(m_dialogs[0].second, std::numeric_limits<std::int32_t>::max());
}

TEST_F(PortScanTest, NoListedPortGives251AndClosesTheWindow) {
  bool closed = false;
  QObject::connect(&m_progress, &TProgressModel::CloseRequested, [&] { closed = true; });
  Scan(TModuleModel::None);
  EXPECT_FALSE(m_result);
  EXPECT_EQ(m_capture.Lines(), std::vector<std::string>{"ERR:251-No usable serial ports found."});
  ASSERT_EQ(m_dialogs.size(), 1u);
  EXPECT_EQ(m_dialogs[0].first, "No usable serial ports found.");
  // When no port is listed, the dialog gets number 0 and the window is asked to close.
  EXPECT_EQ(m_dialogs[0].second, 0);
  EXPECT_TRUE(closed);
}

// The user lists a port from the 251 dialog: the scan runs again and its outcome is the
// only line that ends the reply.
TEST_F(PortScanTest, APortListedFromThe251DialogIsScannedWithout251) {
  // The callback changes the same TPortMetrics the scanner holds, so the scan that follows sees
  // COM86.
  m_onDialog = [this] {
    m_ports.Add(86, {"--model", "TM2A"});
    m_ports.Publish();
    m_list->Rescan();
  };
  Scan(TModuleModel::None);
  EXPECT_TRUE(m_result);
  EXPECT_EQ(m_dialogs.size(), 1u);
  EXPECT_EQ(Row(0), "BASIC Zirko 2A|v1.2|No|Yes|3");
  EXPECT_EQ(m_capture.Lines(),
            std::vector<std::string>{
                "INF:552-PORT=COM86 DEVICE=BASIC Zirko 2A VERSION=v1.2 LOOPBACK=No ECHO=Yes"});
}

TEST_F(PortScanTest, FifthPortWaitsForAFreePlace) {
  for (int n = 0; n < 5; ++n) m_ports.Add(80 + n, {"--model", "none"});
  Scan(TModuleModel::None);
  // Five ports each give one start and one identification, ten events in all.
  ASSERT_EQ(m_order.size(), 10u);
  int completedBeforeFifth = 0;
  int fifthPlace = 0;
  std::vector<int> freedPlaces;
  for (const TStep& step : m_order) {
    if (step.Started && step.Row == 4) {
      fifthPlace = step.Place;
      break;
    }
    if (!step.Started) {
      ++completedBeforeFifth;
      freedPlaces.push_back(step.Place);
    }
  }
  EXPECT_GE(completedBeforeFifth, 1);
  EXPECT_NE(std::find(freedPlaces.begin(), freedPlaces.end(), fifthPlace), freedPlaces.end());
  // The first four events are the starts of rows 0 to 3, at places 1 to 4; the fifth row must wait
  // for one of those places to be freed.
  for (int row = 0; row < 4; ++row) EXPECT_EQ(m_order[row].Place, row + 1);
  for (int row = 0; row < 5; ++row) EXPECT_EQ(Row(row), "||No|Yes|0") << row;
}

}  // namespace
