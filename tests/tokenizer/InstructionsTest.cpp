// The instruction compilers run on scanned programs: the stream of every instruction
// family, the item lists, the stack depth of each argument and the messages.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tokenizer/context.h"
#include "tokenizer/declarations.h"
#include "tokenizer/models.h"
#include "tokenizer/statements.h"
#include "StreamText.h"
#include "TokenizerTestSupport.h"

namespace zirko {
namespace {

using test::BitText;
using test::TExpectedStream;

// Item bits. X is the first item of an expression; K and Op carry the 1 bit that comes
// before every later item (and before an argument).
std::string X(unsigned value) { return test::ConstantItem(value); }
// K is a constant item preceded by the 1 bit that announces another item; X is the same constant
// without that bit, for the first item.
std::string K(unsigned value) { return " 1 " + X(value); }
std::string Op(int code) { return " 1 " + BitText(6, static_cast<unsigned>(code)); }
// Bytes are addressed with 5 index bits and words with 4, so a byte read of B0 is "110010 " plus 6
// written in five bits.
std::string ByteRead(int index) { return "110010 " + BitText(5, static_cast<unsigned>(index)); }
std::string ByteWrite(int index) { return "111010 " + BitText(5, static_cast<unsigned>(index)); }
std::string WordRead(int index) { return "110011 " + BitText(4, static_cast<unsigned>(index)); }
std::string WordWrite(int index) { return "111011 " + BitText(4, static_cast<unsigned>(index)); }
// E places a whole expression as a later item or argument by prefixing the 1 bit.
std::string E(const std::string& items) { return " 1 " + items; }

// The RAM indexes of the variables the programs use.
constexpr int kB0 = 6, kB1 = 7, kB2 = 8, kB3 = 9;
// Byte 2·kW1 + 1 is the high byte of W1, as the GET WORD case shows by writing it after the whole
// word.
constexpr int kW0 = 3, kW1 = 4;

// Operator item codes.
constexpr int kNot = 2, kAdd = 15, kMultiply = 18, kModulo = 20, kShiftRight = 24;

constexpr const char* kLabelValue = "11011101";  // 1, constant item 46, explicit form

// X(K(c)) 0 1: one echoed character and the separator after it.
std::string EchoText(const std::string& text) {
  // Every character, including the last, is followed by "0 1", so the echo always expects a
  // further item, which the ? form supplies with the value.
  std::string bits;
  for (const char c : text) bits += X(static_cast<unsigned char>(c)) + " 0 1 ";
  return bits;
}

// Describes one program and the statements its stream must contain, for one model and version.
struct TStreamCase {
  const char* Name;
  int Model;
  std::int32_t Version;
  const char* Source;
  // RunStreamCases adds the shared header before these statements and Command(0) after them.
  std::function<void(TExpectedStream&)> Expected;  // the statements, without header and END
};

class InstructionTest : public ::testing::Test {
protected:
  TTokenizerContext& Ctx() { return m_tokenizer.Context(); }
  TTokenizeRecord& Record() { return m_tokenizer.Record(); }

  // The passes after the scan, in the driver's order.
  bool Compile(const std::string& source, int model, std::int32_t version) {
    test::ScanProgram(Ctx(), source, model, version);
    return test::CompileScannedProgram(Ctx());
  }

  // Reads the whole compiled program, from bit 0 to the stream's bit pointer.
  std::string Bits() { return test::ProgramBits(Record(), 0, Ctx().Stream.BitPointer); }

  std::string Failure() {
    return std::to_string(test::MessageNumber(Record())) + " at " +
           std::to_string(Record().ErrorStart) + "+" + std::to_string(Record().ErrorLength);
  }

  // Every case uses the same frame: a Ref and Mark both named start, the case's own statements,
  // then Command(0). The compiled bits must match that text exactly.
  void RunStreamCases(const std::vector<TStreamCase>& cases) {
    for (const TStreamCase& c : cases) {
      SCOPED_TRACE(c.Name);
      ASSERT_TRUE(Compile(c.Source, c.Model, c.Version)) << Failure();
      TExpectedStream expected;
      expected.Ref("start").Mark("start");
      c.Expected(expected);
      expected.Command(0);
      EXPECT_EQ(Bits(), expected.Text());
    }
  }

