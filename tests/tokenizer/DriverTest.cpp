/*
 * Exercises the tokenizer driver as a whole. It checks what Tokenize leaves in the record for
 * empty input, a missing module directive, scanner errors, oversized source, TM1 compiles and
 * directive values. It also checks how RunGuarded turns exceptions into numbered messages. The
 * fixture reuses one tokenizer for all calls within a test, which the fresh-start and stale-span
 * tests depend on. Its helper always passes false for relax, and ExpectFailure checks the failure
 * flag, message number and span together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <random>
#include <stdexcept>
#include <string>

#include "tokenizer/context.h"
#include "tokenizer/driver.h"
#include "tokenizer/models.h"
#include "TokenizerTestSupport.h"

namespace zirko {
namespace {

class DriverTest : public ::testing::Test {
protected:
  // With directivesOnly the statements are not compiled, and with parseModule false the preset
  // model stands in for $ZIRKO.
  bool Tokenize(const std::string& source, bool directivesOnly, bool parseModule,
                std::uint8_t model = mdNone) {
    test::LoadText(m_tokenizer.Record(), source, model);
    return m_tokenizer.Tokenize(directivesOnly, parseModule, false);
  }

  void ExpectFailure(int message, int start, int length) {
    const TTokenizeRecord& record = m_tokenizer.Record();
    EXPECT_EQ(record.Succeeded, 0);
    EXPECT_EQ(test::MessageNumber(record), message) << record.ErrorText;
    EXPECT_EQ(record.ErrorStart, start);
    EXPECT_EQ(record.ErrorLength, length);
  }

  TTokenizer m_tokenizer;
};

// A full run over nothing but comments or directives fails with 157 and no span. A directives-only
// run of the same text succeeds and clears ErrorText.
TEST_F(DriverTest, NothingToTokenizeHasNoSpan) {
  for (const char* source : {"", "' only a comment\n\n", "'{$ZIRKO TM2}\n"}) {
    SCOPED_TRACE(source);
    EXPECT_FALSE(Tokenize(source, false, false, mdTM2));
    ExpectFailure(157, 0, 0);
    EXPECT_TRUE(Tokenize(source, true, true));
    EXPECT_EQ(m_tokenizer.Record().Succeeded, 1);
    EXPECT_STREQ(m_tokenizer.Record().ErrorText, "");
  }
}

// An error on the last characters of the text never spans the terminator behind them.
TEST_F(DriverTest, ErrorAtTheEndOfTheTextStaysInsideIt) {
  struct TCase {
    const char* source;
    std::uint8_t model;
    int message;
  };
  // A message of 0 means only the span is checked for that case.
  const TCase cases[] = {
      {"B0 = $", mdTM2, 104},
      {"B0 = %", mdTM2C, 105},
      {"DEBUG \"abc", mdTM2A, 102},
      {"B0 = 77777", mdTM2, 109},
      {"$", mdTM1, 0},
      {"SYMBOL count = B2\nDEBUG ", mdTM1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string source = c.source;
    EXPECT_FALSE(Tokenize(source, false, false, c.model));
    const TTokenizeRecord& record = m_tokenizer.Record();
    if (c.message != 0) EXPECT_EQ(test::MessageNumber(record), c.message) << record.ErrorText;
    // The span must end at or before the text length, never on the terminator one past it.
    EXPECT_GE(record.ErrorStart, 0);
    EXPECT_LE(record.ErrorStart + record.ErrorLength, static_cast<int>(source.size()));
  }
}

// The declared-names table fills during the scan; the message points at the name that
// did not fit, not at whatever an earlier call left in the record.
TEST_F(DriverTest, FullDeclaredNamesTableIsReportedAtTheName) {
  // The declarations sit inside a block that #IF 0 skips. The loop writes names N0 up to the index
  // kDeclaredNameCapacity, one more than fit, and the failure is expected on N1024, the last of
  // them.
  std::string source = "'{$ZIRKO TM2}\n'{$TBASIC 2.5}\n#IF 0 #THEN\n";
  for (int i = 0; i <= kDeclaredNameCapacity; ++i) {
    source += "N" + std::to_string(i) + " CON 1\n";
  }
  const int last = static_cast<int>(source.rfind("N1024"));
  source += "#ENDIF\nEND\n";
  Tokenize("B0 = ", false, false, mdTM2);  // leaves a span behind
  EXPECT_FALSE(Tokenize(source, false, true));
  ExpectFailure(128, last, 5);
}

// With parseModule the preset gives way to what $ZIRKO says, here nothing, so the model ends as
// mdNone. A directives-only run accepts that, but a full run fails with 156 and no span.
TEST_F(DriverTest, MissingModuleDirective) {
  EXPECT_TRUE(Tokenize("HIGH 1\n", true, true, mdTM2));
  EXPECT_EQ(m_tokenizer.Record().Model, mdNone);
  EXPECT_FALSE(Tokenize("HIGH 1\n", false, true, mdTM2));
  ExpectFailure(156, 0, 0);
}

// For each model value from mdTM2 to mdTM2F, the missing binary digit after % is reported at
// offset 5.
TEST_F(DriverTest, ScannerErrorsComeBeforeEverythingElseForEverySecondGenerationModel) {
  for (int model = mdTM2; model <= mdTM2F; ++model) {
    SCOPED_TRACE(model);
    EXPECT_FALSE(Tokenize("x = %2\n", false, false, static_cast<std::uint8_t>(model)));
    ExpectFailure(105, 5, 1);
  }
}

// The first call sets a model, a project file, a port and version 2.5, and the test then sets
// PacketCount and an EEPROM byte by hand. The second call must reset all of them, keeping only its
// preset model and the default version 2.0.
TEST_F(DriverTest, EveryCallStartsAfresh) {
  ASSERT_TRUE(Tokenize("'{$ZIRKO TM2A, b.tma}\n'{$PORT COM2}\n'{$TBASIC 2.5}", true, true));
  TTokenizeRecord& record = m_tokenizer.Record();
  record.PacketCount = 3;
  record.EEPROM[5] = 1;
  ASSERT_TRUE(Tokenize("' nothing\n", true, false, mdTM2B));
  EXPECT_EQ(record.Model, mdTM2B);
  EXPECT_EQ(record.ModelPos, 0);
  EXPECT_STREQ(record.ProjectFile[0], "");
  EXPECT_EQ(record.ProjectFilePos[0], 0);
  EXPECT_STREQ(record.PortName, "");
  EXPECT_EQ(record.PortPos, 0);
  EXPECT_EQ(record.Version, kVersion20);
  EXPECT_EQ(record.VersionPos, 0);
  EXPECT_FALSE(m_tokenizer.Context().LanguageFlag);
  EXPECT_EQ(record.PacketCount, 0);
  EXPECT_EQ(record.EEPROM[5], 0);
}

TEST_F(DriverTest, DirectiveWordsGetTheirValuesBeforeTheFullScan) {
  // $PORT is refused as an operand at offset 49, after three directive lines of 15, 15 and 14
  // characters. The elements already carry directive values: 7 for $PORT, and for $ZIRKO the
  // preset mdTM2D rather than the TM2C in the text, since parseModule is false. Items 2 and 4 are
  // $PORT and $ZIRKO in "B0 = $PORT + $ZIRKO".
  ASSERT_FALSE(Tokenize("'{$ZIRKO TM2C}\n'{$TBASIC 2.5}\n'{$PORT COM7}\nB0 = $PORT + $ZIRKO",
                        false, false, mdTM2D));
  ExpectFailure(141, 49, 5);  // directive words are operands only in conditional compilation
  const TElementList& list = m_tokenizer.Context().Elements;
  ASSERT_GE(list.EndMark, 5);
  EXPECT_EQ(list.Items[2].Kind, ekDirective);
  EXPECT_EQ(list.Items[2].Value, 7);
  EXPECT_EQ(list.Items[4].Kind, ekDirective);
  EXPECT_EQ(list.Items[4].Value, mdTM2D);
}

TEST_F(DriverTest, SourceTooLongForTheRecordIsRefused) {
  TTokenizeRecord& record = m_tokenizer.Record();
  // SourceLength is set directly, once one past kMaxSourceLength and once negative, and the
  // refusal is compared by its text rather than a number.
  for (const std::int32_t length : {kMaxSourceLength + 1, -1}) {
    record.SourceLength = length;
    EXPECT_FALSE(m_tokenizer.Tokenize(true, true, false));
    EXPECT_STREQ(record.ErrorText, kSourceTooLargeText);
  }
}

// A source of exactly kMaxSourceLength is still scanned. Its 14-character first line sets the
// model, and the final % leaves a zero-length error at offset kMaxSourceLength.
TEST_F(DriverTest, LongestSourceIsScanned) {
  std::string source(kMaxSourceLength, ' ');
  source.replace(0, 14, "'{$ZIRKO TM2}\n");
  source.back() = '%';
  EXPECT_FALSE(Tokenize(source, false, true));
  ExpectFailure(105, kMaxSourceLength, 0);  // the digit expected after the last character
}

// After a TM1 compile, Packets holds the EEPROM image reversed, with Packets[size - 1 - i] equal
// to EEPROM[i]. At least one byte must be flagged as program, and the flag just past the TM1 image
// stays 0. HIGH is then found in the context as an instruction.
TEST_F(DriverTest, TM1CompileIsCopiedIntoTheRecord) {
  const std::string header = "'{$ZIRKO TM1}\n";
  ASSERT_TRUE(Tokenize(header + "HIGH 1\nDEBUG B0\n", false, true))
      << m_tokenizer.Record().ErrorText;
  const TTokenizeRecord& record = m_tokenizer.Record();
  EXPECT_EQ(record.Model, mdTM1);
  EXPECT_EQ(record.Version, kVersion10);
  EXPECT_EQ(record.PacketCount, 1);
  EXPECT_EQ(record.DebugFlag, 1);
  EXPECT_EQ(record.DebugDataSize, 1);
  EXPECT_EQ(record.ErrorStart, 0);
  int programBytes = 0;
  for (int i = 0; i < kTM1EepromSize; ++i) {
    EXPECT_EQ(record.Packets[kTM1EepromSize - 1 - i], record.EEPROM[i]) << i;
    programBytes += (record.EEPROMFlags[i] & kByteUseMask) == kByteProgram;
  }
  EXPECT_GT(programBytes, 0);
  EXPECT_EQ(record.EEPROMFlags[kTM1EepromSize], 0);
  const TLookupResult high = LookupSymbol(m_tokenizer.Context(), "HIGH");
  EXPECT_EQ(high.Kind, ekInstruction);
}

TEST_F(DriverTest, TM1ErrorKeepsItsMessageAndSpan) {
  const std::string header = "'{$ZIRKO TM1}\n";
  EXPECT_FALSE(Tokenize(header + "HIGH 1 2\n", false, true));
  // The error lands on the extra 2, seven characters into the line after the header, and no
  // packets are counted.
  ExpectFailure(129, static_cast<int>(header.size()) + 7, 1);
  EXPECT_EQ(m_tokenizer.Record().PacketCount, 0);
}

TEST_F(DriverTest, TM1DirectivesOnly) {
  // In directives-only mode the bad HIGH line is never compiled, yet the model, version 1.0 and
  // port are still set.
  ASSERT_TRUE(Tokenize("'{$ZIRKO TM1}\n'{$PORT COM2}\nHIGH 1 2\n", true, true));
  EXPECT_EQ(m_tokenizer.Record().Model, mdTM1);
  EXPECT_EQ(m_tokenizer.Record().Version, kVersion10);
  EXPECT_STREQ(m_tokenizer.Record().PortName, "COM2");
}

// Arbitrary bytes always end in a numbered message, never in a crash.
TEST_F(DriverTest, ArbitraryBytesGiveANumberedMessage) {
  // The fixed seed makes all 300 rounds repeat exactly. Rounds alternate between a TM2F 2.5 header
  // and a TM2 header, each followed by up to 199 random characters.
  std::mt19937 random(12345);
  const std::string alphabet = "'{$}\",:#%0123456789AZaz_ \t\r\n<=>-+*/().[]@?\\!~&|^\x01\xFF";
  for (int round = 0; round < 300; ++round) {
    std::string source = round % 2 ? "'{$ZIRKO TM2F}\n'{$TBASIC 2.5}\n" : "'{$ZIRKO TM2}\n";
    const int length = static_cast<int>(random() % 200);
    for (int i = 0; i < length; ++i) source += alphabet[random() % alphabet.size()];
    SCOPED_TRACE(source);
    test::LoadText(m_tokenizer.Record(), source);
    // If the directives-only pass fails, only a message number is required. Otherwise the full run
    // gets the model found as its preset with parseModule false. It must fail with a message other
    // than 246, and its span may end one past the text.
    if (!m_tokenizer.Tokenize(true, true, false)) {
      EXPECT_GT(test::MessageNumber(m_tokenizer.Record()), 0);
      continue;
    }
    const std::uint8_t model = m_tokenizer.Record().Model;
    test::LoadText(m_tokenizer.Record(), source, model);
    EXPECT_FALSE(m_tokenizer.Tokenize(false, false, false));
    const TTokenizeRecord& record = m_tokenizer.Record();
    EXPECT_GT(test::MessageNumber(record), 0);
    EXPECT_NE(test::MessageNumber(record), 246) << "no input reaches a defect";
    EXPECT_LE(record.ErrorStart + record.ErrorLength, record.SourceLength + 1);
  }
}

