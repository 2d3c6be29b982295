#include "item_lists.h"

#include "context.h"

namespace zirko {
namespace {

// Inline values the interpreter reads in item lists.
constexpr std::uint16_t kDecimalFormat = 438;    // DEC: the format of a plain `?`
constexpr std::uint16_t kFormatFamilyBits = 0xF;
constexpr std::uint16_t kDecimalFamily = 6;      // low bits of every DEC format code
constexpr std::uint16_t kIndicatedForm = 2048;   // turns a plain or signed format indicated
constexpr std::uint16_t kStrToLength = 512;      // STR output without a count
constexpr std::uint16_t kStrLength = 32;         // bytes of a STR or WAITSTR without a count
constexpr std::uint16_t kStrEndCharacter = 512;  // STR input with an end character
constexpr std::uint16_t kRepeat = 1024;          // REP
constexpr std::uint16_t kSkip = 1024;            // SKIP
constexpr std::uint16_t kSpStr = 4096;           // SPSTR
constexpr std::uint16_t kWaitStr = 2048;         // WAITSTR without a count
constexpr std::uint16_t kWaitStrCounted = 2560;  // WAITSTR with a count
constexpr std::uint16_t kWait = 3140;            // WAIT
constexpr int kMaxWaitValues = 6;

constexpr std::uint8_t kQuote = '"';
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kEchoSeparator[] = {' ', '=', ' '};

void WriteBit(TTokenizerContext& ctx, bool bit) { WriteBits(ctx, 1, bit ? 1u : 0u); }

// Source offsets of a value as typed: its first element's start to its last one's end.
struct TTextSpan {
  int Start = 0;
  int End = 0;
};

// End offset of the last element the cursor has passed (blanked elements skipped).
int EndOfLastRead(const TTokenizerContext& ctx) {
  const TElementList& list = ctx.Elements;
  int index = (list.Cursor < list.EndMark ? list.Cursor : list.EndMark) - 1;
  while (index >= 0 && list.Items[index].Kind == ekDeleted) --index;
  if (index < 0) return 0;
  return list.Items[index].Start + list.Items[index].Length;
}

// An expression compiled into buffer `slot`, with the source text it came from.
TTextSpan ValueTo(TTokenizerContext& ctx, int slot, int depth) {
  const int start = PeekElement(ctx).Start;
  ArgumentTo(ctx, slot, depth);
  return {start, EndOfLastRead(ctx)};
}

// Compiles the expression that starts at element `at` once more, at another depth; the
// cursor stays where it is.
void ArgumentAt(TTokenizerContext& ctx, int at, int slot, int depth) {
  const int cursor = ctx.Elements.Cursor;
  ctx.Elements.Cursor = at;
  ArgumentTo(ctx, slot, depth);
  ctx.Elements.Cursor = cursor;
}

// A byte variable (modifiers allowed) named by STR and WAITSTR; "136-Expected a byte
// variable" for anything else.
struct TByteArray {
  int Index = 0;  // in bytes from the start of RAM
  TTextSpan Text;
};

TByteArray ByteArray(TTokenizerContext& ctx) {
  const TElement array = NextElement(ctx);
  if (array.Kind != ekVariable) RaiseError(ctx, TMessage::ExpectedByteVariable);
  const std::uint16_t selected = ApplyModifiers(ctx, array.Value);
  if ((selected >> 8) != szByte) RaiseError(ctx, TMessage::ExpectedByteVariable);
  return {selected & 0xFF, {array.Start, EndOfLastRead(ctx)}};
}

// ---- Output items ----

// X(K(c)) 0: an item that sends one character.
void CharacterItem(TTokenizerContext& ctx, std::uint8_t c) {
  PushConstant(ctx, c, false);
  WriteBit(ctx, false);
}

// The items of `?`: the value's text, " = " and, before a quoted value, a quote; each
// followed by its separator.
void Echo(TTokenizerContext& ctx, const TTextSpan& text, bool quoted) {
  for (int i = text.Start; i < text.End; ++i) {
    CharacterItem(ctx, ctx.Record.Source[i]);
    WriteBit(ctx, true);
  }
  for (const std::uint8_t c : kEchoSeparator) {
    CharacterItem(ctx, c);
    WriteBit(ctx, true);
  }
  if (quoted) {
    CharacterItem(ctx, kQuote);
    WriteBit(ctx, true);
  }
}

// After the item a `?` printed: the closing quote of a quoted value and a carriage return.
void EchoEnd(TTokenizerContext& ctx, bool quoted) {
  if (quoted) {
    WriteBit(ctx, true);
    CharacterItem(ctx, kQuote);
  }
  WriteBit(ctx, true);
  CharacterItem(ctx, kCarriageReturn);
}

// X(K(code)) E(value) 0; with `?` the echo comes first, the carriage return last, and a
// format outside the DEC family takes its indicated form.
void FormattedOutput(TTokenizerContext& ctx, std::uint16_t code, bool echoed) {
  const TTextSpan text = ValueTo(ctx, 1, 1);
  if (echoed) {
    Echo(ctx, text, false);
    if ((code & kFormatFamilyBits) != kDecimalFamily) code |= kIndicatedForm;
  }
  PushConstant(ctx, code, false);
  Flush(ctx, 1, true);
  WriteBit(ctx, false);
  if (echoed) EchoEnd(ctx, false);
}

// value: X(value) 0, sent as one character.
void ValueOutput(TTokenizerContext& ctx, const TElement&) {
  Push(ctx, 0, false);
  WriteBit(ctx, false);
}

// `?` value: the value in decimal after its text.
void EchoedOutput(TTokenizerContext& ctx, const TElement&) {
  FormattedOutput(ctx, kDecimalFormat, true);
}

// DEC, HEX, BIN and their variants, with an optional `?`.
void FormatterOutput(TTokenizerContext& ctx, const TElement& formatter) {
  FormattedOutput(ctx, formatter.Value, OptionalQuestion(ctx));
}

// ASC ? value: the text, then the value as a character in quotes.
void AscOutput(TTokenizerContext& ctx, const TElement&) {
  Expect(ctx, TExpect::Question);
  const TTextSpan text = ValueTo(ctx, 1, 0);
  Echo(ctx, text, true);
  Flush(ctx, 1, false);
  WriteBit(ctx, false);
  EchoEnd(ctx, true);
}

// STR {?} array {\count}: X(K(index)) E(count) 0, or X(K(index + 512)) K(32) 0.
void StrOutput(TTokenizerContext& ctx, const TElement&) {
  const bool echoed = OptionalQuestion(ctx);
  const TByteArray array = ByteArray(ctx);
  if (echoed) Echo(ctx, array.Text, true);
  if (OptionalBackslash(ctx)) {
    PushConstant(ctx, static_cast<std::uint16_t>(array.Index), false);
    Push(ctx, 1);
  } else {
    PushConstant(ctx, static_cast<std::uint16_t>(array.Index + kStrToLength), false);
    PushConstant(ctx, kStrLength, true);
  }
  WriteBit(ctx, false);
  if (echoed) EchoEnd(ctx, true);
}

// REP value \ count: X(value) K(1024) E(count) 0.
void RepOutput(TTokenizerContext& ctx, const TElement&) {
  Push(ctx, 0, false);
  Expect(ctx, TExpect::Backslash);
  PushConstant(ctx, kRepeat, true);
  Push(ctx, 2);
  WriteBit(ctx, false);
}

// ---- Input items ----

// variable: 0 T(variable).
void VariableInput(TTokenizerContext& ctx, const TElement&) {
  WriteBit(ctx, false);
  Store(ctx, 0);
}

// formatter, NUM or SNUM, then a variable: K(code) K(0) 0 T(variable).
void FormattedInput(TTokenizerContext& ctx, const TElement& formatter) {
  PushConstant(ctx, formatter.Value, true);
  PushConstant(ctx, 0, true);
  WriteBit(ctx, false);
  Store(ctx, 2);
}

// STR array \ count {\ end}: 1 [X(end) 1] X(K(index {+ 512})) E(count) 0.
void StrInput(TTokenizerContext& ctx, const TElement&) {
  const TByteArray array = ByteArray(ctx);
  Expect(ctx, TExpect::Backslash);
  const int count = ctx.Elements.Cursor;
  ArgumentTo(ctx, 1, 1);
  const bool ended = OptionalBackslash(ctx);
  WriteBit(ctx, true);
  if (ended) {
    Push(ctx, 0, false);
    WriteBit(ctx, true);
    ArgumentAt(ctx, count, 1, 2);  // the end character is on the stack below it
  }
  PushConstant(ctx, static_cast<std::uint16_t>(array.Index + (ended ? kStrEndCharacter : 0)),
               false);
  Flush(ctx, 1, true);
  WriteBit(ctx, false);
}

// K(code) E(count) 0.
void CountedInput(TTokenizerContext& ctx, std::uint16_t code) {
  PushConstant(ctx, code, true);
  Push(ctx, 1);
  WriteBit(ctx, false);
}

void SpStrInput(TTokenizerContext& ctx, const TElement&) { CountedInput(ctx, kSpStr); }

void SkipInput(TTokenizerContext& ctx, const TElement&) { CountedInput(ctx, kSkip); }

// WAITSTR array {\count}: K(index + 2560) E(count) 0, or K(index + 2048) K(32) 0.
void WaitStrInput(TTokenizerContext& ctx, const TElement&) {
  const TByteArray array = ByteArray(ctx);
  if (OptionalBackslash(ctx)) {
    CountedInput(ctx, static_cast<std::uint16_t>(array.Index + kWaitStrCounted));
    return;
  }
  PushConstant(ctx, static_cast<std::uint16_t>(array.Index + kWaitStr), true);
  PushConstant(ctx, kStrLength, true);
  WriteBit(ctx, false);
}

// Stack depth of the i-th WAIT value: the last one is pushed first.
int WaitValueDepth(int i) { return kMaxWaitValues - 1 - i; }

// WAIT (v0, ..., vk-1), k at most 6: 1, the values from last to first each followed by a
// 1 bit, X(K(3140)) K(k) 0.
void WaitInput(TTokenizerContext& ctx, const TElement&) {
  Expect(ctx, TExpect::LeftParen);
  int starts[kMaxWaitValues] = {};
  int count = 0;
  for (;;) {
    starts[count] = ctx.Elements.Cursor;
    ArgumentTo(ctx, 0, WaitValueDepth(count));
    ++count;
    if (PeekElement(ctx).Kind != ekComma) break;
    NextElement(ctx);
    if (count == kMaxWaitValues) {
      NextElement(ctx);  // the seventh value carries the message
      RaiseError(ctx, TMessage::TooManyValues);
    }
  }
  Expect(ctx, TExpect::RightParen);
  WriteBit(ctx, true);
  for (int i = count - 1; i >= 0; --i) {
    ArgumentAt(ctx, starts[i], 0, WaitValueDepth(i));
    Flush(ctx, 0, false);
    WriteBit(ctx, true);
  }
  PushConstant(ctx, kWait, false);
  PushConstant(ctx, static_cast<std::uint16_t>(count), true);
  WriteBit(ctx, false);
}

// ---- Lists ----

using TItemCompiler = void (*)(TTokenizerContext&, const TElement&);

// An item that starts with a word of this kind; the word is read before Compile runs.
struct TItemForm {
  TElementKind Word;
  TItemCompiler Compile;
};

constexpr TItemForm kOutputForms[] = {
    {ekQuestion, EchoedOutput}, {ekFormatter, FormatterOutput}, {ekAsc, AscOutput},
    {ekStr, StrOutput},         {ekRep, RepOutput},
};

constexpr TItemForm kInputForms[] = {
    {ekFormatter, FormattedInput}, {ekNumFormat, FormattedInput}, {ekStr, StrInput},
    {ekSpStr, SpStrInput},         {ekSkip, SkipInput},           {ekWaitStr, WaitStrInput},
    {ekWait, WaitInput},
};

// One item: by its first word, else the plain form (a value, or a variable to read into).
template <std::size_t N>
void CompileItem(TTokenizerContext& ctx, const TItemForm (&forms)[N], TItemCompiler plain) {
  const TElement word = PeekElement(ctx);
  for (const TItemForm& form : forms) {
    if (form.Word == word.Kind) {
      NextElement(ctx);
      form.Compile(ctx, word);
      return;
    }
  }
  plain(ctx, word);
}

}  // namespace

void CompileItemList(TTokenizerContext& ctx, TItemList list, TListForm form) {
  if (list == TItemList::None) return;
  const bool brackets = form == TListForm::Brackets;
  if (brackets) Expect(ctx, TExpect::LeftBracket);
  do {
    if (list == TItemList::Output) {
      CompileItem(ctx, kOutputForms, ValueOutput);
    } else {
      CompileItem(ctx, kInputForms, VariableInput);
    }
  } while (brackets ? BracketListSeparator(ctx) : LineListSeparator(ctx));
}

}  // namespace zirko
