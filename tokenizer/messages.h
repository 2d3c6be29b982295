/*
 * Numbers each message the tokenizer can report and defines the exception that carries a message's
 * text out of a pass. A TMessage value is its position in the message table, starting at 0. The
 * user-visible numbers in the comments mostly start at 101 but have gaps and out-of-order entries,
 * so no fixed offset turns a value into its number. kMessageCount must match the number of
 * enumerators, and ETokenizeError holds only a pointer to text the caller supplies.
 */
#pragma once
// The tokenizer's numbered messages and the exception that carries a failure out of a pass.

#include <cstdint>
#include <exception>

namespace zirko {

// Index into the message table; the comment gives the number users see.
enum class TMessage : std::uint8_t {
  // Value 0, shown as 101. Each following line has a value one higher, whatever number its comment
  // gives.
  ExpectedCharacters,                  // 101
  ExpectedTerminatingQuote,            // 102
  UnrecognizedCharacter,               // 103
  ExpectedHexDigit,                    // 104
  ExpectedBinaryDigit,                 // 105
  SymbolExceeds32Characters,           // 106
  TooManyElements,                     // 107
  ConstantExceeds16Digits,             // 108
  ConstantExceeds16Bits,               // 109
  UndefinedSymbol,                     // 110
  UndefinedLabel,                      // 111
  ExpectedConstant,                    // 112
  CannotDivideByZero,                  // 113
  LocationOutOfRange,                  // 114
  LocationContainsData,                // 115
  ExpectedQuestion,                    // 116
  LabelAlreadyDefined,                 // 117
  ExpectedBackslash,                   // 118
  ExpectedLeftParen,                   // 119
  ExpectedRightParen,                  // 120
  ExpectedLeftBracket,                 // 121
  ExpectedRightBracket,                // 122
  // This is position 22 but number 201, and TooManyProjectFiles after it is 203. Numbering then
  // resumes at 123, so finding a message by its number means searching the comments, not computing
  // value + 101.
  ExpectedRightBrace,                  // 201
  TooManyProjectFiles,                 // 203
  SymbolAlreadyDefined,                // 123
  DataOverlapsProgram,                 // 124
  ArraySizeZero,                       // 125
  OutOfVariableSpace,                  // 126
  EepromFull,                          // 127
  SymbolTableFull,                     // 128
  ExpectedStatementEnd,                // 129
  ExpectedCommaOrStatementEnd,         // 130
  ExpectedStepOrStatementEnd,          // 131
  NextWithoutFor,                      // 132
  ExpectedComma,                       // 133
  ExpectedCommaOrRightBracket,         // 134
  ExpectedVariable,                    // 135
  ExpectedByteVariable,                // 136
  ExpectedModifier,                    // 137
  VariableAlreadyBitSize,              // 138
  ExpectedSmallerModifier,             // 139
  ModifierOutOfRange,                  // 140
  ExpectedOperand,                     // 141
  ExpectedBinaryOperator,              // 142
  ExpectedComparison,                  // 143
  ExpressionTooComplex,                // 144
  TooManyGosubs,                       // 145
  TooManyNestedFors,                   // 146
  TooManyValues,                       // 147
  ExpectedLabel,                       // 148
  ExpectedLabelVariableInstruction,    // 149
  ExpectedEquals,                      // 150
  ExpectedThen,                        // 151
  ExpectedTo,                          // 152
  ExpectedTargetModule,                // 204
  ExpectedFilename,                    // 153
  ExpectedDirective,                   // 154
  DuplicateDirective,                  // 155
  ExpectedComPort,                     // 208
  UnknownTargetModule,                 // 156
  NothingToTokenize,                   // 157
  TooManyNestedIfs,                    // 158
  ElseWithoutIf,                       // 159
  EndIfWithoutIf,                      // 160
  ExpectedEndIf,                       // 161
  ExpectedEndOfLine,                   // 162
  TooManyNestedDos,                    // 163
  LoopWithoutDo,                       // 164
  ConditionAfterDoAndLoop,             // 165
  ExpectedWhileOrUntil,                // 166
  ExitOutsideLoop,                     // 167
  IfWithoutEndIf,                      // 168
  ForWithoutNext,                      // 169
  DoWithoutLoop,                       // 170
  TooManyExits,                        // 171
  ExpectedVariableOrWord,              // 172
  ExpectedWordVariable,                // 173
  LabelMissingColon,                   // 174
  PinOutOfRange,                       // 175
  ExpectedNext,                        // 176
  ExpectedLoop,                        // 177
  TooManyNestedSelects,                // 178
  ExpectedCase,                        // 179
  CaseWithoutSelect,                   // 180
  TooManyCases,                        // 181
  ExpectedEndSelect,                   // 182
  EndSelectWithoutSelect,              // 183
  SelectWithoutEndSelect,              // 184
  ExpectedGotoOrGosub,                 // 185
  ConstantBelowOne,                    // 186
  InvalidVersion,                      // 187
  ExpectedCondOperand,                 // 188
  IllegalCondOperator,                 // 189
  ExpectedCondThen,                    // 190
  CondIfWithoutEndIf,                  // 191
  CondSelectWithoutEndSelect,          // 192
  CondElseWithoutIf,                   // 193
  CondEndIfWithoutIf,                  // 194
  IllegalCondSymbol,                   // 195
  ExpectedUserSymbol,                  // 196
  TooManyNestedCondIfs,                // 197
  ExpectedCharacterValue,              // 198
  UserMessagePrefix,                   // 199, the start of a #ERROR text
  ExpectedCondEndIf,                   // 200
  // Numbers jump here from 200 to 218. The 15 entries from here through InvalidTm2Version run in
  // order again, 218 to 232.
  TooManyNestedCondSelects,            // 218
  ExpectedCondCase,                    // 219
  CondCaseWithoutSelect,               // 220
  CondEndSelectWithoutSelect,          // 221
  ExpectedDeclarationOrCondEndIf,      // 222
  ExpectedDeclarationOrCondEndSelect,  // 223
  ExpectedCondElse,                    // 224
  ExpectedCondConstant,                // 225
  ExpectedCaseStatements,              // 226
  ExpectedConstantVariableOrWord,      // 227
  ElseIfWithoutIf,                     // 228
  TooManyElseIfs,                      // 229
  ElseIfAfterElse,                     // 230
  InvalidTM1Version,                   // 231
  InvalidTm2Version,                   // 232
  // Numbers jump from 232 to 246. OutOfMemory follows as 247 and is the last enumerator, with
  // value 120.
  InternalError,                       // 246, a defect in the tokenizer itself
  OutOfMemory,                         // 247
};
// Counts the enumerators above: ExpectedCharacters is 0 and OutOfMemory is 120, giving 121. An
// enumerator added without raising this count leaves it one short. The count also fits the uint8_t
// that TMessage is based on.
inline constexpr int kMessageCount = 121;

// The numbered text of a message, exactly as users see it.
const char* MessageText(TMessage message);

// Raised inside the passes after the record holds the message and span; the entry
// operations catch it, so it never leaves the tokenizer.
class ETokenizeError : public std::exception {
public:
  // Keeps the pointer it is given, not the characters. The text must therefore stay valid as long
  // as this exception or any copy of it is alive, and every copy shares the same pointer.
  explicit ETokenizeError(const char* text) : m_text(text) {}
  // Returns the stored pointer unchanged, so it yields null if the exception was built from null.
  const char* what() const noexcept override { return m_text; }

private:
  const char* m_text;
};

}  // namespace zirko
