/*
 * Parses and prints port rules and extracts port IDs from device friendly names. Rule text is
 * split at unescaped commas, and each item's leading '(' or sign decides whether it becomes a
 * sort, default, port ID or description rule. Description patterns match case-insensitively with
 * '*' wildcards and backslash escapes. A port ID is COM followed by digits, with a bracketed
 * occurrence preferred, and DescriptionOf removes that part from the name.
 */
#include "PortRules.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr char kEscape = '\\';
constexpr char kSeparator = ',';
constexpr char kWildcard = '*';
constexpr int kMaxPortDigits = 9;  // keeps a COM number inside int

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '+' || c == '-'; }
bool IsEscapable(char c) { return c == kWildcard || c == kSeparator || c == kEscape; }
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

size_t SkipBlanks(std::string_view s, size_t i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  return i;
}

// Reads the digits at i (leading zeros allowed); nullopt when there are none or too many.
std::optional<int> ReadPortNumber(std::string_view s, size_t i) {
  while (i + 1 < s.size() && s[i] == '0' && IsDigit(s[i + 1])) ++i;
  // Leading zeros are skipped down to the last digit, so '007' reads 7 and '000' reads 0. More
  // than kMaxPortDigits significant digits fail, and any text after the digits is ignored.
  size_t end = i;
  while (end < s.size() && IsDigit(s[end])) ++end;
  if (end == i || end - i > kMaxPortDigits) return std::nullopt;
  int value = 0;
  for (size_t k = i; k < end; ++k) value = value * 10 + (s[k] - '0');
  return value;
}

bool IsDefaultItem(std::string_view rest) {
  return !rest.empty() && rest[0] == kWildcard && SkipBlanks(rest, 1) == rest.size();
}

std::optional<TPortRule> ParseSortItem(std::string_view s, size_t i) {
  TPortRule rule{TRuleKind::Sort, 0, 0, {}};
  i = SkipBlanks(s, i);
  // The sign is optional and stays 0 when absent. Digits must follow it directly, and the closing
  // bracket is never checked, so '(+5' parses like '(+5)'.
  if (i < s.size() && IsSign(s[i])) rule.Sign = s[i++];
  auto port = ReadPortNumber(s, i);
  if (!port) return std::nullopt;
  rule.Port = *port;
  return rule;
}

std::optional<TPortRule> ParseSignedItem(std::string_view s, size_t signAt) {
  const char sign = s[signAt];
  const size_t i = SkipBlanks(s, signAt + 1);
  // Nothing after the sign, or a second sign as in '+-5', rejects the item.
  if (i >= s.size() || IsSign(s[i])) return std::nullopt;
  const std::string_view rest = s.substr(i);
  if (IsDefaultItem(rest)) return TPortRule{TRuleKind::Default, sign, 0, {}};
  if (IsDigit(rest[0])) {
    auto port = ReadPortNumber(s, i);
    if (!port) return std::nullopt;
    return TPortRule{TRuleKind::PortId, sign, *port, {}};
  }
  if (InvalidPatternPosition(rest) != 0) return std::nullopt;
  // The pattern is kept escaped, as SplitRuleItems left it, trailing blanks included.
  return TPortRule{TRuleKind::Description, sign, 0, std::string(rest)};
}

// Finds the first "COM" (any case) followed by a digit; npos when none.
size_t FindComPart(std::string_view name, bool anyCase) {
  // The condition i + 3 < size leaves room for the digit after COM. NamesComPort asks for exact
  // upper case, while port ID lookup accepts any case.
  for (size_t i = 0; i + 3 < name.size(); ++i) {
    const std::string_view three = name.substr(i, 3);
    const bool com = anyCase ? (Lower(three[0]) == 'c' && Lower(three[1]) == 'o' &&
                                Lower(three[2]) == 'm')
                             : three == "COM";
    if (com && IsDigit(name[i + 3])) return i;
  }
  return std::string_view::npos;
}

size_t ComPartEnd(std::string_view name, size_t at) {
  size_t end = at + 3;
  while (end < name.size() && IsDigit(name[end])) ++end;
  return end;
}

bool Bracketed(std::string_view name, size_t at) {
  const size_t end = ComPartEnd(name, at);
  // The brackets need not match in kind: '(COM3]' counts.
  return at > 0 && end < name.size() &&
         std::string_view("([{").find(name[at - 1]) != std::string_view::npos &&
         std::string_view(")]}").find(name[end]) != std::string_view::npos;
}

// Where a friendly name's port ID stands: its last bracketed "(COMn)", as system names end
// in one, so that a description such as "USB-COM485-Plus1" keeps its own digits; without
// one, the first "COM" followed by a digit.
size_t FindPortIdPart(std::string_view name) {
  const size_t first = FindComPart(name, true);
  size_t bracketed = std::string_view::npos;
  for (size_t at = first; at != std::string_view::npos;) {
    if (Bracketed(name, at)) bracketed = at;
    const size_t next = FindComPart(name.substr(at + 3), true);
    // The next search starts after this COM, so each occurrence is tested once and the last
    // bracketed one wins: 'COM1 Adapter (COM7)' gives COM7.
    at = next == std::string_view::npos ? next : at + 3 + next;
  }
  return bracketed != std::string_view::npos ? bracketed : first;
}

// A pattern as a sequence of literal characters and wildcards.
struct TPatternChar {
  char Char;
  bool Wildcard;
};

