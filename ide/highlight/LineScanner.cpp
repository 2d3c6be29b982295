/*
 * Scans one line left to right with the cursor m_at. Each step picks a token kind by its first
 * byte and finds the token's end, and Emit appends the run and moves the cursor there. Every step
 * advances at least one byte, so the runs cover the line without gaps.
 */
#include "LineScanner.h"

#include "ReservedWords.h"

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsBinaryDigit(char c) { return c == '0' || c == '1'; }

class TLineScan {
 public:
  TLineScan(std::string_view line, const TReservedWords& words, std::vector<TTokenRun>& runs)
      : m_line(line), m_words(words), m_runs(runs) {}

  void Run() {
    m_runs.clear();
    while (m_at < Size()) ScanToken();
  }

 private:
  int Size() const { return static_cast<int>(m_line.size()); }
  // Past the end it gives '\0', which no scanner accepts as a word byte, digit or quote.
  char At(int i) const { return i < Size() ? m_line[i] : '\0'; }
  template <typename TAccepts>
  int RunFrom(int from, TAccepts accepts) const {
    int end = from;
    while (end < Size() && accepts(m_line[end])) ++end;
    return end;
  }

  void Emit(int end, TTextStyle style) {
    const int length = end - m_at;
    // Adjacent default runs merge: in "+ -" each byte is emitted alone, yet a single run of length
    // 3 results.
    if (style == kDefaultStyle && !m_runs.empty() && m_runs.back().Style == kDefaultStyle &&
        m_runs.back().Start + m_runs.back().Length == m_at) {
      m_runs.back().Length += length;
    } else {
      m_runs.push_back({m_at, length, style});
    }
    m_at = end;
  }

  // One token, chosen by its first byte.
  void ScanToken() {
    const char c = m_line[m_at];
    // A comment stops before any line end byte, and those bytes then become default runs.
    if (c == '\'') return Emit(RunFrom(m_at, [](char x) { return !IsLineEnd(x); }),
                               kCommentStyle);
    if (c == '"') return ScanString();
    if (IsLetter(c) || c == '_' || c == '#' || static_cast<unsigned char>(c) >= 0x80)
      return ScanWord();
    if (c == '$') return ScanDollar();
    if (c == '%') return ScanNumber(m_at + 1, IsBinaryDigit, kBinaryStyle);
    if (IsDigit(c)) return Emit(RunFrom(m_at, IsDigit), kDecimalStyle);
    Emit(m_at + 1, kDefaultStyle);
  }

  // Up to and with the closing quote, or to the line end.
  void ScanString() {
    const int end = RunFrom(m_at + 1, [](char x) { return x != '"' && !IsLineEnd(x); });
    // Without a closing quote on the line, the string stops before any line end byte.
    Emit(At(end) == '"' ? end + 1 : end, kStringStyle);
  }

  void ScanWord() {
    const int end = RunFrom(m_at + 1, IsWordCharacter);
    // The whole word is looked up, so a reserved word followed by more word characters is a plain
    // word.
    Emit(end, m_words.Lookup(m_line.substr(m_at, end - m_at)).value_or(kWordStyle));
  }

  // "$" and a word is looked up ($ZIRKO in a condition); otherwise a hexadecimal constant.
  void ScanDollar() {
    if (IsWordCharacter(At(m_at + 1))) {
      const int end = RunFrom(m_at + 1, IsWordCharacter);
      // The lookup includes the "$". A word that is not reserved falls through to the hexadecimal
      // scan: "$ABCZ" gives "$ABC" as hexadecimal and then "Z" as a word.
      if (m_words.Lookup(m_line.substr(m_at, end - m_at))) return Emit(end,
                                                                       kEditorDirectiveStyle);
    }
    ScanNumber(m_at + 1, IsHexDigit, kHexadecimalStyle);
  }

  // A prefix and its digits; a prefix without a digit starts no token.
  void ScanNumber(int digitsFrom, bool (*isDigit)(char), TTextStyle style) {
    const int end = RunFrom(digitsFrom, isDigit);
    // With no digits, only the prefix byte is emitted, as default: "%2" gives a default "%" and
    // then a decimal "2".
    Emit(end > digitsFrom ? end : m_at + 1, end > digitsFrom ? style : kDefaultStyle);
  }

  std::string_view m_line;
  const TReservedWords& m_words;
  std::vector<TTokenRun>& m_runs;
  int m_at = 0;
};

}  // namespace

void ScanLine(std::string_view line, const TReservedWords& words, std::vector<TTokenRun>& runs) {
  TLineScan(line, words, runs).Run();
}
