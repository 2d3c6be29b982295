/*
 * Runs the scanner three ways. ScanProgram does a full scan, and its elements are rendered as
 * "kind:value@start+length" strings. ScanSource with false reads only the directives inside
 * comments. Tokenize on a whole tokenizer gives a failing message number and its span. Further
 * tests cover the fixed size of the element list, names marked as declared, and the control
 * characters in the source buffer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tokenizer/context.h"
#include "tokenizer/models.h"
#include "tokenizer/scanner.h"
#include "TokenizerTestSupport.h"

namespace zirko {
namespace {

struct TScanCase {
  std::int32_t Version;
  std::string Source;
  // Each element is rendered as "kind:value@start+length", separated by single blanks.
  std::string Elements;  // kind:value@start+length ...
};

// Lets gtest show the version and source of a failing parameter instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const TScanCase& c) {
  return out << c.Version << " [" << c.Source << "]";
}

class FullScan : public ::testing::TestWithParam<TScanCase> {};

TEST_P(FullScan, ProducesTheElements) {
  const TScanCase& c = GetParam();
  auto ctx = std::make_unique<TTokenizerContext>();
  // Every case is scanned for TM2A, so the words checked are those of TM2A at the case's version.
  test::ScanProgram(*ctx, c.Source, mdTM2A, c.Version);
  EXPECT_EQ(test::RenderElements(ctx->Elements), c.Elements);
}

// For "\"AB\"", the first constant 65 spans the quote and A as 0+2. Kind 14 at 2+1 then separates
// it from 66 at 2+1, and the closing kind 47 has length 0 at offset 4. Another example: "B0 < = 1"
// gives one comparison element at 3+3, with the blank inside its span.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullScan,
    ::testing::Values(
        // A string is one constant per character; the first spans from the quote.
        TScanCase{kVersion20, "\"AB\"", "12:65@0+2 14:0@2+1 12:66@2+1 47:0@4+0"},
        TScanCase{kVersion20, "\"A\"", "12:65@0+2 47:0@3+0"},
        TScanCase{kVersion20, "\"'\"", "12:39@0+2 47:0@3+0"},
        // A comma at a line end continues the statement in 2.5 only.
        TScanCase{kVersion25, "A,\nB", "46:0@0+1 14:0@1+1 46:0@3+1 47:0@4+0"},
        TScanCase{kVersion20, "A,\nB", "46:0@0+1 14:0@1+1 47:0@2+1 46:0@3+1 47:0@4+0"},
        TScanCase{kVersion25, "A, ' note\nB", "46:0@0+1 14:0@1+1 46:0@10+1 47:0@11+0"},
        TScanCase{kVersion25, "A,", "46:0@0+1 14:0@1+1 47:0@2+0"},
        // Blank lines and comment lines leave one line end.
        TScanCase{kVersion20, "\n\n' c\nA\r\n\r\nB", "46:0@6+1 47:0@7+1 46:0@11+1 47:0@12+0"},
        TScanCase{kVersion20, "x ' c", "46:0@0+1 47:0@2+1"},
        TScanCase{kVersion20, "", "47:0@0+0"},
        // A colon gives a line end of value 1, or 2 when nothing follows it on its line.
        TScanCase{kVersion20, "A\n:B", "46:0@0+1 47:0@1+1 47:1@2+1 46:0@3+1 47:0@4+0"},
        TScanCase{kVersion20, "X:", "46:0@0+1 47:2@1+1"},
        TScanCase{kVersion25, "X: ' c\nY", "46:0@0+1 47:2@1+1 46:0@7+1 47:0@8+0"},
        // Two-character operators may have blanks between their characters.
        TScanCase{kVersion20, "B0 < = 1", "5:518@0+2 9:27@3+3 12:1@7+1 47:0@8+0"},
        TScanCase{kVersion20, "<>< >", "9:29@0+2 9:29@2+3 47:0@5+0"},
        TScanCase{kVersion20, "B0.HIGHBIT = -1",
                  "5:518@0+2 13:0@2+1 7:128@3+7 9:28@11+1 10:16@13+1 12:1@14+1 47:0@15+0"},
        // Three radixes; 16 digits, leading zeros included, are accepted.
        TScanCase{kVersion20, "65535 %101 $fF 0000000000000001",
                  "12:65535@0+5 12:5@6+4 12:255@11+3 12:1@15+16 47:0@31+0"},
        // $ words: directive words in 2.5, hexadecimal numbers otherwise.
        TScanCase{kVersion25, "$PORT $ABC", "0:1@0+5 12:2748@6+4 47:0@10+0"},
        TScanCase{kVersion20, "$FF", "12:255@0+3 47:0@3+0"},
        TScanCase{kVersion25, "#IF X #THEN", "2:27@0+3 46:0@4+1 21:0@6+5 47:0@11+0"},
        TScanCase{kVersion20, "ABCDEFGHIJKLMNOPQRSTUVWXYZ_12345",
                  "46:0@0+32 47:0@32+0"},
        // A word of another model is a name.
        TScanCase{kVersion25, "LCDOUT high", "46:0@0+6 3:24@7+4 47:0@11+0"}));

class DirectiveScan : public ::testing::TestWithParam<TScanCase> {};

// Version 0 in these cases is never used; the directives come from the source text itself.
TEST_P(DirectiveScan, ProducesTheElements) {
  const TScanCase& c = GetParam();
  auto ctx = std::make_unique<TTokenizerContext>();
  test::LoadText(ctx->Record, c.Source);
  // Symbols are cleared here because this path does not go through ScanProgram.
  ClearSymbols(*ctx);
  ScanSource(*ctx, false);
  EXPECT_EQ(test::RenderElements(ctx->Elements), c.Elements);
}

// "2" scans as 200, "2.50" as 250 and "1.0" as 100. A source with no directive in a comment
// renders as an empty string, and only the first directive on a comment line is scanned.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectiveScan,
    ::testing::Values(
        TScanCase{0, "'{$ZIRKO TM2A, a.tma, \"b c\"}\n'\n'{$TBASIC 2.5}",
                  "0:0@2+6 1:3@9+4 14:0@13+1 45:0@15+5 14:0@20+1 45:0@23+3 20:0@27+1 "
                  "47:0@29+1 0:2@33+7 12:250@41+3 20:0@44+1"},
        TScanCase{0, "' {$TBASIC 2}", "0:2@3+7 12:200@11+1 20:0@12+1"},
        TScanCase{0, "'{$TBASIC 2.50}", "0:2@2+7 12:250@10+4 20:0@14+1"},
        TScanCase{0, "'{$TBASIC 1.0}", "0:2@2+7 12:100@10+3 20:0@13+1"},
        // Without a closing brace the line end ends the directive.
        TScanCase{0, "'{$PORT COM1\nHIGH 1", "0:1@2+5 46:0@8+4 47:0@12+1"},
        // Only comments count, and an apostrophe in a string starts one.
        TScanCase{0, "x = \"'{$PORT COM1}\"", "0:1@7+5 46:0@13+4 20:0@17+1"},
        TScanCase{0, "'x {$ZIRKO TM2}\n'{ x}\nHIGH 1", ""},
        TScanCase{0, "'{$ZIRKO TM2} {$PORT COM1}", "0:0@2+6 1:2@9+3 20:0@12+1"}));

struct TErrorCase {
  // With version 0, Header adds nothing, so the source must carry its own directives.
  std::int32_t Version;  // 0: the source is complete, no directive header
  std::string Source;
  int Message;
  // Start is relative, so the same case text works under either header.
  int Start;  // relative to the source after the header
  int Length;
};

std::ostream& operator<<(std::ostream& out, const TErrorCase& c) {
  return out << c.Version << " [" << c.Source.substr(0, 40) << "] " << c.Message;
}

// The 2.0 header is 14 characters, and the 2.5 header adds a second directive line.
std::string Header(std::int32_t version) {
  if (version == kVersion20) return "'{$ZIRKO TM2}\n";
  if (version == kVersion25) return "'{$ZIRKO TM2}\n'{$TBASIC 2.5}\n";
  return "";
}

class ScannerError : public ::testing::TestWithParam<TErrorCase> {};

TEST_P(ScannerError, ReportsMessageAndSpan) {
  const TErrorCase& c = GetParam();
  TTokenizer tokenizer;
  const std::string header = Header(c.Version);
  test::LoadText(tokenizer.Record(), header + c.Source);
  // Each case must fail; the message and span are then read from the record.
  EXPECT_FALSE(tokenizer.Tokenize(false, true, false));
  const TTokenizeRecord& record = tokenizer.Record();
  EXPECT_EQ(test::MessageNumber(record), c.Message) << record.ErrorText;
  // Under the 2.0 header, a relative start of 4 is expected at 18.
  EXPECT_EQ(record.ErrorStart, static_cast<int>(header.size()) + c.Start);
  EXPECT_EQ(record.ErrorLength, c.Length);
}

// Each "1 " is two characters and one constant, so Ones(n) is 2n characters long.
std::string Ones(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "1 ";
  return text;
}

// Ones(10240) fills the list with constants, so the closing line end overflows at 20480+0.
// Ones(10241) instead overflows on its last constant, at 20480+1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScannerError,
    ::testing::Values(
        TErrorCase{kVersion20, "x = \"\"", 101, 4, 2},
        TErrorCase{kVersion20, "x = \"ab\ny", 102, 6, 2},
        TErrorCase{kVersion20, "x = \"\ny", 102, 4, 2},
        TErrorCase{kVersion20, "x = 5 ! 3", 103, 6, 1},
        TErrorCase{kVersion20, "x = \xA4", 103, 4, 1},
        TErrorCase{kVersion20, "#IF 1 #THEN", 103, 0, 1},
        TErrorCase{kVersion20, "x = $G", 104, 5, 1},
        TErrorCase{kVersion20, "x = $ZIRKO", 104, 5, 1},
        TErrorCase{kVersion25, "x = $G1", 104, 5, 1},
        TErrorCase{kVersion20, "x = %2", 105, 5, 1},
        TErrorCase{kVersion20, "x = %\ny", 105, 5, 1},
        TErrorCase{kVersion20, "ABCDEFGHIJKLMNOPQRSTUVWXYZ_123456", 106, 0, 33},
        TErrorCase{kVersion25, "#ABCDEFGHIJKLMNOPQRSTUVWXYZ_12345", 106, 0, 33},
        TErrorCase{kVersion20, "x = 00000000000000001", 108, 4, 17},
        // The number's lookahead character belongs to the span.
        TErrorCase{kVersion20, "x = 65536\ny", 109, 4, 6},
        TErrorCase{kVersion20, "x = $10000 + 1", 109, 4, 7},
        TErrorCase{kVersion25, "#FOO", 154, 0, 4},
        // The list holds 10,240 elements, the closing line end included.
        TErrorCase{kVersion20, Ones(10240), 107, 20480, 0},
        TErrorCase{kVersion20, Ones(10241), 107, 20480, 1},
        TErrorCase{0, "'{$TBASIC 0.5}", 186, 10, 2},
        TErrorCase{0, "'{$FOO}", 154, 2, 4},
        TErrorCase{0, "'{$ZIRKO TM2A, \"\"}", 101, 15, 2},
        TErrorCase{0, "'{$ZIRKO TM2A, \"abc\nHIGH 1", 102, 15, 5},
        TErrorCase{0, "'{$ZIRKO TM2A, *}", 103, 15, 1},
        TErrorCase{0, "'{$ZIRKO .}", 103, 9, 1},
        TErrorCase{0, "'{$TBASIC 99999}", 109, 10, 6}));

// 10239 constants plus the closing line end fill exactly kMaxElements. The scan then succeeds, and
// a later step fails with 149.
TEST(ScannerLimits, ListHoldsTheLastElementThatFits) {
  TTokenizer tokenizer;
  test::LoadText(tokenizer.Record(), "'{$ZIRKO TM2}\n" + Ones(10239));
  EXPECT_FALSE(tokenizer.Tokenize(false, true, false));
  EXPECT_EQ(test::MessageNumber(tokenizer.Record()), 149);  // the scan itself succeeded
  EXPECT_EQ(tokenizer.Context().Elements.EndMark, kMaxElements);
}

// A, B, C and D stand before CON, DATA, PIN and VAR on their own line. HIGH is a reserved word, E
// has CON only on the next line, and F and G are in an assignment, so none of these are declared.
TEST(ScannerDeclaredNames, NameBeforeConDataPinOrVarIsDeclared) {
  auto ctx = std::make_unique<TTokenizerContext>();
  test::ScanProgram(*ctx,
                    "A CON 1\nB DATA 2\nC PIN 3\nD VAR BYTE\nHIGH CON 1\nE\nCON 1\nF = G",
                    mdTM2, kVersion25);
  for (const char* name : {"A", "B", "C", "D"}) {
    EXPECT_TRUE(LookupSymbol(*ctx, name).Declared) << name;
  }
  for (const char* name : {"HIGH", "E", "F", "G"}) {
    EXPECT_FALSE(LookupSymbol(*ctx, name).Declared) << name;
  }
}

TEST(ScannerSource, ControlCharactersBecomeLineEnds) {
  auto ctx = std::make_unique<TTokenizerContext>();
  // The length 7 is given so that the embedded NUL and D are kept.
  test::LoadText(ctx->Record, std::string("A\tB\x01" "C\0D", 7));
  ScanSource(*ctx, false);
  const std::uint8_t* s = ctx->Record.Source;
  // The tab stays as it is, while \x01 and the NUL become \x03. An eighth byte, just past the
  // 7-byte source, also reads \x03.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s), 8),
            std::string("A\tB\x03" "C\x03" "D\x03", 8));
}

}  // namespace
}  // namespace zirko
