#pragma once
// Numbered messages the TM1 tokenizer reports, and the error that carries one out of a pass.

#include <cstdint>

namespace zirko::tm1 {

struct TTM1Record;
struct TToken;

enum class TTM1Message : std::uint8_t {
  ExpectedTerminatingQuote,     // 102
  UnrecognizedCharacter,        // 103
  ExpectedHexDigit,             // 104
  ExpectedBinaryDigit,          // 105
  SymbolTooLong,                // 106
  ConstantExceeds16Bits,        // 109
  UndefinedSymbol,              // 110
  ExpectedConstant,             // 112
  ExpectedLeftParen,            // 119
  SymbolAlreadyDefined,         // 123
  DataOverlapsProgram,          // 124
  EepromFull,                   // 127
  SymbolTableFull,              // 128
  ExpectedColonOrEndOfLine,     // 129
  ExpectedCommaEndOfLineColon,  // 130
  NextWithoutFor,               // 132
  ExpectedComma,                // 133
  ExpectedVariable,             // 135
  ExpectedLabel,                // 148
  ExpectedLabelVariableInstruction,  // 149
  ExpectedEquals,               // 150
  ExpectedTo,                   // 152
  LabelMissingColon,            // 174
  IncorrectNextVariable,        // 233
  ExpectedConstantOrVariable,   // 234
  ExpectedParenHashOrVariable,  // 235
  DebugBufferFull,              // 236
  TooManyGosubs,                // 237
  ExpectedAndOrThen,            // 238
  ExpectedCommaOrRightParen,    // 239
  IllegalTextCharacter,         // 240
  SymbolNameInvalid,            // 241
  TooManyNestedFors,            // 242
  ExpectedDebugItem,            // 243
  ExpectedOperatorOrEnd,        // 244
  ExpectedOperator,             // 245
  Count
};

const char* MessageText(TTM1Message message);

// Thrown after the record's ErrorText and span are set; caught by the entry points.
class ETM1Error {};

// Stores the message and the token's span in the record, then throws ETM1Error.
[[noreturn]] void Fail(TTM1Record& record, TTM1Message message, const TToken& token);

}  // namespace zirko::tm1
