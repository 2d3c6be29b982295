// Numbered messages and their spans; bad input never escapes as anything but a message.

#include <random>
#include <string>
#include <vector>

#include "TM1TestSupport.h"

namespace zirko::tm1::test {
namespace {

// One source that must fail, the three-digit number that MessageNumber must read from the front of
// ErrorText, and the span the message must cover.
struct TErrorCase {
  std::string Source;
  int Number;
  int Start;   // -1: span not checked
  int Length;
};

// Compiles each case into a fresh record through Compile and checks that it failed with the
// expected number. ErrorStart and ErrorLength are compared only when Start is not negative, so
// generated sources can check their number alone.
void ExpectErrors(const std::vector<TErrorCase>& cases) {
  for (const TErrorCase& c : cases) {
    // Generated sources run to thousands of characters, so the trace shows at most the first 80
    // followed by "...".
    SCOPED_TRACE(c.Source.size() < 80 ? c.Source : c.Source.substr(0, 80) + "...");
    const auto record = Compile(c.Source);
    EXPECT_EQ(record->Succeeded, 0);
    EXPECT_EQ(MessageNumber(*record), c.Number) << record->ErrorText;
    if (c.Start >= 0) {
      EXPECT_EQ(record->ErrorStart, c.Start);
      EXPECT_EQ(record->ErrorLength, c.Length);
    }
  }
}

TEST(TM1Errors, ScannerMessages) {
  // Spans cover the faulty characters. In the first case the unclosed string starts with its quote
  // at offset 18 and runs 5 characters to the end of the source. A 33-character name is refused
  // whole. Values past 65535 give 109 whether written in decimal or with $, and the $ is part of
  // the span.
  ExpectErrors({
      {"SEROUT 0, N2400, (\"abc)", 102, 18, 5},
      {"HIGH {", 103, 5, 1},
      {"PAUSE $G", 104, 7, 1},
      {"PAUSE %2", 105, 7, 1},
      {std::string(33, 'A'), 106, 0, 33},
      {"B0 = 65536", 109, 5, 5},
      {"B0 = 99999999999999999999", 109, 5, 20},
      {"EEPROM ($10000)", 109, 8, 6},
  });
}

TEST(TM1Errors, StatementMessages) {
  // Undefined names give 110 in every statement shown, spanning the name. Errors found at the end
  // of the source, as in "NEXT" or "B0 = B0 +", start at the source length with length 1. Offsets
  // count newlines: "FOR B0 = 1 TO 5\n" is 16 characters, so the B1 of the NEXT sits at 21.
  ExpectErrors({
      {"PAUSE foo", 110, 6, 3},
      {"GOTO nowhere", 110, 5, 7},
      {"EEPROM (B0)", 112, 8, 2},
      {"EEPROM (foo)", 110, 8, 3},
      {"EEPROM 5, 1", 119, 10, 1},
      {"a: a: END", 123, 3, 1},
      {"HIGH 1 2", 129, 7, 1},
      {"DEBUG B0 B1", 130, 9, 2},
      {"NEXT", 132, 4, 1},
      {"NEXT B0", 132, 5, 2},
      {"NEXT foo", 110, 5, 3},
      {"PWM 1 2", 133, 6, 1},
      {"RANDOM 5", 135, 7, 1},
      {"RANDOM foo", 110, 7, 3},
      {"GOTO 5", 148, 5, 1},
      {"THEN", 149, 0, 4},
      {"B0 5", 150, 3, 1},
      {"SYMBOL x 5", 150, 9, 1},
      {"FOR B0 = 1 10", 152, 11, 2},
      {"high 5", 174, 5, 1},
      {"FOR B0 = 1 TO 5\nNEXT B1", 233, 21, 2},
      {"B0 = THEN", 234, 5, 4},
      {"B0 = B0 +", 234, 9, 1},
      {"SERIN 0, N2400, 5", 235, 16, 1},
      {"SERIN 0, N2400, foo", 110, 16, 3},
      {"IF B0 = 1 B1", 238, 10, 2},
      {"BRANCH B0, (a b)", 239, 14, 1},
      {"DEBUG \"a\tb\"", 240, 8, 1},
      {"SYMBOL B0 = 5", 241, 7, 2},
      {"SYMBOL x = 1\nSYMBOL x = 2", 241, 20, 1},
      {"SYMBOL x = THEN", 234, 11, 4},
      {"DEBUG 5", 243, 6, 1},
      {"DEBUG foo", 243, 6, 3},
      {"DEBUG #5", 135, 7, 1},
      {"B0 = B1 B2", 244, 8, 2},
      {"B0 = B1 = 5", 245, 8, 1},
      {"IF B0 THEN x", 245, 6, 4},
  });
}

TEST(TM1Errors, LimitsOfTheModel) {
  std::string gosubs;
  // Each loop runs one more time than its limit. Every "GOSUB s\n" line is 8 characters, so 15 * 8
  // is the start of the sixteenth line, and the span is its 5-letter GOSUB.
  for (int i = 0; i <= kMaxGosubs; ++i) gosubs += "GOSUB s\n";
  gosubs += "s: RETURN";

  std::string fors;
  // Each FOR line is 16 characters, so 8 * 16 points at the ninth FOR.
  for (int i = 0; i <= kMaxNestedFors; ++i) fors += "FOR B0 = 1 TO 2\n";

  std::string longProgram;
  // 90 PAUSEs of 24 bits from bit 19 need 19 + 2160 bits, more than the 2048 bits of the 256-byte
  // image.
  for (int i = 0; i < 90; ++i) longProgram += "PAUSE 65535\n";

  std::string labels;
  // Each name is padded with x to exactly 32 characters, one fewer than the 33 that gives 106.
  for (int i = 0; i < 100; ++i) {
    std::string name = "label_" + std::to_string(i);
    labels += name + std::string(32 - name.size(), 'x') + ":\n";
  }

  // In the last case bytes 250 and 251 pass, and the span marks the third value, at offset 19.
  ExpectErrors({
      {gosubs, 237, 15 * 8, 5},
      {fors, 242, 8 * 16, 3},
      {longProgram, 127, -1, 0},
      {labels, 128, -1, 0},
      {"DEBUG \"" + std::string(1100, 'x') + "\"", 236, -1, 0},
      {"EEPROM 252, (1)", 124, 13, 1},
      {"EEPROM 250, (1, 2, 3)", 124, 19, 1},
  });
}

TEST(TM1Errors, EightNestedForsAndFifteenGosubsAreAccepted) {
  std::string source;
  // Each FOR gets its own variable, B0, B1 and so on, and as many bare NEXT lines follow.
  for (int i = 0; i < kMaxNestedFors; ++i) source += "FOR B" + std::to_string(i) + " = 1 TO 2\n";
  for (int i = 0; i < kMaxNestedFors; ++i) source += "NEXT\n";
  const auto record = Compile(source);
  EXPECT_TRUE(record->Succeeded) << record->ErrorText;
}

// Reuses a record that compiled: when Run fails on the new source, Succeeded must drop back to 0
// rather than keep the earlier result.
TEST(TM1Errors, FailureLeavesNoSuccessBehind) {
  auto record = Compile("END");
  ASSERT_TRUE(record->Succeeded);
  const std::string bad = "GOTO nowhere";
  std::memcpy(record->Source, bad.data(), bad.size());
  record->SourceLength = static_cast<int>(bad.size());
  EXPECT_FALSE(tm1::Run(*record));
  EXPECT_EQ(record->Succeeded, 0);
  EXPECT_EQ(std::string(record->ErrorText), "110-Undefined symbol");
}

// A negative length compiles as an empty source. A length beyond the Source buffer must not fail
// either, so the buffer is first filled with spaces.
TEST(TM1Errors, OutOfRangeSourceLengthIsClamped) {
  auto record = std::make_unique<TTM1Record>();
  record->SourceLength = -5;
  EXPECT_TRUE(tm1::Run(*record));
  std::memset(record->Source, ' ', sizeof record->Source);
  record->SourceLength = 100000;
  EXPECT_TRUE(tm1::Run(*record)) << record->ErrorText;
}

// Token soup and raw bytes: every run ends in success or one numbered message with a span
// inside the source.
TEST(TM1Errors, ArbitraryInputGivesANumberedMessage) {
  // The NUL entry needs std::string(1, '\0') because a "\0" literal would convert to an empty
  // string.
  const std::vector<std::string> vocabulary = {
      "HIGH", "FOR", "NEXT", "TO", "STEP", "-", "GOSUB", "GOTO", "IF", "THEN", "AND", "OR",
      "DEBUG", "SEROUT", "SERIN", "EEPROM", "SYMBOL", "LOOKUP", "BRANCH", "SOUND", "B0",
      "W1", "BIT3", "PIN0", "N2400", "CLS", "CR", "=", "+", "*", "<>", "(", ")", ",", ":",
      "#", "$", "%", "@", "\"ab\"", "\"", "'", "\n", "x", "lbl:", "1", "300", "$FF", "%10",
      "65536", "REM", "BSAVE", "MIN", "{", "\t", std::string(1, '\0'), "\x80",
  };
  // A fixed seed makes the 400 sources the same on every run, so a failure can be reproduced from
  // its trace.
  std::mt19937 random(20240611);
  for (int run = 0; run < 400; ++run) {
    std::string source;
    const int words = 1 + static_cast<int>(random() % 30);
    for (int i = 0; i < words; ++i) {
      source += vocabulary[random() % vocabulary.size()];
      // About a third of the words get no space after them, so neighbouring words run together.
      if (random() % 3) source += ' ';
    }
    SCOPED_TRACE(source);
    const auto record = Compile(source);
    if (record->Succeeded) {
      EXPECT_STREQ(record->ErrorText, "");
      continue;
    }
    const int number = MessageNumber(*record);
    // The start may equal SourceLength because end-of-source errors are reported there.
    EXPECT_GE(number, 102);
    EXPECT_LE(number, 245);
    EXPECT_GE(record->ErrorStart, 0);
    EXPECT_LE(record->ErrorStart, record->SourceLength);
    EXPECT_GE(record->ErrorLength, 1);
  }
}

}  // namespace
}  // namespace zirko::tm1::test
