// The statement compiler run on scanned programs: the passes after the scan, in the
// driver's order, and the program bits they write.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "tokenizer/context.h"
#include "tokenizer/declarations.h"
#include "tokenizer/models.h"
#include "tokenizer/statements.h"
#include "StreamText.h"
#include "TokenizerTestSupport.h"

namespace zirko {
namespace {

using test::TExpectedStream;

// Item bits of the operands and operators the programs below use.
const std::string kB0 = "110010 00110";       // read of byte 6
// The same read item as kB0, but for byte 7.
const std::string kB1 = "110010 00111";
const std::string kWriteB0 = "111010 00110";  // write item of byte 6
// An operator item is a leading 1 bit followed by its code in 6 bits.
std::string Op(int code) { return " 1 " + test::BitText(6, static_cast<unsigned>(code)); }
// A constant item is a leading 1 bit followed by the constant's own bits.
std::string K(unsigned value) { return " 1 " + test::ConstantItem(value); }
// Prefixes the first item of an expression with its leading 1 bit.
std::string E(const std::string& items) { return "1 " + items; }

struct TProgramCase {
  const char* Name;
  const char* Source;
  std::int32_t Version;
  // Builds the bits that follow the header, given the stream that holds it.
  std::function<void(TExpectedStream&)> Expected;  // everything after the header
  // The number of return slots the header holds after the start address.
  int Gosubs = 0;
};

// Header (start address and GOSUB return slots), then the statements and the final END.
std::string ExpectedProgram(const TProgramCase& c) {
  // The start address is referred to first and marked after the return slots. The expected
  // statements follow, and Command(0) is the END that closes each program.
  TExpectedStream stream;
  stream.Ref("start");
  for (int i = 1; i <= c.Gosubs; ++i) stream.Ref("ret" + std::to_string(i));
  stream.Mark("start");
  c.Expected(stream);
  stream.Command(0);
  return stream.Text();
}

class StatementTest : public ::testing::Test {
protected:
  // The context and record belong to m_tokenizer, so they persist across Compile calls within one
  // test.
  TTokenizerContext& Ctx() { return m_tokenizer.Context(); }
  TTokenizeRecord& Record() { return m_tokenizer.Record(); }

  // Scans the source and runs declarations, the GOSUB count, the statements, the fix-ups
  // and the packets.
  bool Compile(const std::string& source, std::int32_t version = kVersion25,
               int model = mdTM2) {
    test::ScanProgram(Ctx(), source, model, version);
    // Returns false when any of these steps raised a message, which Failure then reads from the
    // record.
    return test::CompileScannedProgram(Ctx());
  }

  // Scans a 2.5 source and empties the stream, for calling the operand operations directly.
  void Prepare(const std::string& source) {
    test::ScanProgram(Ctx(), source, mdTM2, kVersion25);
    // The EEPROM and its flags are zeroed, the stream is reset and the cursor set to 0. The
    // operand operations then start at the first element, with an empty bit stream.
    std::fill(std::begin(Record().EEPROM), std::end(Record().EEPROM), 0);
    std::fill(std::begin(Record().EEPROMFlags), std::end(Record().EEPROMFlags), 0);
    ResetStream(Ctx());
    Ctx().Elements.Cursor = 0;
  }

  // Reads every bit written so far, from bit 0 up to the stream's BitPointer.
  std::string Bits() { return test::ProgramBits(Record(), 0, Ctx().Stream.BitPointer); }

  std::string Failure() {
    // Gives the same "message at start+length" form as the expected strings in the case tables.
    return std::to_string(test::MessageNumber(Record())) + " at " +
           std::to_string(Record().ErrorStart) + "+" + std::to_string(Record().ErrorLength);
  }

  void RunProgramCases(const std::vector<TProgramCase>& cases) {
    for (const TProgramCase& c : cases) {
      SCOPED_TRACE(c.Name);
      // ASSERT ends the whole loop at the first case that fails to compile.
      ASSERT_TRUE(Compile(c.Source, c.Version)) << Failure();
      EXPECT_EQ(Bits(), ExpectedProgram(c));
    }
  }

