#pragma once
// Items of the serial port search rules and the pieces of a port's friendly name.
// Pure C++: no Qt, no I/O.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TRuleKind {
  Default,      // "+*" or "-*"
  PortId,       // "+3", "-12"
  Sort,         // "(3)", "(+3)", "(-3)"
  Description,  // "+*Bluetooth*", "-Scopelet"
};

// One rule in its normalised form.
struct TPortRule {
  TRuleKind Kind = TRuleKind::Default;
  char Sign = '+';      // '+', '-', or 0 for an unsigned sort rule
  int Port = 0;         // COM number of a Port ID or sort rule
  std::string Pattern;  // description pattern, escapes kept

  std::string Text() const;
  bool IsSigned() const { return Sign != 0; }
  bool Excludes() const { return Sign == '-'; }
  bool operator==(const TPortRule&) const = default;
};

// Splits a rules text at every "," that is not escaped by "\"; escapes stay in the items.
std::vector<std::string> SplitRuleItems(std::string_view text);

// Classifies and normalises one item; nullopt for blank or invalid items.
std::optional<TPortRule> ParseRuleItem(std::string_view item);

// Puts "\" before every "*", "," and "\".
std::string EscapePattern(std::string_view text);
// Drops every "\", keeping the character after it.
std::string UnescapePattern(std::string_view pattern);
// 1-based position of the first unescaped "," or of a "\" not followed by "*", "," or "\";
// 0 when the pattern is valid.
int InvalidPatternPosition(std::string_view pattern);
// Wildcard match of a valid pattern against a description, ignoring case.
bool PatternMatches(std::string_view pattern, std::string_view description);

// "COM" + digits of the last bracketed "(COMn)" (any case, any bracket), else of the first
// "COM" followed by digits; empty when none.
std::string PortIdOf(std::string_view friendlyName);
// Port names compare without regard to case ("com3" is COM3).
bool SamePortName(std::string_view a, std::string_view b);
// Lenient COM number of a port ID: "COM3" gives 3; 0 when there is none.
int PortNumberOf(std::string_view portId);
// The friendly name without its COM part (and the brackets around it) and trailing
// blanks, control characters and bytes above 7Fh.
std::string DescriptionOf(std::string_view friendlyName);
// True when the name holds "COM" (upper case) followed by a digit: a port device.
bool NamesComPort(std::string_view friendlyName);
