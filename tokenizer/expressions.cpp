/*
 * Compiles expressions into a bit-packed stream of item codes for a stack interpreter. A
 * state-machine parser keeps waiting operators on a shared operator stack and emits postfix items
 * into work buffer 0, checking the interpreter's stack depth as it goes. The work buffer can be
 * copied to other buffers and flushed into the output through WriteBits. For conditional
 * compilation the same parser fills the buffer, and EvaluateCondition reads it back and computes
 * the value. ClearExpression starts each expression; Floor separates a nested parse, such as an
 * index, from the enclosing parse's operators.
 */
#include "expressions.h"

#include "context.h"

namespace zirko {
namespace {

// EmitAboveMarker stops at this entry, so operators pushed before a `(` wait until that group
// closes.
constexpr std::uint8_t kGroupMarker = 128;  // operator stack entry that opens a group
constexpr int kWordBits = 16;
constexpr std::uint32_t kTrue = 0xFFFF;     // a comparison that holds

TExprBuffer& WorkBuffer(TTokenizerContext& ctx) { return ctx.Expressions.Buffers[0]; }

// For example, LowBits(3) is 7; AppendBits uses it for counts up to 16.
std::uint32_t LowBits(int count) { return (1u << count) - 1u; }

// Appends the low `count` bits (up to 16) of value; "144-Expression is too complex" past
// the buffer's bits.
void AppendBits(TTokenizerContext& ctx, TExprBuffer& buffer, int count, std::uint32_t value) {
  // The whole append is checked before any bit is written, so a refused append leaves the buffer
  // unchanged.
  if (buffer.BitCount + count > kMaxExprBits) {
    RaiseError(ctx, TMessage::ExpressionTooComplex);
  }
  value &= LowBits(count);
  while (count > 0) {
    const int used = buffer.BitCount % kWordBits;
    std::uint16_t& word = buffer.Words[buffer.BitCount / kWordBits];
    // A word is zeroed when its first bit goes in, and bits are packed most significant first.
    // Example: with 14 bits used and 5 bits 10110 to add, the first pass puts 10 into this word;
    // the next pass zeroes the following word and writes 110.
    if (used == 0) word = 0;
    const int chunk = count < kWordBits - used ? count : kWordBits - used;
    count -= chunk;
    word = static_cast<std::uint16_t>((std::uint32_t{word} << chunk) |
                                      ((value >> count) & LowBits(chunk)));
    buffer.BitCount = static_cast<std::uint16_t>(buffer.BitCount + chunk);
  }
}

// `count` bits (up to 16) starting at bit `position`.
std::uint32_t ReadBits(const TExprBuffer& buffer, int position, int count) {
  std::uint32_t value = 0;
  for (int i = position; i < position + count; ++i) {
    const int wordIndex = i / kWordBits;
    // The last, partial word holds only BitCount % 16 bits, right-aligned, so bit positions in it
    // count from that width. Example: with BitCount 20, bit 17 sits at shift 4-1-1 = 2 of word 1.
    const bool lastPartial = wordIndex == buffer.BitCount / kWordBits;
    const int width = lastPartial ? buffer.BitCount % kWordBits : kWordBits;
    const int bit = (buffer.Words[wordIndex] >> (width - 1 - i % kWordBits)) & 1;
    value = (value << 1) | static_cast<std::uint32_t>(bit);
  }
  return value;
}

// Values an item adds to the interpreter's stack.
int StackEffect(int code) {
  // The effect follows from where the code falls among the ordered ranges. Example: a+b emits
  // constant, constant, add, and the depth goes 1, 2, 1.
  if (code < opHyp) return 0;
  if (code < kConstantItem) return -1;
  if (code < kVariableItem) return 1;
  const int access = code - kVariableItem;
  if (access < kIndexedAccess) return 1;
  if (access < kIndexedAccess + kWriteAccess) return 0;
  return -1;
}

// Writes an item code (with its continuation bit after the first item) under the
// stack-depth rule: nothing may take the depth past 8, and SQR and ATN need a free entry.
void EmitItemCode(TTokenizerContext& ctx, int code) {
  TExpressionState& state = ctx.Expressions;
  const int effect = StackEffect(code);
  const bool needsRoom = code == opSqr || code == opAtn;
  if (state.Depth + effect > kMaxStackDepth || (needsRoom && state.Depth >= kMaxStackDepth)) {
    RaiseError(ctx, TMessage::ExpressionTooComplex);
  }
  state.Depth += effect;
  TExprBuffer& buffer = WorkBuffer(ctx);
  // Every item but the first is preceded by a 1 bit; EvaluateCondition steps over that bit after
  // each item, so the item boundaries line up.
  if (buffer.BitCount > 0) AppendBits(ctx, buffer, 1, 1);
  AppendBits(ctx, buffer, kItemCodeBits, static_cast<std::uint32_t>(code));
}

// The index of the highest set bit; both 0 and 1 give 0. Example: 0x0300 gives 9.
int HighestBit(std::uint16_t value) {
  int k = 0;
  while (k < 15 && (value >> (k + 1)) != 0) ++k;
  return k;
}

void EmitVariableItem(TTokenizerContext& ctx, std::uint16_t variable, bool indexed,
                      bool write) {
  // The high byte holds the size and the low byte the index. The size picks the item code and also
  // the index width from kVariableIndexBits.
  const int size = variable >> 8;
  const int index = variable & 0xFF;
  EmitItemCode(ctx, kVariableItem + size + (indexed ? kIndexedAccess : 0) +
                        (write ? kWriteAccess : 0));
  AppendBits(ctx, WorkBuffer(ctx), kVariableIndexBits[size], static_cast<std::uint32_t>(index));
}

// Binary operators the conditional-compile evaluator knows.
bool CondCompileOperator(int op) {
  switch (op) {
    case opAnd: case opOr: case opXor: case opAdd: case opSubtract: case opMultiply:
    case opDivide: case opShiftLeft: case opShiftRight:
      return true;
    default:
      return false;
  }
}

bool IsLeftParen(const TElement& element) { return element.Kind == ekLeftParen; }

// Each state method reads elements and returns the next state, and Parse loops until Done. There
// is no operator precedence: order comes only from groups, which are parentheses plus the two
// groups a condition keeps around each side of a comparison.
class TExpressionParser {
public:
  TExpressionParser(TTokenizerContext& ctx, const TParseMode& mode)
      : m_ctx(ctx), m_state(ctx.Expressions), m_mode(mode) {}

