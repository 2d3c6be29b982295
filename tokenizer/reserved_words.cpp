/*
 * Defines the reserved words the tokenizer enters into its symbol table and decides which of them
 * a model and language version get. The directive words, the common words and the masked model
 * words are each turned at compile time into symbol entries with precomputed hashes. ClearSymbols
 * calls ClearSymbolTables and then enters only the directive words. LoadReservedWords adds every
 * common word, plus each model word whose mask holds both the model's bit and the version's bit.
 * ReservedWordCategory folds related element kinds into one representative kind.
 */
#include "reserved_words.h"

#include <array>

#include "context.h"
#include "models.h"
#include "tokenizer.h"

namespace zirko {
namespace {

// Always entered first, so their values can be set from the directives.
constexpr std::array<TReservedWord, kDirectiveWordCount> kDirectiveWords = {{
    {"$ZIRKO", ekDirective, drZirko},
    {"$PORT", ekDirective, drPort},
    {"$TBASIC", ekDirective, drTbasic},
    {"TM1", ekModuleName, mdTM1},
    {"TM2", ekModuleName, mdTM2},
    {"TM2A", ekModuleName, mdTM2A},
    {"TM2B", ekModuleName, mdTM2B},
    {"TM2C", ekModuleName, mdTM2C},
    {"TM2D", ekModuleName, mdTM2D},
    {"TM2F", ekModuleName, mdTM2F},
}};

// Every second-generation model and version.
constexpr std::array<TReservedWord, kCommonWordCount> kCommonWords = {{
    {"IN0", ekVariable, 0},
    {"IN1", ekVariable, 1},
    {"IN2", ekVariable, 2},
    {"IN3", ekVariable, 3},
    {"IN4", ekVariable, 4},
    {"IN5", ekVariable, 5},
    {"IN6", ekVariable, 6},
    {"IN7", ekVariable, 7},
    {"IN8", ekVariable, 8},
    {"IN9", ekVariable, 9},
    {"IN10", ekVariable, 10},
    {"IN11", ekVariable, 11},
    {"IN12", ekVariable, 12},
    {"IN13", ekVariable, 13},
    {"IN14", ekVariable, 14},
    {"IN15", ekVariable, 15},
    {"OUT0", ekVariable, 16},
    {"OUT1", ekVariable, 17},
    {"OUT2", ekVariable, 18},
    {"OUT3", ekVariable, 19},
    {"OUT4", ekVariable, 20},
    {"OUT5", ekVariable, 21},
    {"OUT6", ekVariable, 22},
    {"OUT7", ekVariable, 23},
    {"OUT8", ekVariable, 24},
    {"OUT9", ekVariable, 25},
    {"OUT10", ekVariable, 26},
    {"OUT11", ekVariable, 27},
    {"OUT12", ekVariable, 28},
    {"OUT13", ekVariable, 29},
    {"OUT14", ekVariable, 30},
    {"OUT15", ekVariable, 31},
    {"DIR0", ekVariable, 32},
    {"DIR1", ekVariable, 33},
    {"DIR2", ekVariable, 34},
    {"DIR3", ekVariable, 35},
    {"DIR4", ekVariable, 36},
    {"DIR5", ekVariable, 37},
    {"DIR6", ekVariable, 38},
    {"DIR7", ekVariable, 39},
    {"DIR8", ekVariable, 40},
    {"DIR9", ekVariable, 41},
    {"DIR10", ekVariable, 42},
    {"DIR11", ekVariable, 43},
    {"DIR12", ekVariable, 44},
    {"DIR13", ekVariable, 45},
    {"DIR14", ekVariable, 46},
    {"DIR15", ekVariable, 47},
    {"INA", ekVariable, 256},
    {"INB", ekVariable, 257},
    {"INC", ekVariable, 258},
    {"IND", ekVariable, 259},
    {"OUTA", ekVariable, 260},
    {"OUTB", ekVariable, 261},
    {"OUTC", ekVariable, 262},
    {"OUTD", ekVariable, 263},
    {"DIRA", ekVariable, 264},
    {"DIRB", ekVariable, 265},
    {"DIRC", ekVariable, 266},
    {"DIRD", ekVariable, 267},
    {"INL", ekVariable, 512},
    {"INH", ekVariable, 513},
    {"OUTL", ekVariable, 514},
    {"OUTH", ekVariable, 515},
    {"DIRL", ekVariable, 516},
    {"DIRH", ekVariable, 517},
    {"B0", ekVariable, 518},
    {"B1", ekVariable, 519},
    {"B2", ekVariable, 520},
    {"B3", ekVariable, 521},
    {"B4", ekVariable, 522},
    {"B5", ekVariable, 523},
    {"B6", ekVariable, 524},
    {"B7", ekVariable, 525},
    {"B8", ekVariable, 526},
    {"B9", ekVariable, 527},
    {"B10", ekVariable, 528},
    {"B11", ekVariable, 529},
    {"B12", ekVariable, 530},
    {"B13", ekVariable, 531},
    {"B14", ekVariable, 532},
    {"B15", ekVariable, 533},
    {"B16", ekVariable, 534},
    {"B17", ekVariable, 535},
    {"B18", ekVariable, 536},
    {"B19", ekVariable, 537},
    {"B20", ekVariable, 538},
    {"B21", ekVariable, 539},
    {"B22", ekVariable, 540},
    {"B23", ekVariable, 541},
    {"B24", ekVariable, 542},
    {"B25", ekVariable, 543},
    {"INS", ekVariable, 768},
    {"OUTS", ekVariable, 769},
    {"DIRS", ekVariable, 770},
    {"W0", ekVariable, 771},
    {"W1", ekVariable, 772},
    {"W2", ekVariable, 773},
    {"W3", ekVariable, 774},
    {"W4", ekVariable, 775},
    {"W5", ekVariable, 776},
    {"W6", ekVariable, 777},
    {"W7", ekVariable, 778},
    {"W8", ekVariable, 779},
    {"W9", ekVariable, 780},
    {"W10", ekVariable, 781},
    {"W11", ekVariable, 782},
    {"W12", ekVariable, 783},
    {"CON", ekCon, 0},
    {"DATA", ekData, 0},
    {"VAR", ekVar, 0},
    {"FOR", ekInstruction, inFor},
    {"NEXT", ekInstruction, inNext},
    {"GOTO", ekInstruction, inGoto},
    {"GOSUB", ekInstruction, inGosub},
    {"RETURN", ekInstruction, inReturn},
    {"IF", ekInstruction, inIf},
    {"BRANCH", ekInstruction, inBranch},
    {"LOOKUP", ekInstruction, inLookUp},
    {"LOOKDOWN", ekInstruction, inLookDown},
    {"RANDOM", ekInstruction, inRandom},
    {"READ", ekInstruction, inRead},
    {"WRITE", ekInstruction, inWrite},
    {"PAUSE", ekInstruction, inPause},
    {"INPUT", ekInstruction, inInput},
    {"OUTPUT", ekInstruction, inOutput},
    {"LOW", ekInstruction, inLow},
    {"HIGH", ekInstruction, inHigh},
    {"TOGGLE", ekInstruction, inToggle},
    {"REVERSE", ekInstruction, inReverse},
    {"SEROUT", ekInstruction, inSerOut},
    {"SERIN", ekInstruction, inSerIn},
    {"PULSOUT", ekInstruction, inPulsOut},
    {"PULSIN", ekInstruction, inPulsIn},
    {"COUNT", ekInstruction, inCount},
    {"SHIFTOUT", ekInstruction, inShiftOut},
    {"SHIFTIN", ekInstruction, inShiftIn},
    {"RCTIME", ekInstruction, inRcTime},
    {"BUTTON", ekInstruction, inButton},
    {"PWM", ekInstruction, inPwm},
    {"FREQOUT", ekInstruction, inFreqOut},
    {"DTMFOUT", ekInstruction, inDtmfOut},
    {"XOUT", ekInstruction, inXout},
    {"DEBUG", ekInstruction, inDebug},
    {"STOP", ekInstruction, inStop},
    {"NAP", ekInstruction, inNap},
    {"SLEEP", ekInstruction, inSleep},
    {"END", ekInstruction, inEnd},
    {"TO", ekTo, 0},
    {"STEP", ekStep, 0},
    {"THEN", ekThen, 0},
    {"SQR", ekUnaryOp, opSqr},
    {"ABS", ekUnaryOp, opAbs},
    {"~", ekUnaryOp, opNot},
    {"DCD", ekUnaryOp, opDcd},
    {"NCD", ekUnaryOp, opNcd},
    {"COS", ekUnaryOp, opCos},
    {"SIN", ekUnaryOp, opSin},
    {"HYP", ekBinaryOp, opHyp},
    {"ATN", ekBinaryOp, opAtn},
    {"&", ekBinaryOp, opAnd},
    {"|", ekBinaryOp, opOr},
    {"^", ekBinaryOp, opXor},
    {"MIN", ekBinaryOp, opMin},
    {"MAX", ekBinaryOp, opMax},
    {"+", ekBinaryOp, opAdd},
    {"-", ekBinaryOp, opSubtract},
    {"*/", ekBinaryOp, opMulDiv},
    {"*", ekBinaryOp, opMultiply},
    {"**", ekBinaryOp, opMulHigh},
    {"//", ekBinaryOp, opModulo},
    {"/", ekBinaryOp, opDivide},
    {"DIG", ekBinaryOp, opDig},
    {"<<", ekBinaryOp, opShiftLeft},
    {">>", ekBinaryOp, opShiftRight},
    {"REV", ekBinaryOp, opRev},
    {"=>", ekCompare, opGreaterEqual},
    {">=", ekCompare, opGreaterEqual},
    {"<=", ekCompare, opLessEqual},
    {"=<", ekCompare, opLessEqual},
    {"=", ekCompare, opEqual},
    {"<>", ekCompare, opNotEqual},
    {"><", ekCompare, opNotEqual},
    {">", ekCompare, opGreater},
    {"<", ekCompare, opLess},
    {"AND", ekLogicalOp, opAnd},
    {"OR", ekLogicalOp, opOr},
    {"XOR", ekLogicalOp, opXor},
    {"NOT", ekNot, opNot},
    {"BIT", ekSize, szBit},
    {"NIB", ekSize, szNib},
    {"BYTE", ekSize, szByte},
    {"WORD", ekSize, szWord},
    {"BIT0", ekModifier, 0},
    {"BIT1", ekModifier, 1},
    {"BIT2", ekModifier, 2},
    {"BIT3", ekModifier, 3},
    {"BIT4", ekModifier, 4},
    {"BIT5", ekModifier, 5},
    {"BIT6", ekModifier, 6},
    {"BIT7", ekModifier, 7},
    {"BIT8", ekModifier, 8},
    {"BIT9", ekModifier, 9},
    {"BIT10", ekModifier, 10},
    {"BIT11", ekModifier, 11},
    {"BIT12", ekModifier, 12},
    {"BIT13", ekModifier, 13},
    {"BIT14", ekModifier, 14},
    {"BIT15", ekModifier, 15},
    {"LOWBIT", ekModifier, 0},
    {"HIGHBIT", ekModifier, 128},
    {"NIB0", ekModifier, 256},
    {"NIB1", ekModifier, 257},
    {"NIB2", ekModifier, 258},
    {"NIB3", ekModifier, 259},
    {"LOWNIB", ekModifier, 256},
    {"HIGHNIB", ekModifier, 384},
    {"BYTE0", ekModifier, 512},
    {"BYTE1", ekModifier, 513},
    {"LOWBYTE", ekModifier, 512},
    {"HIGHBYTE", ekModifier, 640},
    {"ASC", ekAsc, 0},
    {"STR", ekStr, 0},
    {"REP", ekRep, 0},
    {"SKIP", ekSkip, 0},
    {"WAITSTR", ekWaitStr, 0},
    {"WAIT", ekWait, 0},
    {"NUM", ekNumFormat, 4358},
    {"SNUM", ekNumFormat, 5382},
    {"DEC", ekFormatter, 438},
    {"DEC1", ekFormatter, 1014},
    {"DEC2", ekFormatter, 998},
    {"DEC3", ekFormatter, 982},
    {"DEC4", ekFormatter, 966},
    {"DEC5", ekFormatter, 950},
    {"HEX", ekFormatter, 448},
    {"HEX1", ekFormatter, 1008},
    {"HEX2", ekFormatter, 992},
    {"HEX3", ekFormatter, 976},
    {"HEX4", ekFormatter, 960},
    {"BIN", ekFormatter, 270},
    {"BIN1", ekFormatter, 1022},
    {"BIN2", ekFormatter, 1006},
    {"BIN3", ekFormatter, 990},
    {"BIN4", ekFormatter, 974},
    {"BIN5", ekFormatter, 958},
    {"BIN6", ekFormatter, 942},
    {"BIN7", ekFormatter, 926},
    {"BIN8", ekFormatter, 910},
    {"BIN9", ekFormatter, 894},
    {"BIN10", ekFormatter, 878},
    {"BIN11", ekFormatter, 862},
    {"BIN12", ekFormatter, 846},
    {"BIN13", ekFormatter, 830},
    {"BIN14", ekFormatter, 814},
    {"BIN15", ekFormatter, 798},
    {"BIN16", ekFormatter, 782},
    {"SDEC", ekFormatter, 1462},
    {"SDEC1", ekFormatter, 2038},
    {"SDEC2", ekFormatter, 2022},
    {"SDEC3", ekFormatter, 2006},
    {"SDEC4", ekFormatter, 1990},
    {"SDEC5", ekFormatter, 1974},
    {"SHEX", ekFormatter, 1472},
    {"SHEX1", ekFormatter, 2032},
    {"SHEX2", ekFormatter, 2016},
    {"SHEX3", ekFormatter, 2000},
    {"SHEX4", ekFormatter, 1984},
    {"IHEX", ekFormatter, 2496},
    {"IHEX1", ekFormatter, 3056},
    {"IHEX2", ekFormatter, 3040},
    {"IHEX3", ekFormatter, 3024},
    {"IHEX4", ekFormatter, 3008},
    {"ISHEX", ekFormatter, 3520},
    {"ISHEX1", ekFormatter, 4080},
    {"ISHEX2", ekFormatter, 4064},
    {"ISHEX3", ekFormatter, 4048},
    {"ISHEX4", ekFormatter, 4032},
    {"SBIN", ekFormatter, 1294},
    {"SBIN1", ekFormatter, 2046},
    {"SBIN2", ekFormatter, 2030},
    {"SBIN3", ekFormatter, 2014},
    {"SBIN4", ekFormatter, 1998},
    {"SBIN5", ekFormatter, 1982},
    {"SBIN6", ekFormatter, 1966},
    {"SBIN7", ekFormatter, 1950},
    {"SBIN8", ekFormatter, 1934},
    {"SBIN9", ekFormatter, 1918},
    {"SBIN10", ekFormatter, 1902},
    {"SBIN11", ekFormatter, 1886},
    {"SBIN12", ekFormatter, 1870},
    {"SBIN13", ekFormatter, 1854},
    {"SBIN14", ekFormatter, 1838},
    {"SBIN15", ekFormatter, 1822},
    {"SBIN16", ekFormatter, 1806},
    {"IBIN", ekFormatter, 2318},
    {"IBIN1", ekFormatter, 3070},
    {"IBIN2", ekFormatter, 3054},
    {"IBIN3", ekFormatter, 3038},
    {"IBIN4", ekFormatter, 3022},
    {"IBIN5", ekFormatter, 3006},
    {"IBIN6", ekFormatter, 2990},
    {"IBIN7", ekFormatter, 2974},
    {"IBIN8", ekFormatter, 2958},
    {"IBIN9", ekFormatter, 2942},
    {"IBIN10", ekFormatter, 2926},
    {"IBIN11", ekFormatter, 2910},
    {"IBIN12", ekFormatter, 2894},
    {"IBIN13", ekFormatter, 2878},
    {"IBIN14", ekFormatter, 2862},
    {"IBIN15", ekFormatter, 2846},
    {"IBIN16", ekFormatter, 2830},
    {"ISBIN", ekFormatter, 3342},
    {"ISBIN1", ekFormatter, 4094},
    {"ISBIN2", ekFormatter, 4078},
    {"ISBIN3", ekFormatter, 4062},
    {"ISBIN4", ekFormatter, 4046},
    {"ISBIN5", ekFormatter, 4030},
    {"ISBIN6", ekFormatter, 4014},
    {"ISBIN7", ekFormatter, 3998},
    {"ISBIN8", ekFormatter, 3982},
    {"ISBIN9", ekFormatter, 3966},
    {"ISBIN10", ekFormatter, 3950},
    {"ISBIN11", ekFormatter, 3934},
    {"ISBIN12", ekFormatter, 3918},
    {"ISBIN13", ekFormatter, 3902},
    {"ISBIN14", ekFormatter, 3886},
    {"ISBIN15", ekFormatter, 3870},
    {"ISBIN16", ekFormatter, 3854},
    {".", ekPeriod, 0},
    {"?", ekQuestion, 0},
    {"\\", ekBackslash, 0},
    {"@", ekAt, 0},
    {"(", ekLeftParen, 0},
    {")", ekRightParen, 0},
    {"[", ekLeftBracket, 0},
    {"]", ekRightBracket, 0},
    {"CLS", ekConstant, 0},
    {"HOME", ekConstant, 1},
    {"BELL", ekConstant, 7},
    {"BKSP", ekConstant, 8},
    {"TAB", ekConstant, 9},
    {"CR", ekConstant, 13},
    {"UNITON", ekConstant, 18},
    {"UNITOFF", ekConstant, 26},
    {"UNITSOFF", ekConstant, 28},
    {"LIGHTSON", ekConstant, 20},
    {"DIM", ekConstant, 30},
    {"BRIGHT", ekConstant, 22},
    {"LSBFIRST", ekConstant, 0},
    {"MSBFIRST", ekConstant, 1},
    {"MSBPRE", ekConstant, 0},
    {"LSBPRE", ekConstant, 1},
    {"MSBPOST", ekConstant, 2},
    {"LSBPOST", ekConstant, 3},}};

// Entered when the mask holds both the model's bit and the version's bit.
constexpr std::array<TModelWord, kModelWordCount> kModelWords = {{
    {"GET", ekInstruction, inGet, 0x1FC},
    {"PUT", ekInstruction, inPut, 0x1FC},
    {"RUN", ekInstruction, inRun, 0x1FC},
    {"LCDIN", ekInstruction, inLcdIn, 0x1F0},
    {"LCDOUT", ekInstruction, inLcdOut, 0x1F0},
    {"LCDCMD", ekInstruction, inLcdCmd, 0x1F0},
    {"I2CIN", ekInstruction, inI2cIn, 0x1F0},
    {"I2COUT", ekInstruction, inI2cOut, 0x1F0},
    {"POLLIN", ekInstruction, inPollIn, 0x1F0},
    {"POLLOUT", ekInstruction, inPollOut, 0x1F0},
    {"OWIN", ekInstruction, inOwIn, 0x1F0},
    {"OWOUT", ekInstruction, inOwOut, 0x1F0},
    {"IOTERM", ekInstruction, inIoTerm, 0x1F0},
    {"STORE", ekInstruction, inStore, 0x1F0},
    {"POLLWAIT", ekInstruction, inPollWait, 0x1F0},
    {"POLLRUN", ekInstruction, inPollRun, 0x1F0},
    {"MAINIO", ekInstruction, inMainIo, 0x1F0},
    {"AUXIO", ekInstruction, inAuxio, 0x1F0},
    {"POLLMODE", ekInstruction, inPollMode, 0x1F0},
    {"SPSTR", ekSpStr, 0, 0x1F0},
    {"PIN", ekPin, 0, 0x17E},
    {"DO", ekInstruction, inDo, 0x17E},
    {"EXIT", ekInstruction, inExit, 0x17E},
    {"LOOP", ekInstruction, inLoop, 0x17E},
    {"UNTIL", ekUntil, 0, 0x17E},
    {"WHILE", ekWhile, 0, 0x17E},
    {"#DEFINE", ekCondDirective, inCondDefine, 0x17E},
    {"#ERROR", ekCondDirective, inCondError, 0x17E},
    {"#IF", ekCondDirective, inIf, 0x17E},
    {"#THEN", ekCondThen, 0, 0x17E},
    {"ELSE", ekInstruction, inElse, 0x17E},
    {"ELSEIF", ekInstruction, inElseIf, 0x17E},
    {"#ELSE", ekCondDirective, inElse, 0x17E},
    {"ENDIF", ekInstruction, inEndIf, 0x17E},
    {"#ENDIF", ekCondDirective, inEndIf, 0x17E},
    {"SELECT", ekInstruction, inSelect, 0x17E},
    {"#SELECT", ekCondDirective, inSelect, 0x17E},
    {"CASE", ekInstruction, inCase, 0x17E},
    {"#CASE", ekCondDirective, inCase, 0x17E},
    {"ENDSELECT", ekInstruction, inEndSelect, 0x17E},
    {"#ENDSELECT", ekCondDirective, inEndSelect, 0x17E},
    {"ON", ekInstruction, inOn, 0x17E},
    {"DEBUGIN", ekInstruction, inDebugIn, 0x17E},
    {"CRSRXY", ekConstant, 2, 0x17E},
    {"CRSRLF", ekConstant, 3, 0x17E},
    {"CRSRRT", ekConstant, 4, 0x17E},
    {"CRSRUP", ekConstant, 5, 0x17E},
    {"CRSRDN", ekConstant, 6, 0x17E},
    {"LF", ekConstant, 10, 0x17E},
    {"CLREOL", ekConstant, 11, 0x17E},
    {"CLRDN", ekConstant, 12, 0x17E},
    {"CRSRX", ekConstant, 14, 0x17E},
    {"CRSRY", ekConstant, 15, 0x17E},
    {"CONFIGPIN", ekInstruction, inConfigPin, 0x1C0},
    {"COMPARE", ekInstruction, inCompare, 0x1C0},
    {"SCHMITT", ekConstant, 0, 0x1C0},
    {"THRESHOLD", ekConstant, 1, 0x1C0},
    {"PULLUP", ekConstant, 2, 0x1C0},
    {"DIRECTION", ekConstant, 3, 0x1C0},}};

// Gives the mask bit for version 2.0 or 2.5; every other version, kVersion10 included, gives 0.
// With 0, ModelWordAvailable checks only the model's bit, so for kVersion10 a word needs just its
// model bit to be entered.
std::uint32_t VersionMaskBit(std::int32_t version) {
  if (version == kVersion20) return kMaskVersion20;
  if (version == kVersion25) return kMaskVersion25;
  return 0;
}

// A word as the symbol table holds it, with its chain; built when the program is compiled.
struct TPreparedWord {
  // The symbol-table form of one row: the name as MakeSymbolName builds it, plus the row's kind
  // and value.
  TSymbolEntry Entry;
  // NameHash of Entry.Name.View(), worked out once at compile time. EnterWord hands it to
  // AddSymbol with the entry.
  int Hash = 0;
};

// Accepts both TReservedWord and TModelWord arrays, since it reads only Name, Kind and Value. A
// TModelWord's Mask is not carried over; it is read from kModelWords instead.
template <typename TWord, std::size_t N>
constexpr std::array<TPreparedWord, N> Prepared(const std::array<TWord, N>& words) {
  // Value-initialized, so every member has a defined value inside the constant evaluation before
  // each row is filled.
  std::array<TPreparedWord, N> prepared{};
  // Runs once per row, and N is the source array's size, so the prepared array has one entry per
  // table word.
  for (std::size_t i = 0; i < N; ++i) {
    prepared[i].Entry.Name = MakeSymbolName(words[i].Name);
    prepared[i].Entry.Kind = words[i].Kind;
    prepared[i].Entry.Value = words[i].Value;
    // Hashes the stored name, not the raw table string, so the hash is computed from exactly the
    // text the entry holds.
    prepared[i].Hash = NameHash(prepared[i].Entry.Name.View());
  }
  return prepared;
}

// These are constexpr variables, so MakeSymbolName and NameHash must be usable in constant
// expressions. If either stops being constexpr, these lines stop compiling.
constexpr auto kPreparedDirectiveWords = Prepared(kDirectiveWords);
constexpr auto kPreparedCommonWords = Prepared(kCommonWords);
// Keeps kModelWords' order: row i here is row i there. LoadReservedWords relies on this when it
// checks the mask in one array and enters the entry from the other.
constexpr auto kPreparedModelWords = Prepared(kModelWords);

void EnterWord(TTokenizerContext& ctx, const TPreparedWord& word) {
  // The hash goes in together with the entry, so AddSymbol receives the value NameHash produced at
  // compile time.
  AddSymbol(ctx, word.Entry, word.Hash);
}

}  // namespace

// The tables are namespace-scope constants with static storage, so the returned spans stay valid
// for the whole run. The fixed extent gives callers exactly kDirectiveWordCount rows.
std::span<const TReservedWord, kDirectiveWordCount> DirectiveWords() {
  return kDirectiveWords;
}

// Every common word, in the order LoadReservedWords enters them.
std::span<const TReservedWord, kCommonWordCount> CommonWords() { return kCommonWords; }

// The full model-word table with masks, so a caller can apply ModelWordAvailable itself for any
// model and version.
std::span<const TModelWord, kModelWordCount> ModelWords() { return kModelWords; }

// Builds the set of bits that must all be present, then tests (Mask & wanted) == wanted. TM2B (bit
// 0x08) is in GET's 0x1FC, so GET depends only on the version bit. It is not in LCDIN's 0x1F0, so
// TM2B never gets LCDIN under any version. TM2's bit 0x02 appears only in the 0x17E masks, such as
// DO and SELECT. TM1's bit 0x01 is in no mask, so TM1 gets no model words at all.
bool ModelWordAvailable(const TModelWord& word, int model, std::int32_t version) {
  const TModelFacts* facts = ModelFacts(model);
  // An unknown model contributes no bit. If the version also contributes none, wanted is 0 and the
  // test passes for every word.
  const std::uint32_t wanted = (facts ? facts->AvailabilityBit : 0) | VersionMaskBit(version);
  return (word.Mask & wanted) == wanted;
}

// Afterwards only the ten directive-table words are entered: $ZIRKO, $PORT, $TBASIC and the seven
// module names. LoadReservedWords adds the rest for a given model and version.
void ClearSymbols(TTokenizerContext& ctx) {
  ClearSymbolTables(ctx);
  for (const TPreparedWord& word : kPreparedDirectiveWords) EnterWord(ctx, word);
}

// Adds words without clearing anything, so the directive words entered by ClearSymbols stay
// alongside the words added here.
void LoadReservedWords(TTokenizerContext& ctx, int model, std::int32_t version) {
  // Any number outside mdTM1..mdTM2F, mdNone (0) included, raises UnknownTargetModule with zero
  // for both position arguments, not a span of the source text.
  if (model < mdTM1 || model > mdTM2F) {
    RaiseErrorAt(ctx, TMessage::UnknownTargetModule, 0, 0);
  }
  // Common words go in first, all of them whatever the model or version, followed by the model
  // words in table order.
  for (const TPreparedWord& word : kPreparedCommonWords) EnterWord(ctx, word);
  for (std::size_t i = 0; i < kModelWords.size(); ++i) {
    if (ModelWordAvailable(kModelWords[i], model, version)) {
      // Enters the prepared entry at the same index as the row whose mask was just checked.
      EnterWord(ctx, kPreparedModelWords[i]);
    }
  }
}

// Maps several element kinds to one representative kind and returns every other kind unchanged.
// For example, ekWait, ekStr and ekFormatter all give ekNumFormat; ekRightParen gives ekLeftParen;
// ekData and ekThen give ekInstruction. ekNumFormat itself reaches default and stays ekNumFormat,
// so it falls in the same group as the kinds mapped to it.
std::uint8_t ReservedWordCategory(TElementKind kind) {
  switch (kind) {
    case ekCondThen:
      return ekCondDirective;
    case ekData: case ekStep: case ekTo: case ekThen: case ekWhile: case ekUntil:
      return ekInstruction;
    case ekPin: case ekVar:
      return ekCon;
    case ekAsc: case ekFormatter: case ekRep: case ekSkip: case ekSpStr: case ekStr:
    case ekWait: case ekWaitStr:
      return ekNumFormat;
    case ekLogicalOp: case ekNot:
      return ekCompare;
    case ekRightParen:
      return ekLeftParen;
    case ekRightBracket:
      return ekLeftBracket;
    // Every target kind above, such as ekInstruction or ekCompare, is its own category here. The
    // result is narrowed to uint8_t, so a kind's value must fit in 8 bits to come back intact.
    default:
      return kind;
  }
}

}  // namespace zirko
