/*
 * Starts a macro key's text and hands it out in pieces. Press only begins a macro when nothing is
 * still pending, and Reset drops whatever remains unsent.
 */
#include "MacroSender.h"

#include <algorithm>

bool TMacroSender::Press(const TMacroSet& set, char letter) {
  const TMacro* macro = set.Find(MacroKeyText(letter));
  if (macro == nullptr || Active()) return false;
  m_text = macro->Data.substr(0, macro->Data.find('{'));
  m_position = 0;
  return true;
}

std::string TMacroSender::NextPiece() {
  std::size_t count = std::min(kMaxMacroSendChars, m_text.size() - m_position);
  const std::size_t end = m_position + count;
  // When a full piece would end on CR with LF next, the piece is one shorter, so the pair goes out
  // together.
  if (end < m_text.size() && m_text[end - 1] == '\r' && m_text[end] == '\n') --count;
  std::string piece = m_text.substr(m_position, count);
  m_position += count;
  return piece;
}

void TMacroSender::Reset() {
  m_text.clear();
  m_position = 0;
}