  void Parse();

  // A variable operand: modifiers, an optional index in parentheses, the item.
  static void CompileVariable(TTokenizerContext& ctx, std::uint16_t variable, bool write);

private:
  enum class TState { ConditionStart, Operand, AfterOperand, Done };

  TState ConditionStart();
  TState Operand();
  TState AfterOperand();
  TState Comparison(std::uint8_t op);
  TState End();

  void EmitOperand(const TElement& element);
  [[noreturn]] void Fail(TMessage plain, TMessage condCompile) {
    RaiseError(m_ctx, m_mode.CondCompile ? condCompile : plain);
  }

  void PushOperator(std::uint8_t entry);
  void OpenGroup() {
    PushOperator(kGroupMarker);
    ++m_groups;
  }
  void CloseGroup();
  void EmitAboveMarker();
  bool TopIsMarker() const {
    return m_state.OperatorCount > m_state.Floor &&
           m_state.Operators[m_state.OperatorCount - 1] == kGroupMarker;
  }

  TTokenizerContext& m_ctx;
  TExpressionState& m_state;
  TParseMode m_mode;
  int m_groups = 0;  // groups this parse has open
};

void TExpressionParser::Parse() {
  const int enclosingFloor = m_state.Floor;
  // The enclosing parse's operators lie below the new Floor, so this parse emits and checks only
  // its own; Floor is restored when it returns.
  m_state.Floor = m_state.OperatorCount;
  TState state = m_mode.Condition ? TState::ConditionStart : TState::Operand;
  while (state != TState::Done) {
    switch (state) {
      case TState::ConditionStart: state = ConditionStart(); break;
      case TState::Operand: state = Operand(); break;
      case TState::AfterOperand: state = AfterOperand(); break;
      case TState::Done: break;
    }
  }
  m_state.Floor = enclosingFloor;
}

// Two groups, so that comparisons and the logical operators close over everything of
// their left side; NOT removes them again and applies to the whole condition group.
TExpressionParser::TState TExpressionParser::ConditionStart() {
  OpenGroup();
  OpenGroup();
  while (IsLeftParen(PeekElement(m_ctx))) {
    NextElement(m_ctx);
    OpenGroup();
  }
  if (PeekElement(m_ctx).Kind != ekNot) return TState::Operand;
  NextElement(m_ctx);
  // NOT is refused in a parse with a CaseLimit set.
  if (m_mode.CaseLimit != 0) RaiseError(m_ctx, TMessage::ExpectedOperand);
  // NOT drops the two groups just opened and is pushed beneath the next two, so it is emitted
  // after the whole comparison. Example: NOT a = b compiles as a b = NOT.
  m_state.OperatorCount -= 2;
  m_groups -= 2;
  PushOperator(opNot);
  return TState::ConditionStart;
}

TExpressionParser::TState TExpressionParser::Operand() {
  const TElement element = NextElement(m_ctx);
  switch (element.Kind) {
    case ekConstant:
    case ekVariable:
    case ekPinSymbol:
      EmitOperand(element);
      return TState::AfterOperand;
    case ekDirective:
    case ekModuleName:
    case ekDefine:
      if (!m_mode.CondCompile) RaiseError(m_ctx, TMessage::ExpectedOperand);
      EmitOperand(element);
      return TState::AfterOperand;
    case ekBinaryOp:
      // A minus in operand position becomes opNegate, which waits for its operand: -3 compiles as
      // 3, then negate.
      if (element.Value != opSubtract) {
        Fail(TMessage::ExpectedOperand, TMessage::ExpectedCondOperand);
      }
      PushOperator(opNegate);
      return TState::Operand;
    case ekUnaryOp:
      if (m_mode.CondCompile) RaiseError(m_ctx, TMessage::IllegalCondOperator);
      PushOperator(static_cast<std::uint8_t>(element.Value));
      return TState::Operand;
    case ekLeftParen:
      OpenGroup();
      return TState::Operand;
    case ekUndefined:
      if (!m_mode.CondCompile) RaiseError(m_ctx, TMessage::UndefinedSymbol);
      // In conditional compilation an unknown name counts as 0, but a name LookupSymbol reports as
      // Declared is refused.
      if (LookupSymbol(m_ctx, ElementName(m_ctx.Record, element).View()).Declared) {
        RaiseError(m_ctx, TMessage::IllegalCondSymbol);
      }
      EmitConstant(m_ctx, 0);
      return TState::AfterOperand;
    default:
      Fail(TMessage::ExpectedOperand, TMessage::ExpectedCondOperand);
  }
}

// Constants and the names that stand for numbers become constant items, variables
// become reads. Conditional compilation runs before any variable has a value.
void TExpressionParser::EmitOperand(const TElement& element) {
  const bool variable =
      element.Kind == ekVariable || (element.Kind == ekPinSymbol && !m_mode.PinsAsConstants);
  if (!variable) {
    EmitConstant(m_ctx, element.Value);
  } else if (m_mode.CondCompile) {
    RaiseError(m_ctx, TMessage::IllegalCondSymbol);
  } else {
    CompileVariable(m_ctx, element.Value, false);
  }
}

TExpressionParser::TState TExpressionParser::AfterOperand() {
  // Operators whose right operand has just finished are emitted first. Example: 2+3*4 compiles as
  // 2 3 + 4 *, which is 20.
  EmitAboveMarker();
  const TElement element = NextElement(m_ctx);
  // The first element read at or past the item after the jump is the item itself.
  if (m_mode.CaseLimit > 0 && LastElementIndex(m_ctx) >= m_mode.CaseLimit) {
    // -1 marks the CASE item as handled. Without a comparison before it, the case's own operator
    // is applied as if it had been written; an explicit comparison is allowed only when CaseOp is
    // opEqual.
    m_mode.CaseLimit = -1;
    if (element.Kind != ekCompare) {
      BackElement(m_ctx);
      return Comparison(static_cast<std::uint8_t>(m_mode.CaseOp));
    }
    if (m_mode.CaseOp != opEqual) RaiseError(m_ctx, TMessage::ExpectedOperand);
  }
  switch (element.Kind) {
    case ekVariable:
    case ekConstant:
    case ekUnaryOp:
    case ekLeftParen:
      RaiseError(m_ctx, TMessage::ExpectedBinaryOperator);
    case ekCompare:
      if (!m_mode.Condition) RaiseError(m_ctx, TMessage::ExpectedBinaryOperator);
      return Comparison(static_cast<std::uint8_t>(element.Value));
    case ekBinaryOp:
      if (m_mode.CondCompile && !CondCompileOperator(element.Value)) {
        RaiseError(m_ctx, TMessage::IllegalCondOperator);
      }
      PushOperator(static_cast<std::uint8_t>(element.Value));
      return TState::Operand;
    case ekLogicalOp:
      if (!m_mode.Condition || m_mode.CaseLimit != 0) {
        RaiseError(m_ctx, TMessage::ExpectedBinaryOperator);
      }
      CloseGroup();
      CloseGroup();
      PushOperator(static_cast<std::uint8_t>(element.Value));
      return TState::ConditionStart;
    case ekRightParen:
      // In a condition its two outer groups are not parentheses, so a `)` with only those open, or
      // with none open elsewhere, does not belong to this expression. It is put back for the
      // caller, for example for the `)` that ends an index.
      if ((m_mode.Condition && m_groups == 2) || m_groups == 0) {
        BackElement(m_ctx);
        return End();
      }
      CloseGroup();
      return TState::AfterOperand;
    case ekUndefined:
      RaiseError(m_ctx, TMessage::UndefinedSymbol);
    default:
      BackElement(m_ctx);
      if (m_mode.CaseLimit > 0) {
        // The elements up to the CASE item are skipped, so the next AfterOperand read meets the
        // item and the check above fires.
        m_ctx.Elements.Cursor = m_mode.CaseLimit;
        return TState::AfterOperand;
      }
      return End();
  }
}

// Closing the left side's group emits all of it before the comparison operator, and a fresh group
// holds the right side. Example: a+b = c compiles as a b + c =.
TExpressionParser::TState TExpressionParser::Comparison(std::uint8_t op) {
  CloseGroup();
  PushOperator(op);
  OpenGroup();
  return TState::Operand;
}

TExpressionParser::TState TExpressionParser::End() {
  if (m_mode.Condition) {
    CloseGroup();
    CloseGroup();
  }
  // Only the markers of unclosed `(`, with any operators waiting beneath them, can be left above
  // Floor here.
  if (m_state.OperatorCount != m_state.Floor) {
    RaiseError(m_ctx, TMessage::ExpectedBinaryOperator);
  }
  return TState::Done;
}

void TExpressionParser::PushOperator(std::uint8_t entry) {
  if (m_state.OperatorCount >= kOperatorStackSize) {
    RaiseError(m_ctx, TMessage::ExpressionTooComplex);
  }
  m_state.Operators[m_state.OperatorCount++] = entry;
}

void TExpressionParser::CloseGroup() {
  // The marker is popped only when it is on top above this parse's Floor; either way the waiting
  // operators above the next marker are emitted.
  if (TopIsMarker()) {
    --m_state.OperatorCount;
    --m_groups;
  }
  EmitAboveMarker();
}

// Operators wait on the stack for their right operand; this is what applies them from
// left to right.
void TExpressionParser::EmitAboveMarker() {
  while (m_state.OperatorCount > m_state.Floor && !TopIsMarker()) {
    EmitItemCode(m_ctx, m_state.Operators[--m_state.OperatorCount]);
  }
}

// An index in parentheses after a variable, compiled with PIN names as numbers; false when
// no `(` follows.
bool CompileIndex(TTokenizerContext& ctx) {
  if (!IsLeftParen(PeekElement(ctx))) return false;
  NextElement(ctx);
  TExpressionState& state = ctx.Expressions;
  if (state.OperatorCount >= kOperatorStackSize) {
    RaiseError(ctx, TMessage::ExpressionTooComplex);
  }
  // The index is parsed as a nested expression whose Floor lies above this marker. It opens no
  // group of its own, so it stops at the `)`, which the check below then reads.
  state.Operators[state.OperatorCount++] = kGroupMarker;
  TParseMode index;
  index.PinsAsConstants = true;
  ParseExpression(ctx, index);
  --state.OperatorCount;
  if (NextElement(ctx).Kind != ekRightParen) {
    RaiseError(ctx, TMessage::ExpectedRightParen);
  }
  return true;
}

void TExpressionParser::CompileVariable(TTokenizerContext& ctx, std::uint16_t variable,
                                        bool write) {
  // Modifiers come before the index, then the item; the index items are emitted first, so they are
  // already on the stack when the variable item runs.
  const std::uint16_t selected = ApplyModifiers(ctx, variable);
  const bool indexed = CompileIndex(ctx);
  EmitVariableItem(ctx, selected, indexed, write);
}

// A two-operand item of the condition evaluator on 16-bit values (results above 16 bits
// are cut by the stack).
std::uint32_t ApplyBinary(TTokenizerContext& ctx, int op, std::uint32_t a, std::uint32_t b) {
  // Results stay 32-bit here and are cut to 16 bits by TValueStack::Push: 0xFFFF + 1 pushes 0.
  // Shift counts wrap at 32, so 1 << 33 acts as 1 << 1. A true comparison is 0xFFFF, so NOT turns
  // it into 0.
  switch (op) {
    case opAnd: return a & b;
    case opOr: return a | b;
    case opXor: return a ^ b;
    case opAdd: return a + b;
    case opSubtract: return a - b;
    case opMultiply: return a * b;
    case opDivide:
      if (b == 0) RaiseError(ctx, TMessage::CannotDivideByZero);
      return a / b;
    case opShiftLeft: return a << (b % 32);
    case opShiftRight: return a >> (b % 32);
    case opGreaterEqual: return a >= b ? kTrue : 0;
    case opLessEqual: return a <= b ? kTrue : 0;
    case opEqual: return a == b ? kTrue : 0;
    case opNotEqual: return a != b ? kTrue : 0;
    case opGreater: return a > b ? kTrue : 0;
    case opLess: return a < b ? kTrue : 0;
    default: RaiseError(ctx, TMessage::IllegalCondOperator);
  }
}

// The evaluator's value stack; the stack-depth rule keeps compiled conditions within it.
class TValueStack {
public:
  explicit TValueStack(TTokenizerContext& ctx) : m_ctx(ctx) {}

