// Every fixed capacity of the tokenizer, through the editor's full compile call: a program
// exactly at the limit compiles, one unit more gives the limit's numbered message.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "tokenizer/context.h"
#include "tokenizer/models.h"
#include "tokenizer/stream.h"
#include "TokenizerTestSupport.h"

namespace zirko {
namespace {

// Prefixed to sources that use block forms such as multi-line IF, DO-LOOP, SELECT, ELSEIF, EXIT
// and #IF. The cases without it compile as written.
constexpr std::string_view kVersion25Line = "'{$TBASIC 2.5}\n";

// A count of zero or less gives an empty string. Repeat("END\n", 0) adds nothing.
std::string Repeat(std::string_view text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

std::string Numbered(std::string_view prefix, int i) {
  return std::string(prefix) + std::to_string(i);
}

class LimitsTest : public ::testing::Test {
protected:
  TTokenizeRecord& Record() { return m_tokenizer.Record(); }
  TTokenizerContext& Ctx() { return m_tokenizer.Context(); }

  // The editor's full compile: Model preset, its directive not parsed.
  bool Compile(const std::string& source, std::uint8_t model = mdTM2) {
    // Model comes from the argument, not from the source. The $ZIRKO test below calls
    // Tokenize(true, true, false) instead, so that its directive is read.
    test::LoadText(Record(), source, model);
    return m_tokenizer.Tokenize(false, false, false);
  }

  // "ok", or the error text with its span.
  std::string Outcome() const {
    const TTokenizeRecord& record = m_tokenizer.Record();
    if (record.Succeeded) return "ok";
    // Example of the result: "128-Symbol table full at 4567+4". The span is the start offset in
    // the source and then the length.
    return std::string(record.ErrorText) + " at " + std::to_string(record.ErrorStart) + "+" +
           std::to_string(record.ErrorLength);
  }

  // The number is taken from the record's current error, so this must be called after the failing
  // Compile.
  int Message() const { return test::MessageNumber(m_tokenizer.Record()); }

  // Program bits of a source, 0 when it does not compile.
  int ProgramBitsOf(const std::string& source) {
    EXPECT_TRUE(Compile(source)) << Outcome();
    // A failed compile records the expectation failure and returns 0, so callers that subtract or
    // ASSERT_GT on the result stop there.
    return Record().Succeeded ? Ctx().Stream.BitPointer : 0;
  }

  TTokenizer m_tokenizer;
};

// One row of the table test: Source(Limit) must compile, and Source(Limit + 1) must fail with
// Message.
struct TLimitCase {
  const char* Name;
  std::uint8_t Model;
  std::function<std::string(int)> Source;  // the program with n units of the limited thing
  int Limit;
  int Message;  // at Limit + 1
};

// 1+(1+(...)): n values on the interpreter's stack at once.
std::string NestedSums(int n) {
  // n = 3 gives "1+(1+(1))": n - 1 open parentheses and n values. n = 1 gives just "1".
  return Repeat("1+(", n - 1) + "1" + std::string(static_cast<std::size_t>(n - 1), ')');
}

// TM1 program of exactly `bits` program bits: a header of 19, END statements of 5 and
// HIGH 0 of 9 bits, and the appended END.
std::string TM1ProgramOfBits(int bits) {
  // The header and the one appended END are taken off first. The loop adds HIGH 0s until the rest
  // divides by 5. Because 9 leaves 4 modulo 5, at most four HIGHs are needed. Example: 2048 bits
  // gives a body of 2024, so one HIGH (9 bits) and 403 ENDs (2015 bits).
  const int body = bits - 19 - 5;
  int highs = 0;
  while ((body - 9 * highs) % 5 != 0) ++highs;
  return Repeat("HIGH 0\n", highs) + Repeat("END\n", (body - 9 * highs) / 5);
}

TEST_F(LimitsTest, FixedCapacitiesAtNAndNPlusOne) {
  const std::string v25(kVersion25Line);
  const TLimitCase cases[] = {
      {"nested IF-THEN", mdTM2,
       [&](int n) { return v25 + Repeat("IF B0 THEN\n", n) + Repeat("ENDIF\n", n); }, 16, 158},
      {"nested FOR-NEXT", mdTM2,
       [](int n) { return Repeat("FOR B0 = 1 TO 2\n", n) + Repeat("NEXT\n", n); }, 16, 146},
      {"nested DO-LOOP", mdTM2A,
       [&](int n) { return v25 + Repeat("DO\n", n) + Repeat("LOOP\n", n); }, 16, 163},
      {"nested SELECT", mdTM2A,
       [&](int n) {
         // Each SELECT gets one CASE so that every level is a full block, and the innermost CASE
         // gets HIGH 1 as its statement.
         return v25 + Repeat("SELECT B0\nCASE 1\n", n) + "HIGH 1\n" + Repeat("ENDSELECT\n", n);
       },
       16, 178},
      {"ELSEIFs in one IF", mdTM2,
       [&](int n) {
         return v25 + "IF B0 THEN\nHIGH 1\n" + Repeat("ELSEIF B1 THEN\nHIGH 2\n", n) + "ENDIF\n";
       },
       16, 229},
      {"EXITs in one loop", mdTM2,
       [&](int n) { return v25 + "FOR B0 = 1 TO 2\n" + Repeat("EXIT\n", n) + "NEXT\n"; }, 16, 171},
      {"CASEs in one SELECT", mdTM2A,
       [&](int n) {
         std::string source = v25 + "SELECT B0\n";
         // CASE values run 1 to n, so that no two CASEs have the same value.
         for (int i = 1; i <= n; ++i) source += "CASE " + std::to_string(i) + "\nHIGH 1\n";
         return source + "ENDSELECT\n";
       },
       16, 181},
      {"nested #IF", mdTM2,
       [&](int n) {
         return v25 + Repeat("#IF 1 #THEN\n", n) + "HIGH 1\n" + Repeat("#ENDIF\n", n);
       },
       16, 197},
      {"nested #SELECT", mdTM2,
       [&](int n) {
         return v25 + Repeat("#SELECT 1\n#CASE 1\n", n) + "HIGH 1\n" + Repeat("#ENDSELECT\n", n);
       },
       16, 218},
      {"WAIT values", mdTM2,
       [](int n) {
         std::string values = "1";
         for (int i = 2; i <= n; ++i) values += ", " + std::to_string(i);
         // n = 3 gives "SERIN 1, 84, [WAIT(1, 2, 3), B0]".
         return "SERIN 1, 84, [WAIT(" + values + "), B0]\n";
       },
       6, 147},
      {"GOSUB words", mdTM2, [](int n) { return Repeat("GOSUB s\n", n) + "END\ns:\nRETURN\n"; },
       255, 145},
      {"values on the interpreter's stack", mdTM2,
       [](int n) { return "B0 = " + NestedSums(n) + "\n"; }, 8, 144},
      {"open parentheses on the operator stack", mdTM2,
       [](int n) {
         const auto count = static_cast<std::size_t>(n);
         // n = 2 gives "B0 = ((1))": the count of open parentheses is the limited quantity, with a
         // single value.
         return "B0 = " + std::string(count, '(') + "1" + std::string(count, ')') + "\n";
       },
       255, 144},
      {"DATA bytes in the EEPROM", mdTM2,
       [](int n) { return "DATA 7(" + std::to_string(n) + ")\n"; }, 2048, 114},
      {"bits of variable space", mdTM2,
       [](int n) { return "v VAR BIT(" + std::to_string(n) + ")\nHIGH 1\n"; }, 208, 126},
      {"TM1 GOSUBs", mdTM1, [](int n) { return Repeat("GOSUB s\n", n) + "END\ns: RETURN\n"; }, 15,
       237},
      {"TM1 nested FOR-NEXT", mdTM1,
       [](int n) { return Repeat("FOR B0 = 1 TO 2\n", n) + Repeat("NEXT\n", n); }, 8, 242},
      {"TM1 DEBUG table bytes", mdTM1,
       [](int n) {  // a 4-byte entry, the text, and the closing 0
         // n - 5 characters plus the 4-byte entry and the closing 0 make n table bytes. For 1024
         // that is 1019 'a's.
         return "DEBUG \"" + std::string(static_cast<std::size_t>(n - 5), 'a') + "\"\n";
       },
       1024, 236},
      {"TM1 program bits", mdTM1, TM1ProgramOfBits, 2048, 127},
  };
  // SCOPED_TRACE puts the row's Name on every failure in this pass. Message() reads the error left
  // by the Limit + 1 compile.
  for (const TLimitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(Compile(c.Source(c.Limit), c.Model)) << Outcome();
    EXPECT_FALSE(Compile(c.Source(c.Limit + 1), c.Model));
    EXPECT_EQ(Message(), c.Message) << Outcome();
  }
}

// Sixteen open blocks of every family at once; `innerIf` adds one more IF inside them all.
std::string AllFamiliesOpen(bool innerIf) {
  // 16 IF, 16 FOR, 16 DO and 16 SELECT give 64 open blocks. A 17th IF fails with the nested-IF
  // message 158, so each family is counted on its own and not against a shared total.
  std::string source(kVersion25Line);
  source += Repeat("IF B0 THEN\n", 16) + Repeat("FOR B1 = 1 TO 2\n", 16) + Repeat("DO\n", 16) +
            Repeat("SELECT B2\nCASE 1\n", 16);
  source += innerIf ? "IF B3 THEN\nHIGH 1\nENDIF\n" : "HIGH 1\n";
  return source + Repeat("ENDSELECT\n", 16) + Repeat("LOOP\n", 16) + Repeat("NEXT\n", 16) +
         Repeat("ENDIF\n", 16);
}

TEST_F(LimitsTest, BlockStackHoldsEveryFamilyAtItsLimitAtOnce) {
  EXPECT_TRUE(Compile(AllFamiliesOpen(false), mdTM2A)) << Outcome();
  EXPECT_FALSE(Compile(AllFamiliesOpen(true), mdTM2A));
  EXPECT_EQ(Message(), 158) << Outcome();
}

// The $ZIRKO directive with `count` project files, read by the editor's directive pass.
std::string ProjectFiles(int count) {
  // ProjectFiles(2) gives "'{$ZIRKO TM2A, part1.tma, part2.tma}\n".
  std::string source = "'{$ZIRKO TM2A";
  for (int i = 1; i <= count; ++i) source += ", part" + std::to_string(i) + ".tma";
  return source + "}\n";
}

TEST_F(LimitsTest, ZirkoDirectiveListsSevenProjectFiles) {
  test::LoadText(Record(), ProjectFiles(kMaxProjectFiles));
  EXPECT_TRUE(m_tokenizer.Tokenize(true, true, false)) << Outcome();
  // The last slot holds the last listed file, so every listed name was stored in order.
  EXPECT_STREQ(Record().ProjectFile[kMaxProjectFiles - 1], "part7.tma");
  test::LoadText(Record(), ProjectFiles(kMaxProjectFiles + 1));
  EXPECT_FALSE(m_tokenizer.Tokenize(true, true, false));
  EXPECT_EQ(Message(), 203) << Outcome();
}

// x CON 0+0+...: n more elements than the program with none.
std::string ElementsOver(int n) {
  // Each "+0" adds two elements, and an odd n starts with "-0" for the one more. n = 5 gives "x
  // CON -0+0+0".
  return "x CON " + std::string(n % 2 ? "-0" : "0") + Repeat("+0", n / 2) + "\nDATA 1\n";
}

TEST_F(LimitsTest, ElementListHolds10240Elements) {
  ASSERT_TRUE(Compile(ElementsOver(0))) << Outcome();
  // base is the element count of the program with no extra elements. The next compile confirms
  // that one step of n adds exactly one element.
  const int base = Ctx().Elements.EndMark;
  ASSERT_TRUE(Compile(ElementsOver(1))) << Outcome();
  ASSERT_EQ(Ctx().Elements.EndMark, base + 1);
  // kMaxElements - base extra elements bring EndMark exactly to kMaxElements, and one more must
  // fail with 107.
  EXPECT_TRUE(Compile(ElementsOver(kMaxElements - base))) << Outcome();
  EXPECT_EQ(Ctx().Elements.EndMark, kMaxElements);
  EXPECT_FALSE(Compile(ElementsOver(kMaxElements - base + 1)));
  EXPECT_EQ(Message(), 107) << Outcome();
}

std::string Constants(int count) {
  std::string source;
  // Constants(2) gives "c0 CON 0\nc1 CON 1\nHIGH 1\n".
  for (int i = 0; i < count; ++i) source += Numbered("c", i) + " CON " + std::to_string(i) + "\n";
  return source + "HIGH 1\n";
}

TEST_F(LimitsTest, SymbolTableHolds1024EntriesWithTheReservedWords) {
  ASSERT_TRUE(Compile(Constants(0))) << Outcome();
  // free is the table's capacity minus the entries already present in a program with no constants.
  const int free = kSymbolCapacity - Ctx().Symbols.Count;
  ASSERT_GT(free, 0);
  EXPECT_TRUE(Compile(Constants(free))) << Outcome();
  EXPECT_EQ(Ctx().Symbols.Count, kSymbolCapacity);
  const std::string over = Constants(free + 1);
  EXPECT_FALSE(Compile(over));
  // The error span must cover exactly the name of the constant that overflows. The trailing space
  // in the search keeps "c5" from matching the start of a longer name such as "c50".
  const std::string last = Numbered("c", free);
  EXPECT_EQ(Outcome(), "128-Symbol table full at " + std::to_string(over.find(last + " ")) + "+" +
                           std::to_string(last.size()));
}

// `count` declarations in a branch that conditional compilation drops: the scan has
// declared every name, but none reaches the symbol table.
std::string DroppedDeclarations(int count) {
  // The names sit inside #IF 0, so they are counted as declared but never reach the symbol table.
  std::string source(kVersion25Line);
  source += "#IF 0 #THEN\n";
  for (int i = 0; i < count; ++i) source += Numbered("n", i) + " CON 1\n";
  return source + "#ENDIF\nHIGH 1\n";
}

TEST_F(LimitsTest, DeclaredNamesHold1024Names) {
  EXPECT_TRUE(Compile(DroppedDeclarations(kDeclaredNameCapacity))) << Outcome();
  // The declared-name count alone reaches capacity here. Its overflow gives the same message 128
  // as a full symbol table.
  EXPECT_EQ(Ctx().DeclaredNames.Count, kDeclaredNameCapacity);
  EXPECT_FALSE(Compile(DroppedDeclarations(kDeclaredNameCapacity + 1)));
  EXPECT_EQ(Message(), 128) << Outcome();
}

// "1" then `ones` times "+1" and `threes` times "+3": 7 + 15 * ones + 16 * threes bits.
std::string LongSum(int ones, int threes) {
  // LongSum(24, 8) is 7 + 360 + 128 = 495 bits. LongSum(23, 9) has the same number of terms and is
  // 7 + 345 + 144 = 496 bits, exactly one bit over.
  return "B0 = 1" + Repeat("+1", ones) + Repeat("+3", threes) + "\n";
}

TEST_F(LimitsTest, ExpressionBufferHolds495Bits) {
  EXPECT_TRUE(Compile(LongSum(24, 8))) << Outcome();
  EXPECT_EQ(Ctx().Expressions.Buffers[0].BitCount, 495);
  EXPECT_FALSE(Compile(LongSum(23, 9)));
  EXPECT_EQ(Message(), 144) << Outcome();
}

// END statements, then PAUSE with a constant `extra` bits longer than PAUSE 1.
std::string EndsAndPause(int ends, int extra) {
  // extra = 3 gives PAUSE 9. The test asserts that this is 3 bits longer than PAUSE 1.
  const unsigned value = extra == 0 ? 1u : (1u << extra) + 1u;
  return Repeat("END\n", ends) + "PAUSE " + std::to_string(value) + "\n";
}

TEST_F(LimitsTest, ProgramFillsTheEepromToTheLastBit) {
  const int base = ProgramBitsOf(EndsAndPause(0, 0));
  const int end = ProgramBitsOf(EndsAndPause(1, 0)) - base;
  ASSERT_GT(end, 0);
  ASSERT_EQ(ProgramBitsOf(EndsAndPause(0, 3)), base + 3);
  // The free bits are split into whole END statements, and the remainder goes to the longer
  // constant. For example, 100 free bits with a 7-bit END give 14 ENDs and a constant 2 bits
  // longer.
  const int ends = (kMaxProgramBits - base) / end;
  const int extra = (kMaxProgramBits - base) % end;
  EXPECT_TRUE(Compile(EndsAndPause(ends, extra))) << Outcome();
  EXPECT_EQ(Ctx().Stream.BitPointer, kMaxProgramBits);
  EXPECT_EQ(Record().PacketCount, kMaxPackets);
  // One more bit in the constant goes one bit past the full EEPROM, which gives 127.
  EXPECT_FALSE(Compile(EndsAndPause(ends, extra + 1)));
  EXPECT_EQ(Message(), 127) << Outcome();
}

// ON B0 GOTO with `count` forward references to the label at the end.
std::string ForwardReferences(int count) {
  // ForwardReferences(3) gives "ON B0 GOTO l, l, l" followed by the label l and END.
  return std::string(kVersion25Line) + "ON B0 GOTO l" + Repeat(", l", count - 1) + "\nl:\nEND\n";
}

// The 14-bit address field at a program bit: its low 3 bits, then the address div 8.
int ReadAddress(const TTokenizeRecord& record, int position) {
  int field = 0;
  for (int b = position; b < position + kAddressBits; ++b) {
    // Program bits run from the top byte of the EEPROM downward, with the most significant bit
    // first. Bit b is in byte kEepromSize - 1 - b / 8.
    field = field * 2 + ((record.EEPROM[kEepromSize - 1 - b / 8] >> (7 - b % 8)) & 1);
  }
  // Example: address 291 is stored as (3 << 11) | 36 = 6180, and this line turns 6180 back into 3
  // | (36 << 3) = 291.
  return (field >> 11) | ((field & 0x7FF) << 3);
}

TEST_F(LimitsTest, ForwardReferencesPastAThousandResolveUntilTheEepromIsFull) {
  const int one = ProgramBitsOf(ForwardReferences(1));
  const int each = ProgramBitsOf(ForwardReferences(2)) - one;
  ASSERT_GT(each, 0);
  // The first reference costs `one` bits along with the rest of the program, and each further
  // reference costs `each`. fit is the largest count that still fits.
  const int fit = 1 + (kMaxProgramBits - one) / each;
  ASSERT_GT(fit, 1024);
  ASSERT_TRUE(Compile(ForwardReferences(fit))) << Outcome();
  ASSERT_EQ(Ctx().Stream.FixupCount, fit);
  // The source writes the label as "l", but it is looked up as "L".
  const int label = LookupSymbol(Ctx(), "L").Value;
  for (int i = 0; i < fit; ++i) {
    // Every recorded fixup position must hold the label's final address, so no reference was left
    // unpatched.
    ASSERT_EQ(ReadAddress(Record(), Ctx().Stream.Fixups[i].Position), label) << "reference " << i;
  }
  EXPECT_FALSE(Compile(ForwardReferences(fit + 1)));
  EXPECT_EQ(Message(), 127) << Outcome();
}

// TM1 labels whose symbol-area entries (name, 0, Next, type and value: name + 6 bytes) add
// up to `bytes`; every entry 32 bytes or a few more.
std::string TM1LabelsOfBytes(int bytes) {
  constexpr int kEntryBytes = 32;
  // Every label is 32 bytes, and the remainder is spread by growing labels up to 6 bytes each.
  // Example: 100 bytes gives three labels, the first with a 30-character name (36 bytes), then 32
  // and 32.
  const int count = bytes / kEntryBytes;
  int spare = bytes % kEntryBytes;
  std::string source;
  for (int i = 0; i < count; ++i) {
    const int grow = std::min(spare, 6);
    spare -= grow;
    std::string name = Numbered("L", i);
    name.resize(static_cast<std::size_t>(kEntryBytes - 6 + grow), 'x');
    source += name + ":\n";
  }
  return source + "END\n";
}

TEST_F(LimitsTest, TM1SymbolAreaHolds4096Bytes) {
  ASSERT_TRUE(Compile("END\n", mdTM1)) << Outcome();
  const int free = tm1::kSymbolAreaSize - Ctx().TM1Record.SymbolAreaLength;
  ASSERT_TRUE(Compile("a:\nEND\n", mdTM1)) << Outcome();
  // The one-character label "a" takes 7 bytes, which is name + 6, the size TM1LabelsOfBytes relies
  // on.
  ASSERT_EQ(tm1::kSymbolAreaSize - Ctx().TM1Record.SymbolAreaLength, free - 7);
  EXPECT_TRUE(Compile(TM1LabelsOfBytes(free), mdTM1)) << Outcome();
  EXPECT_EQ(Ctx().TM1Record.SymbolAreaLength, tm1::kSymbolAreaSize);
  EXPECT_FALSE(Compile(TM1LabelsOfBytes(free + 1), mdTM1));
  EXPECT_EQ(Message(), 128) << Outcome();
}

TEST_F(LimitsTest, SourceHoldsAtMost65535Characters) {
  const std::string program = "DATA 1\n'";
  // The rest of the source after "DATA 1\n'" is a comment of 'x's that fills it to exactly
  // kMaxSourceLength characters.
  const std::string longest = program + std::string(kMaxSourceLength - program.size(), 'x');
  EXPECT_TRUE(Compile(longest)) << Outcome();
  TTokenizeRecord& record = Record();
  test::LoadText(record, longest, mdTM2);
  // The extra character and the length are set by hand on the loaded record, which makes the
  // source one character over the maximum.
  record.Source[kMaxSourceLength] = 'x';
  record.SourceLength = kMaxSourceLength + 1;
  EXPECT_FALSE(m_tokenizer.Tokenize(false, false, false));
  EXPECT_STREQ(record.ErrorText, kSourceTooLargeText);
}

}  // namespace
}  // namespace zirko
