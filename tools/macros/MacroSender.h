#pragma once
// What a debug terminal sends for a macro key.

#include <string>

#include "MacroSet.h"

inline constexpr std::size_t kMaxMacroSendChars = 256;  // characters sent per key press

struct TMacroPress {
  bool Handled = false;  // a macro started; the key's character event is not sent
  std::string Text;      // to insert into the transmit pane and send
};

class TMacroSender {
 public:
  // Ctrl+Shift+letter: starts the letter's macro unless one is still active. Data with a
  // "{" sends nothing; otherwise at most kMaxMacroSendChars of it go. The macro stays
  // active while its text has not all been sent.
  TMacroPress Press(const TMacroSet& set, char letter);
  bool Active() const { return m_active; }
  // Initialising or closing the terminal.
  void Reset() { m_active = false; }

 private:
  bool m_active = false;
};
