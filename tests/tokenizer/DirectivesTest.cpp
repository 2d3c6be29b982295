/*
 * Runs the tokenizer in directives-only mode over $ZIRKO, $PORT and $TBASIC comment directives and
 * checks what it writes to the record. Parameterised suites cover refused directives by message
 * number and span. They cover accepted ones by model, version, source positions, the language flag
 * and the $ZIRKO and $TBASIC symbols. Plain tests cover project file lists, the file name length
 * limit and the $PORT name and symbol. Each case loads its text, with an optional preset model,
 * before calling Tokenize.
 */
#include <gtest/gtest.h>

#include <string>

#include "tokenizer/context.h"
#include "tokenizer/models.h"
#include "TokenizerTestSupport.h"

namespace zirko {
namespace {

struct TDirectiveError {
  std::string Source;
  int Message;
  int Start;
  int Length;
  // ParseModule and Relax go to the second and third arguments of Tokenize. The defaults read
  // $ZIRKO and keep the version tied to the model.
  bool ParseModule = true;
  bool Relax = false;
  std::uint8_t Model = mdNone;  // preset
};

// Names each parameter in gtest output by its source and expected message.
std::ostream& operator<<(std::ostream& out, const TDirectiveError& c) {
  return out << "[" << c.Source << "] " << c.Message;
}

class DirectiveError : public ::testing::TestWithParam<TDirectiveError> {};

TEST_P(DirectiveError, ReportsMessageAndSpan) {
  const TDirectiveError& c = GetParam();
  TTokenizer tokenizer;
  test::LoadText(tokenizer.Record(), c.Source, c.Model);
  EXPECT_FALSE(tokenizer.Tokenize(true, c.ParseModule, c.Relax));
  const TTokenizeRecord& record = tokenizer.Record();
  EXPECT_EQ(record.Succeeded, 0);
  EXPECT_EQ(test::MessageNumber(record), c.Message) << record.ErrorText;
  EXPECT_EQ(record.ErrorStart, c.Start);
  EXPECT_EQ(record.ErrorLength, c.Length);
}

const std::string kEightFiles = "'{$ZIRKO TM2A, a, b, c, d, e, f, g, h}";

// A repeated directive is reported at its second $ZIRKO word, offset 16 after a 14-character first
// line. A missing model, an unknown one or a number is reported where the model belongs. File
// lists are refused at the comma after TM2 and TM1 but accepted after TM2A. A missing closing
// brace is reported at the line end. kEightFiles is refused at h, its eighth name.
INSTANTIATE_TEST_SUITE_P(
    Zirko, DirectiveError,
    ::testing::Values(
        TDirectiveError{"'{$ZIRKO TM2}\n'{$ZIRKO TM2}", 155, 16, 6},
        TDirectiveError{"'{$ZIRKO}", 204, 8, 1},
        TDirectiveError{"'{$ZIRKO TM9}", 204, 9, 3},
        TDirectiveError{"'{$ZIRKO 3}", 204, 9, 1},
        TDirectiveError{"'{$ZIRKO TM2, a.tm2}", 201, 12, 1},
        TDirectiveError{"'{$ZIRKO TM1, a.tm2}", 201, 12, 1},
        TDirectiveError{"'{$ZIRKO TM2 !}", 201, 13, 1},
        TDirectiveError{"'{$ZIRKO TM2\nHIGH 1", 201, 12, 1},
        TDirectiveError{"'{$ZIRKO TM2A, }", 153, 15, 1},
        TDirectiveError{"'{$ZIRKO TM2A, 1.tma}", 153, 15, 2},
        TDirectiveError{kEightFiles, 203, 36, 1}));

// The port must be COM followed by digits. Anything else, including a model name or nothing, is
// reported over the name or at the closing brace, and a second port name is reported at that name.
INSTANTIATE_TEST_SUITE_P(
    Port, DirectiveError,
    ::testing::Values(
        TDirectiveError{"'{$PORT COM}", 208, 8, 3},
        TDirectiveError{"'{$PORT LPT1}", 208, 8, 4},
        TDirectiveError{"'{$PORT COM1X}", 208, 8, 5},
        TDirectiveError{"'{$PORT TM2}", 208, 8, 3},
        TDirectiveError{"'{$PORT}", 208, 7, 1},
        TDirectiveError{"'{$PORT COM1 COM2}", 201, 13, 4},
        TDirectiveError{"'{$PORT COM3}\n'{$PORT COM4}", 155, 16, 5}));

// Versions 2.4 and 25 are refused even when relaxed. TM1 with 2.5 and TM2C with 1.0 are refused at
// the version, also when TM1 is only preset. An unterminated directive gets a zero-length span at
// the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Version, DirectiveError,
    ::testing::Values(
        TDirectiveError{"'{$TBASIC}", 112, 9, 1},
        TDirectiveError{"'{$TBASIC TM2}", 112, 10, 3},
        TDirectiveError{"'{$TBASIC 2.4}", 187, 10, 3},
        TDirectiveError{"'{$TBASIC 2.4}", 187, 10, 3, true, true},
        TDirectiveError{"'{$TBASIC 25}", 187, 10, 2},
        TDirectiveError{"'{$ZIRKO TM1}\n'{$TBASIC 2.5}", 231, 24, 3},
        TDirectiveError{"'{$ZIRKO TM2C}\n'{$TBASIC 1.0}", 232, 25, 3},
        TDirectiveError{"'{$TBASIC 2.5}", 231, 10, 3, false, false, mdTM1},
        TDirectiveError{"'{$TBASIC 2.0}\n'{$TBASIC 2.0}", 155, 17, 7},
        TDirectiveError{"'{$TBASIC 2.5", 201, 13, 0}));  // cut off by the end of the text

// ModelPos and VersionPos are the offsets of the model name and the version number, or 0 when no
// directive set them.
struct TDirectiveResult {
  std::string Source;
  bool ParseModule;
  bool Relax;
  std::uint8_t PresetModel;
  int Model;
  std::int32_t Version;
  int ModelPos;
  int VersionPos;
};

class DirectiveResult : public ::testing::TestWithParam<TDirectiveResult> {};

// Besides the record, the language flag is set exactly for version 2.5, and $ZIRKO and $TBASIC
// become symbols holding the model and version.
TEST_P(DirectiveResult, SetsModelAndVersion) {
  const TDirectiveResult& c = GetParam();
  TTokenizer tokenizer;
  test::LoadText(tokenizer.Record(), c.Source, c.PresetModel);
  ASSERT_TRUE(tokenizer.Tokenize(true, c.ParseModule, c.Relax)) << tokenizer.Record().ErrorText;
  const TTokenizeRecord& record = tokenizer.Record();
  EXPECT_EQ(record.Model, c.Model);
  EXPECT_EQ(record.Version, c.Version);
  EXPECT_EQ(record.ModelPos, c.ModelPos);
  EXPECT_EQ(record.VersionPos, c.VersionPos);
  EXPECT_EQ(tokenizer.Context().LanguageFlag, c.Version == kVersion25);
  EXPECT_EQ(LookupSymbol(tokenizer.Context(), "$ZIRKO").Value, c.Model);
  EXPECT_EQ(LookupSymbol(tokenizer.Context(), "$TBASIC").Value, c.Version);
}

// With no directive the model stays mdNone and the version is 2.0, while TM1 alone brings version
// 1.0. Spaces and tabs may surround the directive parts, which moves ModelPos to 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectiveResult,
    ::testing::Values(
        TDirectiveResult{"", true, false, mdNone, mdNone, kVersion20, 0, 0},
        TDirectiveResult{"'{$ZIRKO TM1}", true, false, mdNone, mdTM1, kVersion10, 9, 0},
        TDirectiveResult{"' { $ZIRKO\tTM2D }", true, false, mdNone, mdTM2D, kVersion20, 11, 0},
        TDirectiveResult{"'{$TBASIC 2.5}\n'{$ZIRKO TM2F}", true, false, mdNone, mdTM2F,
                         kVersion25, 24, 10},
        // An empty comment line hides nothing.
        TDirectiveResult{"'\n'{$ZIRKO TM2B}", true, false, mdNone, mdTM2B, kVersion20, 11, 0},
        // A preset model stands and $ZIRKO is skipped, even a faulty one.
        TDirectiveResult{"'{$ZIRKO TM2C}", false, false, mdTM2A, mdTM2A, kVersion20, 0, 0},
        TDirectiveResult{"'{$ZIRKO TM9, x}\n'{$TBASIC 2.5}", false, false, mdTM2, mdTM2,
                         kVersion25, 0, 27},
        TDirectiveResult{"'{$ZIRKO TM1}", false, false, mdTM2, mdTM2, kVersion20, 0, 0},
        // Relaxed: the version need not suit the model.
        TDirectiveResult{"'{$ZIRKO TM1}\n'{$TBASIC 2.5}", true, true, mdNone, mdTM1,
                         kVersion25, 9, 24},
        TDirectiveResult{"'{$ZIRKO TM2C}\n'{$TBASIC 1.0}", true, true, mdNone, mdTM2C,
                         kVersion10, 9, 25}));