// The guard keeps the tokenizer's own errors and memory failures inside the record.
TEST_F(DriverTest, GuardTurnsOwnErrorsAndMemoryFailuresIntoMessages) {
  // RunGuarded keeps the message of an ETokenizeError, here 110 for UndefinedSymbol, and maps
  // bad_alloc to 247. When nothing is thrown it sets Succeeded to 1.
  TTokenizeRecord& record = m_tokenizer.Record();
  record.ErrorText = "";
  EXPECT_FALSE(RunGuarded(record, [&] {
    record.ErrorText = MessageText(TMessage::UndefinedSymbol);
    throw ETokenizeError(record.ErrorText);
  }));
  EXPECT_EQ(test::MessageNumber(record), 110);
  EXPECT_FALSE(RunGuarded(record, [] { throw std::bad_alloc(); }));
  EXPECT_EQ(record.Succeeded, 0);
  EXPECT_EQ(test::MessageNumber(record), 247);
  EXPECT_TRUE(RunGuarded(record, [] {}));
  EXPECT_EQ(record.Succeeded, 1);
}

// Any other exception is a defect: stopped where the sanitizers run, a numbered message
// elsewhere.
TEST_F(DriverTest, GuardReportsADefect) {
  // Under ZIRKO_ABORT_ON_DEFECT the run must die printing the exception text. Otherwise it fails
  // with 246 and a zero-length span.
  TTokenizeRecord& record = m_tokenizer.Record();
  const auto defect = [] { throw std::logic_error("a pass went wrong"); };
#ifdef ZIRKO_ABORT_ON_DEFECT
  EXPECT_DEATH(RunGuarded(record, defect), "a pass went wrong");
#else
  EXPECT_FALSE(RunGuarded(record, defect));
  EXPECT_EQ(record.Succeeded, 0);
  EXPECT_EQ(test::MessageNumber(record), 246);
  EXPECT_EQ(record.ErrorLength, 0);
#endif
}

}  // namespace
}  // namespace zirko
