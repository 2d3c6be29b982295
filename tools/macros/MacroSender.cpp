#include "MacroSender.h"

TMacroPress TMacroSender::Press(const TMacroSet& set, char letter) {
  const TMacro* macro = set.Find(MacroKeyText(letter));
  if (macro == nullptr || m_active) return {};
  TMacroPress press{true, {}};
  if (macro->Data.find('{') == std::string::npos)
    press.Text = macro->Data.substr(0, kMaxMacroSendChars);
  m_active = press.Text.size() < macro->Data.size();
  return press;
}