// Names are separated by commas, and a quoted name may hold spaces, commas and braces. Its
// recorded position is the first character after the quote, 23 rather than 22. The loop runs to
// kMaxProjectFiles over the seven listed names.
TEST(Directives, ProjectFilesAreListedInOrderUpToSeven) {
  TTokenizer tokenizer;
  test::LoadText(tokenizer.Record(),
                 "'{$ZIRKO TM2A, a.tma, \"b c, {d}.tma\", dir/e.tma, f, g, h, i}");
  ASSERT_TRUE(tokenizer.Tokenize(true, true, false)) << tokenizer.Record().ErrorText;
  const TTokenizeRecord& record = tokenizer.Record();
  const char* names[] = {"a.tma", "b c, {d}.tma", "dir/e.tma", "f", "g", "h", "i"};
  const int positions[] = {15, 23, 38, 49, 52, 55, 58};
  for (int i = 0; i < kMaxProjectFiles; ++i) {
    EXPECT_STREQ(record.ProjectFile[i], names[i]);
    EXPECT_EQ(record.ProjectFilePos[i], positions[i]);
  }
}

// A name one character longer than kMaxFileNameLength is refused, with its whole length as the
// span.
TEST(Directives, ProjectFileNameLongerThanAPathIsRefused) {
  TTokenizer tokenizer;
  const std::string name(kMaxFileNameLength + 1, 'a');
  test::LoadText(tokenizer.Record(), "'{$ZIRKO TM2A, " + name + "}");
  EXPECT_FALSE(tokenizer.Tokenize(true, true, false));
  EXPECT_EQ(test::MessageNumber(tokenizer.Record()), 153);
  EXPECT_EQ(tokenizer.Record().ErrorStart, 15);
  EXPECT_EQ(tokenizer.Record().ErrorLength, kMaxFileNameLength + 1);
}

// Port letters may be lower case. The $PORT symbol takes the number after COM, but COM1234 yields
// 123 while the name is stored whole. Without a port directive the symbol is 65535 and the name is
// empty.
TEST(Directives, PortNameAndPortSymbol) {
  const struct {
    const char* Source;
    const char* PortName;
    int PortPos;
    int Symbol;
  } cases[] = {
      {"'{$PORT COM12}", "COM12", 8, 12},
      {"'{$PORT com3}", "com3", 8, 3},
      {"'{$PORT COM1234}", "COM1234", 8, 123},
      {"'{$ZIRKO TM2}", "", 0, 65535},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    TTokenizer tokenizer;
    test::LoadText(tokenizer.Record(), c.Source);
    ASSERT_TRUE(tokenizer.Tokenize(true, true, false)) << tokenizer.Record().ErrorText;
    EXPECT_STREQ(tokenizer.Record().PortName, c.PortName);
    EXPECT_EQ(tokenizer.Record().PortPos, c.PortPos);
    EXPECT_EQ(LookupSymbol(tokenizer.Context(), "$PORT").Value, c.Symbol);
  }
}

}  // namespace
}  // namespace zirko
