#include "portrules_invariants.h"

#include <string_view>
#include <vector>

#include "portlist/PortMetrics.h"

namespace zirko::fuzz {
namespace {

// Present devices the rules are applied to: plain ports, ports the default rules exclude,
// a high and a zero-padded number, a name that is no port, and one without a description.
std::vector<std::string> FixedDevices() {
  return {"Communications Port (COM1)",
          "USB Serial Port (COM3)",
          "Standard Serial over Bluetooth link (COM5)",
          "Generic BT Port (COM6)",
          "Scopelet (COM8)",
          "Prolific, Inc. USB-Serial (COM10)",
          "Virtual Port (COM007)",
          "Far Port (COM255)",
          " (COM12)",
          "Printer port (LPT1)"};
}

// Every listed row as one line of text: the list a user sees and the scan follows.
std::string Listing(const TPortMetrics& metrics) {
  std::string out;
  for (int i = 0; i < metrics.Count(); ++i) {
    out += metrics.PortId(i) + "|" + metrics.Name(i) + "|" + metrics.Description(i) + "|" +
           std::to_string(metrics.State(i)) + "|" + (metrics.HasExplicitRule(i) ? "r" : "d") +
           "\n";
  }
  return out;
}

std::string CheckRows(const TPortMetrics& metrics) {
  for (int i = 0; i < metrics.Count(); ++i) {
    if (PortNumberOf(metrics.PortId(i)) < 0 || metrics.PortId(i).rfind("COM", 0) != 0)
      return "a listed port without a COM name: " + metrics.PortId(i);
    const int rule = metrics.RuleIndexOf(i);
    if (metrics.HasExplicitRule(i) != (rule >= 0) || rule >= metrics.RuleCount())
      return "a row's deciding rule is out of range";
    if (metrics.DescriptionOfPort(metrics.PortId(i)).empty() && !metrics.Description(i).empty())
      return "a listed port's description is not published: " + metrics.PortId(i);
  }
  for (int rule = 0; rule < metrics.RuleCount(); ++rule)
    if (metrics.MatchCount(rule) > metrics.Count()) return "a rule matches more rows than listed";
  return {};
}

// The rules read into a list over the fixed devices.
struct TListed {
  std::string Rules;
  std::string Rows;
  std::string Failure;
};

TListed ReadRules(std::string_view text, bool usableOnly) {
  TPortMetrics metrics(FixedDevices);
  metrics.Rescan();
  metrics.SetUsableOnly(usableOnly);
  metrics.SetRules(text);
  return {metrics.GetRules(), Listing(metrics), CheckRows(metrics)};
}

}  // namespace

std::string CheckPortRulesText(std::span<const std::uint8_t> input) {
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  for (bool usableOnly : {false, true}) {
    const TListed first = ReadRules(text, usableOnly);
    if (!first.Failure.empty()) return first.Failure;
    if (!first.Rules.starts_with("+*") && !first.Rules.starts_with("-*"))
      return "the rules text does not start with the default: " + first.Rules;
    const TListed again = ReadRules(first.Rules, usableOnly);
    if (again.Rules != first.Rules)
      return "the rules text reads back as another: '" + first.Rules + "' -> '" + again.Rules +
             "'";
    if (again.Rows != first.Rows)
      return "the rules text reads back to another list: '" + first.Rules + "'";
  }
  return {};
}

}  // namespace zirko::fuzz