  TTokenizer m_tokenizer;
};

// Arguments are pushed in an order of their own, not the source's. For example, BUTTON pushes 0,
// 255, 10, 1 and B0, then its pin 3 last, before command 42 and the write back to B0.
TEST_F(InstructionTest, ButtonAndTheArgumentShapes) {
  RunStreamCases({
      {"BUTTON: workspace read and written, pin a PIN name", mdTM2, kVersion25,
       "Btn PIN 3\nBUTTON Btn, 0, 255, 10, B0, 1, done\ndone:\n",
       [](TExpectedStream& s) {
         s.Constant(0).Constant(255).Constant(10).Constant(1).Bits(E(ByteRead(kB0)));
         s.Constant(3).Command(42).Bits(ByteWrite(kB0) + "0").Ref("done").Mark("done");
       }},
      {"PULSOUT: a PIN name is a number as the pin, a read of INn elsewhere", mdTM2,
       kVersion25, "Led PIN 3\nPULSOUT Led, Led\n",
       [](TExpectedStream& s) { s.Bits(E("110000 00000011")).Constant(3).Command(36); }},
      {"COUNT, PULSIN, RCTIME store into their variable", mdTM2, kVersion20,
       "COUNT 1, 1000, W1\nPULSIN 2, 1, B0\nRCTIME 3, 0, B1\n",
       [](TExpectedStream& s) {
         s.Constant(1000).Constant(1).Command(38).Bits(WordWrite(kW1) + "0");
         s.Constant(1).Constant(2).Command(37).Bits(ByteWrite(kB0) + "0");
         s.Constant(0).Constant(3).Command(41).Bits(ByteWrite(kB1) + "0");
       }},
      {"PWM: duty, duration, pin", mdTM2, kVersion20, "PWM 4, 128, 20\n",
       [](TExpectedStream& s) { s.Constant(128).Constant(20).Constant(4).Command(43); }},
      {"the TM2C words of one value or a pin and a value", mdTM2C, kVersion20,
       "IOTERM 1\nPOLLMODE 2\nPOLLRUN 3\nSTORE 4\nRUN 5\nLCDCMD 0, 1\nPOLLIN 6, 1\n"
       "POLLOUT 7, 0\nPOLLWAIT 8\nMAINIO\nAUXIO\n",
       [](TExpectedStream& s) {
         s.Constant(1).Command(58).Constant(2).Command(52).Constant(3).Command(51);
         s.Constant(4).Command(59).Constant(5).Command(28);  // RUN: 29 on TM2C is 28
         s.Constant(1).Constant(0).Command(46).Constant(1).Constant(6).Command(53);
         s.Constant(0).Constant(7).Command(54);
         s.Constant(8).Command(55).Ref("next").Mark("next");
         s.Command(29).Command(30);  // MAINIO and AUXIO: 30 and 31 on TM2C
       }},
      {"CONFIGPIN and COMPARE on TM2F", mdTM2F, kVersion20,
       "CONFIGPIN PULLUP, 255\nCOMPARE 2, B0\n",
       [](TExpectedStream& s) {
         s.Constant(255).Constant(2).Command(60);
         s.Constant(2).Command(61).Bits(ByteWrite(kB0) + "0");
       }},
      {"BRANCH", mdTM2, kVersion25, "BRANCH B0, [a, b]\na:\nb:\n",
       [](TExpectedStream& s) {
         // After each label of the list, a 1 announces another label and a 0 ends the list.
         s.Bits(E(ByteRead(kB0))).Command(15).Ref("a").Bits("1").Ref("b").Bits("0");
         s.Mark("a").Mark("b");
       }},
  });
}

// List entries in these streams end with "0 1" when another follows and with "0 0" at the end of
// the list.
TEST_F(InstructionTest, ValueListsAndDefaults) {
  RunStreamCases({
      {"LOOKUP", mdTM2, kVersion20, "LOOKUP B0, [10, 20], B1\n",
       [](TExpectedStream& s) {
         s.Bits(E(ByteRead(kB0))).Command(16).Bits(X(10) + "0 1" + X(20) + "0 0");
         s.Bits(ByteWrite(kB1) + "0");
       }},
      {"LOOKDOWN without a comparison: 4", mdTM2, kVersion20, "LOOKDOWN B0, [10, 20], B1\n",
       [](TExpectedStream& s) {
         // The three bits after command 17 select the comparison: 100 with none, 101 with <> and
         // 110 with >, as the next case shows.
         s.Bits(E(ByteRead(kB0))).Command(17).Bits("100" + X(10) + "0 1" + X(20) + "0 0");
         s.Bits(ByteWrite(kB1) + "0");
       }},
      {"LOOKDOWN with <>: 5, with >: 6", mdTM2, kVersion20,
       "LOOKDOWN B0, <> [10], B1\nLOOKDOWN B0, > [10], B1\n",
       [](TExpectedStream& s) {
         s.Bits(E(ByteRead(kB0))).Command(17).Bits("101" + X(10) + "0 0" + ByteWrite(kB1) + "0");
         s.Bits(E(ByteRead(kB0))).Command(17).Bits("110" + X(10) + "0 0" + ByteWrite(kB1) + "0");
       }},
      {"DTMFOUT without times pushes 50, then 200", mdTM2, kVersion20, "DTMFOUT 1, [5, 7]\n",
       [](TExpectedStream& s) {
         // Without on and off times, 50 and 200 are pushed in their place. Given times are pushed
         // off-time first, so 60 comes before 100.
         s.Constant(1).Constant(50).Constant(200).Command(24);
         s.Bits(X(5) + "0 1" + X(7) + "0 0");
       }},
      {"DTMFOUT with on-time 100 and off-time 60", mdTM2, kVersion20,
       "DTMFOUT 1, 100, 60, [5]\n",
       [](TExpectedStream& s) {
         s.Constant(1).Constant(60).Constant(100).Command(24).Bits(X(5) + "0 0");
       }},
      {"FREQOUT with one frequency: 22, with two: 23", mdTM2, kVersion20,
       "FREQOUT 2, 500, 1000\nFREQOUT 2, 500, 1000, 1500\n",
       [](TExpectedStream& s) {
         s.Constant(2).Constant(500).Constant(1000).Command(22);
         s.Constant(2).Constant(500).Constant(1000).Constant(1500).Command(23);
       }},
      {"SHIFTIN: bits default to 8", mdTM2, kVersion20, "SHIFTIN 1, 2, 0, [B0, B1\\4]\n",
       [](TExpectedStream& s) {
         s.Constant(0).Constant(1).Constant(2).Command(39);
         // An item without \bits gets the constant 8, so B0 and B1\4 differ only in that first
         // constant.
         s.Bits(X(8) + K(0) + "0" + ByteWrite(kB0) + "0 1");
         s.Bits(X(4) + K(0) + "0" + ByteWrite(kB1) + "0 0");
       }},
      {"SHIFTOUT", mdTM2, kVersion20, "SHIFTOUT 1, 2, 1, [B0\\4, 255]\n",
       [](TExpectedStream& s) {
         s.Constant(1).Constant(1).Constant(2).Command(40);
         s.Bits(X(4) + E(ByteRead(kB0)) + "0 1" + X(8) + K(255) + "0 0");
       }},
      {"XOUT: house // 16 + key * 16, then ~cycles (2 when left out)", mdTM2, kVersion20,
       "XOUT 5, 6, [1\\2, 3\\4\\5]\n",
       [](TExpectedStream& s) {
         s.Constant(5).Constant(6).Command(25);
         // house // 16 + key * 16 is computed in the stream itself from the constants, and the
         // cycle count goes in as NOT of its value, 2 when left out.
         s.Bits(X(1) + K(16) + Op(kModulo) + E(X(2)) + K(16) + Op(kMultiply) + Op(kAdd));
         s.Bits(K(2) + Op(kNot) + "0 1");
         s.Bits(X(3) + K(16) + Op(kModulo) + E(X(4)) + K(16) + Op(kMultiply) + Op(kAdd));
         s.Bits(K(5) + Op(kNot) + "0 0");
       }},
  });
}

// Each item after the first reads or writes the location given plus an offset computed in the
// stream. A WORD item takes two bytes, so the item after it is two on.
TEST_F(InstructionTest, EepromAndRamItems) {
  const std::string plus1 = K(1) + Op(kAdd);
  const std::string plus2 = K(2) + Op(kAdd);
  RunStreamCases({
      {"GET with three items reads L, L+1, L+2 (GET is 26 on TM2C)", mdTM2C, kVersion25,
       "GET 10, B0, B1, B2\n",
       [&](TExpectedStream& s) {
         s.Constant(10).Command(26).Bits(ByteWrite(kB0) + "0");
         s.Bits(E(X(10) + plus1)).Command(26).Bits(ByteWrite(kB1) + "0");
         s.Bits(E(X(10) + plus2)).Command(26).Bits(ByteWrite(kB2) + "0");
       }},
      {"GET WORD: the whole word, then its high byte; the next item two on", mdTM2C,
       kVersion25, "GET 10, WORD W1, B0\n",
       [&](TExpectedStream& s) {
         s.Constant(10).Command(26).Bits(WordWrite(kW1) + "0");
         s.Bits(E(X(10) + plus1)).Command(26).Bits(ByteWrite(2 * kW1 + 1) + "0");
         s.Bits(E(X(10) + plus2)).Command(26).Bits(ByteWrite(kB0) + "0");
       }},
      {"GET WORD of a word array element: the index doubled", mdTM2C, kVersion25,
       "w VAR WORD(3)\nGET 0, WORD w(B0)\n",
       [&](TExpectedStream& s) {
         // A word array element's byte offset is its index times 2, so the high byte reads B0 * 2
         // before the next index.
         s.Constant(0).Command(26).Bits(ByteRead(kB0) + " 1 111111 0011 0");
         s.Bits(E(X(0) + plus1)).Command(26);
         s.Bits(ByteRead(kB0) + K(2) + Op(kMultiply) + " 1 111110 00111 0");
       }},
      {"READ in 2.0 resumes after its address field", mdTM2, kVersion20, "READ 5, B0\n",
       [](TExpectedStream& s) {
         // In 2.0, READ is followed by a reference to a mark placed right after it, and the store
         // into B0 comes after that mark.
         s.Constant(5).Command(19).Ref("n").Mark("n").Bits(ByteWrite(kB0) + "0");
       }},
      {"READ WORD", mdTM2, kVersion25, "READ 5, WORD W0\n",
       [&](TExpectedStream& s) {
         s.Constant(5).Command(19).Ref("n1").Mark("n1").Bits(WordWrite(kW0) + "0");
         s.Bits(E(X(5) + plus1)).Command(19).Ref("n2").Mark("n2");
         s.Bits(ByteWrite(2 * kW0 + 1) + "0");
       }},
      {"PUT WORD then a byte (PUT is 27 on TM2A)", mdTM2A, kVersion25, "PUT 3, WORD W1, 7\n",
       [&](TExpectedStream& s) {
         s.Constant(3).Bits(E(WordRead(kW1))).Command(27);
         // PUT WORD sends the word's low byte first, then the word shifted right by 8 to the next
         // location.
         s.Bits(E(X(3) + plus1) + E(WordRead(kW1) + K(8) + Op(kShiftRight))).Command(27);
         s.Bits(E(X(3) + plus2)).Constant(7).Command(27);
       }},
      {"WRITE WORD: value first, then the location", mdTM2, kVersion25,
       "WRITE 3, WORD 1000\n",
       [&](TExpectedStream& s) {
         s.Constant(1000).Constant(3).Command(20).Ref("n1").Mark("n1");
         // The high byte of 1000 is again computed in the stream, by a right shift of 8, then
         // written to location 3 + 1.
         s.Bits(E(X(1000) + K(8) + Op(kShiftRight)) + E(X(3) + plus1)).Command(20);
         s.Ref("n2").Mark("n2");
       }},
  });
}

// Labels are compiled before the constants: kLabelValue and a reference to the label, then the
// timeout, baud and pins. A flow pin adds one pushed value and switches SERIN from 34 to 35 and
// SEROUT from 32 to 33.
TEST_F(InstructionTest, SerialInstructions) {
  // A 0 bit before the write in an input list, as against a value in an output list.
  const std::string readB0 = "0" + ByteWrite(kB0) + "0 0";  // input list [B0]
  const std::string sendA = X(65) + "0 0";                    // output list [65]
  RunStreamCases({
      {"SERIN without options", mdTM2, kVersion25, "SERIN 1, 84, [B0]\n",
       [&](TExpectedStream& s) {
         s.Constant(1).Constant(84).Constant(1).Command(34).Bits(readB0);
       }},
      {"SERIN with a flow pin", mdTM2, kVersion25, "SERIN 1\\2, 84, [B0]\n",
       [&](TExpectedStream& s) {
         s.Constant(1).Constant(84).Constant(1).Constant(2).Command(35).Bits(readB0);
       }},
      {"SERIN with a parity label", mdTM2, kVersion25, "SERIN 1, 84, bad, [B0]\nbad:\n",
       [&](TExpectedStream& s) {
         s.Bits(kLabelValue).Ref("bad").Constant(0).Constant(1);
         s.Constant(84).Constant(1).Command(34).Bits(readB0).Mark("bad");
       }},
      {"SERIN with a timeout: compiled before its label, written after it", mdTM2,
       kVersion25, "tmo:\nSERIN 1, 84, 1000, tmo, [B0]\n",
       [&](TExpectedStream& s) {
         // A timeout label that comes before the statement is referenced the same way as a later
         // one.
         s.Mark("tmo").Bits(kLabelValue).Ref("tmo").Constant(1000);
         s.Constant(84).Constant(1).Command(34).Bits(readB0);
       }},
      {"SERIN with both labels and a flow pin", mdTM2, kVersion25,
       "SERIN 1\\2, 84, bad, 1000, tmo, [B0]\nbad:\ntmo:\n",
       [&](TExpectedStream& s) {
         s.Bits(kLabelValue).Ref("bad").Bits(kLabelValue).Ref("tmo").Constant(1000);
         s.Constant(84).Constant(1).Constant(2).Command(35).Bits(readB0);
         s.Mark("bad").Mark("tmo");
       }},
      {"SEROUT", mdTM2, kVersion25, "SEROUT 15, 84, [65]\n",
       [&](TExpectedStream& s) { s.Constant(84).Constant(15).Command(32).Bits(sendA); }},
      {"SEROUT with a pace", mdTM2, kVersion25, "SEROUT 15, 84, 10, [65]\n",
       [&](TExpectedStream& s) {
         s.Constant(10).Constant(84).Constant(15).Command(32).Bits(sendA);
       }},
      {"SEROUT with a flow pin and no timeout", mdTM2, kVersion25, "SEROUT 15\\14, 84, [65]\n",
       [&](TExpectedStream& s) {
         s.Constant(84).Constant(15).Constant(14).Command(33).Bits(sendA);
       }},
      {"SEROUT with a flow pin and a timeout", mdTM2, kVersion25,
       "SEROUT 15\\14, 84, 500, tmo, [65]\ntmo:\n",
       [&](TExpectedStream& s) {
         s.Bits(kLabelValue).Ref("tmo").Constant(500);
         s.Constant(84).Constant(15).Constant(14).Command(33).Bits(sendA).Mark("tmo");
       }},
      {"I2CIN without an address pushes 0 in its place", mdTM2C, kVersion25,
       "I2CIN 8, $A0, [B0]\n",
       [&](TExpectedStream& s) {
         // With no address, 0 is pushed where the address would be, so command 48 always finds the
         // same number of values.
         s.Constant(0xA0).Constant(0).Constant(8).Command(48).Bits(readB0);
       }},
      {"I2COUT with an address", mdTM2C, kVersion25, "I2COUT 8, $A0, 5, [65]\n",
       [&](TExpectedStream& s) {
         s.Constant(5).Constant(0xA0).Constant(8).Command(50).Bits(sendA);
       }},
      {"I2COUT with a high and a low address", mdTM2C, kVersion25,
       "I2COUT 8, $A0, W0.HIGHBYTE\\W0.LOWBYTE, [65]\n",
       [&](TExpectedStream& s) {
         // Two addresses joined with a backslash select command 49 instead of 50.
         s.Bits(E(ByteRead(kB0)) + E(ByteRead(kB1))).Constant(0xA0).Constant(8).Command(49);
         s.Bits(sendA);
       }},
      {"LCD and one-wire lists", mdTM2D, kVersion25,
       "LCDOUT 0, 128, [65]\nLCDIN 0, 192, [B0]\nOWOUT 3, 1, [65]\nOWIN 3, 0, [B0]\n",
       [&](TExpectedStream& s) {
         s.Constant(128).Constant(0).Command(45).Bits(sendA);
         s.Constant(192).Constant(0).Command(44).Bits(readB0);
         s.Constant(1).Constant(3).Command(56).Bits(sendA);
         s.Constant(0).Constant(3).Command(57).Bits(readB0);
       }},
  });
}

// DEBUG compiles as serial output on pin 16 with the model's baud constant, 84 on TM2 and 240 on
// TM2B.
TEST_F(InstructionTest, OutputItems) {
  const auto debug = [](unsigned baud) {
    return [baud](TExpectedStream& s) { s.Constant(baud).Constant(16).Command(32); };
  };
  // A carriage return item, appended after every ? item.
  const std::string cr = " 1 " + X(13) + " 0";
  const std::string quote = " 1 " + X('"') + " 0";
  const std::string echoB0 = EchoText("B0 = ");
  RunStreamCases({
      {"values and a string (TM2: baud 84)", mdTM2, kVersion20, "DEBUG \"Hi\", B0\n",
       [&](TExpectedStream& s) {
         debug(84)(s);
         s.Bits(X('H') + "0 1" + X('i') + "0 1" + ByteRead(kB0) + "0 0");
       }},
      {"the baud constant of TM2B is 240", mdTM2B, kVersion20, "DEBUG 65\n",
       [&](TExpectedStream& s) { debug(240)(s); s.Bits(X(65) + "0 0"); }},
      {"? x: the text, \" = \", the decimal value and a carriage return", mdTM2, kVersion20,
       "DEBUG ? B0\n",
       [&](TExpectedStream& s) {
         debug(84)(s);
         // The ? form echoes the source text and " = ", then the value with the DEC formatter 438,
         // then the carriage return.
         s.Bits(echoB0 + X(438) + E(ByteRead(kB0)) + "0" + cr + " 0");
       }},
      {"the echo is the text as typed", mdTM2, kVersion20, "DEBUG ? B0+  1\n",
       [&](TExpectedStream& s) {
         debug(84)(s);
         // The echo keeps the source's spacing, so "B0+  1" is echoed with both spaces.
         s.Bits(EchoText("B0+  1 = ") + X(438) + E(ByteRead(kB0) + K(1) + Op(kAdd)) + "0" + cr);
         s.Bits("0");
       }},
      {"HEX ? uses the indicated form; SDEC and IHEX keep theirs", mdTM2, kVersion20,
       "DEBUG HEX ? B0, SDEC ? B0, IHEX ? B0\n",
       [&](TExpectedStream& s) {
         debug(84)(s);
         s.Bits(echoB0 + X(448 + 2048) + E(ByteRead(kB0)) + "0" + cr + " 1");
         s.Bits(echoB0 + X(1462) + E(ByteRead(kB0)) + "0" + cr + " 1");
         s.Bits(echoB0 + X(2496) + E(ByteRead(kB0)) + "0" + cr + " 0");
       }},
      {"formatters without ?", mdTM2, kVersion20, "DEBUG DEC B0, BIN4 B1, CR\n",
       [&](TExpectedStream& s) {
         debug(84)(s);
         s.Bits(X(438) + E(ByteRead(kB0)) + "0 1" + X(974) + E(ByteRead(kB1)) + "0 1");
         s.Bits(X(13) + "0 0");
       }},
      {"ASC ?", mdTM2, kVersion20, "DEBUG ASC ? B0\n",
       [&](TExpectedStream& s) {
         debug(84)(s);
         s.Bits(EchoText("B0 = \"") + ByteRead(kB0) + "0" + quote + cr + " 0");
       }},
      {"STR with and without a count, and with ?", mdTM2, kVersion20,
       "DEBUG STR B0\\3, STR B1, STR ? B0\n",
       [&](TExpectedStream& s) {
         debug(84)(s);
         // STR without a count gets the constant 32 and a changed first constant, kB1 + 512.
         s.Bits(X(kB0) + K(3) + "0 1" + X(kB1 + 512) + K(32) + "0 1");
         s.Bits(EchoText("B0 = \"") + X(kB0 + 512) + K(32) + "0" + quote + cr + " 0");
       }},
      {"REP", mdTM2, kVersion20, "DEBUG REP \"*\"\\5\n",
       [&](TExpectedStream& s) {
         debug(84)(s);
         s.Bits(X('*') + K(1024) + K(5) + "0 0");
       }},
  });
  // Compiling any DEBUG sets the record's DebugFlag.
  EXPECT_EQ(Record().DebugFlag, 1);
}

// DEBUGIN compiles as a serial input with the values 1, 240 and 16 and command 34, as TM2C uses
// it.
TEST_F(InstructionTest, InputItems) {
  const auto debugIn = [](TExpectedStream& s) {
    s.Constant(1).Constant(240).Constant(16).Command(34);  // TM2C: baud 240
  };
  RunStreamCases({
      {"variables and formatted variables", mdTM2C, kVersion25,
       "DEBUGIN B0, DEC W1, SNUM B1\n",
       [&](TExpectedStream& s) {
         debugIn(s);
         // A 0 bit marks a plain variable and a 1 bit a formatted item, which carries its form, a
         // count and the target.
         s.Bits("0" + ByteWrite(kB0) + "0 1");
         s.Bits("1" + X(438) + K(0) + "0" + WordWrite(kW1) + "0 1");
         s.Bits("1" + X(5382) + K(0) + "0" + ByteWrite(kB1) + "0 0");
       }},
      {"STR with a count, with an end character", mdTM2C, kVersion25,
       "DEBUGIN STR B2\\4, STR B2\\4\\13\n",
       [&](TExpectedStream& s) {
         debugIn(s);
         s.Bits("1" + X(kB2) + K(4) + "0 1");
         s.Bits("1" + X(13) + "1" + X(kB2 + 512) + K(4) + "0 0");
       }},
      {"SPSTR, SKIP, WAITSTR with and without a count", mdTM2C, kVersion25,
       "DEBUGIN SPSTR 3, SKIP 2, WAITSTR B3, WAITSTR B3\\2\n",
       [&](TExpectedStream& s) {
         debugIn(s);
         s.Bits("1" + X(4096) + K(3) + "0 1" + "1" + X(1024) + K(2) + "0 1");
         s.Bits("1" + X(kB3 + 2048) + K(32) + "0 1" + "1" + X(kB3 + 2560) + K(2) + "0 0");
       }},
      {"WAIT with six values: last to first", mdTM2C, kVersion25,
       "DEBUGIN WAIT(1, 2, 3, 4, 5, 6)\n",
       [&](TExpectedStream& s) {
         debugIn(s);
         // WAIT values are written last to first, each after a 1 bit, then the WAIT item with the
         // count 6.
         s.Bits("1" + X(6) + "1" + X(5) + "1" + X(4) + "1" + X(3) + "1" + X(2) + "1" + X(1));
         s.Bits("1" + X(3140) + K(6) + "0 0");
       }},
      {"WAIT with a string", mdTM2C, kVersion25, "DEBUGIN WAIT(\"ok\")\n",
       [&](TExpectedStream& s) {
         debugIn(s);
         s.Bits("1" + X('k') + "1" + X('o') + "1" + X(3140) + K(2) + "0 0");
       }},
  });
  EXPECT_EQ(Record().DebugFlag, 1);
}

// Nested sums of n constants keep n values on the interpreter's stack at their peak.
std::string Nested(int n) {
  std::string text = "1";
  for (int i = 1; i < n; ++i) text = "1+(" + text + ")";
  return text;
}

// Each % is replaced by Nested(8 − depth), which must compile, and then by Nested(9 − depth),
// which must fail with 144. This pins down how many values are on the stack when each argument
// starts. For example, the BUTTON pin at depth 5 fits Nested(3) but not Nested(4).
TEST_F(InstructionTest, EveryArgumentStartsAtItsStackDepth) {
  const struct {
    int Depth;
    const char* Source;  // `%` is the argument under test
  } cases[] = {
      {5, "BUTTON %, 0, 1, 2, B0, 1, lbl"},   {0, "BUTTON 1, %, 1, 2, B0, 1, lbl"},
      {1, "BUTTON 1, 0, %, 2, B0, 1, lbl"},   {2, "BUTTON 1, 0, 1, %, B0, 1, lbl"},
      {4, "BUTTON 1, 0, 1, 2, B0(%), 1, lbl"}, {3, "BUTTON 1, 0, 1, 2, B0, %, lbl"},
      {1, "COUNT %, 1, B0"},                  {0, "COUNT 1, %, B0"},
      {0, "DTMFOUT %, [1]"},                  {2, "DTMFOUT 1, %, 1, [1]"},
      {1, "DTMFOUT 1, 1, %, [1]"},            {3, "DTMFOUT 1, [%]"},
      {1, "FREQOUT 1, %, 1"},                 {3, "FREQOUT 1, 1, 1, %"},
      {3, "I2CIN %, 1, [B0]"},                {2, "I2CIN 1, %, [B0]"},
      {1, "I2CIN 1, 1, %, [B0]"},             {0, "I2CIN 1, 1, 1\\%, [B0]"},
      {3, "LOOKDOWN 1, [%], B0"},             {2, "LOOKUP 1, [%], B0"},
      {1, "LOOKUP 1, [1], B0(%)"},            {2, "PWM %, 1, 1"},
      {1, "PWM 1, 1, %"},                     {4, "SERIN %, 1, [B0]"},
      {5, "SERIN 1\\%, 1, [B0]"},             {3, "SERIN 1, %, [B0]"},
      {2, "SERIN 1, 1, %, lbl, [B0]"},        {3, "SEROUT %, 1, [1]"},
      {4, "SEROUT 1\\%, 1, [1]"},             {2, "SEROUT 1, %, [1]"},
      {1, "SEROUT 1, 1, %, [1]"},             {1, "SHIFTIN %, 1, 0, [B0]"},
      {2, "SHIFTIN 1, %, 0, [B0]"},           {0, "SHIFTIN 1, 1, %, [B0]"},
      {5, "SHIFTIN 1, 1, 0, [B0(%)]"},        {3, "SHIFTIN 1, 1, 0, [B0\\%]"},
      {4, "SHIFTOUT 1, 1, 0, [%]"},           {2, "XOUT 1, 1, [%\\1]"},
      {3, "XOUT 1, 1, [1\\%]"},               {3, "XOUT 1, 1, [1\\1\\%]"},
      {0, "GET %, B0"},                       {1, "GET 1, B0(%)"},
      {0, "PUT %, 1"},                        {1, "PUT 1, %"},
      {1, "WRITE %, 1"},                      {0, "WRITE 1, %"},
      {1, "DEBUG DEC %"},                     {2, "DEBUG REP 1\\%"},
      {1, "DEBUG STR B0\\%"},                 {0, "DEBUG %"},
      {1, "DEBUGIN STR B0\\%"},               {2, "DEBUGIN STR B0\\%\\13"},
      {1, "DEBUGIN SKIP %"},                  {5, "DEBUGIN WAIT(%)"},
      {0, "DEBUGIN WAIT(1, 2, 3, 4, 5, %)"},
  };
  for (const auto& c : cases) {
    const std::string source = c.Source;
    const std::size_t at = source.find('%');
    const auto program = [&](int n) {
      // The trailing label lbl lets the cases that jump compile without an unknown-label message.
      return source.substr(0, at) + Nested(n) + source.substr(at + 1) + "\nlbl:\n";
    };
    SCOPED_TRACE(source);
    EXPECT_TRUE(Compile(program(8 - c.Depth), mdTM2C, kVersion25)) << Failure();
    EXPECT_FALSE(Compile(program(9 - c.Depth), mdTM2C, kVersion25));
    EXPECT_EQ(test::MessageNumber(Record()), 144);
  }
}

// Spans count from the start of the source. A word the model or version lacks is scanned as a
// name, so it reports a message about a name, as with GET on TM2 2.0, rather than one about an
// unknown instruction.
TEST_F(InstructionTest, Messages) {
  const struct {
    const char* Source;
    int Model;
    std::int32_t Version;
    const char* Expected;
  } cases[] = {
      {"LOOKDOWN B0, B1 [1], B0\n", mdTM2, kVersion25, "143 at 13+2"},
      {"DEBUG ASC B0\n", mdTM2, kVersion25, "116 at 10+2"},
      {"DEBUG REP 1, 2\n", mdTM2, kVersion25, "118 at 11+1"},
      {"DEBUGIN WAIT 1\n", mdTM2, kVersion25, "119 at 13+1"},
      {"DEBUGIN WAIT(1]\n", mdTM2, kVersion25, "120 at 14+1"},
      {"DEBUGIN WAIT(1, 2, 3, 4, 5, 6, 7)\n", mdTM2, kVersion25, "147 at 31+1"},
      {"DEBUG STR W0\n", mdTM2, kVersion25, "136 at 10+2"},
      {"DEBUGIN STR 5\\2\n", mdTM2, kVersion25, "136 at 12+1"},
      {"DEBUGIN WAITSTR W0.BIT3\n", mdTM2, kVersion25, "136 at 19+4"},
      {"DEBUGIN ASC\n", mdTM2, kVersion25, "135 at 8+3"},
      {"GET 0, BYTE B0\n", mdTM2C, kVersion25, "172 at 7+4"},
      {"PUT 0, NIB 3\n", mdTM2C, kVersion25, "227 at 7+3"},
      {"READ 0, WORD B0\n", mdTM2, kVersion25, "173 at 13+2"},
      {"READ 0, WORD W0.LOWBYTE\n", mdTM2, kVersion25, "173 at 13+10"},
      {"READ 0, WORD W0.NIB9\n", mdTM2, kVersion25, "137 at 16+4"},
      {"READ 0, B0, B1\n", mdTM2, kVersion20, "129 at 10+1"},
      {"WRITE 0, 1, 2\n", mdTM2, kVersion20, "129 at 10+1"},
      {"SERIN 1, 84, 100, [B0]\n", mdTM2, kVersion25, "148 at 18+1"},
      {"SEROUT 1, 84, [65] 66\n", mdTM2, kVersion25, "129 at 19+2"},
      {"SEROUT 1, 84 [65]\n", mdTM2, kVersion25, "133 at 13+1"},
      {"BUTTON 1, 0, 1, 2, 3, 1, lbl\n", mdTM2, kVersion25, "135 at 19+1"},
      {"XOUT 1, 2, [3, 4]\n", mdTM2, kVersion25, "118 at 13+1"},
      {"SHIFTOUT 1, 2, 0, [3 : 4]\n", mdTM2, kVersion25, "134 at 21+1"},
      {"DEBUG 1]\n", mdTM2, kVersion25, "130 at 7+1"},
      // words a model or version lacks are names: at the start of a statement a label
      {"GET 0, B0\n", mdTM2, kVersion25, "174 at 4+1"},
      {"GET 0, B0\n", mdTM2, kVersion20, "129 at 4+1"},
      {"I2CIN 1, 2, [B0]\n", mdTM2B, kVersion25, "174 at 6+1"},
      {"DEBUGIN B0\n", mdTM2C, kVersion20, "129 at 8+2"},
      {"COMPARE 1, B0\n", mdTM2D, kVersion25, "174 at 8+1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    EXPECT_FALSE(Compile(c.Source, c.Model, c.Version));
    EXPECT_EQ(Failure(), c.Expected);
  }
}

// Random sequences of instruction and item words end in success or a numbered message
// whose span lies in the source.
TEST_F(InstructionTest, RandomInstructionsEndInAMessage) {
  const char* words[] = {
      "BUTTON", "COUNT", "DEBUG", "DEBUGIN", "DTMFOUT", "FREQOUT", "GET", "PUT", "READ",
      "WRITE", "I2CIN", "I2COUT", "LCDOUT", "LCDIN", "LOOKDOWN", "LOOKUP", "SERIN", "SEROUT",
      "SHIFTIN", "SHIFTOUT", "XOUT", "BRANCH", "PWM", "OWIN", "COMPARE", "WORD", "BYTE",
      "DEC", "HEX", "?", "ASC", "STR", "REP", "NUM", "SPSTR", "SKIP", "WAITSTR", "WAIT",
      "B0", "W1", "W0.LOWBYTE", "B0(1)", "1", "84", "\\", ",", "[", "]", "(", ")", "<>",
      "+", "\"ab\"", "lbl", "lbl:", ":", "\n", "\n",
  };
  // A fixed seed makes the 600 rounds the same on every run.
  std::mt19937 random(1913);
  for (int round = 0; round < 600; ++round) {
    std::string source;
    const int length = static_cast<int>(random() % 30);
    for (int i = 0; i < length; ++i) {
      // The newline appears twice in the word list, which doubles its chance of being picked.
      source += words[random() % std::size(words)];
      source += ' ';
    }
    SCOPED_TRACE(source);
    // Odd rounds use TM2C and even rounds TM2; every third round uses version 2.0, the rest 2.5.
    if (!Compile(source, round % 2 ? mdTM2C : mdTM2, round % 3 ? kVersion25 : kVersion20)) {
      EXPECT_GT(test::MessageNumber(Record()), 0);
      // Any failure must carry a positive message number and a span that ends at most one past the
      // source, the position a message at the very end can reach.
      EXPECT_LE(Record().ErrorStart + Record().ErrorLength, Record().SourceLength + 1);
    }
  }
}

// Every program in examples/ tokenizes for the model its directive names.
TEST(InstructionExamples, EveryExampleTokenizes) {
  // The examples directory is found through the ZIRKO_SOURCE_DIR environment variable; the test
  // fails at once if it is not set.
  const char* root = std::getenv("ZIRKO_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  TTokenizer tokenizer;
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(root) + "/examples")) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // LoadText gets no model here, so the tokenizer takes it from each file's own directive.
    test::LoadText(tokenizer.Record(), text.str());
    EXPECT_TRUE(tokenizer.Tokenize(false, true, false)) << tokenizer.Record().ErrorText << " at "
                                                        << tokenizer.Record().ErrorStart;
    EXPECT_GT(tokenizer.Record().PacketCount, 0);
    ++count;
  }
  // At least seven examples must be read, so an empty or misplaced directory cannot pass.
  EXPECT_GE(count, 7);
}

// anylcd.tmc picks LCDOUT or SEROUT by model with #SELECT $ZIRKO: the words of the branch
// not taken do not exist for the model, and every model builds.
TEST(InstructionExamples, ConditionalLcdExampleBuildsForEveryModel) {
  const char* root = std::getenv("ZIRKO_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::ifstream file(std::string(root) + "/examples/anylcd.tmc", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const std::string source = text.str();
  // The file must contain this exact directive text, which is replaced once per model.
  const std::string directive = "{$ZIRKO TM2C}";
  const std::size_t at = source.find(directive);
  ASSERT_NE(at, std::string::npos);
  // One tokenizer is reused, and each variant is loaded afresh before it is tokenized.
  TTokenizer tokenizer;
  for (const char* model : {"TM2", "TM2A", "TM2B", "TM2C", "TM2D", "TM2F"}) {
    SCOPED_TRACE(model);
    std::string variant = source;
    variant.replace(at, directive.size(), std::string("{$ZIRKO ") + model + "}");
    test::LoadText(tokenizer.Record(), variant);
    EXPECT_TRUE(tokenizer.Tokenize(false, true, false)) << tokenizer.Record().ErrorText;
  }
}

}  // namespace
}  // namespace zirko
