#pragma once
// The TM1 scanner: one token per call from the record's Source, whose line ends are 3s.

#include <cstdint>
#include <string_view>

#include "tm1.h"
#include "tm1_messages.h"
#include "tm1_symbols.h"
#include "tm1_token.h"

namespace zirko::tm1 {

inline constexpr char kLineEnd = 3;
inline constexpr int kMaxNameLength = 32;  // characters

// Turns every control character but tab into a line end and terminates the text with one.
void PrepareSource(TTM1Record& record);

class TScanner {
public:
  TScanner(TTM1Record& record, const TSymbolArea& symbols)
      : m_record(record), m_symbols(symbols) {}

  void Restart();
  TToken Next();
  // Inside DEBUG statements `$` and `%` are format words, not number prefixes.
  void SetDebugMode(bool on) { m_debugMode = on; }
  // Moves to the end of the current line, so that the next token is its line end.
  void SkipToLineEnd();
  std::string_view Text(const TToken& token) const;

private:
  char At(int position) const;
  bool AtLineEnd(int position) const;
  void SkipBlanks();
  TToken TextCharacter();
  TToken LineEnd(int start);
  TToken Comment(int start);
  TToken Number(int start, int radix);
  TToken Name(int start);
  TToken Operator(int start);
  TToken Make(TTM1Type type, std::uint16_t value, int start, int end) const;
  [[noreturn]] void FailSpan(TTM1Message message, int start, int end) const;

  TTM1Record& m_record;
  const TSymbolArea& m_symbols;
  int m_position = 0;
  int m_textStart = 0;      // opening quote of the text being read
  bool m_inText = false;
  bool m_commaPending = false;
  bool m_debugMode = false;
};

}  // namespace zirko::tm1
