// Bit-level encodings of the TM1 program: header, operands, instructions, control flow.

#include <string>
#include <vector>

#include "TM1TestSupport.h"

namespace zirko::tm1::test {
namespace {

struct TEncodingCase {
  std::string Source;
  std::string Bits;  // expected program bits from bit 19, appended END excluded
};

// Compiles each source and compares the bits from kFirstBit over the length of the expected text
// plus kEnd. Bits past that length are not checked.
void ExpectEncodings(const std::vector<TEncodingCase>& cases) {
  for (const TEncodingCase& c : cases) {
    SCOPED_TRACE(c.Source);
    const auto record = Compile(c.Source);
    ASSERT_TRUE(record->Succeeded) << record->ErrorText;
    const std::string expected = c.Bits + kEnd;
    EXPECT_EQ(ProgramBits(*record, kFirstBit, static_cast<int>(expected.size())), expected);
  }
}

TEST(TM1Encoding, EndOnlyProgramHeaderAndFlags) {
  const auto record = Compile("END");
  ASSERT_TRUE(record->Succeeded) << record->ErrorText;
  // Bits 19 and 24 both hold the END token 31: the source's END and the appended one. The 11-bit
  // field at bit 8 holds the program end, 19 + 5 + 5 = 29, and EEPROM[255] is ~(29 / 8) = ~3 =
  // 252.
  EXPECT_EQ(ProgramValue(*record, 19, 5), 31u);
  EXPECT_EQ(ProgramValue(*record, 24, 5), 31u);
  EXPECT_EQ(ProgramValue(*record, 8, 11), 29u);
  EXPECT_EQ(record->EEPROM[255], 252);
  // The 29 program bits fill bytes 255 down to 252, so only those four bytes carry the program
  // flag.
  for (int address = 0; address < kImageSize; ++address) {
    const bool program = address >= 252;
    EXPECT_EQ(record->EEPROMFlags[address], program ? 0x83 : 0x80) << address;
  }
  EXPECT_EQ(record->GosubCount, 0);
  EXPECT_EQ(record->DebugCount, 0);
  EXPECT_EQ(record->ErrorStart, 0);
  EXPECT_EQ(record->ErrorLength, 0);
}

TEST(TM1Encoding, EmptySourceStillHoldsTheAppendedEnd) {
  const auto record = Compile("' nothing but a comment\r\n\r\n");
  ASSERT_TRUE(record->Succeeded) << record->ErrorText;
  EXPECT_EQ(ProgramValue(*record, 19, 5), 31u);
  // With no statements, the appended END alone ends the program at 19 + 5 = 24.
  EXPECT_EQ(ProgramValue(*record, 8, 11), 24u);
  EXPECT_EQ(record->EEPROM[255], static_cast<std::uint8_t>(~(24 / 8)));
}

TEST(TM1Encoding, OperandSizeClasses) {
  // A constant takes a 3-bit size class and then its value: 100 for 0..1 in 1 bit, 101 for 2..15
  // in 4 bits, 110 for 16..255 in 8 bits, and 111 for larger values in 16 bits. A variable is 0
  // followed by a 6-bit number. $1F and %101 are hexadecimal 31 and binary 5.
  const std::string pause = Field(15, 5);
  ExpectEncodings({
      {"PAUSE 0", pause + "100" + "0"},
      {"PAUSE 1", pause + "100" + "1"},
      {"PAUSE 2", pause + "101" + "0010"},
      {"PAUSE 15", pause + "101" + "1111"},
      {"PAUSE 16", pause + "110" + "00010000"},
      {"PAUSE 255", pause + "110" + "11111111"},
      {"PAUSE 256", pause + "111" + "0000000100000000"},
      {"PAUSE 65535", pause + "111" + "1111111111111111"},
      {"PAUSE $1F", pause + Con(31)},
      {"PAUSE %101", pause + Con(5)},
      {"PAUSE B0", pause + "0" + "100010"},
      {"PAUSE N300", pause + Con(7)},
  });
}

TEST(TM1Encoding, AssignmentsDropTheTargetAsFirstOperand) {
  const std::string let = Field(21, 5);
  const std::string b0 = Field(kB0, 6);
  // The expression becomes a chain of operand and 4-bit code pairs, each followed by 1 if another
  // pair comes and 0 after the last, applied in source order with no precedence. B0 = B0 + 1
  // starts straight at 1 with code 3, while B0 = 1 + B0 needs 1 with code 1 and then B0 with code
  // 3. The long cases fix each operator's code, such as * 4, // 6, MIN 14, MAX 15, & 9 and - 2.
  ExpectEncodings({
      {"B0 = B0 + 1", let + Con(1) + b0 + Field(3, 4) + "0"},
      {"B0 = 1 + B0", let + Con(1) + b0 + Field(1, 4) + "1" + Var(kB0) + Field(3, 4) + "0"},
      {"LET B0 = B0 + 1", let + Con(1) + b0 + Field(3, 4) + "0"},
      {"B0 = B0", let + Var(kB0) + b0 + Field(1, 4) + "0"},
      {"B0 =- B0", let + Var(kB0) + b0 + Field(0, 4) + "0"},
      {"B0 = -B0", let + Var(kB0) + b0 + Field(0, 4) + "0"},
      {"W1 = W1 * 300 // 7 MIN 2 MAX 9",
       let + Con(300) + Field(kW1, 6) + Field(4, 4) + "1" + Con(7) + Field(6, 4) + "1" +
           Con(2) + Field(14, 4) + "1" + Con(9) + Field(15, 4) + "0"},
      {"B1 = B0 & $0F |/ %101 ^ 3 ^/ 1 | 2 &/ 4 ** 5 / 6 - 7",
       let + Var(kB0) + Field(kB1, 6) + Field(1, 4) + "1" + Con(15) + Field(9, 4) + "1" +
           Con(5) + Field(10, 4) + "1" + Con(3) + Field(13, 4) + "1" + Con(1) +
           Field(12, 4) + "1" + Con(2) + Field(11, 4) + "1" + Con(4) + Field(8, 4) + "1" +
           Con(5) + Field(5, 4) + "1" + Con(6) + Field(7, 4) + "1" + Con(7) + Field(2, 4) +
           "0"},
  });
}

TEST(TM1Encoding, SimpleInstructionFields) {
  // Values that are read become Con or Var operands, while variables that are written, as in POT,
  // PULSIN and RANDOM, are bare 6-bit fields. SOUND emits the second value of each pair first, so
  // 10 comes before 100.
  ExpectEncodings({
      {"HIGH 7", Field(0, 5) + Con(7)},
      {"LOW B0", Field(1, 5) + Var(kB0)},
      {"INPUT 2", Field(2, 5) + Con(2)},
      {"OUTPUT 3", Field(3, 5) + Con(3)},
      {"TOGGLE 4", Field(4, 5) + Con(4)},
      {"REVERSE 5", Field(5, 5) + Con(5)},
      {"PWM 0, 128, 20", Field(6, 5) + Con(0) + Con(128) + Con(20)},
      {"PULSOUT 1, W1", Field(8, 5) + Con(1) + Var(kW1)},
      {"POT 0, 100, B2", Field(7, 5) + Con(0) + Con(100) + Field(kB2, 6)},
      {"PULSIN 2, 1, W1", Field(9, 5) + Con(2) + Con(1) + Field(kW1, 6)},
      {"RANDOM W1", Field(16, 5) + Field(kW1, 6)},
      {"RETURN", Field(27, 5)},
      {"END", Field(31, 5)},
      {"SOUND 1, (100, 10, 50, 20)",
       Field(18, 5) + Con(1) + Con(10) + Con(100) + "1" + Con(20) + Con(50) + "0"},
      {"SEROUT 0, N2400, (\"A\", #B0, 13)",
       Field(19, 5) + Con(0) + Con(4) + Con('A') + "0" + "1" + Var(kB0) + "1" + "1" +
           Con(13) + "0" + "0"},
      {"SEROUT 0, T2400, (\"Hi\")",
       Field(19, 5) + Con(0) + Con(0) + Con('H') + "0" + "1" + Con('i') + "0" + "0"},
      {"SERIN 1, N2400, B0, #B1",
       Field(20, 5) + Con(1) + Con(4) + "0" + "0" + Field(kB0, 6) + "1" + "1" +
           Field(kB1, 6) + "0"},
      {"LOOKUP B0, (1, 20, B2), B1",
       Field(22, 5) + Var(kB0) + Field(kB1, 6) + Con(1) + "1" + Con(20) + "1" + Var(kB2) +
           "0"},
      {"LOOKDOWN B0, (7), B1", Field(13, 5) + Var(kB0) + Field(kB1, 6) + Con(7) + "0"},
  });
}

// READ, WRITE, NAP and SLEEP carry the address just after the whole instruction.
TEST(TM1Encoding, NextAddressFollowsTheInstruction) {
  struct TCase {
    std::string Source;
    std::string Token;
    std::string Fields;
  };
  const std::vector<TCase> cases = {
      {"READ 5, B0", Field(11, 5), Con(5) + Field(kB0, 6)},
      {"WRITE B1, 200", Field(12, 5), Var(kB1) + Con(200)},
      {"NAP 3", Field(28, 5), Con(3)},
      {"SLEEP 300", Field(29, 5), Con(300)},
  };
  for (const TCase& c : cases) {
    // The 11-bit address is the bit just after the whole instruction. For NAP 3 it is 19 + 5 + 11
    // + 7 = 42, since Con(3) takes 3 + 4 bits.
    const int next = kFirstBit + static_cast<int>(c.Token.size() + 11 + c.Fields.size());
    ExpectEncodings({{c.Source, c.Token + Field(next, 11) + c.Fields}});
  }
}

TEST(TM1Encoding, SerinQualifiersCarryTheAddressAfterTheFirstOne) {
  const std::string head = Field(20, 5) + Con(1) + Con(4) + "1" + Con('A');
  // The address comes right after the first qualifier character and points past its own 11 bits.
  const int next = kFirstBit + static_cast<int>(head.size()) + 11;
  ExpectEncodings({
      {"SERIN 1, N2400, (\"AB\"), #B0",
       head + Field(next, 11) + "1" + Con('B') + "0" + "1" + "1" + Field(kB0, 6) + "0"},
      {"SERIN 1, N2400, (\"A\")", head + Field(next, 11) + "0" + "0"},
  });
}

// BRANCH B0 takes 5 + 7 + 11 + 1 + 11 + 1 bits from bit 19, so both labels, one on an empty line,
// fall at 55. BUTTON's operands take 4 + 4 + 11 + 7 + 6 + 4 = 36 bits after its token, which puts
// hit at 24 + 36 + 11 = 71.
TEST(TM1Encoding, LabelsResolveForwardAndBackward) {
  // GOTO at 19 (16 bits), label ahead at 35; BRANCH list of two labels.
  ExpectEncodings({
      {"GOTO ahead\nahead: GOTO ahead", Field(25, 5) + Field(35, 11) + Field(25, 5) +
                                            Field(35, 11)},
      {"BRANCH B0, (a, b)\na:\nb: END",
       Field(26, 5) + Var(kB0) + Field(55, 11) + "1" + Field(55, 11) + "0" + Field(31, 5)},
      {"BUTTON 0, 1, 255, 10, B2, 1, hit\nhit: END",
       Field(17, 5) + Con(0) + Con(1) + Con(255) + Con(10) + Field(kB2, 6) + Con(1) +
           Field(71, 11) + Field(31, 5)},
  });
}

TEST(TM1Encoding, IfConditionsWithAndOr) {
  // Each condition stores its right operand, then the left variable as a 6-bit field, then a 5-bit
  // code. The code is the comparison's code plus 16 when AND follows or plus 24 when OR follows,
  // so < before AND is 17 and >= before OR is 30. The jump target comes after the last condition.
  const std::string prefix = Field(24, 5) + Con(5) + Field(kB0, 6) + Field(1 + 16, 5) +
                             Var(kB2) + Field(kB1, 6) + Field(6 + 24, 5) + Con(1) +
                             Field(kPin0, 6) + Field(3, 5);
  const int target = kFirstBit + static_cast<int>(prefix.size()) + 11;
  ExpectEncodings({{"IF B0 < 5 AND B1 >= B2 OR PIN0 <> 1 THEN done\ndone: END",
                    prefix + Field(target, 11) + Field(31, 5)}});
}

TEST(TM1Encoding, ComparisonCodes) {
  // Reversed and spaced spellings give the same code. Label x is at bit 19, so every jump target
  // is kFirstBit.
  const std::vector<std::pair<std::string, int>> comparisons = {
      {"<", 1}, {">", 2}, {"<>", 3}, {"><", 3}, {"=", 4}, {"<=", 5}, {"=<", 5},
      {">=", 6}, {"=>", 6}, {"< =", 5}, {"< >", 3},
  };
  for (const auto& [text, code] : comparisons) {
    const std::string source = "x: IF B0 " + text + " 1 THEN x";
    ExpectEncodings({{source, Field(24, 5) + Con(1) + Field(kB0, 6) + Field(code, 5) +
                                  Field(kFirstBit, 11)}});
  }
}

TEST(TM1Encoding, ForNextWithStepAndNegativeStep) {
  const std::string head = Field(10, 5) + Con(1) + Field(kB0, 6);  // loop at 19 + 15 = 34
  const std::string downHead = Field(10, 5) + Con(10) + Field(kB0, 6);  // loop at 37
  // NEXT writes token 23, the step, the variable and a direction bit: 1 counting up, 0 for a
  // negative step written as STEP - 2. Then come the limit and, at the end, the loop address.
  // Without STEP the step is 1.
  ExpectEncodings({
      {"FOR B0 = 1 TO 10 STEP 2\nNEXT B0",
       head + Field(23, 5) + Con(2) + Field(kB0, 6) + "1" + Con(10) + Con(1) + Field(34, 11)},
      {"FOR B0 = 1 TO 10\nNEXT",
       head + Field(23, 5) + Con(1) + Field(kB0, 6) + "1" + Con(10) + Con(1) + Field(34, 11)},
      {"FOR B0 = 10 TO 1 STEP - 2\nNEXT",
       downHead + Field(23, 5) + Con(2) + Field(kB0, 6) + "0" + Con(10) + Con(1) +
           Field(37, 11)},
      {"FOR B0 = 1 TO W1 STEP B2: NEXT",
       head + Field(23, 5) + Var(kB2) + Field(kB0, 6) + "1" + Var(kW1) + Con(1) +
           Field(34, 11)},
  });
}

TEST(TM1Encoding, NestedForsPairWithTheInnermost) {
  // Outer loop address 34, inner FOR (5 + 4 + 6) ends at 49.
  const auto record = Compile("FOR B0 = 1 TO 2\nFOR B1 = 1 TO 3\nNEXT B1\nNEXT B0");
  ASSERT_TRUE(record->Succeeded) << record->ErrorText;
  const int innerNext = 49;
  EXPECT_EQ(ProgramValue(*record, innerNext + 5 + 4, 6), kB1);
  // A NEXT with step 1 and limit 3 is 5 + 4 + 6 + 1 + 7 + 4 + 11 = 38 bits. The inner NEXT's
  // address therefore sits at 49 + 27 = 76, and the outer NEXT starts at 87.
  const int innerLength = 5 + 4 + 6 + 1 + 7 + 4 + 11;
  EXPECT_EQ(ProgramValue(*record, innerNext + innerLength - 11, 11), 49u);
  EXPECT_EQ(ProgramValue(*record, innerNext + innerLength + 5 + 4, 6), kB0);
  EXPECT_EQ(ProgramValue(*record, innerNext + 2 * innerLength - 11, 11), 34u);
}

TEST(TM1Encoding, FifteenGosubsAndTheReturnTable) {
  std::string source;
  for (int i = 0; i < kMaxGosubs; ++i) source += "GOSUB sub\n";
  source += "sub: RETURN";
  const auto record = Compile(source);
  ASSERT_TRUE(record->Succeeded) << record->ErrorText;
  EXPECT_EQ(record->GosubCount, 15);

  // Each GOSUB is its token, a 4-bit index and an address, 20 bits in all. So sub lies at 19 + 15
  // * 20 = 319, and with RETURN and the appended END the program ends at 329.
  constexpr int kGosubBits = 5 + 4 + 11;
  const int sub = kFirstBit + kMaxGosubs * kGosubBits;
  const int programEnd = sub + 5 + 5;
  EXPECT_EQ(ProgramValue(*record, 8, 11), static_cast<std::uint32_t>(programEnd));
  // The header holds 329, but EEPROM[255] also counts the return table of fifteen 11-bit entries
  // after it: ~((329 + 165) / 8) = ~61.
  EXPECT_EQ(record->EEPROM[255],
            static_cast<std::uint8_t>(~((programEnd + 11 * kMaxGosubs) / 8)));
  for (int k = 0; k < kMaxGosubs; ++k) {
    SCOPED_TRACE(k);
    const int gosub = kFirstBit + k * kGosubBits;
    EXPECT_EQ(ProgramValue(*record, gosub + 5, 4), static_cast<std::uint32_t>(k));
    EXPECT_EQ(ProgramValue(*record, gosub + 9, 11), static_cast<std::uint32_t>(sub));
    // Table entry k holds the bit just after GOSUB k.
    EXPECT_EQ(ProgramValue(*record, programEnd + 11 * k, 11),
              static_cast<std::uint32_t>(gosub + kGosubBits));
  }
}

TEST(TM1Encoding, DebugWritesOnlyTokenAndNextAddress) {
  const auto record = Compile("DEBUG B0, \"long text that stays out of the program\", CR");
  ASSERT_TRUE(record->Succeeded) << record->ErrorText;
  // The arguments and text stay out of the program. DEBUG is token 30 plus the address 19 + 16 =
  // 35, and the program ends at 40 after the appended END.
  EXPECT_EQ(ProgramBits(*record, kFirstBit, 16 + 5), Field(30, 5) + Field(35, 11) + kEnd);
  EXPECT_EQ(ProgramValue(*record, 8, 11), 40u);
}

TEST(TM1Encoding, ImageFlagsAndDownloadOrder) {
  const auto record = Compile("EEPROM (1, 2)\nHIGH 1");
  ASSERT_TRUE(record->Succeeded) << record->ErrorText;
  // Bytes set by EEPROM are flagged as in-image and data, untouched bytes as in-image only, and
  // the program's last byte carries the program flag.
  EXPECT_EQ(record->EEPROMFlags[0], kFlagInImage | kFlagData);
  EXPECT_EQ(record->EEPROMFlags[1], kFlagInImage | kFlagData);
  EXPECT_EQ(record->EEPROMFlags[2], kFlagInImage);
  EXPECT_EQ(record->EEPROMFlags[255], kFlagInImage | kFlagProgram);

  std::uint8_t packets[kImageSize] = {};
  CopyReversedImage(*record, packets);
  for (int i = 0; i < kImageSize; ++i) EXPECT_EQ(packets[255 - i], record->EEPROM[i]) << i;
}

}  // namespace
}  // namespace zirko::tm1::test