  TTokenizer m_tokenizer;
};

TEST_F(StatementTest, EndOnlyProgram) {
  ASSERT_TRUE(Compile("END\n", kVersion20)) << Failure();
  // The stream holds a 14-bit header and Command(0) for END, then padding.
  EXPECT_EQ(Bits(), test::Packed("110 00000000001  0000000  0000000"));
  const std::uint8_t image[] = {0x00, 0x00, 0x04, 0xC0};
  for (int i = 0; i < 4; ++i) {
    // The 4-byte image ends at EEPROM byte 2047, and each of its bytes is flagged as program.
    EXPECT_EQ(Record().EEPROM[2044 + i], image[i]) << i;
    EXPECT_EQ(Record().EEPROMFlags[2044 + i] & kByteUseMask, kByteProgram) << i;
  }
  // Byte 2043 is not program, but it lies inside the packet written for the image.
  EXPECT_EQ(Record().EEPROMFlags[2043], kByteInPacket);  // free, but in the packet
  ASSERT_EQ(Record().PacketCount, 1);
  const std::uint8_t* packet = Record().Packets;
  EXPECT_EQ(packet[0], 0xFF);
  EXPECT_TRUE(std::all_of(packet + 1, packet + 15, [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(packet[15], 0x04);
  EXPECT_EQ(packet[16], 0xC0);
  EXPECT_EQ(packet[17], 0x3D);
}

TEST_F(StatementTest, High5) {
  ASSERT_TRUE(Compile("HIGH 5\n", kVersion20)) << Failure();
  // HIGH 5 adds constant 5 and Command(5) before the END, which makes the image 5 bytes long, from
  // 2043.
  EXPECT_EQ(Bits(), test::Packed("110 00000000001  1 100010 1 01  0000101  0000000"));
  const std::uint8_t image[] = {0x00, 0x0A, 0x15, 0x07, 0xC0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Record().EEPROM[2043 + i], image[i]) << i;
  ASSERT_EQ(Record().PacketCount, 1);
  EXPECT_EQ(Record().Packets[17], 0x1B);
}

// Only the final token differs by model. TM2A and TM2B share one, and TM2C, TM2D and TM2F share
// another.
TEST_F(StatementTest, AssignmentTokenPerModel) {
  const struct {
    int Model;
    const char* Token;
  } cases[] = {
      {mdTM2, "0011010"},  {mdTM2A, "0011101"}, {mdTM2B, "0011101"},
      {mdTM2C, "0011111"}, {mdTM2D, "0011111"}, {mdTM2F, "0011111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Model);
    // B1 + 1 is built as an expression, and the write item of byte 6 comes before the model's
    // token.
    ASSERT_TRUE(Compile("B0 = B1 + 1\n", kVersion20, c.Model)) << Failure();
    EXPECT_EQ(Bits(), test::Packed(std::string("110 00000000001") +
                                   "1 110010 00111 1 100000 0 1 001111" + "1 111010 00110" +
                                   c.Token + "0000000"));
  }
}

TEST_F(StatementTest, ControlStructures) {
  // The range 2 TO 4 compares B0 with each bound and joins the two results with Op(10). The
  // comparison > 9 is a third test, joined by Op(11).
  const std::string selectItems = E(kB0) + K(2) + Op(26) + " 1 " + kB0 + K(4) + Op(27) +
                                  Op(10) + " 1 " + kB0 + K(9) + Op(30) + Op(11);
  const std::vector<TProgramCase> cases = {
      {"block IF, ELSEIF, ELSE",
       "IF B0 THEN\nHIGH 1\nELSEIF B1 THEN\nHIGH 2\nELSE\nHIGH 3\nENDIF\n", kVersion25,
       [](TExpectedStream& s) {
         // Command(9) with a Ref is what GOTO compiles to. Each branch tests its condition with
         // Command(13) to jump to its body, or else jumps to the next branch.
         s.Bits(E(kB0)).Command(13).Ref("t1").Command(9).Ref("n1").Mark("t1");
         s.Constant(1).Command(5);
         s.Command(9).Ref("end").Mark("n1");
         s.Bits(E(kB1)).Command(13).Ref("t2").Command(9).Ref("n2").Mark("t2");
         s.Constant(2).Command(5);
         s.Command(9).Ref("end").Mark("n2");
         s.Constant(3).Command(5).Mark("end");
       }},
      {"single-line IF: two THEN statements and an ELSE statement",
       "IF B0 THEN HIGH 1 : LOW 1 ELSE HIGH 2\nHIGH 3\n", kVersion25,
       [](TExpectedStream& s) {
         // The two THEN statements run in turn. The ELSE part follows the jump to "end", and the
         // line end closes the IF.
         s.Bits(E(kB0)).Command(13).Ref("t").Command(9).Ref("else").Mark("t");
         s.Constant(1).Command(5).Constant(1).Command(7);
         s.Command(9).Ref("end").Mark("else").Constant(2).Command(5).Mark("end");
         s.Constant(3).Command(5);
       }},
      {"nested single-line IFs end at their line end", "IF B0 THEN IF B1 THEN HIGH 1\nHIGH 2\n",
       kVersion25,
       [](TExpectedStream& s) {
         // Both single-line IFs share "end", since the one line end closes both.
         s.Bits(E(kB0)).Command(13).Ref("t1").Command(9).Ref("end").Mark("t1");
         s.Bits(E(kB1)).Command(13).Ref("t2").Command(9).Ref("end").Mark("t2");
         s.Constant(1).Command(5).Mark("end").Constant(2).Command(5);
       }},
      {"a colon that ends the line ends a single-line IF", "IF B0 THEN HIGH 1 :\nLOW 2\n",
       kVersion25,
       [](TExpectedStream& s) {
         s.Bits(E(kB0)).Command(13).Ref("t").Command(9).Ref("end").Mark("t");
         s.Constant(1).Command(5).Mark("end").Constant(2).Command(7);
       }},
      {"so does the end of the source after a colon", "IF B0 THEN HIGH 1 : ' done", kVersion25,
       [](TExpectedStream& s) {
         s.Bits(E(kB0)).Command(13).Ref("t").Command(9).Ref("end").Mark("t");
         s.Constant(1).Command(5).Mark("end");
       }},
      {"IF with a label, 2.5", "IF B0 THEN done\nHIGH 1\ndone:\n", kVersion25,
       [](TExpectedStream& s) {
         // A THEN followed by a label compiles to one Command(13) straight to that label, with no
         // jump past a body.
         s.Bits(E(kB0)).Command(13).Ref("done").Constant(1).Command(5).Mark("done");
       }},
      {"IF with GOTO a label, 2.5", "IF B0 THEN GOTO done\nHIGH 1\ndone:\n", kVersion25,
       [](TExpectedStream& s) {
         s.Bits(E(kB0)).Command(13).Ref("done").Constant(1).Command(5).Mark("done");
       }},
      {"IF with a label, 2.0", "done:\nIF B0 THEN done\n", kVersion20,
       [](TExpectedStream& s) { s.Mark("done").Bits(E(kB0)).Command(13).Ref("done"); }},
      {"FOR without STEP", "FOR B0 = 1 TO 10\nHIGH 1\nNEXT\n", kVersion25,
       [](TExpectedStream& s) {
         // The start value is written to B0 with Command(26), the same command as an assignment.
         // At NEXT, the limit and the start expression are compiled again, then Command(14), a
         // read of B0, and the step, which is 1 when STEP is absent.
         s.Constant(1).Bits("1" + kWriteB0).Command(26).Mark("loop");
         s.Constant(1).Command(5);
         s.Constant(10).Constant(1).Command(14).Bits(kB0).Constant(1).Bits("0" + kWriteB0 + "0");
         s.Ref("loop");
       }},
      {"FOR with STEP, 2.0", "FOR B0 = B1 TO 10 STEP 2\nNEXT\n", kVersion20,
       [](TExpectedStream& s) {
         s.Bits(E(kB1) + "1" + kWriteB0).Command(26).Mark("loop");
         // Here the start expression B1 and the step 2 replace the two constants of the case
         // above.
         s.Constant(10).Bits(E(kB1)).Command(14).Bits(kB0).Constant(2).Bits("0" + kWriteB0 + "0");
         s.Ref("loop");
       }},
      {"FOR left open in 2.0", "FOR B0 = 1 TO 2\nHIGH 1\n", kVersion20,
       [](TExpectedStream& s) {
         // In 2.0 a FOR without NEXT compiles with no message; 2.5 reports 169 for the same
         // source.
         s.Constant(1).Bits("1" + kWriteB0).Command(26).Constant(1).Command(5);
       }},
      {"EXIT inside an IF inside a FOR", "FOR B0 = 1 TO 3\nIF B1 THEN EXIT\nNEXT\n", kVersion25,
       [](TExpectedStream& s) {
         s.Constant(1).Bits("1" + kWriteB0).Command(26).Mark("loop");
         s.Bits(E(kB1)).Command(13).Ref("t").Command(9).Ref("endif").Mark("t");
         // The EXIT jumps to "out", which is marked after the loop's NEXT code.
         s.Command(9).Ref("out").Mark("endif");
         s.Constant(3).Constant(1).Command(14).Bits(kB0).Constant(1).Bits("0" + kWriteB0 + "0");
         s.Ref("loop").Mark("out");
       }},
      {"DO WHILE ... LOOP", "DO WHILE B0\nHIGH 1\nLOOP\n", kVersion25,
       [](TExpectedStream& s) {
         // The condition leads into the body, and otherwise jumps to "exit". LOOP jumps back to
         // "top".
         s.Mark("top").Bits(E(kB0)).Command(13).Ref("body").Command(9).Ref("exit");
         s.Mark("body").Constant(1).Command(5).Command(9).Ref("top").Mark("exit");
       }},
      {"DO UNTIL ... LOOP", "DO UNTIL B0\nHIGH 1\nLOOP\n", kVersion25,
       [](TExpectedStream& s) {
         // With UNTIL, Command(13) goes straight to "exit", so the body runs while the condition
         // fails.
         s.Mark("top").Bits(E(kB0)).Command(13).Ref("exit");
         s.Constant(1).Command(5).Command(9).Ref("top").Mark("exit");
       }},
      {"DO ... LOOP WHILE", "DO\nHIGH 1\nLOOP WHILE B0\n", kVersion25,
       [](TExpectedStream& s) {
         s.Mark("top").Constant(1).Command(5).Bits(E(kB0)).Command(13).Ref("top");
       }},
      {"DO ... LOOP UNTIL", "DO\nHIGH 1\nLOOP UNTIL B0\n", kVersion25,
       [](TExpectedStream& s) {
         // LOOP UNTIL jumps out when the condition holds, and otherwise falls through to the jump
         // back to "top".
         s.Mark("top").Constant(1).Command(5).Bits(E(kB0)).Command(13).Ref("exit");
         s.Command(9).Ref("top").Mark("exit");
       }},
      {"DO ... EXIT ... LOOP", "DO\nEXIT\nLOOP\n", kVersion25,
       [](TExpectedStream& s) {
         s.Mark("top").Command(9).Ref("out").Command(9).Ref("top").Mark("out");
       }},
      {"SELECT with a value, a range and a comparison, CASE ELSE",
       "SELECT B0\nCASE 1\nHIGH 1\nCASE 2 TO 4, > 9\nHIGH 2\nCASE ELSE\nHIGH 3\nENDSELECT\n",
       kVersion25,
       [selectItems](TExpectedStream& s) {
         // Each CASE reads B0 again and compares it with its value using Op(28). A match jumps to
         // the body, and any other value jumps to the next CASE.
         s.Bits(E(kB0) + K(1) + Op(28)).Command(13).Ref("b1").Command(9).Ref("n1").Mark("b1");
         s.Constant(1).Command(5);
         s.Command(9).Ref("end").Mark("n1");
         s.Bits(selectItems).Command(13).Ref("b2").Command(9).Ref("n2").Mark("b2");
         s.Constant(2).Command(5);
         s.Command(9).Ref("end").Mark("n2").Constant(3).Command(5).Mark("end");
       }},
      {"SELECT expression compiled again for every CASE",
       "SELECT B0 + 1\nCASE 2\nHIGH 1\nENDSELECT\n", kVersion25,
       [](TExpectedStream& s) {
         // B0 + 1 is rebuilt inside the CASE test, not computed once before it.
         s.Bits(E(kB0) + K(1) + Op(15) + K(2) + Op(28)).Command(13).Ref("b").Command(9);
         s.Ref("end").Mark("b").Constant(1).Command(5).Mark("end");
       }},
      {"GOSUB and RETURN", "GOSUB sub\nEND\nsub:\nRETURN\n", kVersion25,
       [](TExpectedStream& s) {
         // GOSUB is Command(10), the 8-bit slot number and the target. "ret1" is marked right
         // after it, which is where header slot 1 points.
         s.Command(10).Bits("00000001").Ref("sub").Mark("ret1").Command(0);
         s.Mark("sub").Command(11);
       },
       1},
      {"GOTO backwards", "top:\nHIGH 1\nGOTO top\n", kVersion20,
       [](TExpectedStream& s) { s.Mark("top").Constant(1).Command(5).Command(9).Ref("top"); }},
      {"ON ... GOTO", "ON B0 GOTO a, b\na:\nHIGH 1\nb:\nHIGH 2\n", kVersion25,
       [](TExpectedStream& s) {
         // The target references are separated by 1 bits, and a 0 bit ends the list.
         s.Bits(E(kB0)).Command(15).Ref("a").Bits("1").Ref("b").Bits("0");
         s.Mark("a").Constant(1).Command(5).Mark("b").Constant(2).Command(5);
       }},
      {"ON ... GOSUB", "ON B0 GOSUB a, b\nEND\na:\nRETURN\nb:\nRETURN\n", kVersion25,
       [](TExpectedStream& s) {
         // ON ... GOSUB is a GOSUB to a dispatch placed right after it. The dispatch is an ON ...
         // GOTO followed by Command(11), and the END follows the return mark.
         s.Command(10).Bits("00000001").Ref("branch").Mark("branch");
         s.Bits(E(kB0)).Command(15).Ref("a").Bits("1").Ref("b").Bits("0");
         s.Command(11).Mark("ret1").Command(0).Mark("a").Command(11).Mark("b").Command(11);
       },
       1},
      {"PIN name: read as INn, written as OUTn, a pin argument as its number",
       "LED PIN 3\nLED = LED + 1\nHIGH LED\n", kVersion25,
       [](TExpectedStream& s) {
         // One pin number, 3, gives different numbers in the read and write items. HIGH LED
         // receives the plain constant 3.
         s.Bits(E("110000 00000011") + K(1) + Op(15) + "1 111000 00010011").Command(26);
         s.Constant(3).Command(5);
       }},
      {"declared variables and an indexed target", "x VAR BYTE(3)\nx(B1) = 7\n", kVersion25,
       [](TExpectedStream& s) {
         // x gets the same byte number as B0, and the index B1 comes before the indexed write
         // item.
         s.Constant(7).Bits("1" + kB1 + " 1 111110 00110").Command(26);
       }},
  };
  RunProgramCases(cases);
}

TEST_F(StatementTest, SimpleInstructions) {
  const auto pinCommand = [](int token) {
    // Each pin instruction is the pin constant 5 followed by its own token.
    return [token](TExpectedStream& s) { s.Constant(5).Command(token); };
  };
  const auto resuming = [](unsigned value, int token) {
    return [value, token](TExpectedStream& s) {
      // NAP and SLEEP are followed by a reference to the address right after them.
      s.Constant(value).Command(token).Ref("next").Mark("next");
    };
  };
  const std::vector<TProgramCase> cases = {
      {"HIGH", "HIGH 5\n", kVersion20, pinCommand(5)},
      {"LOW", "LOW 5\n", kVersion20, pinCommand(7)},
      {"TOGGLE", "TOGGLE 5\n", kVersion20, pinCommand(6)},
      {"INPUT", "INPUT 5\n", kVersion20, pinCommand(12)},
      {"OUTPUT", "OUTPUT 5\n", kVersion20, pinCommand(4)},
      {"REVERSE", "REVERSE 5\n", kVersion20, pinCommand(8)},
      {"PAUSE", "PAUSE 100\n", kVersion20,
       [](TExpectedStream& s) { s.Constant(100).Command(21); }},
      {"NAP", "NAP 3\n", kVersion20, resuming(3, 2)},
      {"SLEEP", "SLEEP 10\n", kVersion20, resuming(10, 1)},
      {"END", "END\n", kVersion20, [](TExpectedStream& s) { s.Command(0); }},
      {"STOP", "STOP\n", kVersion20, [](TExpectedStream& s) { s.Command(3); }},
      {"RANDOM", "RANDOM W1\n", kVersion20,
       [](TExpectedStream& s) { s.Bits("1 110011 0100").Command(18).Bits("111011 0100 0"); }},
      {"RANDOM of an array element", "RANDOM B0(1)\n", kVersion20,
       [](TExpectedStream& s) {
         // An array element is read and written with its index item both times.
         s.Bits("1 100000 0 1 110110 00110").Command(18).Bits("100000 0 1 111110 00110 0");
       }},
      {"a PIN name as a value reads INn", "LED PIN 3\nPAUSE LED\n", kVersion25,
       [](TExpectedStream& s) { s.Bits("1 110000 00000011").Command(21); }},
  };
  RunProgramCases(cases);
}

TEST_F(StatementTest, Messages) {
  const struct {
    const char* Source;
    std::int32_t Version;
    const char* Expected;
  } cases[] = {
      // statements and labels
      {"HIGH 1 LOW 2\n", kVersion20, "129 at 7+3"},
      {"5 = 1\n", kVersion20, "149 at 0+1"},
      {"B0 1\n", kVersion20, "150 at 3+1"},
      {"GOTO 5\n", kVersion20, "148 at 5+1"},
      {"GOTO nowhere\nEND\n", kVersion20, "111 at 5+7"},
      {"a:\na:\n", kVersion25, "117 at 3+1"},
      {"a HIGH 1\n", kVersion25, "174 at 2+4"},
      {"a HIGH 1\n", kVersion20, "129 at 2+4"},
      {"LCDOUT 1\n", kVersion25, "174 at 7+1"},  // not a word on TM2: a label
      // IF
      {"IF B0 HIGH 1\n", kVersion25, "151 at 6+4"},
      {"IF B0 THEN HIGH 1\n", kVersion20, "148 at 11+4"},
      {"ELSE\n", kVersion25, "159 at 0+4"},
      {"ENDIF\n", kVersion25, "160 at 0+5"},
      {"ELSEIF B0 THEN\n", kVersion25, "228 at 0+6"},
      {"IF B0 THEN\nELSE\nELSEIF B1 THEN\nENDIF\n", kVersion25, "230 at 16+6"},
      {"IF B0 THEN HIGH 1 ELSE HIGH 2 : ELSEIF B1 THEN\n", kVersion25, "230 at 32+6"},
      {"IF B0 THEN\nELSE\nELSE\nENDIF\n", kVersion25, "161 at 16+4"},
      {"IF B0 THEN HIGH 1 ELSE HIGH 2 ELSE HIGH 3\n", kVersion25, "129 at 30+4"},
      {"IF B0 THEN HIGH 1 ELSE HIGH 2 : ELSE\n", kVersion25, "162 at 32+4"},
      // FOR
      {"NEXT\n", kVersion25, "132 at 0+4"},
      {"FOR B0 = 1 STEP 2\n", kVersion25, "152 at 11+4"},
      {"FOR B0 = 1 TO 2 HIGH\n", kVersion25, "131 at 16+4"},
      {"FOR B0 = 1 TO 2\nNEXT B0\n", kVersion25, "129 at 21+2"},
      {"FOR 5 = 1 TO 2\n", kVersion25, "135 at 4+1"},
      // DO and EXIT
      {"LOOP\n", kVersion25, "164 at 0+4"},
      {"DO B0\nLOOP\n", kVersion25, "166 at 3+2"},
      {"DO\nLOOP B0\n", kVersion25, "166 at 8+2"},
      {"DO WHILE B0\nLOOP UNTIL B1\n", kVersion25, "165 at 17+5"},
      {"EXIT\n", kVersion25, "167 at 0+4"},
      {"IF B0 THEN\nEXIT\nENDIF\n", kVersion25, "167 at 11+4"},
      // SELECT
      {"CASE 1\n", kVersion25, "180 at 0+4"},
      {"ENDSELECT\n", kVersion25, "183 at 0+9"},
      {"SELECT B0 HIGH 1\n", kVersion25, "129 at 10+4"},
      {"SELECT B0\nHIGH 1\n", kVersion25, "179 at 10+4"},
      {"SELECT B0\nCASE 1\nCASE 2\nHIGH 1\nENDSELECT\n", kVersion25, "226 at 17+4"},
      {"SELECT B0\nCASE 1\nENDSELECT\n", kVersion25, "226 at 17+9"},
      {"SELECT B0\nCASE 1 HIGH\n", kVersion25, "130 at 17+4"},
      {"SELECT B0\nCASE > 1 TO 3\n", kVersion25, "141 at 15+1"},
      {"SELECT B0\nCASE 1 AND 2\n", kVersion25, "142 at 17+3"},
      {"SELECT B0\nCASE NOT 1\n", kVersion25, "141 at 15+3"},
      // ON
      {"ON B0 HIGH 1\n", kVersion25, "185 at 6+4"},
      {"ON B0 GOTO a b\n", kVersion25, "130 at 13+1"},
      // wrong nesting: the message names what the innermost block expects
      {"DO\nFOR B0 = 1 TO 2\nLOOP\n", kVersion25, "176 at 19+4"},
      {"FOR B0 = 1 TO 2\nDO\nNEXT\n", kVersion25, "177 at 19+4"},
      {"IF B0 THEN\nFOR B0 = 1 TO 2\nENDIF\n", kVersion25, "176 at 27+5"},
      {"FOR B0 = 1 TO 2\nIF B0 THEN\nNEXT\n", kVersion25, "161 at 27+4"},
      {"DO\nSELECT B0\nCASE 1\nHIGH 1\nLOOP\n", kVersion25, "182 at 27+4"},
      {"SELECT B0\nCASE 1\nIF B0 THEN\nCASE 2\n", kVersion25, "161 at 28+4"},
      // blocks left open at the end: 2.5 reports the innermost at its keyword
      {"IF B0 THEN\nHIGH 1\n", kVersion25, "168 at 0+2"},
      {"HIGH 1\nFOR B0 = 1 TO 2\n", kVersion25, "169 at 7+3"},
      {"DO\n", kVersion25, "170 at 0+2"},
      {"SELECT B0\nCASE 1\nHIGH 1\n", kVersion25, "184 at 0+6"},
      {"FOR B0 = 1 TO 2\nDO\n", kVersion25, "170 at 16+2"},
  };
  // Every case must fail, and its message and span must match exactly.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    EXPECT_FALSE(Compile(c.Source, c.Version));
    EXPECT_EQ(Failure(), c.Expected);
  }
}

TEST_F(StatementTest, EmptyStatements) {
  EXPECT_TRUE(Compile("", kVersion20)) << Failure();
  // An empty source leaves the stream at 14 bits, and no packet is built.
  EXPECT_EQ(Ctx().Stream.BitPointer, 14);  // no header, no END: nothing to download
  EXPECT_EQ(Record().PacketCount, 0);
  // The empty statement between the two colons adds no bits.
  ASSERT_TRUE(Compile("HIGH 1 : : LOW 2\n", kVersion20)) << Failure();
  TExpectedStream twoStatements;
  twoStatements.Ref("start").Mark("start").Constant(1).Command(5).Constant(2).Command(7);
  EXPECT_EQ(Bits(), twoStatements.Command(0).Text());
  // a single-line ELSE part may be empty; the line end still closes the IF
  ASSERT_TRUE(Compile("IF B0 THEN HIGH 1 ELSE\nHIGH 2\n", kVersion25)) << Failure();
  // The empty ELSE part leaves "else" and "end" marked at the same address.
  TExpectedStream emptyElse;
  emptyElse.Ref("start").Mark("start").Bits(E(kB0)).Command(13).Ref("t").Command(9);
  emptyElse.Ref("else").Mark("t").Constant(1).Command(5).Command(9).Ref("end");
  emptyElse.Mark("else").Mark("end").Constant(2).Command(5).Command(0);
  EXPECT_EQ(Bits(), emptyElse.Text());
}

TEST_F(StatementTest, ExpectationsAndTheirMessages) {
  const struct {
    TExpect What;
    const char* Right;
    int Message;
  } cases[] = {
      {TExpect::Comma, ",", 133},        {TExpect::Equals, "=", 150},
      {TExpect::To, "TO", 152},          {TExpect::LeftParen, "(", 119},
      {TExpect::RightParen, ")", 120},   {TExpect::LeftBracket, "[", 121},
      {TExpect::RightBracket, "]", 122}, {TExpect::Question, "?", 116},
      {TExpect::Backslash, "\\", 118},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Right);
    // On a match, Expect consumes the element, so the cursor moves to 1.
    Prepare(std::string(c.Right) + "\n");
    EXPECT_NO_THROW(Expect(Ctx(), c.What));
    EXPECT_EQ(Ctx().Elements.Cursor, 1);
    Prepare("HIGH\n");
    EXPECT_THROW(Expect(Ctx(), c.What), ETokenizeError);
    // Each expectation has its own message, and the span is that of HIGH.
    EXPECT_EQ(Failure(), std::to_string(c.Message) + " at 0+4");
  }
  Prepare("<\n");
  // < is a comparison too, but not =, so it still gives 150.
  EXPECT_THROW(Expect(Ctx(), TExpect::Equals), ETokenizeError);  // another comparison
  EXPECT_EQ(test::MessageNumber(Record()), 150);
}

TEST_F(StatementTest, OptionalMarksSeparatorsAndStatementEnds) {
  Prepare("? \\ 1\n");
  // A call that finds no match consumes nothing, so the ? is still there for OptionalQuestion, and
  // the backslash after it.
  EXPECT_FALSE(OptionalBackslash(Ctx()));
  EXPECT_TRUE(OptionalQuestion(Ctx()));
  EXPECT_FALSE(OptionalQuestion(Ctx()));
  EXPECT_TRUE(OptionalBackslash(Ctx()));
  EXPECT_EQ(NextElement(Ctx()).Kind, ekConstant);

  Prepare(", ] 1\n");
  // A comma writes a 1 bit and is consumed, while ] writes a 0 bit. The constant at 4 then gives
  // 134.
  EXPECT_TRUE(BracketListSeparator(Ctx()));
  EXPECT_FALSE(BracketListSeparator(Ctx()));
  EXPECT_EQ(Bits(), "10");
  EXPECT_THROW(BracketListSeparator(Ctx()), ETokenizeError);
  EXPECT_EQ(Failure(), "134 at 4+1");

  Prepare(", :\n]\n");  // in 2.5 a line end right after a comma continues the line
  // The comma writes 1. At : the function writes 0 and does not consume the colon, which
  // ExpectStatementEnd then takes.
  EXPECT_TRUE(LineListSeparator(Ctx()));
  EXPECT_FALSE(LineListSeparator(Ctx()));
  EXPECT_EQ(Bits(), "10");
  EXPECT_FALSE(ExpectStatementEnd(Ctx()));  // the `:` left for the statement end ends its line
  EXPECT_THROW(LineListSeparator(Ctx()), ETokenizeError);
  EXPECT_EQ(Failure(), "130 at 4+1");

  Prepare(": 1\n");
  // This colon has more after it on its line, so the call returns true. The constant at 2 is not a
  // statement end and gives 129.
  EXPECT_TRUE(ExpectStatementEnd(Ctx()));
  EXPECT_THROW(ExpectStatementEnd(Ctx()), ETokenizeError);
  EXPECT_EQ(Failure(), "129 at 2+1");
}

TEST_F(StatementTest, OperandsWrittenWithAndWithoutTheLeadingBit) {
  Prepare("B0 + 1, W1(2)\n");
  // The first expression is written without its leading bit, as the expected kB0 with no "1 "
  // shows.
  Push(Ctx(), 0, false);
  Expect(Ctx(), TExpect::Comma);
  // The cursor at W1(2) is kept so that the same element can be read again after Store has moved
  // past it.
  const int target = Ctx().Elements.Cursor;
  Store(Ctx(), 1);
  Ctx().Elements.Cursor = target;
  VariableTo(Ctx(), 2, 0);
  Flush(Ctx(), 2, true);
  PushConstant(Ctx(), 5, false);
  PushConstant(Ctx(), 5, true);
  // X(B0 + 1); T(W1(2)): index, indexed word write, 0; E(W1(2)) as an indexed read; X(5); K(5)
  EXPECT_EQ(Bits(), test::Packed(kB0 + K(1) + Op(15) + "100001 0 1 111111 0100 0" +
                                 "1 100001 0 1 110111 0100" + test::ConstantItem(5) + K(5)));
  // One expression is still on the stack when the test ends.
  EXPECT_EQ(Ctx().Expressions.Depth, 1);
  Prepare("5\n");
  // A constant cannot be a variable target, so it gives 135 with its own span.
  EXPECT_THROW(VariableTo(Ctx(), 1, 0), ETokenizeError);
  EXPECT_EQ(Failure(), "135 at 0+1");
}

TEST_F(StatementTest, LabelAtTheEndOfTheSourceNeedsNoColon) {
  // A label with no colon is accepted both at the end of the source and before a final line end.
  EXPECT_TRUE(Compile("HIGH 1\nlast", kVersion25)) << Failure();
  EXPECT_TRUE(Compile("HIGH 1\nlast\n", kVersion25)) << Failure();
  EXPECT_TRUE(Compile("GOTO last\nlast:", kVersion25)) << Failure();
}

// A program that opens `count` of something; the last one is the one over the limit.
struct TLimitCase {
  const char* Name;
  std::function<std::string(int)> Source;
  int Limit;
  int Message;
  // Only the text up to its first blank is the expected span. "IF B0" and "SELECT B0" keep the
  // search from matching inside ENDIF or ENDSELECT.
  const char* LastKeyword;  // the span of its last occurrence is reported
};

std::string Repeat(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

// Each case compiles with Limit items and must fail with Message at Limit + 1. For example, 16
// nested FORs pass, while 17 give 146 at the last FOR with length 3.
TEST_F(StatementTest, LimitsAtNAndNPlusOne) {
  const TLimitCase cases[] = {
      {"nested FOR", [](int n) { return Repeat("FOR B0 = 1 TO 2\n", n) + Repeat("NEXT\n", n); },
       16, 146, "FOR"},
      {"nested IF", [](int n) { return Repeat("IF B0 THEN\n", n) + Repeat("ENDIF\n", n); },
       16, 158, "IF B0"},
      {"nested DO", [](int n) { return Repeat("DO\n", n) + Repeat("LOOP\n", n); }, 16, 163,
       "DO"},
      {"nested SELECT",
       [](int n) {
         return Repeat("SELECT B0\nCASE 1\n", n) + "HIGH 1\n" + Repeat("ENDSELECT\n", n);
       },
       16, 178, "SELECT B0"},
      {"EXITs in one loop", [](int n) { return "DO\n" + Repeat("EXIT\n", n) + "LOOP\n"; }, 16,
       171, "EXIT"},
      {"CASEs in one SELECT",
       [](int n) {
         std::string source = "SELECT B0\n";
         for (int i = 1; i <= n; ++i) source += "CASE " + std::to_string(i) + "\nHIGH 1\n";
         return source + "ENDSELECT\n";
       },
       16, 181, "CASE"},
      {"ELSEIFs in one IF",
       [](int n) {
         return "IF B0 THEN\nHIGH 1\n" + Repeat("ELSEIF B1 THEN\nHIGH 1\n", n) + "ENDIF\n";
       },
       16, 229, "ELSEIF"},
      {"GOSUBs", [](int n) { return Repeat("GOSUB s\n", n) + "END\ns:\nRETURN\n"; }, 255, 145,
       "GOSUB"},
  };
  for (const TLimitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Compile defaults to version 2.5, so every limit is checked under 2.5.
    EXPECT_TRUE(Compile(c.Source(c.Limit))) << Failure();
    const std::string over = c.Source(c.Limit + 1);
    EXPECT_FALSE(Compile(over));
    // rfind picks the last occurrence, which is the item over the limit.
    const std::size_t keyword = over.rfind(c.LastKeyword);
    EXPECT_EQ(Failure(), std::to_string(c.Message) + " at " + std::to_string(keyword) + "+" +
                             std::to_string(std::string(c.LastKeyword).find(' ') ==
                                                    std::string::npos
                                                ? std::string(c.LastKeyword).size()
                                                : std::string(c.LastKeyword).find(' ')));
  }
}

TEST_F(StatementTest, EveryGosubGetsItsReturnSlot) {
  // 255 GOSUBs reach the limit that the previous test showed passing.
  ASSERT_TRUE(Compile(Repeat("GOSUB s\n", 255) + "END\ns:\nRETURN\n")) << Failure();
  EXPECT_EQ(Record().GosubCount, 255);
  // GOSUB n is C(10), n, A(s) right after the header; it returns just after itself.
  constexpr int kHeader = 14 * 256;
  // Command(10), the 8-bit slot number and the 14-bit target.
  constexpr int kGosubBits = 7 + 8 + 14;
  for (const int n : {1, 2, 255}) {
    const int returnAddress = kHeader + n * kGosubBits;
    // Slot n at bit 14n holds its return address, low 3 bits first and then the high 11. For n = 1
    // the address is 3584 + 29 = 3613, which is 5 in the low bits and 451 in the high ones.
    EXPECT_EQ(test::ProgramBits(Record(), 14 * n, 14),
              test::BitText(3, returnAddress & 7) + test::BitText(11, returnAddress >> 3))
        << n;
    // The slot number comes 7 bits into the n-th GOSUB, right after its command.
    EXPECT_EQ(test::ProgramBits(Record(), kHeader + (n - 1) * kGosubBits + 7, 8),
              test::BitText(8, static_cast<unsigned>(n)));
  }
}

// Random statement words never end in anything but a numbered message or success.
TEST_F(StatementTest, RandomStatementsEndInAMessage) {
  // "\n" appears three times so that line ends are drawn more often than any other word.
  const char* words[] = {
      "IF", "THEN", "ELSE", "ELSEIF", "ENDIF", "FOR", "TO", "STEP", "NEXT", "DO", "LOOP",
      "WHILE", "UNTIL", "EXIT", "SELECT", "CASE", "ENDSELECT", "GOTO", "GOSUB", "RETURN",
      "ON", "HIGH", "PAUSE", "RANDOM", "END", "B0", "W1", "B0(1)", "=", "<>", "+", "-", "AND",
      "NOT", "(", ")", ",", "1", "300", "lbl", "lbl:", ":", "\n", "\n", "\n", ">",
  };
  // A fixed seed makes every run compile the same 400 sources.
  std::mt19937 random(4711);
  for (int round = 0; round < 400; ++round) {
    std::string source;
    // Lengths run from 0 to 39 words, so an empty source is possible.
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      source += words[random() % std::size(words)];
      source += ' ';
    }
    SCOPED_TRACE(source);
    // Rounds where round % 3 is 0 use 2.0, and the rest use 2.5.
    if (!Compile(source, round % 3 ? kVersion25 : kVersion20)) {
      EXPECT_GT(test::MessageNumber(Record()), 0);
      // The span must end at most one character past the end of the source.
      EXPECT_LE(Record().ErrorStart + Record().ErrorLength, Record().SourceLength + 1);
    }
  }
}

}  // namespace
}  // namespace zirko
