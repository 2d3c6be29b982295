// Whole programs of the kind written for this model, DEBUG descriptions, EEPROM data and
// RAM-usage masks.

#include <string>
#include <vector>

#include "TM1TestSupport.h"

namespace zirko::tm1::test {
namespace {

// Uses SYMBOL aliases for bit, byte and word variables and for a constant, EEPROM with and without
// a start address, labels used before their definition, a negative STEP written "- 1",
// colon-separated statements and comment lines.
const char* const kThermostat = R"(' Temperature watch for the TM1
SYMBOL temp = B2
SYMBOL count = B3
SYMBOL flag = BIT0
SYMBOL total = W2
SYMBOL led = 7

EEPROM 0, ("Hot", 0)
EEPROM (10, 20, 30)

start:
  LET count = 0
  POT 0, 100, temp
  IF temp > 200 THEN hot
  LOOKDOWN temp, (10, 50, 100, 150), B4
  BRANCH B4, (cold, mild, warm, hot)
cold:
  SOUND 1, (100, 10, 50, 20)
  GOTO done
mild:
  FOR count = 1 TO 10 STEP 2
    HIGH led
    PAUSE 250
    LOW led
  NEXT count
  GOTO done
warm:
  FOR B5 = 10 TO 0 STEP - 1
    TOGGLE 6
  NEXT
  GOTO done
hot:
  SEROUT 2, N2400, ("Temp: ", #temp, 13, 10)
  SERIN 3, N2400, ("OK"), #total
  GOSUB beep
  DEBUG "t=", #temp, CR
done:
  READ 0, B6 : WRITE 1, B6
  total = total + temp * 2 MIN 10
  flag = 1
  PAUSE 1000
  GOTO start
beep:
  PULSOUT 1, 500
  RETURN
)";

TEST(TM1Programs, TypicalProgramTokenizes) {
  const auto record = Compile(kThermostat);
  ASSERT_TRUE(record->Succeeded) << record->ErrorText << " at " << record->ErrorStart;
  EXPECT_EQ(record->GosubCount, 1);
  EXPECT_EQ(record->DebugCount, 1);

  // The first EEPROM line fills bytes 0 to 3, and the second, having no address, continues at 4 to
  // 6.
  const std::vector<std::uint8_t> data = {'H', 'o', 't', 0, 10, 20, 30};
  for (std::size_t a = 0; a < data.size(); ++a) {
    EXPECT_EQ(record->EEPROM[a], data[a]) << a;
    EXPECT_EQ(record->EEPROMFlags[a], kFlagInImage | kFlagData) << a;
  }
  // The program grows down from byte 255 and stops short of the data.
  const int programEnd = static_cast<int>(ProgramValue(*record, 8, 11));
  const int lowestProgramByte = 255 - (programEnd + 11 - 1) / 8;
  // The lowest program byte must lie above byte 6, the last data byte, and the byte beneath it is
  // flagged neither program nor data.
  EXPECT_GT(lowestProgramByte, 6);
  EXPECT_EQ(record->EEPROMFlags[lowestProgramByte], kFlagInImage | kFlagProgram);
  EXPECT_EQ(record->EEPROMFlags[lowestProgramByte - 1], kFlagInImage);
  EXPECT_EQ(record->EEPROM[255], static_cast<std::uint8_t>(~((programEnd + 11) / 8)));

  // Usage: BIT0, B2, B3 and W2 were named by SYMBOL; the constant led was not.
  EXPECT_EQ(record->Usage[0], 0x01);
  // B4, B5 and B6 appear only in statements and set nothing. Usage[0] and [1] hold BIT0 to BIT15,
  // [2] and [3] the bytes from B0, and [4] the words, so W2 is bit 2 there.
  EXPECT_EQ(record->Usage[1], 0x00);
  EXPECT_EQ(record->Usage[2], 0x0C);  // B2, B3
  EXPECT_EQ(record->Usage[3], 0x00);
  EXPECT_EQ(record->Usage[4], 0x04);
}

TEST(TM1Programs, LinesColonsCommentsAndRemarks) {
  const auto record = Compile(
      "HIGH 1: LOW 2 ' comment \"with quote\r\n"
      "REM anything { } goes here\r\n"
      "\tBSAVE\r\n\r\n"
      "  :  : END ' done");
  ASSERT_TRUE(record->Succeeded) << record->ErrorText;
  // HIGH 1 and LOW 2 encode as opcodes 0 and 1 with Con operands. The REM line, BSAVE, blank
  // lines, empty colon statements and both comments add no bits. The written END gives Field(31,
  // 5), and the appended END gives kEnd.
  const std::string expected = Field(0, 5) + Con(1) + Field(1, 5) + Con(2) + Field(31, 5) + kEnd;
  EXPECT_EQ(ProgramBits(*record, kFirstBit, static_cast<int>(expected.size())), expected);
}

TEST(TM1Programs, LabelsAreCaseSensitive) {
  const auto record = Compile("Loop: HIGH 1\nloop: GOTO Loop");
  ASSERT_TRUE(record->Succeeded) << record->ErrorText;
  // HIGH 1 takes 5 + 4 bits from bit 19, so the GOTO opcode starts at 28 and its 11-bit target at
  // 33. The target must be 19, the address of Loop, not 28, the address of loop.
  EXPECT_EQ(ProgramValue(*record, kFirstBit + 9 + 5, 11), 19u);
}

TEST(TM1Programs, EepromDataPlacementAndLimit) {
  // EEPROM (3) continues after the two bytes placed at 10, landing at 12, and the later EEPROM 11
  // replaces the 2.
  const auto record = Compile("EEPROM 10, (1, 2)\nEEPROM (3)\nEEPROM 11, (9)\nEEPROM 251, (7)");
  ASSERT_TRUE(record->Succeeded) << record->ErrorText;
  EXPECT_EQ(record->EEPROM[10], 1);
  EXPECT_EQ(record->EEPROM[11], 9);  // written twice, the later value stays
  EXPECT_EQ(record->EEPROM[12], 3);
  EXPECT_EQ(record->EEPROM[251], 7);
  // Byte 9 was never written, yet it still carries kFlagInImage.
  EXPECT_EQ(record->EEPROMFlags[9], kFlagInImage);
  EXPECT_EQ(record->EEPROMFlags[251], kFlagInImage | kFlagData);
}

TEST(TM1Programs, DataNeverSharesAByteWithAFullProgram) {
  // 83 PAUSEs of 24 bits and two of 16 end at bit 2043; the appended END fills bit 2047.
  std::string full = "EEPROM 0, (1)\n";
  // With a data byte at address 0, the program's final bit 2047 lies in byte 255 - 255 = 0 and
  // collides with it, giving 124. Without the data line END sits at bit 2043, and one more HIGH 1
  // overflows with 127.
  for (int i = 0; i < 83; ++i) full += "PAUSE 65535\n";
  full += "PAUSE 255\nPAUSE 255\n";
  const auto record = Compile(full);
  EXPECT_EQ(MessageNumber(*record), 124) << record->ErrorText;

  const auto program = Compile(full.substr(full.find('\n') + 1));
  ASSERT_TRUE(program->Succeeded) << program->ErrorText;
  EXPECT_EQ(ProgramValue(*program, 2043, 5), 31u);
  EXPECT_EQ(MessageNumber(*Compile(full + "HIGH 1")), 127);
}

// One DEBUG item list and the description bytes it must produce after the table's single 4-byte
// entry.
struct TDebugCase {
  std::string Items;
  std::vector<std::uint8_t> Description;  // without the closing 0
};

TEST(TM1Programs, DebugItemsBecomeDescriptions) {
  // A bare variable's row spells its name before the value item, while # leaves the name out. The
  // rows differ in the byte after the variable code: 0 with #, 1 with $, 2 with %, 3 with @. count
  // resolves to the B2 code 0x24 but keeps its own name.
  const std::vector<TDebugCase> cases = {
      {"B0", {3, 'B', '0', 32, 61, 32, 4, 0x22, 0, 32}},
      {"CLS, CR", {1, 2}},
      {"\"Hi\"", {'H', 'i'}},
      {"#B0", {4, 0x22, 0, 32}},
      {"#$B0", {'$', 4, 0x22, 1, 32}},
      {"#%W1", {'%', 4, 0x34, 2, 32}},
      {"#@B0", {4, 0x22, 3}},
      {"$B0", {3, 'B', '0', 32, 61, 32, '$', 4, 0x22, 1, 32}},
      {"%B0", {3, 'B', '0', 32, 61, 32, '%', 4, 0x22, 2, 32}},
      {"@B0", {3, 'B', '0', 32, 61, 32, 34, 4, 0x22, 3, 34, 32}},
      {"count", {3, 'c', 'o', 'u', 'n', 't', 32, 61, 32, 4, 0x24, 0, 32}},
      {"\"x\", #count, CR", {'x', 4, 0x24, 0, 32, 2}},
  };
  for (const TDebugCase& c : cases) {
    SCOPED_TRACE(c.Items);
    // SYMBOL emits no code, so the DEBUG starts at bit 19 and its 16 bits end at 35, the address
    // stored in the entry. The description offset 4 points just past the entry.
    const auto record = Compile("SYMBOL count = B2\nDEBUG " + c.Items);
    ASSERT_TRUE(record->Succeeded) << record->ErrorText;
    ASSERT_EQ(record->DebugCount, 1);
    EXPECT_EQ(Read16(record->DebugData), 35);
    EXPECT_EQ(Read16(record->DebugData + 2), 4);
    std::vector<std::uint8_t> expected = c.Description;
    expected.push_back(0);
    const std::vector<std::uint8_t> actual(record->DebugData + 4,
                                           record->DebugData + 4 + expected.size());
    EXPECT_EQ(actual, expected);
    // The length covers the 4-byte entry and the description with its closing 0.
    EXPECT_EQ(record->DebugDataLength, static_cast<int>(4 + expected.size()));
  }
}

TEST(TM1Programs, SeveralDebugStatementsShareTheTable) {
  const auto record = Compile("DEBUG CLS\nHIGH 1\nDEBUG #B1: DEBUG CR");
  ASSERT_TRUE(record->Succeeded) << record->ErrorText;
  ASSERT_EQ(record->DebugCount, 3);
  // Entries: bit address after each DEBUG's fields, then the description offset.
  EXPECT_EQ(Read16(record->DebugData + 0), 35);
  // HIGH 1 takes 9 bits between the DEBUGs, and each DEBUG takes 16.
  EXPECT_EQ(Read16(record->DebugData + 4), 35 + 9 + 16);
  EXPECT_EQ(Read16(record->DebugData + 8), 35 + 9 + 16 + 16);
  // Descriptions start at byte 12, after three 4-byte entries. CLS takes 2 bytes and #B1 takes 5,
  // giving offsets 14 and 19.
  EXPECT_EQ(Read16(record->DebugData + 2), 12);
  EXPECT_EQ(Read16(record->DebugData + 6), 14);
  EXPECT_EQ(Read16(record->DebugData + 10), 19);
  const std::vector<std::uint8_t> descriptions(record->DebugData + 12, record->DebugData + 21);
  EXPECT_EQ(descriptions, (std::vector<std::uint8_t>{1, 0, 4, 0x23, 0, 32, 0, 2, 0}));
}

TEST(TM1Programs, DollarAndPercentAreNumbersOutsideDebug) {
  const auto record = Compile("DEBUG $B0\nB0 = $10 + %11");
  ASSERT_TRUE(record->Succeeded) << record->ErrorText;
  // Outside DEBUG, $10 is 16 and %11 is 3. They encode as Con(16), eleven bits, and Con(3), seven
  // bits.
  const std::string expected =
      Field(21, 5) + Con(16) + Field(kB0, 6) + Field(1, 4) + "1" + Con(3) + Field(3, 4) + "0";
  EXPECT_EQ(ProgramBits(*record, 35, static_cast<int>(expected.size())), expected);
}

TEST(TM1Programs, UsageMasksFromSymbolDeclarations) {
  const auto record = Compile(
      "SYMBOL a = BIT15\nSYMBOL b = B13\nSYMBOL c = W6\nSYMBOL d = W0\n"
      "SYMBOL e = PIN3\nSYMBOL f = DIRS\nSYMBOL g = PORT\nSYMBOL h = B0\nSYMBOL i = a\n"
      "SYMBOL k = 300\nEND");
  ASSERT_TRUE(record->Succeeded) << record->ErrorText;
  EXPECT_EQ(record->Usage[0], 0x00);
  EXPECT_EQ(record->Usage[1], 0x80);  // BIT15
  EXPECT_EQ(record->Usage[2], 0x01);  // B0
  // B13 sits at bit 29 because the bytes start at bit 16. PIN3, DIRS, PORT, the alias i and the
  // constant 300 set none of the checked bits.
  EXPECT_EQ(record->Usage[3], 0x20);  // B13 is bit 29
  EXPECT_EQ(record->Usage[4], 0x41);  // W0 and W6
}

}  // namespace
}  // namespace zirko::tm1::test
