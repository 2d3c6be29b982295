#include "scanner.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "ascii.h"
#include "context.h"

namespace zirko {
namespace {

constexpr int kMaxDigits = 16;          // digits of one number, leading zeros included
constexpr std::uint32_t kMaxValue = 0xFFFF;
constexpr int kVersionFractionDigits = 2;  // 2.5 reads as 250
constexpr int kFileNamePart = 3;        // directive parts before file names may follow

std::uint8_t Upper(std::uint8_t c) { return UpperAscii(c); }

// Digit value of an upper-cased character in a radix, -1 when it is none.
int DigitValue(std::uint8_t c, int radix) {
  int value = -1;
  if (IsDigit(c)) value = c - '0';
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < radix ? value : -1;
}

// What a character starts in full mode.
enum TFullModeClass : std::uint8_t {
  fcOther, fcBlank, fcLineEnd, fcComment, fcColon, fcComma, fcQuote, fcDigit, fcPercent,
  fcDollar, fcHash, fcNameStart,
};

constexpr std::array<TFullModeClass, 256> MakeFullModeClasses() {
  std::array<TFullModeClass, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const auto u = static_cast<std::uint8_t>(c);
    TFullModeClass type = fcOther;
    if (IsBlank(u)) type = fcBlank;
    else if (u == kLineEndChar) type = fcLineEnd;
    else if (u == '\'') type = fcComment;
    else if (u == ':') type = fcColon;
    else if (u == ',') type = fcComma;
    else if (u == '"') type = fcQuote;
    else if (IsDigit(u)) type = fcDigit;
    else if (u == '%') type = fcPercent;
    else if (u == '$') type = fcDollar;
    else if (u == '#') type = fcHash;
    else if (IsLetter(u) || u == '_') type = fcNameStart;
    classes[u] = type;
  }
  return classes;
}

constexpr std::array<TFullModeClass, 256> kFullModeClasses = MakeFullModeClasses();

TFullModeClass FullModeClass(std::uint8_t c) { return kFullModeClasses[c]; }

// Printable characters a project file name may hold outside quotes.
bool IsFileNameChar(std::uint8_t c) {
  if (c < 33 || c > 126) return false;
  switch (c) {
    case '"': case '*': case ',': case '<': case '>': case '?': case '{': case '|': case '}':
      return false;
    default:
      return true;
  }
}

// Inside quotes a file name may also hold these.
bool IsQuotedFileNameChar(std::uint8_t c) {
  return IsFileNameChar(c) || c == ' ' || c == ',' || c == '{' || c == '}';
}

class TScanner {
public:
  explicit TScanner(TTokenizerContext& ctx) : m_ctx(ctx), m_list(ctx.Elements) {}

  void ScanFull();
  void ScanDirectives();

private:
  std::uint8_t At(int pos) const {
    return pos < m_ctx.Record.SourceLength ? m_ctx.Record.Source[pos] : kLineEndChar;
  }
  std::uint8_t Read() { return At(m_pos++); }

  // Span from the element being scanned to the scan position, plus `extra` characters.
  [[noreturn]] void Fail(TMessage message, int extra = 0) {
    RaiseErrorAt(m_ctx, message, m_start, m_pos - m_start + extra);
  }

  // First position at or after `pos` holding `c`; past the text every position reads as a
  // line end, so a line end is always found and any other character may not be.
  int Find(int pos, std::uint8_t c) const;

  void Begin();
  void AddElement(TElementKind kind, std::uint16_t value, int start, int length);
  void Add(TElementKind kind, std::uint16_t value) {
    AddElement(kind, value, m_start, m_pos - m_start);
  }
  void ForceEndOfLine(int start);
  void MarkColonAtLineEnd();
  void SkipPastLineEnd();
  void SkipBlanks();

  void ScanFullElement(std::uint8_t c);
  void ScanString();
  void ScanDollarWord();
  void ScanHashWord();
  void ScanOperator(std::uint8_t c);
  void FinishFullList();

  void PrepareSource();
  void ScanDirectiveComment();
  void ScanDirectiveParts();
  void ScanQuotedFileName();
  void ScanUnquotedFileName();

  // Kind and Value of an upper-case name; the scanner has no use for the declared flag.
  TLookupResult LookupName(std::string_view name, int hash) const {
    return SymbolLookup(m_ctx.Symbols, FindSymbol(m_ctx, name, hash));
  }
  TLookupResult LookupName(std::string_view name) const {
    return LookupName(name, NameHash(name));
  }
  TLookupResult ReadName();
  void AddName(const TLookupResult& name);
  void EnterDeclaredName();
  std::uint16_t ReadNumber(int radix, std::uint8_t current, bool versionForm);
  std::uint16_t ReadPrefixedNumber(int radix, TMessage noDigit);