  void Push(std::uint32_t value) {
    if (m_count >= kMaxStackDepth) RaiseError(m_ctx, TMessage::ExpressionTooComplex);
    m_values[m_count++] = static_cast<std::uint16_t>(value);
  }
  std::uint32_t Pop() {
    if (m_count == 0) RaiseError(m_ctx, TMessage::ExpectedOperand);
    return m_values[--m_count];
  }
  // The result of the evaluation; a buffer with no items gives 0.
  std::uint16_t Bottom() const { return m_count > 0 ? m_values[0] : 0; }

private:
  TTokenizerContext& m_ctx;
  std::uint16_t m_values[kMaxStackDepth] = {};
  int m_count = 0;
};

}  // namespace

// Depth is not reset here; PushConstant sets it to 0 itself.
void ClearExpression(TTokenizerContext& ctx) {
  TExpressionState& state = ctx.Expressions;
  state.Buffers[0] = TExprBuffer{};
  state.OperatorCount = 0;
  state.Floor = 0;
}

void ParseExpression(TTokenizerContext& ctx, const TParseMode& mode) {
  TExpressionParser(ctx, mode).Parse();
}

void CompileArgument(TTokenizerContext& ctx, int buffer, bool pinsAsConstants) {
  ClearExpression(ctx);
  TParseMode mode;
  mode.PinsAsConstants = pinsAsConstants;
  ParseExpression(ctx, mode);
  // The next parse reuses buffer 0, so the copy keeps this argument.
  CopyBuffer(ctx, 0, buffer);
}

void CompileTarget(TTokenizerContext& ctx, bool write) {
  ClearExpression(ctx);
  const TElement element = NextElement(ctx);
  if (element.Kind == ekVariable) {
    TExpressionParser::CompileVariable(ctx, element.Value, write);
  } else if (element.Kind == ekPinSymbol) {
    constexpr std::uint16_t kOutputBits = 16;  // OUT0 is bit 16, right after IN0..IN15
    // A PIN name read as a target uses its input bit; written, it uses its output bit, so pin 3
    // written is bit 19.
    TExpressionParser::CompileVariable(
        ctx, static_cast<std::uint16_t>(element.Value + (write ? kOutputBits : 0)), write);
  } else {
    RaiseError(ctx, TMessage::ExpectedVariable);
  }
}

void CompileHighByteTarget(TTokenizerContext& ctx, std::uint16_t word) {
  ClearExpression(ctx);
  const bool indexed = CompileIndex(ctx);
  if (indexed) {
    // The index counts words; the byte item counts bytes.
    EmitConstant(ctx, 2);
    EmitOperator(ctx, opMultiply);
  }
  // A word's high byte is byte 2w+1, so word 5's high byte is byte 11.
  const unsigned highByte = 2u * (word & 0xFFu) + 1u;
  EmitVariableItem(ctx, static_cast<std::uint16_t>((szByte << 8) | highByte), indexed, true);
}

void EmitConstant(TTokenizerContext& ctx, std::uint16_t value) {
  // Encoding: the code kConstantItem+k, then a 0 bit when the value is exactly 2^k, otherwise a 1
  // bit and k bits of value minus 2^k. Example: 12 gives k=3, then 1 and 100; 8 gives k=3 and 0; 0
  // gives k=0 and a 1 with no further bits.
  const int k = HighestBit(value);
  EmitItemCode(ctx, kConstantItem + k);
  TExprBuffer& buffer = WorkBuffer(ctx);
  const bool powerOfTwo = value == (1u << k);
  AppendBits(ctx, buffer, 1, powerOfTwo ? 0 : 1);
  if (!powerOfTwo && k > 0) AppendBits(ctx, buffer, k, value - (1u << k));
}

void EmitOperator(TTokenizerContext& ctx, TOperator op) { EmitItemCode(ctx, op); }

void PushConstant(TTokenizerContext& ctx, std::uint16_t value, bool flag) {
  ClearExpression(ctx);
  // The constant goes straight to the output through Flush, without the parser, and from an empty
  // stack.
  ctx.Expressions.Depth = 0;
  EmitConstant(ctx, value);
  Flush(ctx, 0, flag);
}

void Flush(TTokenizerContext& ctx, int buffer, bool flag) {
  const TExprBuffer& source = ctx.Expressions.Buffers[buffer];
  // With the flag set, one 1 bit comes before the buffer's bits; then full words are written, then
  // the right-aligned remainder with its own width, which keeps the append order.
  if (flag) WriteBits(ctx, 1, 1);
  const int fullWords = source.BitCount / kWordBits;
  for (int i = 0; i < fullWords; ++i) WriteBits(ctx, kWordBits, source.Words[i]);
  const int rest = source.BitCount % kWordBits;
  if (rest > 0) WriteBits(ctx, rest, source.Words[fullWords]);
}

void CopyBuffer(TTokenizerContext& ctx, int from, int to) {
  ctx.Expressions.Buffers[to] = ctx.Expressions.Buffers[from];
}

std::uint16_t EvaluateCondition(TTokenizerContext& ctx) {
  const TExprBuffer& buffer = WorkBuffer(ctx);
  TValueStack stack(ctx);
  int position = 0;
  // Items are read while a whole code still fits. Example: 1=1 reads two constants, then opEqual,
  // and leaves 0xFFFF.
  while (position + kItemCodeBits <= buffer.BitCount) {
    const int code = static_cast<int>(ReadBits(buffer, position, kItemCodeBits));
    position += kItemCodeBits;
    if (code >= kConstantItem && code < kVariableItem) {
      const int k = code - kConstantItem;
      const bool explicitForm = ReadBits(buffer, position++, 1) != 0;
      std::uint32_t value = 1u << k;
      if (explicitForm) {
        // k 0 with the explicit flag is the encoding of 0, since no bits follow it.
        value = k == 0 ? 0 : value + ReadBits(buffer, position, k);
        position += k;
      }
      stack.Push(value);
    } else if (code == opNot) {
      stack.Push(stack.Pop() ^ 0xFFFF);
    } else if (code == opNegate) {
      stack.Push(0u - stack.Pop());
    } else {
      const std::uint32_t b = stack.Pop();
      const std::uint32_t a = stack.Pop();
      stack.Push(ApplyBinary(ctx, code, a, b));
    }
    // Beyond the last item this step passes BitCount and ends the loop.
    ++position;  // the continuation bit before the next item
  }
  return stack.Bottom();
}

}  // namespace zirko
