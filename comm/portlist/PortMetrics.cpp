/*
 * Keeps the port search list. Rescan stores the friendly names that contain an upper-case COM
 * number, and every setter ends in Rebuild, which turns those names and the rules into rows.
 * Rebuild puts sort-rule ports first and lets port ID rules, then description rules, decide rows;
 * the first rule to decide a row wins. It then applies the default rule to undecided rows and,
 * when asked, drops all but present included rows. Each rebuild publishes a port ID to description
 * map under its own lock for readers on other threads.
 */
#include "PortMetrics.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

TPortMetrics::TPortMetrics(TDeviceLister lister) : m_lister(std::move(lister)) {
  SetRules("+*");
}

void TPortMetrics::Rescan() {
  m_devices.clear();
  for (std::string& name : m_lister())
    if (NamesComPort(name)) m_devices.push_back(std::move(name));
  Rebuild();
}

void TPortMetrics::SetRules(std::string_view text) {
  // Rules restart from an including default. Items that fail to parse are dropped without notice,
  // and a '-*' item replaces the default.
  m_rules.assign(1, TPortRule{TRuleKind::Default, '+', 0, {}});
  for (const std::string& item : SplitRuleItems(text))
    if (auto rule = ParseRuleItem(item)) AddRule(*rule);
  Rebuild();
}

void TPortMetrics::AddRule(const TPortRule& rule) {
  if (rule.Kind == TRuleKind::Default) {
    m_rules.front() = rule;
    return;
  }
  // Each port number keeps one numbered rule. A port ID for a port that has a sort rule only signs
  // that rule, so '(5),-5' yields one rule '(-5)'; any other pairing replaces the older rule in
  // place. Description rules are always appended.
  if (rule.Kind == TRuleKind::PortId || rule.Kind == TRuleKind::Sort) {
    for (TPortRule& existing : m_rules) {
      const bool numbered = existing.Kind == TRuleKind::PortId || existing.Kind == TRuleKind::Sort;
      if (!numbered || existing.Port != rule.Port) continue;
      if (existing.Kind == TRuleKind::Sort && rule.Kind == TRuleKind::PortId)
        existing.Sign = rule.Sign;
      else
        existing = rule;
      return;
    }
  }
  m_rules.push_back(rule);
}

std::string TPortMetrics::GetRules() const {
  // Rules are written grouped by kind (sort, port ID, description), each group in stored order, so
  // '+*,-3,(5)' reads back as '+*,(5),-3'.
  std::string text = m_rules.front().Text();
  for (TRuleKind kind : {TRuleKind::Sort, TRuleKind::PortId, TRuleKind::Description})
    for (size_t i = 1; i < m_rules.size(); ++i)
      if (m_rules[i].Kind == kind) text += "," + m_rules[i].Text();
  return text;
}

void TPortMetrics::SetApplyRules(bool on) {
  m_applyRules = on;
  Rebuild();
}

void TPortMetrics::SetUsableOnly(bool on) {
  m_usableOnly = on;
  Rebuild();
}

int TPortMetrics::PortIndex(std::string_view portId) const {
  const std::string wanted = UpperCase(portId);
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (UpperCase(m_rows[i].PortId) == wanted) return static_cast<int>(i);
  return -1;
}

std::string TPortMetrics::DescriptionOfPort(std::string_view portId) const {
  std::lock_guard lock(m_descriptionLock);
  const auto found = m_descriptions.find(UpperCase(portId));
  return found == m_descriptions.end() ? std::string() : found->second;
}

void TPortMetrics::PublishDescriptions() {
  // The map is built before the lock is taken and then swapped in, so readers see the old or the
  // new map whole. For a repeated port ID, the first row's description is kept.
  std::map<std::string, std::string> descriptions;
  for (const TRow& row : m_rows) descriptions.emplace(UpperCase(row.PortId), row.Description);
  std::lock_guard lock(m_descriptionLock);
  m_descriptions.swap(descriptions);
}

bool TPortMetrics::IsPortIdRule(int rule) const {
  const TPortRule& r = m_rules.at(rule);
  return r.Kind == TRuleKind::PortId || (r.Kind == TRuleKind::Sort && r.IsSigned());
}

bool TPortMetrics::IsDescriptionRule(int rule) const {
  return m_rules.at(rule).Kind == TRuleKind::Description;
}

int TPortMetrics::MatchCount(int rule) const {
  return IsDescriptionRule(rule) ? MatchCount(m_rules[rule].Pattern) : 0;
}

