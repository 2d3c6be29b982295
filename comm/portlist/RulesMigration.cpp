/*
 * Converts an earlier version's search rules and custom port list into the current rules text.
 * CustomPortRules upper-cases the list, strips every "COM", then reads one number per pass with
 * LenientNumber and appends it as a signed Port ID rule. MigratedSearchRules joins the old rules,
 * those Port ID rules and kMigrationRule, and passes the result through a search list that sees no
 * ports, so the text comes back in the form the list writes.
 */
#include "RulesMigration.h"

#include "PortMetrics.h"
#include "report/LenientNumber.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

constexpr const char* kDigits = "0123456789";

// With digits true, erases the leading run of digits; with false, erases everything before the
// first digit; either way it erases the whole text when no boundary is found.
void DropLeading(std::string& text, bool digits) {
  const std::size_t end = digits ? text.find_first_not_of(kDigits) : text.find_first_of(kDigits);
  text.erase(0, end == std::string::npos ? text.size() : end);
}

std::string WithoutComPrefixes(std::string_view customPorts) {
  std::string text(customPorts);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  for (std::size_t at = text.find("COM"); at != std::string::npos; at = text.find("COM", at))
    text.erase(at, 3);
  return text;
}

}  // namespace

std::string CustomPortRules(std::string_view customPorts) {
  std::string text = WithoutComPrefixes(customPorts);
  std::string rules;
  // Stops once no port number is left, so separators after the last port add no rule.
  while (text.find_first_of(kDigits) != std::string::npos) {
    const std::int32_t port = LenientNumber(text);
    // A negative number already carries its "-" from to_string, so it becomes an exclude rule;
    // only zero and positive numbers get an explicit "+".
    rules += ',' + std::string(port >= 0 ? "+" : "") + std::to_string(port);
    // Skipping non-digits and then digits leaves the text at the separator after the number just
    // read, e.g. "1,4" becomes ",4".
    DropLeading(text, false);
    DropLeading(text, true);
  }
  return rules;
}

std::string MigratedSearchRules(std::string_view rules, std::string_view customPorts) {
  // The enumerator yields no ports, so this list is used only to parse and normalise the rules
  // text.
  TPortMetrics searchList([] { return std::vector<std::string>{}; });
  searchList.SetRules(std::string(rules) + CustomPortRules(customPorts) +
                      std::string(kMigrationRule));
  return searchList.GetRules();
}
