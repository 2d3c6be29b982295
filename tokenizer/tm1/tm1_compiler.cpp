/*
 * Compiles TM1 source in two passes into a bit-packed program, then merges it with EEPROM data
 * into the record. Pass 1 defines labels at their bit address and SYMBOL names, and writes forward
 * label references as zero fields of the same width, so both passes lay out identical bits.
 * WriteHeader then places the GOSUB return table after the program and fixes how far data may
 * grow. Pass 2 recompiles with every label known, fills the return slots, stores EEPROM data and
 * writes DEBUG descriptions. MergeImage reverses the program bytes into the image, so program
 * grows down from address 255 and data grows up from address 0.
 */
#include "tm1_compiler.h"

#include <optional>
#include <utility>

namespace zirko::tm1 {
namespace {

using T = TTM1Type;

struct TOperatorCode {
  TTM1Type Type;
  std::uint8_t Code;
};

// Assignment operator codes; the first two may only open an assignment.
constexpr std::uint8_t kAssignNegativeCode = 0;
constexpr std::uint8_t kAssignCode = 1;
constexpr TOperatorCode kAssignmentOperators[] = {
    {T::AssignNegative, kAssignNegativeCode}, {T::Equal, kAssignCode}, {T::Minus, 2},
    {T::Plus, 3}, {T::Multiply, 4}, {T::MultiplyHigh, 5}, {T::Modulo, 6}, {T::Divide, 7},
    {T::AndNot, 8}, {T::BitAnd, 9}, {T::OrNot, 10}, {T::BitOr, 11}, {T::XorNot, 12},
    {T::BitXor, 13}, {T::Min, 14}, {T::Max, 15},
};

constexpr TOperatorCode kComparisons[] = {
    {T::Less, 1}, {T::Greater, 2}, {T::NotEqual, 3}, {T::Equal, 4}, {T::LessEqual, 5},
    {T::GreaterEqual, 6},
};
// For example, "B0 < 5 AND" gives condition 1 + 16 = 17, and "B0 <> 7 OR" gives 3 + 24 = 27.
constexpr std::uint8_t kAndFollows = 16;  // added to a comparison code
constexpr std::uint8_t kOrFollows = 24;

constexpr int kInstructionBits = 5;
constexpr int kVariableBits = 6;
constexpr int kOperatorBits = 4;
constexpr int kConditionBits = 5;
constexpr int kGosubNumberBits = 4;

// DEBUG description bytes.
constexpr std::uint8_t kDebugEchoName = 3;
constexpr std::uint8_t kDebugValue = 4;
constexpr std::uint8_t kDebugEnd = 0;
constexpr std::uint8_t kSpace = 32;
constexpr std::uint8_t kEqualsSign = 61;
constexpr std::uint8_t kQuote = 34;
constexpr std::uint8_t kFirstTextCharacter = 32;

template <std::size_t N>
std::optional<std::uint8_t> CodeOf(const TOperatorCode (&table)[N], TTM1Type type) {
  for (const TOperatorCode& entry : table) {
    if (entry.Type == type) return entry.Code;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> FollowingOperatorCode(TTM1Type type) {
  const auto code = CodeOf(kAssignmentOperators, type);
  if (code && *code > kAssignCode) return code;
  return std::nullopt;
}

// An undefined name is reported as such instead of these messages.
bool UndefinedNameOverrides(TTM1Message message) {
  switch (message) {
    case TTM1Message::ExpectedConstant:
    case TTM1Message::NextWithoutFor:
    case TTM1Message::ExpectedVariable:
    case TTM1Message::ExpectedConstantOrVariable:
    case TTM1Message::ExpectedParenHashOrVariable:
      return true;
    default:
      return false;
  }
}

TToken ConstantOne() {
  TToken token;
  token.Type = T::Constant;
  token.Value = 1;
  return token;
}

void Write16(std::uint8_t* out, int value) {
  out[0] = static_cast<std::uint8_t>(value & 0xFF);
  out[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

TCompiler::TCompiler(TTM1Record& record, TSymbolArea& symbols)
    : m_record(record), m_symbols(symbols), m_scanner(record, symbols) {}

void TCompiler::Compile() {
  RunPass(1);
  WriteHeader();
  RunPass(2);
  MergeImage();
}

void TCompiler::RunPass(int pass) {
  m_pass = pass;
  // Statements start past the header bits, which WriteHeader fills in between the passes.
  m_bit = kFirstStatementBit;
  m_forDepth = 0;
  m_gosubCount = 0;
  m_dataPointer = 0;
  m_debugWrite = kDebugEntrySize * m_debugCount;  // descriptions follow pass 1's entries
  m_debugCount = 0;
  m_scanner.Restart();
  Advance();
  while (!m_token.AtSourceEnd) Statement();
  // Every program ends with an End token after its last statement.
  WriteBits(static_cast<std::uint32_t>(TInstruction::End), kInstructionBits);
}

void TCompiler::WriteHeader() {
  m_programEnd = m_bit;
  // The return table holds one 14-bit slot per GOSUB that pass 1 counted, right after the
  // program's last bit.
  const int tableEnd = m_programEnd + kAddressBits * m_gosubCount;
  WriteBitsAt(kGosubTableAddressBit, m_programEnd, kAddressBits);
  // For example, tableEnd 100 lies in program byte 12: byte 0 gets ~12 & 0xFF = 243, and the data
  // limit is 255 - 12 = 243. Address 243 holds program byte 12, so data may use addresses 0..242.
  WriteBitsAt(0, ~(tableEnd / 8) & 0xFF, 8);
  m_dataLimit = kImageSize - 1 - tableEnd / 8;
}

void TCompiler::MergeImage() {
  for (int address = 0; address < kImageSize; ++address) {
    const int programByte = kImageSize - 1 - address;
    // Address a holds program byte 255 - a OR-ed with data byte a. StoreData's limit keeps the
    // data bytes below the first address the program uses.
    m_record.EEPROM[address] = m_program[programByte] | m_data[address];
    m_record.EEPROMFlags[address] = kFlagInImage |
                                    (m_programWritten[programByte] ? kFlagProgram : 0) |
                                    (m_dataWritten[address] ? kFlagData : 0);
  }
  m_record.GosubCount = static_cast<std::uint8_t>(m_gosubCount);
  m_record.DebugCount = m_debugCount;
  m_record.DebugDataLength = m_debugWrite;
}

void TCompiler::Statement() {
  switch (m_token.Type) {
    case T::Label:
      // In pass 1 a name that already scans as a label was defined earlier in the source. In pass
      // 2 every label scans this way, so pass 2 only steps over it.
      if (m_pass == 1) FailAt(TTM1Message::SymbolAlreadyDefined, m_token);
      Advance();
      Expect(T::Colon, TTM1Message::LabelMissingColon);
      return;
    case T::Undefined:
      LabelDefinition();
      return;
    case T::Variable:
      WriteBits(static_cast<std::uint32_t>(TInstruction::Let), kInstructionBits);
      Assignment();
      EndOfStatement();
      return;
    case T::Instruction:
      Instruction();
      EndOfStatement();
      return;
    case T::Rem:
      m_scanner.SkipToLineEnd();
      Advance();
      return;
    case T::Bsave:
      Advance();
      EndOfStatement();
      return;
    case T::Symbol:
      Advance();
      SymbolStatement();
      EndOfStatement();
      return;
    case T::Eeprom:
      Advance();
      EepromStatement();
      EndOfStatement();
      return;
    case T::Colon:
    case T::EndOfLine:
      Advance();
      return;
    default:
      FailAt(TTM1Message::ExpectedLabelVariableInstruction, m_token);
  }
}

void TCompiler::LabelDefinition() {
  const TToken name = m_token;
  // The label's value is the bit where the next statement will start. Pass 2 reaches the same bit,
  // because the layout does not change between passes.
  m_symbols.Add(m_scanner.Text(name), {T::Label, static_cast<std::uint16_t>(m_bit)}, name);
  Advance();
  Expect(T::Colon, TTM1Message::LabelMissingColon);
}

void TCompiler::Instruction() {
  const TToken word = m_token;
  const auto instruction = static_cast<TInstruction>(word.Value);
  // Debug mode is set before Advance, so the scanner reads the items after DEBUG in that mode;
  // EndOfStatement turns it off again.
  if (instruction == TInstruction::Debug) m_scanner.SetDebugMode(true);
  Advance();
  // An instruction word's value is its 5-bit token.
  WriteBits(word.Value, kInstructionBits);
  InstructionFields(instruction, word);
}

void TCompiler::InstructionFields(TInstruction instruction, const TToken& word) {
  using I = TInstruction;
  switch (instruction) {
    case I::High: case I::Low: case I::Input: case I::Output: case I::Toggle:
    case I::Reverse: case I::Pause:
      Operand();
      return;
    case I::Pwm:
      // The comma operator runs these left to right, which keeps the order of tokens read and bits
      // written.
      Operand(), Comma(), Operand(), Comma(), Operand();
      return;
    case I::Pulsout:
      Operand(), Comma(), Operand();
      return;
    case I::Pot: case I::Pulsin:
      Operand(), Comma(), Operand(), Comma(), Variable();
      return;
    case I::Random:
      Variable();
      return;
    case I::Button:
      Operand(), Comma(), Operand(), Comma(), Operand(), Comma(), Operand(), Comma();
      Variable(), Comma(), Operand(), Comma(), Label();
      return;
    case I::Sound:
      SoundStatement();
      return;
    case I::Serout:
      SeroutStatement();
      return;
    case I::Serin:
      SerinStatement();
      return;
    case I::Read: {
      // READ, WRITE, NAP and SLEEP reserve a 14-bit field before their operands and fill it with
      // the bit after them. For example, a field at bit 40 followed by 15 operand bits holds 54.
      const int next = Placeholder(kAddressBits);
      Operand(), Comma(), Variable();
      FillNextAddress(next);
      return;
    }
    case I::Write: {
      const int next = Placeholder(kAddressBits);
      Operand(), Comma(), Operand();
      FillNextAddress(next);
      return;
    }
    case I::Lookup: case I::Lookdown:
      LookupStatement();
      return;
    case I::Gosub:
      GosubStatement(word);
      return;
    case I::Goto:
      Label();
      return;
    case I::Branch:
      Operand(), Comma();
      // BRANCH writes its index operand and then a list of 14-bit label addresses.
      List([this] { Label(); });
      return;
    case I::Return: case I::End:
      return;
    case I::Nap: case I::Sleep: {
      const int next = Placeholder(kAddressBits);
      Operand();
      FillNextAddress(next);
      return;
    }
    case I::If:
      IfStatement();
      return;
    case I::For:
      ForStatement(word);
      return;
    case I::Next:
      NextStatement();
      return;
    case I::Let:
      Assignment();
      return;
    case I::Debug:
      DebugStatement();
      return;
  }
}

// target = operand {operator operand}; an opening "target operator" is folded into the
// first operator, so B0 = B0 + 1 is written as "1 into B0 with +".
void TCompiler::Assignment() {
  // When target equals the first operand, "target op x" is folded into one operator. "B0 = B0 + 1"
  // writes operand 1, B0 and code 3. "B0 = B1 + 1" writes B1, B0 and code 1, then a 1 bit, operand
  // 1 and code 3, then a final 0 bit.
  const std::uint8_t target = TakeVariable();
  std::uint8_t code = kAssignCode;
  // "=-" (code 0) is accepted only here and is never folded, because the fold requires code 1.
  if (m_token.Is(T::AssignNegative)) code = kAssignNegativeCode;
  else if (!m_token.Is(T::Equal)) FailAt(TTM1Message::ExpectedEquals, m_token);
  Advance();

  TToken first = m_token;
  CheckOperand(first);
  Advance();
  if (code == kAssignCode && first.Is(T::Variable) &&
      (first.Value & kVariableCodeMask) == target) {
    if (const auto following = FollowingOperatorCode(m_token.Type)) {
      code = *following;
      Advance();
      first = m_token;
      CheckOperand(first);
      Advance();
    }
  }
  WriteOperand(first);
  WriteBits(target, kVariableBits);
  WriteBits(code, kOperatorBits);

  while (!m_token.EndsStatement()) {
    // "=" and "=-" are rejected by name after the first operand, before the general operator
    // check.
    if (m_token.Is(T::Equal) || m_token.Is(T::AssignNegative)) {
      FailAt(TTM1Message::ExpectedOperator, m_token);
    }
    const auto following = FollowingOperatorCode(m_token.Type);
    if (!following) FailAt(TTM1Message::ExpectedOperatorOrEnd, m_token);
    Advance();
    // Each further term is a 1 bit, its operand and its 4-bit code; a 0 bit ends the chain.
    WriteBits(1, 1);
    Operand();
    WriteBits(*following, kOperatorBits);
  }
  WriteBits(0, 1);
}

void TCompiler::IfStatement() {
  for (;;) {
    const std::uint8_t variable = TakeVariable();
    const auto comparison = CodeOf(kComparisons, m_token.Type);
    if (!comparison) FailAt(TTM1Message::ExpectedOperator, m_token);
    Advance();
    // A condition is written as operand, then variable, then a 5-bit code. AND or OR add 16 or 24
    // to the code and a further condition follows; THEN keeps the plain 1..6 code and a label
    // address follows.
    Operand();
    WriteBits(variable, kVariableBits);
    if (m_token.Is(T::And) || m_token.Is(T::Or)) {
      WriteBits(*comparison + (m_token.Is(T::And) ? kAndFollows : kOrFollows), kConditionBits);
      Advance();
      continue;
    }
    if (!m_token.Is(T::Then)) FailAt(TTM1Message::ExpectedAndOrThen, m_token);
    WriteBits(*comparison, kConditionBits);
    Advance();
    Label();
    return;
  }
}

void TCompiler::ForStatement(const TToken& word) {
  // The depth is checked before any token is read, so at most 8 FORs are open at once.
  if (m_forDepth == kMaxNestedFors) FailAt(TTM1Message::TooManyNestedFors, word);
  TForRecord loop{};
  loop.Variable = TakeVariable();
  Expect(T::Equal, TTM1Message::ExpectedEquals);
  loop.Start = m_token;
  Operand();
  // FOR writes only the start value and the variable. The end value, step and direction are kept
  // for the matching NEXT.
  WriteBits(loop.Variable, kVariableBits);
  Expect(T::To, TTM1Message::ExpectedTo);
  loop.End = m_token;
  CheckOperand(loop.End);
  Advance();
  loop.Step = ConstantOne();
  loop.Up = true;
  if (m_token.Is(T::Step)) {
    Advance();
    if (m_token.Is(T::Minus)) {
      loop.Up = false;
      Advance();
    }
    loop.Step = m_token;
    CheckOperand(loop.Step);
    Advance();
  }
  // After the swap, NEXT writes the two limits in the opposite source order. FOR B0 = 1 TO 10
  // gives 10 then 1, while FOR B0 = 10 TO 1 STEP -2 gives 10 then 1 as well, with step 2 and a 0
  // direction bit.
  if (!loop.Up) std::swap(loop.Start, loop.End);
  // The loop address is the first bit after the FOR fields, where the loop body begins.
  loop.LoopAddress = m_bit;
  m_fors[m_forDepth++] = loop;
}

void TCompiler::NextStatement() {
  if (m_forDepth == 0) FailAt(TTM1Message::NextWithoutFor, m_token);
  const TForRecord& loop = m_fors[m_forDepth - 1];
  // The NEXT variable is optional; when it is given, it must be the innermost FOR's variable.
  if (m_token.Is(T::Variable)) {
    if ((m_token.Value & kVariableCodeMask) != loop.Variable) {
      FailAt(TTM1Message::IncorrectNextVariable, m_token);
    }
    Advance();
  } else if (m_token.Is(T::Undefined)) {
    FailAt(TTM1Message::UndefinedSymbol, m_token);
  }
  // NEXT writes step, variable, direction bit, the two limits and the 14-bit loop address, then
  // closes the innermost FOR.
  WriteOperand(loop.Step);
  WriteBits(loop.Variable, kVariableBits);
  WriteBits(loop.Up ? 1 : 0, 1);
  WriteOperand(loop.End);
  WriteOperand(loop.Start);
  WriteBits(loop.LoopAddress, kAddressBits);
  --m_forDepth;
}

void TCompiler::GosubStatement(const TToken& word) {
  // The GOSUB number has 4 bits, so numbers 0..14 fit the 15 allowed.
  if (m_gosubCount == kMaxGosubs) FailAt(TTM1Message::TooManyGosubs, word);
  WriteBits(m_gosubCount, kGosubNumberBits);
  Label();
  if (m_pass == 2) {
    // Return slot n is at programEnd + 14n and gets the bit after this GOSUB's label field, where
    // execution continues. For example, with programEnd 500, GOSUB number 2 fills bits 528..541.
    WriteBitsAt(m_programEnd + kAddressBits * m_gosubCount, m_bit, kAddressBits);
  }
  ++m_gosubCount;
}

// The result variable follows the list in the source but precedes it in the program.
void TCompiler::LookupStatement() {
  Operand();
  Comma();
  const int variableField = Placeholder(kVariableBits);
  List([this] { Operand(); });
  Comma();
  // Writing into the placeholder puts the variable before the list in the program although the
  // source gives it after the list.
  WriteBitsAt(variableField, TakeVariable(), kVariableBits);
}

// Items are "note, duration" pairs, written duration first.
void TCompiler::SoundStatement() {
  Operand();
  Comma();
  List([this] {
    // The note is checked and held, the duration operand is written, and then the note is written.
    const TToken note = m_token;
    CheckOperand(note);
    Advance();
    Comma();
    Operand();
    WriteOperand(note);
  });
}

void TCompiler::SeroutStatement() {
  Operand(), Comma(), Operand(), Comma();
  List([this] {
    // Each item is an operand followed by a 1-bit flag that is set when "#" preceded it.
    const bool numeric = m_token.Is(T::Hash);
    if (numeric) Advance();
    Operand();
    WriteBits(numeric ? 1 : 0, 1);
  });
}

void TCompiler::SerinStatement() {
  Operand(), Comma(), Operand(), Comma();
  if (m_token.Is(T::LeftParen)) {
    // A qualifier list is marked by a 1 bit. After its first operand comes a 14-bit field holding
    // the bit just past that field, because m_bit is taken before the field is written.
    WriteBits(1, 1);
    bool first = true;
    List([this, &first] {
      Operand();
      if (first) WriteBits(m_bit + kAddressBits, kAddressBits);
      first = false;
    });
    // After the qualifier list, a 0 bit means no variables follow and a 1 bit means variable items
    // follow.
    if (!m_token.Is(T::Comma)) {
      WriteBits(0, 1);
      return;
    }
    Advance();
    WriteBits(1, 1);
    SerinItems();
    return;
  }
  // Without a list, the first item is only checked here; a 0 bit marks the missing qualifiers.
  if (!m_token.Is(T::Hash) && !m_token.Is(T::Variable)) {
    FailAt(TTM1Message::ExpectedParenHashOrVariable, m_token);
  }
  WriteBits(0, 1);
  SerinItems();
}

void TCompiler::SerinItems() {
  // Items are joined by 1 bits; each is a "#" flag bit and a variable, and a 0 bit ends them.
  for (bool first = true;; first = false) {
    if (!first) {
      if (!m_token.Is(T::Comma)) break;
      Advance();
      WriteBits(1, 1);
    }
    const bool numeric = m_token.Is(T::Hash);
    if (numeric) Advance();
    WriteBits(numeric ? 1 : 0, 1);
    Variable();
  }
  WriteBits(0, 1);
}

// The program holds only the next address; the items become a description in DebugData.
void TCompiler::DebugStatement() {
  // The field's value is the bit right after itself, so the DEBUG word skips straight to the next
  // statement.
  WriteBits(m_bit + kAddressBits, kAddressBits);
  // Each DEBUG gets a fixed-size entry at the front of DebugData: its program bit as two
  // little-endian bytes, then, in pass 2, the offset of its description. Pass 1 counts the entries
  // so that pass 2 can start the descriptions after them.
  const int entry = kDebugEntrySize * m_debugCount;
  if (entry + kDebugEntrySize > kDebugDataSize) FailAt(TTM1Message::DebugBufferFull, m_token);
  Write16(m_record.DebugData + entry, m_bit);
  if (m_pass == 2) Write16(m_record.DebugData + entry + 2, m_debugWrite);
  ++m_debugCount;

  DebugItem();
  while (m_token.Is(T::Comma)) {
    Advance();
    DebugItem();
  }
  if (!m_token.EndsStatement()) FailAt(TTM1Message::ExpectedCommaEndOfLineColon, m_token);
  // A 0 byte ends each description.
  EmitDebug(kDebugEnd);
}

void TCompiler::DebugItem() {
  switch (m_token.Type) {
    case T::Variable:
      DebugVariable(0, true);
      return;
    case T::DebugFormat: {
      const std::uint16_t format = m_token.Value;
      Advance();
      DebugVariable(format, true);
      return;
    }
    case T::Hash: {
      Advance();
      if (!m_token.Is(T::DebugFormat)) {
        DebugVariable(0, false);
        return;
      }
      const std::uint16_t format = m_token.Value;
      Advance();
      DebugVariable(format, false);
      return;
    }
    case T::DebugControl:
      EmitDebug(static_cast<std::uint8_t>(m_token.Value));
      Advance();
      return;
    case T::Constant:
      // Only constants that come from quoted text are accepted as characters, and only codes 32 or
      // above.
      if (!m_token.InText) break;
      if (m_token.Value < kFirstTextCharacter) {
        FailAt(TTM1Message::IllegalTextCharacter, m_token);
      }
      EmitDebug(static_cast<std::uint8_t>(m_token.Value));
      Advance();
      return;
    default:
      break;
  }
  FailAt(TTM1Message::ExpectedDebugItem, m_token);
}

// "name = value " with echoName, else the bare value; ASCII values are quoted when echoed.
// Format 0 is plain decimal without a prefix.
void TCompiler::DebugVariable(std::uint16_t format, bool echoName) {
  if (!m_token.Is(T::Variable)) FailAt(TTM1Message::ExpectedVariable, m_token);
  const TToken variable = m_token;
  Advance();
  // With the name echoed, the bytes are 3, the name, space, "=", space, the prefix if any, a quote
  // for ASCII, 4, the variable code, the format number, a closing quote for ASCII, and a space.
  // The trailing space is left out only for an ASCII value without the name.
  const std::uint8_t number = FormatNumber(format);
  const char prefix = FormatPrefix(format);
  const bool ascii = number == kAsciiFormat;
  if (echoName) {
    EmitDebug(kDebugEchoName);
    for (char c : m_scanner.Text(variable)) EmitDebug(static_cast<std::uint8_t>(c));
    EmitDebug(kSpace), EmitDebug(kEqualsSign), EmitDebug(kSpace);
  }
  if (prefix != 0) EmitDebug(static_cast<std::uint8_t>(prefix));
  if (echoName && ascii) EmitDebug(kQuote);
  EmitDebug(kDebugValue);
  EmitDebug(variable.Value & kVariableCodeMask);
  EmitDebug(number);
  if (echoName && ascii) EmitDebug(kQuote);
  if (echoName || !ascii) EmitDebug(kSpace);
}

// Declared in pass 1; pass 2 passes over it.
void TCompiler::SymbolStatement() {
  // In pass 2 the name no longer scans as undefined, so its tokens are skipped instead of being
  // checked again.
  if (m_pass == 2) {
    while (!m_token.EndsStatement()) Advance();
    return;
  }
  const TToken name = m_token;
  if (!name.Is(T::Undefined)) FailAt(TTM1Message::SymbolNameInvalid, name);
  Advance();
  Expect(T::Equal, TTM1Message::ExpectedEquals);
  const TToken value = m_token;
  if (!value.Is(T::Constant) && !value.Is(T::Variable)) {
    FailAt(TTM1Message::ExpectedConstantOrVariable, value);
  }
  m_symbols.Add(m_scanner.Text(name), {value.Type, value.Value}, name);
  // An alias for a variable marks that variable as used.
  if (value.Is(T::Variable)) SetUsage(value.Value & kVariableCodeMask);
  Advance();
}

void TCompiler::EepromStatement() {
  if (m_token.Is(T::Constant)) {
    // A leading constant sets the data address; otherwise the data goes on from where the last
    // EEPROM statement left off in this pass.
    m_dataPointer = m_token.Value;
    Advance();
    Comma();
  } else if (m_token.Is(T::Undefined)) {
    FailAt(TTM1Message::UndefinedSymbol, m_token);
  }
  Expect(T::LeftParen, TTM1Message::ExpectedLeftParen);
  for (;;) {
    const TToken item = m_token;
    if (!item.Is(T::Constant)) FailAt(TTM1Message::ExpectedConstant, item);
    Advance();
    // Data is stored only in pass 2, because the data limit is known only after WriteHeader.
    if (m_pass == 2) StoreData(item);
    if (m_token.Is(T::Comma)) {
      Advance();
      continue;
    }
    Expect(T::RightParen, TTM1Message::ExpectedCommaOrRightParen);
    return;
  }
}

void TCompiler::StoreData(const TToken& item) {
  if (m_dataPointer >= m_dataLimit) FailAt(TTM1Message::DataOverlapsProgram, item);
  // Only the low byte is stored; for example, 300 becomes 44. A later item at the same address
  // replaces the earlier byte.
  m_data[m_dataPointer] = static_cast<std::uint8_t>(item.Value & 0xFF);
  m_dataWritten[m_dataPointer] = true;
  ++m_dataPointer;
}

void TCompiler::EndOfStatement() {
  if (!m_token.EndsStatement()) FailAt(TTM1Message::ExpectedColonOrEndOfLine, m_token);
  // Debug mode is turned off before the next token is read, so the following statement is scanned
  // normally.
  m_scanner.SetDebugMode(false);
  Advance();
}

void TCompiler::Operand() {
  WriteOperand(m_token);
  Advance();
}

// A variable is 0 and its code; a constant is 1, a size class and the value.
void TCompiler::WriteOperand(const TToken& token) {
  CheckOperand(token);
  if (token.Is(T::Variable)) {
    WriteBits(0, 1);
    WriteBits(token.Value & kVariableCodeMask, kVariableBits);
    return;
  }
  const std::uint16_t value = token.Value;
  // A constant is a 1 bit, a 2-bit size class and 1, 4, 8 or 16 value bits. For example, 200 is 1,
  // 10 and 8 bits, 11 bits in all; a variable is always 7 bits.
  WriteBits(1, 1);
  if (value < 2) WriteBits(0, 2), WriteBits(value, 1);
  else if (value < 16) WriteBits(1, 2), WriteBits(value, 4);
  else if (value < 256) WriteBits(2, 2), WriteBits(value, 8);
  else WriteBits(3, 2), WriteBits(value, 16);
}

void TCompiler::CheckOperand(const TToken& token) {
  if (!token.Is(T::Variable) && !token.Is(T::Constant)) {
    FailAt(TTM1Message::ExpectedConstantOrVariable, token);
  }
}

void TCompiler::Variable() { WriteBits(TakeVariable(), kVariableBits); }

std::uint8_t TCompiler::TakeVariable() {
  if (!m_token.Is(T::Variable)) FailAt(TTM1Message::ExpectedVariable, m_token);
  const std::uint8_t code = m_token.Value & kVariableCodeMask;
  Advance();
  return code;
}

// A label's bit address; forward references are 0 until pass 2.
void TCompiler::Label() {
  if (m_token.Is(T::Label)) {
    WriteBits(m_token.Value, kAddressBits);
  } else if (m_token.Is(T::Undefined)) {
    // In pass 1 a forward reference is written as a zero field of full width, so later addresses
    // match pass 2. A name still undefined in pass 2 is an error.
    if (m_pass == 2) FailAt(TTM1Message::UndefinedSymbol, m_token);
    WriteBits(0, kAddressBits);
  } else {
    FailAt(TTM1Message::ExpectedLabel, m_token);
  }
  Advance();
}

void TCompiler::Comma() { Expect(T::Comma, TTM1Message::ExpectedComma); }

int TCompiler::Placeholder(int width) {
  const int field = m_bit;
  WriteBits(0, width);
  return field;
}

void TCompiler::FillNextAddress(int placeholder) {
  WriteBitsAt(placeholder, m_bit, kAddressBits);
}

// "(" item {"," item} ")": a 1 bit before every further item, a 0 bit after the last.
template <typename Item>
void TCompiler::List(Item item) {
  Expect(T::LeftParen, TTM1Message::ExpectedLeftParen);
  item();
  while (m_token.Is(T::Comma)) {
    Advance();
    WriteBits(1, 1);
    item();
  }
  Expect(T::RightParen, TTM1Message::ExpectedCommaOrRightParen);
  WriteBits(0, 1);
}

void TCompiler::WriteBits(std::uint32_t value, int width) {
  WriteBitsAt(m_bit, value, width);
  m_bit += width;
}

// Program bit b is bit 7 - b mod 8 of program byte b div 8; a write replaces what was there.
void TCompiler::WriteBitsAt(int bit, std::uint32_t value, int width) {
  // A field that would end past the last image bit fails before any of its bits are changed.
  if (bit + width > kImageBits) FailAt(TTM1Message::EepromFull, m_token);
  for (int i = width - 1; i >= 0; --i, ++bit) {
    const int byte = bit / 8;
    const auto mask = static_cast<std::uint8_t>(0x80 >> (bit % 8));
    if ((value >> i) & 1) m_program[byte] |= mask;
    else m_program[byte] &= static_cast<std::uint8_t>(~mask);
    // The written flags mark every byte that holds program bits, for EEPROMFlags. For example, bit
    // 10 sets mask 0x20 of byte 1.
    m_programWritten[byte] = true;
  }
}

void TCompiler::EmitDebug(std::uint8_t byte) {
  // Pass 1 writes no description bytes; m_debugWrite moves only in pass 2.
  if (m_pass != 2) return;
  if (m_debugWrite >= kDebugDataSize) FailAt(TTM1Message::DebugBufferFull, m_token);
  m_record.DebugData[m_debugWrite++] = byte;
}

void TCompiler::SetUsage(std::uint8_t code) {
  int bit = -1;
  if (code >= kFirstBitVariable && code <= kLastBitVariable) {
    bit = code - kFirstBitVariable;
  } else if (code >= kFirstByteVariable && code <= kLastByteVariable) {
    bit = kFirstByteUsageBit + code - kFirstByteVariable;
  } else if (code >= kFirstWordVariable && code <= kLastWordVariable && code % 2 == 0) {
    m_record.Usage[kWordUsageByte] |= static_cast<std::uint8_t>(
        1 << ((code - kFirstWordVariable) / 2));
    return;
  }
  if (bit >= 0) m_record.Usage[bit / 8] |= static_cast<std::uint8_t>(1 << (bit % 8));
}

void TCompiler::Advance() { m_token = m_scanner.Next(); }

void TCompiler::Expect(TTM1Type type, TTM1Message message) {
  if (!m_token.Is(type)) FailAt(message, m_token);
  Advance();
}

void TCompiler::FailAt(TTM1Message message, const TToken& token) {
  // A message about a token that is an undefined name, for the kinds listed above, is reported as
  // UndefinedSymbol instead.
  if (token.Is(T::Undefined) && UndefinedNameOverrides(message)) {
    message = TTM1Message::UndefinedSymbol;
  }
  Fail(m_record, message, token);
}

}  // namespace zirko::tm1