  TTokenizerContext& m_ctx;
  TElementList& m_list;
  int m_pos = 0;         // scan position
  int m_start = 0;       // start of the element being scanned
  bool m_endOfLine = true;  // the last element added ended a line
  int m_nameHash = 0;       // chain of the name ReadName read last
};

int TScanner::Find(int pos, std::uint8_t c) const {
  const int length = m_ctx.Record.SourceLength;
  if (pos >= length) return c == kLineEndChar ? pos : length;
  const void* found = std::memchr(m_ctx.Record.Source + pos, c, length - pos);
  if (found == nullptr) return length;
  return static_cast<int>(static_cast<const std::uint8_t*>(found) - m_ctx.Record.Source);
}

void TScanner::Begin() {
  m_list.Count = 0;
  m_list.EndMark = 0;
  m_list.Cursor = 0;
  m_pos = 0;
  m_endOfLine = true;
}

// A line end right after another adds nothing, so empty lines leave no statement; a real
// line end after a colon marks that colon as ending its line.
void TScanner::AddElement(TElementKind kind, std::uint16_t value, int start, int length) {
  if (kind == ekEndOfLine && m_endOfLine) {
    if (value == kLineEndValue) MarkColonAtLineEnd();
    return;
  }
  if (m_list.Count >= kMaxElements) Fail(TMessage::TooManyElements);
  TElement& element = m_list.Items[m_list.Count++];
  element.Kind = kind;
  element.Value = value;
  element.Start = static_cast<std::uint16_t>(start);
  element.Length = static_cast<std::uint16_t>(length);
  m_endOfLine = kind == ekEndOfLine;
}

// Closes the list after the scan; a full list reports the line end's own place.
void TScanner::ForceEndOfLine(int start) {
  m_start = start;
  m_pos = start;
  m_endOfLine = false;
  AddElement(ekEndOfLine, kLineEndValue, start, 0);
}

void TScanner::MarkColonAtLineEnd() {
  if (m_list.Count == 0) return;
  TElement& last = m_list.Items[m_list.Count - 1];
  if (last.Kind == ekEndOfLine && last.Value == kColonValue) last.Value = kColonAtLineEnd;
}

void TScanner::SkipPastLineEnd() { m_pos = Find(m_pos, kLineEndChar) + 1; }

void TScanner::SkipBlanks() {
  const std::uint8_t* source = m_ctx.Record.Source;
  const int length = m_ctx.Record.SourceLength;
  int pos = m_pos;
  while (pos < length && IsBlank(source[pos])) ++pos;
  m_pos = pos;
}

void TScanner::ScanFull() {
  Begin();
  while (m_pos < m_ctx.Record.SourceLength) {
    SkipBlanks();  // blanks between elements produce nothing
    if (m_pos >= m_ctx.Record.SourceLength) break;
    m_start = m_pos;
    ScanFullElement(Read());
  }
  FinishFullList();
}

void TScanner::ScanFullElement(std::uint8_t c) {
  switch (FullModeClass(c)) {
    case fcLineEnd:
      Add(ekEndOfLine, kLineEndValue);
      break;
    case fcComment:  // the comment's text is not examined
      Add(ekEndOfLine, kLineEndValue);
      SkipPastLineEnd();
      break;
    case fcColon:
      m_endOfLine = false;
      Add(ekEndOfLine, kColonValue);
      break;
    case fcComma:
      Add(ekComma, 0);
      // In 2.5 a line end after a comma continues the statement on the next line.
      m_endOfLine = m_ctx.LanguageFlag;
      break;
    case fcQuote:
      ScanString();
      break;
    case fcDigit:
      Add(ekConstant, ReadNumber(10, c, false));
      break;
    case fcPercent:
      Add(ekConstant, ReadPrefixedNumber(2, TMessage::ExpectedBinaryDigit));
      break;
    case fcDollar:
      ScanDollarWord();
      break;
    case fcHash:
      ScanHashWord();
      break;
    case fcNameStart:
      AddName(ReadName());
      break;
    case fcBlank:
      break;
    case fcOther:
      ScanOperator(c);
      break;
  }
}

// A string is one constant per character with commas between: "AB" reads as 'A', 'B'.
void TScanner::ScanString() {
  if (At(m_pos) == '"') Fail(TMessage::ExpectedCharacters, 1);
  int elementStart = m_start;  // the first character's element spans from the quote
  for (;;) {
    const std::uint8_t c = At(m_pos);
    if (c == kLineEndChar) {
      m_start = m_pos - 1;
      Fail(TMessage::ExpectedTerminatingQuote, 1);
    }
    ++m_pos;
    AddElement(ekConstant, c, elementStart, m_pos - elementStart);
    if (At(m_pos) == '"') {
      ++m_pos;
      return;
    }
    AddElement(ekComma, 0, m_pos, 1);
    elementStart = m_pos;
  }
}

// In 2.5 a directive word stands; anything else after $ is a hexadecimal number.
void TScanner::ScanDollarWord() {
  const TLookupResult name = ReadName();
  if (m_ctx.LanguageFlag && name.Kind != ekUndefined) {
    AddName(name);
    return;
  }
  m_pos = m_start + 1;
  Add(ekConstant, ReadPrefixedNumber(16, TMessage::ExpectedHexDigit));
}

void TScanner::ScanHashWord() {
  if (!m_ctx.LanguageFlag) Fail(TMessage::UnrecognizedCharacter);
  const TLookupResult name = ReadName();
  if (name.Kind == ekUndefined) Fail(TMessage::ExpectedDirective);
  AddName(name);
}

// One- or two-character operators and punctuation; blanks may stand between the two
// characters, so "< =" reads as "<=".
void TScanner::ScanOperator(std::uint8_t c) {
  const int afterFirst = m_pos;
  SkipBlanks();
  const char pair[2] = {static_cast<char>(c), static_cast<char>(Upper(Read()))};
  TLookupResult found = LookupName({pair, 2});
  if (found.Kind == ekUndefined) {
    m_pos = afterFirst;
    found = LookupName({pair, 1});
    if (found.Kind == ekUndefined) Fail(TMessage::UnrecognizedCharacter);
  }
  Add(found.Kind, found.Value);
}

// The list always ends with a line end; a 2.5 statement left open by a trailing comma is
// closed just after its last element.
void TScanner::FinishFullList() {
  const TElement* last = m_list.Count > 0 ? &m_list.Items[m_list.Count - 1] : nullptr;
  if (m_endOfLine && last && last->Kind != ekEndOfLine) {
    ForceEndOfLine(last->Start + last->Length);
  }
  MarkColonAtLineEnd();  // the end of the source ends the last line
  last = m_list.Count > 0 ? &m_list.Items[m_list.Count - 1] : nullptr;
  if (!last || last->Kind != ekEndOfLine) {
    const int end = m_pos < m_ctx.Record.SourceLength ? m_pos : m_ctx.Record.SourceLength;
    ForceEndOfLine(end);
  }
  m_list.EndMark = m_list.Count;
  IndexElements(m_list);
}

// Control characters other than tab become line ends, and one more ends the text.
void TScanner::PrepareSource() {
  TTokenizeRecord& record = m_ctx.Record;
  for (int i = 0; i < record.SourceLength; ++i) {
    const std::uint8_t c = record.Source[i];
    record.Source[i] = c < 32 && c != '\t' ? kLineEndChar : c;  // stored always: vectorizes
  }
  record.Source[record.SourceLength] = kLineEndChar;
}

// Only comments produce elements here; a string's apostrophe starts a comment too.
void TScanner::ScanDirectives() {
  PrepareSource();
  Begin();
  while ((m_pos = Find(m_pos, '\'')) < m_ctx.Record.SourceLength) {
    m_start = m_pos++;
    Add(ekEndOfLine, kLineEndValue);
    ScanDirectiveComment();
  }
  m_list.EndMark = m_list.Count;
  IndexElements(m_list);
}

// A directive comment is an apostrophe, blanks, "{", blanks and a $ word.
void TScanner::ScanDirectiveComment() {
  SkipBlanks();
  if (At(m_pos) == '{') {
    ++m_pos;
    SkipBlanks();
    if (At(m_pos) == '$') {
      ScanDirectiveParts();
      return;
    }
  }
  SkipPastLineEnd();
}

void TScanner::ScanDirectiveParts() {
  int part = 1;
  for (;;) {
    m_start = m_pos;
    const std::uint8_t c = Read();
    if (IsBlank(c)) continue;
    if (c == kLineEndChar) {
      Add(ekEndOfLine, kLineEndValue);
      return;
    }
    if (c == '}') {
      Add(ekDirectiveEnd, 0);
      SkipPastLineEnd();
      return;
    }
    if (c == '"') {
      ScanQuotedFileName();
    } else if (c == '$') {
      const TLookupResult name = ReadName();
      if (name.Kind != ekDirective) Fail(TMessage::ExpectedDirective);
      AddName(name);
      ++part;
    } else if (c == ',') {
      Add(ekComma, 0);
    } else if (IsDigit(c)) {
      Add(ekConstant, ReadNumber(10, c, true));
    } else if ((IsLetter(c) || c == '_') && part < kFileNamePart) {
      AddName(ReadName());
      ++part;
    } else if (part >= kFileNamePart && IsFileNameChar(c)) {
      ScanUnquotedFileName();
    } else {
      Fail(TMessage::UnrecognizedCharacter);
    }
  }
}

// The element covers the name without its quotes.
void TScanner::ScanQuotedFileName() {
  if (At(m_pos) == '"') Fail(TMessage::ExpectedCharacters, 1);
  const int nameStart = m_pos;
  while (IsQuotedFileNameChar(At(m_pos))) ++m_pos;
  if (At(m_pos) != '"') Fail(TMessage::ExpectedTerminatingQuote, 1);
  AddElement(ekFileName, 0, nameStart, m_pos - nameStart);
  ++m_pos;
}

void TScanner::ScanUnquotedFileName() {
  while (IsFileNameChar(At(m_pos))) ++m_pos;
  Add(ekFileName, 0);
}

// Reads a name whose first character was just read and looks it up; a name is at most
// kMaxNameLength characters, its first included.
TLookupResult TScanner::ReadName() {
  const std::uint8_t* source = m_ctx.Record.Source;
  const int length = m_ctx.Record.SourceLength;
  TSymbolName name;
  name.Text[0] = static_cast<char>(UpperAscii(source[m_start]));
  int pos = m_pos;
  int further = 0;
  while (further < kMaxNameLength - 1 && pos < length && IsNameChar(source[pos])) {
    name.Text[++further] = static_cast<char>(UpperAscii(source[pos++]));
  }
  if (pos < length && IsNameChar(source[pos])) {  // a 33rd character
    m_pos = pos + 1;
    Fail(TMessage::SymbolExceeds32Characters);
  }
  m_pos = pos;
  name.Length = static_cast<std::uint8_t>(further + 1);
  m_nameHash = NameHash(name.View());
  return LookupName(name.View(), m_nameHash);
}

// A name still missing gets a fresh lookup record for the element reads.
void TScanner::AddName(const TLookupResult& name) {
  Add(name.Kind, name.Value);
  if (name.Kind == ekUndefined) {
    m_list.Lookups[m_list.Count - 1] = {.Hash = static_cast<std::uint16_t>(m_nameHash)};
  }
  EnterDeclaredName();
}

// A new name right before CON, DATA, PIN or VAR is declared somewhere in the program.
void TScanner::EnterDeclaredName() {
  if (m_list.Count < 2) return;
  const TElement& keyword = m_list.Items[m_list.Count - 1];
  const TElement& name = m_list.Items[m_list.Count - 2];
  const bool declares = keyword.Kind == ekCon || keyword.Kind == ekData ||
                        keyword.Kind == ekPin || keyword.Kind == ekVar;
  if (declares && name.Kind == ekUndefined) {
    m_ctx.Record.ErrorStart = name.Start;  // a full table is reported at the name
    m_ctx.Record.ErrorLength = name.Length;
    AddDeclaredName(m_ctx, ElementName(m_ctx.Record, name).View());
  }
}

// Reads a number whose first digit (`current`) was just read. Version numbers (directive
// mode) may hold a '.' and come out with two fraction digits: 2.5 gives 250.
std::uint16_t TScanner::ReadNumber(int radix, std::uint8_t current, bool versionForm) {
  std::uint32_t value = 0;
  int counter = kMaxDigits + 1;
  int fractionDigits = 0;
  bool fraction = false;
  while ((DigitValue(current, radix) >= 0 || (versionForm && current == '.')) &&
         value <= kMaxValue && counter > 0) {
    if (current == '.') {
      if (value == 0) Fail(TMessage::ConstantBelowOne);
      fraction = true;
    } else {
      value = value * radix + DigitValue(current, radix);
      if (fraction) ++fractionDigits;
    }
    current = Upper(Read());
    --counter;
  }
  if (versionForm) {
    for (; fractionDigits < kVersionFractionDigits; ++fractionDigits) value *= 10;
  }
  if (value > kMaxValue) Fail(TMessage::ConstantExceeds16Bits);
  --m_pos;  // the lookahead character belongs to the next element
  if (counter == 0) Fail(TMessage::ConstantExceeds16Digits);
  return static_cast<std::uint16_t>(value);
}

// A number after % or $; a first character that is no digit is the error's whole span.
std::uint16_t TScanner::ReadPrefixedNumber(int radix, TMessage noDigit) {
  const std::uint8_t first = Upper(Read());
  if (DigitValue(first, radix) < 0) {
    ++m_start;
    Fail(noDigit);
  }
  return ReadNumber(radix, first, false);
}

}  // namespace

void ScanSource(TTokenizerContext& ctx, bool fullMode) {
  TScanner scanner(ctx);
  if (fullMode) {
    scanner.ScanFull();
  } else {
    scanner.ScanDirectives();
  }
}

}  // namespace zirko
