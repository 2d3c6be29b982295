// Object code from a compiled project: every program of a real three-program TM2A project
// with its slot result, and a TM1 program's reversed image.

#include "CoreFixture.h"

#include "core/ObjectCodeSource.h"

namespace {

using ObjectCodeSourceTest = CoreTest;

// Reads an example from the examples folder under the directory named by the ZIRKO_SOURCE_DIR
// environment variable.
QByteArray Example(const char* name) {
  return test::TQtTempFolder::Read(QString(std::getenv("ZIRKO_SOURCE_DIR")) + "/examples/" +
                                   name);
}

// main.tma lists the two examples, giving a three-program TM2A project.
TEST_F(ObjectCodeSourceTest, EveryProgramOfTheProjectWithItsPackets) {
  Batch();
  WriteFile("counter.tma", Example("counter.tma"));
  WriteFile("gpsclock.tma", Example("gpsclock.tma"));
  const QString main = WriteFile("main.tma", "'{$ZIRKO TM2A, counter, gpsclock}\r\nEND\r\n");
  ASSERT_TRUE(m_core->OpenFile(main, false));
  ASSERT_TRUE(m_core->CompileProject(0, 0, false, {}));
  const TObjectCodeProject source = ObjectCodeSource(m_core->Project(), m_core->SlotResults());
  // Slot results are looked up with this model value, as in At(3, slot) below.
  EXPECT_EQ(source.Model, 3);
  EXPECT_EQ(source.ModelName, "BASIC Zirko 2A");
  EXPECT_EQ(source.SourceFile, main);
  ASSERT_EQ(source.Programs.size(), 3u);
  const QString files[] = {main, Path("counter.tma"), Path("gpsclock.tma")};
  for (int slot = 0; slot < 3; ++slot) {
    const TObjectCodeProgram& program = source.Programs[static_cast<std::size_t>(slot)];
    const TSlotResult& result = m_core->SlotResults().At(3, slot);
    EXPECT_EQ(program.Slot, slot);
    EXPECT_EQ(program.FileName, files[slot]);
    EXPECT_EQ(program.PacketCount, result.PacketCount);
    EXPECT_TRUE(std::equal(program.Packets.begin(), program.Packets.end(), result.Packets));
  }
  // gpsclock compiles to more packets than main, whose only statement is END.
  EXPECT_GT(source.Programs[2].PacketCount, source.Programs[0].PacketCount);

  // The whole record read back holds the packets and zeros after them.
  const TObjectCodeRead read =
      ReadObjectCode(ObjectCodeBytes(BuildWholeRecord(source, {}, false)));
  ASSERT_EQ(read.Status, TObjectCodeStatus::Ok);
  ASSERT_EQ(read.Record.EntryCount, 3);
  const TObjectCodeEntry& gps = read.Record.Entries[2];
  // Each packet takes 18 bytes of the buffer, so the first PacketCount * 18 bytes must equal the
  // slot's packets.
  const std::size_t used = gps.PacketCount * 18u;
  EXPECT_TRUE(std::equal(gps.Buffer.begin(), gps.Buffer.begin() + used,
                         m_core->SlotResults().At(3, 2).Packets));
  EXPECT_TRUE(std::all_of(gps.Buffer.begin() + used, gps.Buffer.end(),
                          [](std::uint8_t b) { return b == 0; }));
}

// A TM1 program is taken from EEPROM in reverse: buffer[255 - address] holds EEPROM[address], so
// address 255 lands at index 0 and address 0 at index 255. Index 256 stays zero.
TEST_F(ObjectCodeSourceTest, ATM1ProgramIsItsImageFromAddress255) {
  Batch();
  const QString bell = WriteFile("bell.bas", Example("doorbell.tm1"));
  ASSERT_TRUE(m_core->OpenFile(bell, false));
  ASSERT_TRUE(m_core->CompileProject(1, 0, false, {}));
  const TObjectCodeProject source = ObjectCodeSource(m_core->Project(), m_core->SlotResults());
  ASSERT_EQ(source.Programs.size(), 1u);
  EXPECT_EQ(source.Programs[0].PacketCount, 255);
  const TObjectCodeEntry entry = BuildWholeRecord(source, {}, false).Entries[0];
  EXPECT_EQ(entry.PacketCount, 255);
  const TSlotResult& result = m_core->SlotResults().At(1, 0);
  for (int address = 0; address < 256; ++address)
    ASSERT_EQ(entry.Buffer[static_cast<std::size_t>(255 - address)], result.EEPROM[address])
        << address;
  EXPECT_EQ(entry.Buffer[256], 0);
}

}  // namespace
