/*
 * Holds the TM1 reserved-word table as one compile-time array and hands it out read-only through
 * ReservedWordTable. Each entry pairs a spelling with its token category and a value whose meaning
 * depends on the category: an instruction token, a variable code, a baud mode number, or a DEBUG
 * control or format value. A static_assert checks during compilation that the first entries line
 * up with TInstruction, so the enum and the table cannot drift apart without the build failing.
 */
#include "tm1_words.h"

#include <array>
#include <string_view>

namespace zirko::tm1 {
namespace {

using T = TTM1Type;

// The first kInstructionCount entries must be the instructions, each with Value equal to its
// index; the static_assert below enforces this. Words outside the instruction, variable, baud and
// DEBUG groups keep Value 0, and their category alone identifies them. Among the variable codes,
// words have bits 5 and 4 both set (PORT 0x30, then W0 0x32 to W6 0x3E, even codes only), bytes
// have only bit 5 set (PINS 0x20 to B13 0x2F), and PINn, DIRn and BITn have bit 5 clear. A format
// value such as 0x2401 splits through FormatPrefix and FormatNumber into the prefix byte 0x24
// ('$') and format 1.
constexpr std::array<TReservedWord, kReservedWordCount> kWords = {{
    // Instructions: value is the 5-bit token.
    {"HIGH", T::Instruction, 0}, {"LOW", T::Instruction, 1}, {"INPUT", T::Instruction, 2},
    {"OUTPUT", T::Instruction, 3}, {"TOGGLE", T::Instruction, 4},
    {"REVERSE", T::Instruction, 5}, {"PWM", T::Instruction, 6}, {"POT", T::Instruction, 7},
    {"PULSOUT", T::Instruction, 8}, {"PULSIN", T::Instruction, 9}, {"FOR", T::Instruction, 10},
    {"READ", T::Instruction, 11}, {"WRITE", T::Instruction, 12},
    {"LOOKDOWN", T::Instruction, 13}, {"GOSUB", T::Instruction, 14},
    {"PAUSE", T::Instruction, 15}, {"RANDOM", T::Instruction, 16},
    {"BUTTON", T::Instruction, 17}, {"SOUND", T::Instruction, 18},
    {"SEROUT", T::Instruction, 19}, {"SERIN", T::Instruction, 20}, {"LET", T::Instruction, 21},
    {"LOOKUP", T::Instruction, 22}, {"NEXT", T::Instruction, 23}, {"IF", T::Instruction, 24},
    {"GOTO", T::Instruction, 25}, {"BRANCH", T::Instruction, 26},
    {"RETURN", T::Instruction, 27}, {"NAP", T::Instruction, 28}, {"SLEEP", T::Instruction, 29},
    {"DEBUG", T::Instruction, 30}, {"END", T::Instruction, 31},
    // Statement and expression words.
    {"REM", T::Rem, 0}, {"SYMBOL", T::Symbol, 0}, {"EEPROM", T::Eeprom, 0},
    {"BSAVE", T::Bsave, 0}, {"MIN", T::Min, 0}, {"MAX", T::Max, 0}, {"AND", T::And, 0},
    {"OR", T::Or, 0}, {"THEN", T::Then, 0}, {"TO", T::To, 0}, {"STEP", T::Step, 0},
    // Operators and punctuation.
    {"<>", T::NotEqual, 0}, {"><", T::NotEqual, 0}, {"<=", T::LessEqual, 0},
    {"=<", T::LessEqual, 0}, {"=>", T::GreaterEqual, 0}, {">=", T::GreaterEqual, 0},
    {"=-", T::AssignNegative, 0}, {"**", T::MultiplyHigh, 0}, {"//", T::Modulo, 0},
    {"&/", T::AndNot, 0}, {"|/", T::OrNot, 0}, {"^/", T::XorNot, 0}, {"=", T::Equal, 0},
    {"+", T::Plus, 0}, {"-", T::Minus, 0}, {"*", T::Multiply, 0}, {"/", T::Divide, 0},
    {"<", T::Less, 0}, {">", T::Greater, 0}, {"&", T::BitAnd, 0}, {"|", T::BitOr, 0},
    {"^", T::BitXor, 0}, {"#", T::Hash, 0}, {"(", T::LeftParen, 0}, {")", T::RightParen, 0},
    {",", T::Comma, 0}, {":", T::Colon, 0},
    // Variables: value is the 6-bit code; bits 5-4 give the size.
    {"PORT", T::Variable, 0x30}, {"W0", T::Variable, 0x32}, {"W1", T::Variable, 0x34},
    {"W2", T::Variable, 0x36}, {"W3", T::Variable, 0x38}, {"W4", T::Variable, 0x3A},
    {"W5", T::Variable, 0x3C}, {"W6", T::Variable, 0x3E},
    {"PINS", T::Variable, 0x20}, {"DIRS", T::Variable, 0x21},
    {"B0", T::Variable, 0x22}, {"B1", T::Variable, 0x23}, {"B2", T::Variable, 0x24},
    {"B3", T::Variable, 0x25}, {"B4", T::Variable, 0x26}, {"B5", T::Variable, 0x27},
    {"B6", T::Variable, 0x28}, {"B7", T::Variable, 0x29}, {"B8", T::Variable, 0x2A},
    {"B9", T::Variable, 0x2B}, {"B10", T::Variable, 0x2C}, {"B11", T::Variable, 0x2D},
    {"B12", T::Variable, 0x2E}, {"B13", T::Variable, 0x2F},
    {"PIN0", T::Variable, 0x00}, {"PIN1", T::Variable, 0x01}, {"PIN2", T::Variable, 0x02},
    {"PIN3", T::Variable, 0x03}, {"PIN4", T::Variable, 0x04}, {"PIN5", T::Variable, 0x05},
    {"PIN6", T::Variable, 0x06}, {"PIN7", T::Variable, 0x07},
    {"DIR0", T::Variable, 0x08}, {"DIR1", T::Variable, 0x09}, {"DIR2", T::Variable, 0x0A},
    {"DIR3", T::Variable, 0x0B}, {"DIR4", T::Variable, 0x0C}, {"DIR5", T::Variable, 0x0D},
    {"DIR6", T::Variable, 0x0E}, {"DIR7", T::Variable, 0x0F},
    {"BIT0", T::Variable, 0x10}, {"BIT1", T::Variable, 0x11}, {"BIT2", T::Variable, 0x12},
    {"BIT3", T::Variable, 0x13}, {"BIT4", T::Variable, 0x14}, {"BIT5", T::Variable, 0x15},
    {"BIT6", T::Variable, 0x16}, {"BIT7", T::Variable, 0x17}, {"BIT8", T::Variable, 0x18},
    {"BIT9", T::Variable, 0x19}, {"BIT10", T::Variable, 0x1A}, {"BIT11", T::Variable, 0x1B},
    {"BIT12", T::Variable, 0x1C}, {"BIT13", T::Variable, 0x1D},
    {"BIT14", T::Variable, 0x1E}, {"BIT15", T::Variable, 0x1F},
    // Serial baud modes.
    {"T2400", T::Constant, 0}, {"T1200", T::Constant, 1}, {"T600", T::Constant, 2},
    {"T300", T::Constant, 3}, {"N2400", T::Constant, 4}, {"N1200", T::Constant, 5},
    {"N600", T::Constant, 6}, {"N300", T::Constant, 7}, {"OT2400", T::Constant, 8},
    {"OT1200", T::Constant, 9}, {"OT600", T::Constant, 10}, {"OT300", T::Constant, 11},
    {"ON2400", T::Constant, 12}, {"ON1200", T::Constant, 13}, {"ON600", T::Constant, 14},
    {"ON300", T::Constant, 15},
    // DEBUG words: format values hold the prefix character and the format number.
    {"CLS", T::DebugControl, kDebugCls}, {"CR", T::DebugControl, kDebugCr},
    {"$", T::DebugFormat, 0x2401}, {"%", T::DebugFormat, 0x2502},
    {"@", T::DebugFormat, kAsciiFormat},
}};

// Walks the instruction block at compile time and fails on the first entry whose type is not
// Instruction or whose Value differs from its position.
constexpr bool InstructionsInTokenOrder() {
  for (int i = 0; i < kInstructionCount; ++i) {
    if (kWords[i].Type != T::Instruction || kWords[i].Value != i) return false;
  }
  // Checks the enum against the spellings: TInstruction::End (31) must index "END" and Debug (30)
  // must index "DEBUG", which catches a table whose values are right but whose names are swapped
  // or shifted.
  return std::string_view(kWords[static_cast<int>(TInstruction::End)].Name) == "END" &&
         std::string_view(kWords[static_cast<int>(TInstruction::Debug)].Name) == "DEBUG";
}
// Evaluated during compilation, so a misordered table stops the build instead of producing wrong
// tokens.
static_assert(InstructionsInTokenOrder(), "instruction words must follow TInstruction");

}  // namespace

// The span views the static array, so it stays valid for the whole program and needs no copy.
std::span<const TReservedWord> ReservedWordTable() { return kWords; }

}  // namespace zirko::tm1
