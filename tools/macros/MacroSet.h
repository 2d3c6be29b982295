#pragma once
// The macro key set: up to 26 macros bound to Ctrl+Shift+A..Z, kept sorted by key letter.
// Pure C++: no Qt.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMaxMacros = 26;                   // one per letter A..Z
inline constexpr std::string_view kMacroKeyPrefix = "Ctrl+Shft+";
inline constexpr std::string_view kMacroLineBreak = "\r\n";  // between lines of data

struct TMacro {
  std::string Key;   // "Ctrl+Shft+" + a capital letter
  std::string Name;
  std::string Data;  // lines separated by CR LF
  bool operator==(const TMacro&) const = default;
};

// "Ctrl+Shft+" + letter; a lower-case letter is taken as its capital.
std::string MacroKeyText(char letter);
// The letter of a well-formed key text.
std::optional<char> MacroKeyLetter(std::string_view key);

class TMacroSet {
 public:
  int Count() const { return static_cast<int>(m_macros.size()); }
  bool Full() const { return Count() >= kMaxMacros; }
  const TMacro& At(int row) const { return m_macros.at(row); }
  const std::vector<TMacro>& Macros() const { return m_macros; }
  const TMacro* Find(std::string_view key) const;

  // Keys a row may take: every key not used by another macro, A to Z.
  std::vector<std::string> FreeKeys(int row) const;
  // Appends an empty macro on the first free key; its row after sorting, none when full.
  std::optional<int> Add();
  void Remove(int row);
  // Gives a row another key and re-sorts; the row that now holds the key, none when the
  // key is malformed or taken by another macro.
  std::optional<int> SetKey(int row, std::string_view key);
  void SetName(int row, std::string name);
  void SetData(int row, std::string data);

  // A whole new set (from a file); clears the modified flag.
  void Replace(std::vector<TMacro> macros);
  bool Modified() const { return m_modified; }
  void MarkSaved() { m_modified = false; }

 private:
  void Sort();

  std::vector<TMacro> m_macros;
  bool m_modified = false;
};
