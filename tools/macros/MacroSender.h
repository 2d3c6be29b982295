#pragma once
// What a debug terminal sends for a macro key.

#include <string>

#include "MacroSet.h"

inline constexpr std::size_t kMaxMacroSendChars = 256;  // characters sent at a time

class TMacroSender {
 public:
  // Ctrl+Shift+letter: starts the letter's macro unless one is still being sent. Its text
  // runs up to the first "{" (what follows is not sent). True when a macro started; the
  // key's character event is then not sent.
  bool Press(const TMacroSet& set, char letter);
  // The next piece of the macro's text, at most kMaxMacroSendChars characters, never
  // ending between CR and LF; empty once everything has been taken, which ends the macro.
  std::string NextPiece();
  // Pieces remain to be sent; macro keys are ignored meanwhile.
  bool Active() const { return m_position < m_text.size(); }
  // Initialising or closing the terminal, or losing its port: the rest is not sent.
  void Reset();

 private:
  std::string m_text;
  std::size_t m_position = 0;
};
