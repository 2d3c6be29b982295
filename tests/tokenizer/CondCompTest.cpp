/*
 * Tests the tokenizer's conditional compilation, the #IF, #SELECT, #DEFINE and #ERROR directives.
 * CondCompileTest runs the driver's steps only up to ConditionalCompile, using the PassTest
 * helpers Scan, Record, Run and Remaining. Check feeds it cases that are each a model, a body and
 * the expected text. Every body is prefixed by Header, and reported starts are shifted back by its
 * length, so expected positions count from the body. The plain TESTs instead run a whole Tokenize
 * on a TTokenizer: they compare images with a directive-free program, check the text and span of a
 * reached #ERROR, and build an example file for each model.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tokenizer/condcomp.h"
#include "tokenizer/directives.h"
#include "PassTestSupport.h"

namespace zirko {
namespace {

// Two directive lines of fixed shape; its length depends on the model. For "TM2C" each line is 15
// characters, so 30 is subtracted from every start; "TM2" gives 29.
std::string Header(std::string_view model) {
  return "'{$ZIRKO " + std::string(model) + "}\n'{$TBASIC 2.5}\n";
}

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

class CondCompileTest : public test::PassTest {
protected:
  // Runs the driver's steps up to conditional compilation on a 2.5 program for `model`.
  // Returns the elements left ("|" a line end), or the message as "NNN at start+length"
  // with the start counted from the beginning of `body`.
  std::string Compile(std::string_view model, const std::string& body) {
    // The header is kept so that its exact size can be subtracted from message starts below.
    const std::string header = Header(model);
    Scan("");
    test::LoadText(Record(), header + body);
    // Order matters: LoadReservedWords takes Record().Model and Version, so the header's
    // directives are read first, and only the second scan (with true) follows, under that model's
    // word set.
    const test::TOutcome outcome = Run([&] {
      ClearSymbols(Ctx());
      ScanSource(Ctx(), false);
      ReadDirectives(Ctx(), true, false);
      LoadReservedWords(Ctx(), Record().Model, Record().Version);
      ScanSource(Ctx(), true);
      ConditionalCompile(Ctx());
    });
    // A nonzero message wins over the remaining elements. For "#DEFINE A 5\n" the "5" sits at body
    // offset 10 and is one character long, giving "150 at 10+1".
    if (outcome.Message != 0) {
      return std::to_string(outcome.Message) + " at " +
             std::to_string(outcome.Start - static_cast<int>(header.size())) + "+" +
             std::to_string(outcome.Length);
    }
    const std::string left = Remaining();
    // Only one leading "| " is removed, so for example "| HIGH 1 | PAUSE 1 |" becomes "HIGH 1 |
    // PAUSE 1 |".
    return left.starts_with("| ") ? left.substr(2) : left;  // the header's comment lines
  }

  struct TCase {
    std::string Model;
    std::string Body;
    std::string Expected;
  };

  // EXPECT rather than ASSERT, so every case of a list runs; the trace names the model and body of
  // a failing one.
  void Check(const std::vector<TCase>& cases) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Model + ":\n" + c.Body);
      EXPECT_EQ(Compile(c.Model, c.Body), c.Expected);
    }
  }
};

// Takes the #THEN branch only for TM2C, so TM2 keeps LOW 1.
const std::string kModelIf =
    "#IF $ZIRKO = TM2C #THEN\nHIGH 1\n#ELSE\nLOW 1\n#ENDIF\nPAUSE 1\n";

// The TO range and the #CASE #ELSE let one block cover several models; as the tests expect, TM2B
// matches neither list and falls to the #ELSE.
const std::string kModelSelect =
    "#SELECT $ZIRKO\n"
    "#CASE TM2, TM2A\nHIGH 1\n"
    "#CASE TM2C TO TM2F\nHIGH 2\nHIGH 3\n"
    "#CASE #ELSE\nHIGH 4\n"
    "#ENDSELECT\nPAUSE 1\n";

// In the last case #CASE 3 matches with an empty branch, so neither HIGH is kept and only the line
// after #ENDSELECT stays.
TEST_F(CondCompileTest, KeepsOnlyTheSelectedBranches) {
  Check({
      {"TM2C", kModelIf, "HIGH 1 | PAUSE 1 |"},
      {"TM2", kModelIf, "LOW 1 | PAUSE 1 |"},
      {"TM2C", "#IF 0 #THEN\nHIGH 1\n#ENDIF\nPAUSE 1\n", "PAUSE 1 |"},
      // A name declared nowhere counts as 0.
      {"TM2C", "#IF FEATURE #THEN\nHIGH 1\n#ENDIF\nPAUSE 1\n", "PAUSE 1 |"},
      {"TM2C", "#IF NOT FEATURE #THEN\nHIGH 1\n#ENDIF\n", "HIGH 1 |"},
      {"TM2C", "#IF $TBASIC = 250 AND $PORT = 65535 #THEN\nHIGH 1\n#ENDIF\n", "HIGH 1 |"},
      {"TM2C", "HIGH 1 : #IF 1 #THEN\nLOW 1 : #ENDIF : PAUSE 1\n",
       "HIGH 1 : LOW 1 : PAUSE 1 |"},
      {"TM2C", kModelSelect, "HIGH 2 | HIGH 3 | PAUSE 1 |"},
      {"TM2A", kModelSelect, "HIGH 1 | PAUSE 1 |"},
      {"TM2B", kModelSelect, "HIGH 4 | PAUSE 1 |"},
      // No #CASE matches and there is no #CASE #ELSE: everything up to #ENDSELECT goes.
      {"TM2B", "#SELECT $ZIRKO\n#CASE TM2\nHIGH 1\n#CASE > TM2C\nHIGH 2\n#ENDSELECT\nPAUSE 1\n",
       "PAUSE 1 |"},
      // Only the first matching #CASE counts.
      {"TM2C", "#SELECT $ZIRKO - 1\n#CASE 4\nHIGH 1\n#CASE >= 1\nHIGH 2\n#CASE #ELSE\n"
               "HIGH 3\n#ENDSELECT\n",
       "HIGH 1 |"},
      {"TM2C", "#SELECT 3\n#CASE 1, 2\nHIGH 1\n#CASE 3\n#CASE 4\nHIGH 2\n#ENDSELECT\nLOW 1\n",
       "LOW 1 |"},
  });
}

// Message starts point at the offending word. In "#DEFINE A = 1 HIGH 1" the HIGH begins at offset
// 14 and is 4 characters long.
TEST_F(CondCompileTest, Defines) {
  Check({
      {"TM2C", "#DEFINE FAST\n#IF FAST = 65535 #THEN\nHIGH 1\n#ENDIF\n", "HIGH 1 |"},
      {"TM2C", "#DEFINE N = 1\n#DEFINE N = N + 1\n#IF N = 2 #THEN\nHIGH 1\n#ENDIF\n",
       "HIGH 1 |"},
      {"TM2C", "#DEFINE BIG = $ZIRKO >= TM2C\n#SELECT BIG\n#CASE 0\nLOW 1\n#CASE #ELSE\n"
               "HIGH 1\n#ENDSELECT\n",
       "HIGH 1 |"},
      {"TM2", "#DEFINE BIG = $ZIRKO >= TM2C\n#IF BIG #THEN\nHIGH 1\n#ENDIF\nLOW 1\n",
       "LOW 1 |"},
      {"TM2C", "#DEFINE A : HIGH 1\n#IF A #THEN\nLOW 1\n#ENDIF\n", "HIGH 1 | LOW 1 |"},
      // A #DEFINE in a branch not taken has no effect.
      {"TM2C", "#IF 0 #THEN\n#DEFINE A\n#ENDIF\n#IF A #THEN\nHIGH 1\n#ENDIF\nPAUSE 1\n",
       "PAUSE 1 |"},
      {"TM2C", "#DEFINE SPEED\nSPEED CON 5\n", "123 at 8+5"},
      {"TM2C", "#DEFINE HIGH\n", "196 at 8+4"},
      {"TM2C", "#DEFINE $ZIRKO = 1\n", "196 at 8+6"},
      {"TM2C", "#DEFINE 5\n", "196 at 8+1"},
      {"TM2C", "#DEFINE\n", "196 at 7+1"},
      {"TM2C", "#DEFINE A 5\n", "150 at 10+1"},
      {"TM2C", "#DEFINE A = 1 HIGH 1\n", "129 at 14+4"},
      {"TM2C", "#DEFINE A = 1 MIN 2\n", "189 at 14+3"},
      {"TM2C", "#DEFINE A = B0\n", "195 at 12+2"},
  });
}

// A CON name placed after the #IF still makes its use in the condition fail, so all declarations
// are known before conditions are judged.
TEST_F(CondCompileTest, ConditionMessages) {
  Check({
      // A name declared with CON anywhere in the program is no conditional-compile symbol.
      {"TM2C", "#IF SPEED #THEN\nHIGH 1\n#ENDIF\nSPEED CON 5\n", "195 at 4+5"},
      {"TM2C", "#IF B0 #THEN\n#ENDIF\n", "195 at 4+2"},
      {"TM2C", "#IF 1 MIN 2 #THEN\n#ENDIF\n", "189 at 6+3"},
      {"TM2C", "#IF HIGH #THEN\n#ENDIF\n", "188 at 4+4"},
      {"TM2C", "#IF 1\nHIGH 1\n#ENDIF\n", "190 at 5+1"},
      {"TM2C", "#IF 1 THEN\n#ENDIF\n", "190 at 6+4"},
      {"TM2C", "#IF 1 / 0 #THEN\n#ENDIF\n", "113 at 10+5"},
      {"TM2C", "#SELECT B0\n#CASE 1\n#ENDSELECT\n", "225 at 8+2"},
      {"TM2C", "#SELECT SPEED\n#CASE 1\n#ENDSELECT\nSPEED CON 1\n", "195 at 8+5"},
      {"TM2C", "#SELECT $ZIRKO HIGH\n#CASE 1\n#ENDSELECT\n", "129 at 15+4"},
      {"TM2C", "#SELECT $ZIRKO\nHIGH 1\n#CASE TM2\n#ENDSELECT\n", "219 at 15+4"},
      {"TM2C", "#SELECT $ZIRKO\n#CASE ELSE\n#ENDSELECT\n", "224 at 21+4"},
      {"TM2C", "#SELECT $ZIRKO\n#CASE TM2C HIGH\n#ENDSELECT\n", "130 at 26+4"},
      {"TM2C", "#SELECT $ZIRKO\n#CASE #ELSE HIGH\n#ENDSELECT\n", "130 at 27+4"},
      {"TM2C", "#SELECT $ZIRKO\n#CASE 1 MIN 2\n#ENDSELECT\n", "189 at 23+3"},
  });
}

// Stray closers are reported at offset 0 with their own length. A block left open is reported at
// its opening word, for example the inner #SELECT at 12 in the last case.
TEST_F(CondCompileTest, BlockStructureMessages) {
  Check({
      {"TM2C", "#ELSE\n", "193 at 0+5"},
      {"TM2C", "#ENDIF\n", "194 at 0+6"},
      {"TM2C", "#CASE 1\n", "220 at 0+5"},
      {"TM2C", "#ENDSELECT\n", "221 at 0+10"},
      {"TM2C", "#SELECT 1\n#CASE 1\n#ELSE\n", "193 at 18+5"},
      {"TM2C", "#IF 1 #THEN\n#ELSE\n#ELSE\n#ENDIF\n", "200 at 18+5"},
      // A #CASE inside a #IF inside a #SELECT.
      {"TM2C", "#SELECT $ZIRKO\n#CASE TM2C\n#IF 1 #THEN\n#CASE TM2\n#ENDIF\n#ENDSELECT\n",
       "222 at 38+5"},
      {"TM2C", "#SELECT 1\n#CASE 1\n#IF 1 #THEN\n#ENDSELECT\n", "222 at 30+10"},
      {"TM2C", "#IF 1 #THEN\n#SELECT $ZIRKO\n#CASE TM2C\n#ENDIF\n", "223 at 38+6"},
      {"TM2C", "#IF 1 #THEN\n#SELECT $ZIRKO\n#CASE TM2C\n#ELSE\n", "223 at 38+5"},
      // A block left open, reported at its opening word (the innermost one).
      {"TM2C", "HIGH 1\n#IF 1 #THEN\nLOW 1\n", "191 at 7+3"},
      {"TM2C", "#SELECT $ZIRKO\n#CASE TM2C\nLOW 1\n", "192 at 0+7"},
      {"TM2C", "#IF 0 #THEN\n#SELECT 1\n#CASE 1\n", "192 at 12+7"},
  });
}

// The nested blocks are still parsed inside a skipped branch, so their mismatches and bad
// conditions are reported, while their #ERROR and #DEFINE do nothing.
TEST_F(CondCompileTest, BlocksInsideBranchesNotTaken) {
  const std::string nested =
      "#IF 1 #THEN\n#IF 1 #THEN\nHIGH 1\n#ELSE\nHIGH 2\n#ENDIF\n"
      "#SELECT $ZIRKO\n#CASE TM2C\nHIGH 3\n#ENDSELECT\n#ENDIF\nPAUSE 1\n";
  std::string skipped = nested;
  // Index 4 is the "1" of the first "#IF 1 #THEN", so the whole outer block becomes a branch not
  // taken.
  skipped[4] = '0';
  Check({
      {"TM2C", nested, "HIGH 1 | HIGH 3 | PAUSE 1 |"},
      {"TM2C", skipped, "PAUSE 1 |"},
      {"TM2C", "#IF 1 #THEN\n#IF 0 #THEN\nHIGH 1\n#ELSE\nHIGH 2\n#ENDIF\n#ELSE\nHIGH 3\n#ENDIF\n",
       "HIGH 2 |"},
      // Their conditions are still checked.
      {"TM2C", "#IF 0 #THEN\n#IF SPEED #THEN\n#ENDIF\n#ENDIF\nSPEED CON 1\n", "195 at 16+5"},
      {"TM2C", "#IF 0 #THEN\n#IF 1\n#ENDIF\n#ENDIF\n", "190 at 17+1"},
      {"TM2C", "#IF 0 #THEN\n#ERROR \"skipped\"\n#ENDIF\nHIGH 1\n", "HIGH 1 |"},
      {"TM2C", "#SELECT 2\n#CASE 1\n#ERROR \"skipped\"\n#DEFINE A\n#CASE 2\n#IF A #THEN\n"
               "HIGH 1\n#ENDIF\n#ENDSELECT\nLOW 1\n",
       "LOW 1 |"},
      // A taken inner branch of an outer branch not taken is removed with it: its #ERROR
      // and #DEFINE have no effect either.
      {"TM2C", "#IF 0 #THEN\n#IF 1 #THEN\n#ERROR \"x\"\n#DEFINE A\n#ENDIF\n#ENDIF\n"
               "#IF A #THEN\nHIGH 1\n#ENDIF\nPAUSE 1\n",
       "PAUSE 1 |"},
  });
}

TEST_F(CondCompileTest, ErrorMessages) {
  Check({
      {"TM2C", "#ERROR HIGH\n", "198 at 7+4"},
      {"TM2C", "#ERROR 256\n", "198 at 7+3"},
      {"TM2C", "#ERROR 0\n", "198 at 7+1"},
      {"TM2C", "#ERROR \"a\" \"b\"\n", "130 at 11+2"},
      {"TM2C", "#ERROR \"a\",,\"b\"\n", "198 at 11+1"},
  });
}

// Sixteen levels of each family pass; the seventeenth opener is rejected at its own start.
TEST_F(CondCompileTest, NestingLimits) {
  const std::string ifOpen = "#IF 1 #THEN\n";
  const std::string selectOpen = "#SELECT 1\n#CASE 1\n";
  const auto ifs = [&](int depth) {
    return Repeat(ifOpen, depth) + "HIGH 1\n" + Repeat("#ENDIF\n", depth);
  };
  const auto selects = [&](int depth) {
    return Repeat(selectOpen, depth) + "HIGH 1\n" + Repeat("#ENDSELECT\n", depth);
  };
  // ifOpen is 12 characters, so the 17th "#IF" (3 long) starts at 192. selectOpen is 18
  // characters, so the 17th "#SELECT" (7 long) starts at 288.
  const int past = static_cast<int>(16 * ifOpen.size());
  const int pastSelects = static_cast<int>(16 * selectOpen.size());
  Check({
      {"TM2C", ifs(16), "HIGH 1 |"},
      {"TM2C", ifs(17), "197 at " + std::to_string(past) + "+3"},
      {"TM2C", selects(16), "HIGH 1 |"},
      {"TM2C", selects(17), "218 at " + std::to_string(pastSelects) + "+7"},
      // The two families count separately.
      {"TM2C", Repeat(ifOpen + selectOpen, 16) + "HIGH 1\n" +
                   Repeat("#ENDSELECT\n#ENDIF\n", 16),
       "HIGH 1 |"},
  });
}

// The whole compile: a program with conditional compilation gives the image of the
// program that holds only the selected parts.
TEST(CondCompileImage, EqualsTheProgramWithoutTheDirectives) {
  // TM2F is in neither #CASE list, so for it the #CASE #ELSE reaches the #ERROR, as checked at the
  // end.
  const std::string conditional =
      "#DEFINE TRACE = 0\n"
      "#SELECT $ZIRKO\n"
      "#CASE TM2, TM2A, TM2D\n"
      "Baud CON 84\n"
      "#CASE TM2B, TM2C\n"
      "Baud CON 240\n"
      "#CASE #ELSE\n"
      "#ERROR \"Unknown module\"\n"
      "#ENDSELECT\n"
      "Main:\n"
      "#IF TRACE #THEN\n"
      "  HIGH 1\n"
      "#ELSE\n"
      "  LOW 1\n"
      "#ENDIF\n"
      "  PAUSE Baud\n"
      "  GOTO Main\n";
  // The Baud value that each model's #CASE selects, written out for the directive-free twin
  // program.
  const struct {
    const char* Model;
    const char* Baud;
  } cases[] = {{"TM2", "84"}, {"TM2C", "240"}, {"TM2D", "84"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Model);
    TTokenizer withDirectives;
    test::LoadText(withDirectives.Record(), Header(c.Model) + conditional);
    ASSERT_TRUE(withDirectives.Tokenize(false, true, false))
        << withDirectives.Record().ErrorText;
    TTokenizer plain;
    test::LoadText(plain.Record(), Header(c.Model) + "Baud CON " + c.Baud +
                                       "\nMain:\n  LOW 1\n  PAUSE Baud\n  GOTO Main\n");
    ASSERT_TRUE(plain.Tokenize(false, true, false)) << plain.Record().ErrorText;
    const TTokenizeRecord& a = withDirectives.Record();
    const TTokenizeRecord& b = plain.Record();
    // Equal packet counts and a byte-for-byte equal image of kEepromSize bytes show that the
    // directives left nothing in the compiled output.
    EXPECT_EQ(a.PacketCount, b.PacketCount);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(a.EEPROM), kEepromSize),
              std::string_view(reinterpret_cast<const char*>(b.EEPROM), kEepromSize));
  }
  // Same program for a model that no #CASE names: the compile fails with the #ERROR's text after
  // "199-".
  TTokenizer other;
  test::LoadText(other.Record(), Header("TM2F") + conditional);
  EXPECT_FALSE(other.Tokenize(false, true, false));
  EXPECT_STREQ(other.Record().ErrorText, "199-Unknown module");
}

// A #ERROR that is reached fails the compile with "199-" and its characters, spanning from
// #ERROR to the line end or comment.
TEST(CondCompileUserError, TextAndSpan) {
  // The span runs from #ERROR up to the line end or the comment, including the spaces before a
  // comment. "#ERROR \"No TM2\"" is 6+1+8 = 15, and "#ERROR 72, 105" plus two spaces is 16. In the
  // deep case the start is 12+24 = 36.
  const struct {
    const char* Body;
    const char* Text;
    int Start;
    int Length;
  } cases[] = {
      {"#ERROR \"No TM2\"\n", "199-No TM2", 0, 15},
      {"#ERROR 72, 105  ' two codes\nHIGH 1\n", "199-Hi", 0, 16},
      {"HIGH 1\n#ERROR \"x\"", "199-x", 7, 10},
      {"#ERROR\n", "199-", 0, 6},
      {"#ERROR \"a\",\n\"b\"\n", "199-ab", 0, 15},  // a comma continues the line
      {"#IF 1 #THEN\n#IF $ZIRKO = TM2C #THEN\n#ERROR \"deep\"\n#ENDIF\n#ENDIF\n",
       "199-deep", 36, 13},
      {"#SELECT $ZIRKO\n#CASE TM2C\n#ERROR \"Sel\" ' x\n#ENDSELECT\n", "199-Sel", 26, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Body);
    TTokenizer tokenizer;
    const std::string header = Header("TM2C");
    test::LoadText(tokenizer.Record(), header + c.Body);
    EXPECT_FALSE(tokenizer.Tokenize(false, true, false));
    // record is a reference, so after the second Tokenize below it shows that run's state, not a
    // copy of the failed one.
    const TTokenizeRecord& record = tokenizer.Record();
    EXPECT_EQ(record.Succeeded, 0);
    EXPECT_STREQ(record.ErrorText, c.Text);
    // Starts are shifted by the header's size, as in Compile.
    EXPECT_EQ(record.ErrorStart - static_cast<int>(header.size()), c.Start);
    EXPECT_EQ(record.ErrorLength, c.Length);
    // Reading the directives alone does not reach it, and the next compile starts clean.
    EXPECT_TRUE(tokenizer.Tokenize(true, true, false)) << record.ErrorText;
    EXPECT_STREQ(record.ErrorText, "");
  }
}

// The example that picks its baud-mode value per model tokenizes for every module of the
// second generation, each with its own value.
TEST(CondCompileExample, BaudSelectBuildsForEverySecondGenerationModel) {
  // The folder comes from the environment; without it the test stops here rather than reading a
  // wrong path.
  const char* root = std::getenv("ZIRKO_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::ifstream file(std::string(root) + "/examples/baudselect.tm2", std::ios::binary);
  ASSERT_TRUE(file) << "examples/baudselect.tm2";
  std::ostringstream text;
  text << file.rdbuf();
  // The model is given to LoadText rather than through Header, and the third argument to Tokenize
  // differs from the tests above.
  for (const std::uint8_t model : {mdTM2, mdTM2A, mdTM2B, mdTM2C, mdTM2D, mdTM2F}) {
    SCOPED_TRACE(ModelFacts(model)->Name);
    TTokenizer tokenizer;
    test::LoadText(tokenizer.Record(), text.str(), model);
    EXPECT_TRUE(tokenizer.Tokenize(false, false, false)) << tokenizer.Record().ErrorText;
    // The example's BAUD9600 must end up equal to each model's DebugBaud, which shows that its
    // #SELECT picked the branch for that model.
    EXPECT_EQ(LookupSymbol(tokenizer.Context(), "BAUD9600").Value,
              ModelFacts(model)->DebugBaud);
  }
}

}  // namespace
}  // namespace zirko
