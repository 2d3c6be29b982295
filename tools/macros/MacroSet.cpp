/*
 * Provides the key-text helpers and the macro set. Edits go through row-checked methods that set
 * the modified flag. Key changes re-sort the vector, so SetKey and Add return the row where the
 * macro now lies for the caller to follow.
 */
#include "MacroSet.h"

#include <algorithm>
#include <cctype>

std::string MacroKeyText(char letter) {
  // The cast to unsigned char keeps toupper defined for bytes above 127; 'q' gives "Ctrl+Shft+Q".
  return std::string(kMacroKeyPrefix) +
         static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

std::optional<char> MacroKeyLetter(std::string_view key) {
  // Exactly one character must follow the prefix, so "Ctrl+Shft+" alone and "Ctrl+Shft+AB" both
  // fail. Lower-case letters are refused.
  if (key.size() != kMacroKeyPrefix.size() + 1 || !key.starts_with(kMacroKeyPrefix))
    return std::nullopt;
  const char letter = key.back();
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return letter;
}

const TMacro* TMacroSet::Find(std::string_view key) const {
  const auto found = std::find_if(m_macros.begin(), m_macros.end(),
                                  [key](const TMacro& macro) { return macro.Key == key; });
  return found == m_macros.end() ? nullptr : &*found;
}

std::vector<std::string> TMacroSet::FreeKeys(int row) const {
  std::vector<std::string> keys;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string key = MacroKeyText(letter);
    const TMacro* user = Find(key);
    // A row out of range never matches, so it is offered only keys that no macro uses.
    const bool own = row >= 0 && row < Count() && user == &m_macros[row];
    if (user == nullptr || own) keys.push_back(key);
  }
  return keys;
}

std::optional<int> TMacroSet::Add() {
  if (Full()) return std::nullopt;
  m_macros.push_back(TMacro{});
  const int row = Count() - 1;
  // The new macro's empty key is not a letter key, so at most 25 letters are taken and front()
  // always finds a free one. SetKey then sorts the new macro into place.
  return SetKey(row, FreeKeys(row).front());
}

void TMacroSet::Remove(int row) {
  if (row < 0 || row >= Count()) return;
  m_macros.erase(m_macros.begin() + row);
  m_modified = true;
}

std::optional<int> TMacroSet::SetKey(int row, std::string_view key) {
  if (row < 0 || row >= Count()) return std::nullopt;
  const TMacro* user = Find(key);
  // A row may be given its own key again; this still marks the set modified.
  if (!MacroKeyLetter(key) || (user != nullptr && user != &m_macros[row]))
    return std::nullopt;
  m_macros[row].Key = key;
  m_modified = true;
  Sort();
  // The pointer's distance from the vector's start gives the row after sorting.
  return static_cast<int>(Find(key) - m_macros.data());
}

void TMacroSet::SetName(int row, std::string name) {
  // at() throws std::out_of_range for a bad row, whereas Remove and SetKey just ignore one.
  m_macros.at(row).Name = std::move(name);
  m_modified = true;
}

void TMacroSet::SetData(int row, std::string data) {
  m_macros.at(row).Data = std::move(data);
  m_modified = true;
}

void TMacroSet::Replace(std::vector<TMacro> macros) {
  m_macros = std::move(macros);
  Sort();
  m_modified = false;
}

// Keys are unique, so any sort gives the one order by letter.
void TMacroSet::Sort() {
  std::sort(m_macros.begin(), m_macros.end(),
            [](const TMacro& a, const TMacro& b) { return a.Key < b.Key; });
}
