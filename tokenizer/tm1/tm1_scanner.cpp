/*
 * Turns the prepared source into one token per call: numbers in three radices, names and operators
 * resolved through the symbol area, comments and line ends, and double-quoted text delivered one
 * character at a time. State between calls is the position plus flags for text mode, a pending
 * comma and DEBUG mode; Restart clears all of them before a pass rescans from offset 0. Every
 * scanning error goes through FailSpan, which fills the record and throws.
 */
#include "tm1_scanner.h"

#include <algorithm>

#include "../ascii.h"

namespace zirko::tm1 {
namespace {

int DigitValue(char c, int radix) {
  int digit = -1;
  if (IsDigit(c)) digit = c - '0';
  else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  // A hex letter beyond the radix, such as 'A' when reading binary, gives -1 just like a non-digit
  // character.
  return digit < radix ? digit : -1;
}

}  // namespace

void PrepareSource(TTM1Record& record) {
  // The terminating line end goes at index SourceLength, just after the clamped text.
  record.SourceLength = std::clamp(record.SourceLength, 0, kMaxSourceLength);
  for (int i = 0; i < record.SourceLength; ++i) {
    const auto c = static_cast<unsigned char>(record.Source[i]);
    if (c < 32 && c != '\t') record.Source[i] = kLineEnd;
  }
  record.Source[record.SourceLength] = kLineEnd;
}

void TScanner::Restart() {
  m_position = 0;
  m_inText = false;
  m_commaPending = false;
  m_debugMode = false;
}

TToken TScanner::Next() {
  for (;;) {
    if (m_inText) {
      // Text characters come back separated by synthesized commas, so "AB" reads as 'A', comma,
      // 'B'; the comma's span is the position of the next character.
      if (m_commaPending) {
        m_commaPending = false;
        return Make(TTM1Type::Comma, 0, m_position, m_position);
      }
      if (At(m_position) != '"') return TextCharacter();
      // The closing quote ends text mode and is skipped, then ordinary scanning resumes on the
      // same call.
      m_inText = false;
      ++m_position;
    }
    SkipBlanks();
    const int start = m_position;
    if (AtLineEnd(start)) return LineEnd(start);
    const char c = At(start);
    if (c == '\'') return Comment(start);
    if (c == '"') {
      m_inText = true;
      m_textStart = start;
      ++m_position;
      continue;
    }
    if (IsDigit(c)) return Number(start, 10);
    // In DEBUG mode '$' and '%' fall through to the operator lookup instead of starting a number.
    if (c == '$' && !m_debugMode) return Number(start, 16);
    if (c == '%' && !m_debugMode) return Number(start, 2);
    if (IsLetter(c) || c == '_') return Name(start);
    return Operator(start);
  }
}

void TScanner::SkipToLineEnd() {
  while (!AtLineEnd(m_position)) ++m_position;
  m_inText = false;
  m_commaPending = false;
}

std::string_view TScanner::Text(const TToken& token) const {
  return {m_record.Source + token.Start, static_cast<std::size_t>(token.End - token.Start + 1)};
}

char TScanner::At(int position) const {
  return position < m_record.SourceLength ? m_record.Source[position] : kLineEnd;
}

bool TScanner::AtLineEnd(int position) const { return At(position) == kLineEnd; }

void TScanner::SkipBlanks() {
  while (IsBlank(At(m_position))) ++m_position;
}

TToken TScanner::TextCharacter() {
  const int position = m_position;
  if (AtLineEnd(position)) {
    FailSpan(TTM1Message::ExpectedTerminatingQuote, m_textStart,
             std::max(m_textStart, position - 1));
  }
  TToken token = Make(TTM1Type::Constant, static_cast<unsigned char>(At(position)), position,
                      position);
  token.InText = true;
  ++m_position;
  // No comma is queued after the last character before the closing quote or a line end.
  m_commaPending = At(m_position) != '"' && !AtLineEnd(m_position);
  return token;
}

TToken TScanner::LineEnd(int start) {
  TToken token = Make(TTM1Type::EndOfLine, 0, start, start);
  token.AtSourceEnd = start >= m_record.SourceLength;
  // At the end of the source the position stays put, so further calls keep returning this final
  // line end.
  if (!token.AtSourceEnd) ++m_position;
  return token;
}

TToken TScanner::Comment(int start) {
  int end = start;
  while (!AtLineEnd(end)) ++end;
  TToken token = Make(TTM1Type::EndOfLine, 0, start, end);
  token.AtSourceEnd = end >= m_record.SourceLength;
  m_position = token.AtSourceEnd ? end : end + 1;
  return token;
}

TToken TScanner::Number(int start, int radix) {
  int position = radix == 10 ? start : start + 1;
  if (DigitValue(At(position), radix) < 0) {
    FailSpan(radix == 16 ? TTM1Message::ExpectedHexDigit : TTM1Message::ExpectedBinaryDigit,
             position, position);
  }
  std::uint32_t value = 0;
  bool tooBig = false;
  for (int digit; (digit = DigitValue(At(position), radix)) >= 0; ++position) {
    value = value * radix + digit;
    tooBig = tooBig || value > 0xFFFF;
    // Masking to 20 bits keeps value * 16 + 15 within 32 bits for any number of digits, while
    // tooBig stays set once the value has passed 0xFFFF.
    value &= 0xFFFFF;  // keeps the product in range; tooBig already recorded
  }
  m_position = position;
  if (tooBig) FailSpan(TTM1Message::ConstantExceeds16Bits, start, position - 1);
  return Make(TTM1Type::Constant, static_cast<std::uint16_t>(value), start, position - 1);
}

TToken TScanner::Name(int start) {
  int position = start;
  while (IsNameChar(At(position))) ++position;
  if (position - start > kMaxNameLength) {
    FailSpan(TTM1Message::SymbolTooLong, start, position - 1);
  }
  m_position = position;
  const std::string_view name(m_record.Source + start, static_cast<std::size_t>(position - start));
  const auto symbol = m_symbols.Find(name);
  if (!symbol) return Make(TTM1Type::Undefined, 0, start, position - 1);
  return Make(symbol->Type, symbol->Value, start, position - 1);
}

TToken TScanner::Operator(int start) {
  const char first = At(start);
  int second = start + 1;
  while (IsBlank(At(second))) ++second;
  if (!AtLineEnd(second)) {
    const char pair[2] = {first, At(second)};
    if (const auto symbol = m_symbols.Find({pair, 2})) {
      m_position = second + 1;
      return Make(symbol->Type, symbol->Value, start, second);
    }
  }
  if (const auto symbol = m_symbols.Find({&first, 1})) {
    m_position = start + 1;
    return Make(symbol->Type, symbol->Value, start, start);
  }
  FailSpan(TTM1Message::UnrecognizedCharacter, start, start);
}

TToken TScanner::Make(TTM1Type type, std::uint16_t value, int start, int end) const {
  TToken token;
  token.Type = type;
  token.Value = value;
  token.Start = start;
  token.End = end;
  return token;
}

void TScanner::FailSpan(TTM1Message message, int start, int end) const {
  TToken span;
  span.Start = start;
  span.End = end;
  Fail(m_record, message, span);
}

}  // namespace zirko::tm1