int TPortMetrics::MatchCount(std::string_view pattern) const {
  if (InvalidPatternPosition(pattern) != 0) return 0;
  return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [&](const TRow& row) {
    return PatternMatches(pattern, row.Description);
  }));
}

void TPortMetrics::PortEvent(TPortEventKind kind, std::string_view deviceName) {
  // The first four characters must be COM in any case followed by a digit; the full name then
  // gives the port ID.
  if (deviceName.size() <= 3 || PortIdOf(deviceName.substr(0, 4)).empty()) return;
  const std::string portId = PortIdOf(deviceName);
  Rescan();
  if (OnPortEvent) OnPortEvent(kind, portId);
}

void TPortMetrics::LoadRules() {
  if (OnReadRules) SetRules(OnReadRules(TRulesSource::Current));
}

TPortMetrics::TRow TPortMetrics::PresentRow(const std::string& friendlyName) {
  TRow row;
  row.Name = friendlyName;
  row.PortId = PortIdOf(friendlyName);
  row.Description = DescriptionOf(friendlyName);
  row.State = kPortPresentIncluded;
  return row;
}

TPortMetrics::TRow TPortMetrics::AbsentRow(int port) {
  TRow row;
  row.PortId = "COM" + std::to_string(port);
  row.Name = std::string(kUnknownPortDescription) + " (" + row.PortId + ")";
  row.Description = kUnknownPortDescription;
  row.State = kPortAbsentIncluded;
  return row;
}

void TPortMetrics::Rebuild() {
  m_rows.clear();
  m_excludedCount = 0;
  std::vector<std::string> remaining = m_devices;
  if (m_applyRules) ListSortedPorts(remaining);
  for (const std::string& name : remaining) m_rows.push_back(PresentRow(name));
  if (m_applyRules) {
    ApplyPortIdRules();
    ApplyDescriptionRules();
  }
  const bool defaultExcludes = m_applyRules && m_rules.front().Excludes();
  for (TRow& row : m_rows)
    if (!row.Explicit && defaultExcludes) row.State |= 1;
  if (m_usableOnly) DropUnusable();
  PublishDescriptions();
}

// Each sort rule, in rule order, moves the first device with its number to the front. A signed
// sort rule whose port is missing adds an absent row instead, and an unsigned one adds nothing.
void TPortMetrics::ListSortedPorts(std::vector<std::string>& remaining) {
  for (const TPortRule& rule : m_rules) {
    if (rule.Kind != TRuleKind::Sort) continue;
    auto device = std::find_if(remaining.begin(), remaining.end(), [&](const std::string& n) {
      return PortNumberOf(PortIdOf(n)) == rule.Port;
    });
    if (device != remaining.end()) {
      m_rows.push_back(PresentRow(*device));
      remaining.erase(device);
    } else if (rule.IsSigned()) {
      m_rows.push_back(AbsentRow(rule.Port));
    }
  }
}

// A port ID rule that matches no row adds an absent row for its port, so '-7' without COM7 lists
// COM7 as absent and excluded.
void TPortMetrics::ApplyPortIdRules() {
  for (int i = 0; i < RuleCount(); ++i) {
    if (!IsPortIdRule(i)) continue;
    bool named = false;
    for (TRow& row : m_rows) {
      if (PortNumberOf(row.PortId) != m_rules[i].Port) continue;
      named = true;
      Decide(row, i);
    }
    if (!named) {
      m_rows.push_back(AbsentRow(m_rules[i].Port));
      Decide(m_rows.back(), i);
    }
  }
}

void TPortMetrics::ApplyDescriptionRules() {
  for (int i = 0; i < RuleCount(); ++i) {
    if (!IsDescriptionRule(i)) continue;
    for (TRow& row : m_rows)
      if (PatternMatches(m_rules[i].Pattern, row.Description)) Decide(row, i);
  }
}

// The first rule to reach a row decides it, so port ID rules, which run first, win over
// description rules.
void TPortMetrics::Decide(TRow& row, int rule) {
  if (row.Explicit) return;
  row.Explicit = true;
  row.RuleIndex = rule;
  if (m_rules[rule].Excludes()) row.State |= 1;
}

// Absent rows and excluded rows are removed, and only the present excluded ones are counted in
// m_excludedCount.
void TPortMetrics::DropUnusable() {
  std::erase_if(m_rows, [this](const TRow& row) {
    if (row.State == kPortPresentExcluded) ++m_excludedCount;
    return row.State != kPortPresentIncluded;
  });
}