std::vector<TPatternChar> CompilePattern(std::string_view pattern) {
  std::vector<TPatternChar> out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // An escaped character is literal even when it is '*'. Characters are lowered here and in
    // PatternMatches, so matching ignores case.
    if (pattern[i] == kEscape && i + 1 < pattern.size()) {
      out.push_back({Lower(pattern[++i]), false});
    } else {
      out.push_back({Lower(pattern[i]), pattern[i] == kWildcard});
    }
  }
  return out;
}

}  // namespace

std::string TPortRule::Text() const {
  switch (Kind) {
    case TRuleKind::Default:
      return std::string(1, Sign) + "*";
    case TRuleKind::PortId:
      return std::string(1, Sign) + std::to_string(Port);
    case TRuleKind::Sort:
      // An unsigned sort rule has Sign 0 and prints as '(5)'; a signed one prints as '(-5)'.
      return "(" + (Sign ? std::string(1, Sign) : std::string()) + std::to_string(Port) + ")";
    case TRuleKind::Description:
      return std::string(1, Sign) + Pattern;
  }
  return {};
}

std::vector<std::string> SplitRuleItems(std::string_view text) {
  // Starting with one item means empty text gives one empty item, which ParseRuleItem rejects.
  // Escape pairs are copied whole, so an escaped comma stays inside its item.
  std::vector<std::string> items(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kSeparator) {
      items.emplace_back();
    } else if (text[i] == kEscape && i + 1 < text.size()) {
      items.back() += text.substr(i++, 2);
    } else {
      items.back() += text[i];
    }
  }
  return items;
}

std::optional<TPortRule> ParseRuleItem(std::string_view item) {
  const size_t i = SkipBlanks(item, 0);
  if (i >= item.size()) return std::nullopt;
  if (item[i] == '(') return ParseSortItem(item, i + 1);
  if (IsSign(item[i])) return ParseSignedItem(item, i);
  return std::nullopt;
}

std::string EscapePattern(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (IsEscapable(c)) out += kEscape;
    out += c;
  }
  return out;
}

std::string UnescapePattern(std::string_view pattern) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == kEscape && ++i >= pattern.size()) break;
    out += pattern[i];
  }
  return out;
}

int InvalidPatternPosition(std::string_view pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Returns the 1-based position of the first unescaped comma or bad escape, or 0 when the
    // pattern is valid; 'a\x' gives 2.
    if (pattern[i] == kSeparator) return static_cast<int>(i) + 1;
    if (pattern[i] == kEscape) {
      if (i + 1 >= pattern.size() || !IsEscapable(pattern[i + 1])) return static_cast<int>(i) + 1;
      ++i;
    }
  }
  return 0;
}

bool PatternMatches(std::string_view pattern, std::string_view description) {
  const std::vector<TPatternChar> p = CompilePattern(pattern);
  // The last wildcard seen absorbs one more character after each mismatch. For 'a*c' against
  // 'abc': a matches, * is noted at di 1, c fails on b, di moves to 2 and c matches c.
  size_t pi = 0, di = 0;
  size_t starAt = std::string_view::npos, resumeAt = 0;
  while (di < description.size()) {
    if (pi < p.size() && p[pi].Wildcard) {
      starAt = pi++;
      resumeAt = di;
    } else if (pi < p.size() && p[pi].Char == Lower(description[di])) {
      ++pi;
      ++di;
    } else if (starAt != std::string_view::npos) {
      pi = starAt + 1;
      di = ++resumeAt;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi].Wildcard) ++pi;
  // Only trailing wildcards may be left over, so '*' matches an empty description.
  return pi == p.size();
}

std::string PortIdOf(std::string_view friendlyName) {
  const size_t at = FindPortIdPart(friendlyName);
  if (at == std::string_view::npos) return {};
  // The prefix is always upper-case COM whatever the case in the name, so 'com12' gives 'COM12'.
  return "COM" + std::string(friendlyName.substr(at + 3, ComPartEnd(friendlyName, at) - at - 3));
}

bool SamePortName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

int PortNumberOf(std::string_view portId) {
  size_t i = 0;
  while (i < portId.size() && !IsDigit(portId[i]) && portId[i] != '-') ++i;
  // Characters before the first digit or '-' are skipped, so 'COM12' gives 12 and 'COM-3' gives
  // -3; a name without digits gives 0.
  const bool negative = i < portId.size() && portId[i] == '-';
  if (negative) ++i;
  long long value = 0;
  for (; i < portId.size() && IsDigit(portId[i]) && value < 1'000'000'000; ++i)
    value = value * 10 + (portId[i] - '0');
  return static_cast<int>(negative ? -value : value);
}

std::string DescriptionOf(std::string_view friendlyName) {
  std::string name(friendlyName);
  const size_t at = FindPortIdPart(name);
  if (at != std::string::npos) {
    size_t begin = at, end = ComPartEnd(name, at);
    // One bracket on either side goes with the port ID, and trailing blanks, control characters
    // and non-ASCII bytes are then cut, so 'USB Serial Device (COM3)' becomes 'USB Serial Device'.
    if (begin > 0 && std::string_view("([{").find(name[begin - 1]) != std::string_view::npos)
      --begin;
    if (end < name.size() && std::string_view(")]}").find(name[end]) != std::string_view::npos)
      ++end;
    name.erase(begin, end - begin);
  }
  while (!name.empty() &&
         (static_cast<unsigned char>(name.back()) < '!' ||
          static_cast<unsigned char>(name.back()) > 0x7F))
    name.pop_back();
  return name;
}

bool NamesComPort(std::string_view friendlyName) {
  return FindComPart(friendlyName, false) != std::string_view::npos;
}
