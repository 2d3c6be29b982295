// The pot scaling tool's arithmetic, measuring program and modes, and its report reader
// against a simulated TM1 whose program reports.

#include "potscaling/PotReader.h"
#include "potscaling/PotScaling.h"

#include "CommFixture.h"
#include "WaitUntil.h"

#include "identify/IdentifyConstants.h"
#include "identify/PortSlotChoice.h"
#include "serial/PortSlots.h"

#include <gtest/gtest.h>

namespace {

// The factor is 65535 divided by the reading, plus one, capped at 255. For 300 that is 218 + 1 =
// 219, for 257 it is 256, capped to 255, and a reading of 0 gives 255.
TEST(PotScaling, FactorAndValueFormulas) {
  const std::pair<int, int> factors[] = {{0, 255},   {1, 255},  {257, 255}, {258, 255},
                                         {300, 219}, {19274, 4}, {65535, 2}, {32768, 2}};
  for (const auto& [reading, factor] : factors)
    EXPECT_EQ(ScaleFactorOf(reading), factor) << reading;
  struct TValueCase {
    int Reading, Factor, Value;
  };
  // The value is reading times factor divided by 256, capped at 255: 300 × 200 / 256 = 234, 255 ×
  // 1 / 256 = 0, and 19274 × 4 / 256 = 301, capped to 255.
  for (const TValueCase c : {TValueCase{300, 200, 234}, TValueCase{19274, 4, 255},
                             TValueCase{0, 255, 0}, TValueCase{255, 1, 0}, TValueCase{256, 1, 1}})
    EXPECT_EQ(ScaledValue(c.Reading, c.Factor), c.Value) << c.Reading << " x " << c.Factor;
}

TEST(PotScaling, MeasuringProgramForAPin) {
  // The pin number is byte 0, bytes 242 to 255 hold fixed bytes, and everything between is zero.
  const auto image = PotEepromImage(5);
  EXPECT_EQ(image[0], 5);
  EXPECT_EQ(image[255], 0x00);
  EXPECT_EQ(image[254], 0x0C);
  EXPECT_EQ(image[243], 0xBF);
  EXPECT_EQ(image[242], 0xFF);
  for (int address = 1; address < 242; ++address) ASSERT_EQ(image[address], 0) << address;
  const TSlotProgram program = PotDownloadProgram(5);
  EXPECT_TRUE(std::equal(kPotProgram.begin(), kPotProgram.end(), program.Packets.begin()))
      << "the download buffer starts at address 255";
  // The download program carries the pin at packet 255 and a zero at packet 14.
  EXPECT_EQ(program.Packets[255], 5);
  EXPECT_EQ(program.Packets[14], 0);
}

TEST(PotScaling, ReadingIsRawReportBytesTenAndEleven) {
  // Raw bytes 6, 8, 9, 10, 11 then 16..31 are kept.
  TTM1Report report{};
  // report[0] stands for raw byte 6 and report[1..4] for raw bytes 8 to 11, so raw 11 = 0x4B and
  // raw 10 = 0x4A give 0x4B4A.
  report[0] = 0x46;
  for (int i = 0; i < 4; ++i) report[1 + i] = static_cast<std::uint8_t>(0x48 + i);
  EXPECT_EQ(PotReading(report), 0x4B4A);
}

TEST(PotScaling, Modes) {
  TPotScaling fresh;
  EXPECT_EQ(fresh.Mode(), TPotMode::NoPin);
  EXPECT_EQ(fresh.FactorText(), "---");
  EXPECT_EQ(fresh.ValueText(), "N/A");
  // Measuring cannot start before a pin is chosen, so the mode stays NoPin.
  fresh.StartMeasuring();
  EXPECT_EQ(fresh.Mode(), TPotMode::NoPin) << "no pin, no measuring";
  fresh.ChoosePin(8);
  EXPECT_EQ(fresh.Mode(), TPotMode::NoPin) << "a TM1 has PIN0..PIN7";

  // A pin passed in at construction starts the tool in PinChosen.
  TPotScaling tool(2);
  EXPECT_EQ(tool.Mode(), TPotMode::PinChosen) << "a pin chosen at an earlier opening";
  tool.StartMeasuring();
  tool.TakeReading(300);
  EXPECT_EQ(tool.FactorText(), "219");
  // The value shows only once the factor is locked.
  EXPECT_EQ(tool.ValueText(), "N/A");
  tool.ChoosePin(4);
  EXPECT_EQ(tool.Pin(), 2) << "the pin stays while measuring";
  tool.LockFactor(true);
  EXPECT_EQ(tool.Mode(), TPotMode::Value);
  // 600 × 219 / 256 = 513, capped to 255, while the locked factor stays 219.
  tool.TakeReading(600);
  EXPECT_EQ(tool.FactorText(), "219") << "locked";
  EXPECT_EQ(tool.ValueText(), "255");
  tool.LockFactor(false);
  tool.TakeReading(19274);
  EXPECT_EQ(tool.FactorText(), "4");
  // Stopping forgets the factor, so its text returns to "---".
  tool.StopMeasuring();
  EXPECT_EQ(tool.Mode(), TPotMode::PinChosen);
  EXPECT_EQ(tool.FactorText(), "---");
}

// The measuring program downloaded to a simulated TM1 by hand; the reader passes on what its
// reports carry, and a port that goes ends it with the removal message.
TEST(PotReader, ReadsReportsUntilThePortGoes) {
  EnsureQtApp();
  TSimPorts sims;
  const std::string port = sims.Add(71, {"--model", "TM1", "--tm1-reports"});
  sims.Publish();
  // The slot is taken and the pin 1 program downloaded by hand, without the window.
  const int slot = AcquireDownloadSlot(port, false, {});
  ASSERT_NE(slot, kNoSlot);
  ASSERT_TRUE(DownloadSlot(TModuleModel::TM1, 0, PortSlot(slot), PotDownloadProgram(1),
                           nullptr));
  // The 0xFF byte starts the downloaded program so that it begins sending reports.
  ASSERT_TRUE(PortSlot(slot).WriteByte(0xFF, kDownloadWriteTimeoutMs));

  std::vector<int> readings;
  QString removed;
  TPotReader reader(slot);
  QObject window;  // the signals arrive in this thread, as in the window
  QObject::connect(&reader, &TPotReader::Reading, &window,
                   [&](int reading) { readings.push_back(reading); });
  QObject::connect(&reader, &TPotReader::Removed, &window,
                   [&](const QString& text) { removed = text; });
  reader.start();
  ASSERT_TRUE(test::WaitUntil([&] { return readings.size() >= 2; }));
  // The simulator's reports read 0x4B4A, which is 19274.
  EXPECT_EQ(readings.front(), 19274);
  sims.Unplug(0);
  ASSERT_TRUE(test::WaitUntil([&] { return reader.isFinished(); }));
  // wait() ensures the thread has fully ended, and processEvents then delivers the queued Removed
  // signal to this thread.
  reader.wait();
  QCoreApplication::processEvents();
  EXPECT_EQ(removed, QString::fromStdString("Serial port " + port + " removed while in use."));
  // Releases the slot taken above so later tests can use it.
  ReleasePortSlot(slot, {});
}

}  // namespace
