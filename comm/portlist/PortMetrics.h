#pragma once
// The serial port search list: present ports ordered and filtered by the user's rules.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "PortRules.h"

// Port state bits: bit 1 present, bit 0 excluded.
enum TPortState : std::uint8_t {
  kPortAbsentIncluded = 0,
  kPortAbsentExcluded = 1,
  kPortPresentIncluded = 2,
  kPortPresentExcluded = 3,
};

enum class TPortEventKind { Arrival = 0, Removal = 1 };
enum class TRulesSource { Current = 0, Default = 1 };

inline constexpr const char* kDefaultPortRules = "+*,-*Bluetooth*,-* BT *,-Scopelet";
inline constexpr const char* kUnknownPortDescription = "<port unknown>";

class TPortMetrics {
 public:
  // Friendly names of the present port devices, in enumeration order.
  using TDeviceLister = std::function<std::vector<std::string>()>;

  std::function<void(TPortEventKind, const std::string& portId)> OnPortEvent;
  std::function<std::string(TRulesSource)> OnReadRules;
  std::function<void(const std::string& rules)> OnWriteRules;

  // Lists the ports that port discovery finds (Rescan may raise EPortDiscovery).
  TPortMetrics();
  explicit TPortMetrics(TDeviceLister lister);

  // Enumerates the present devices, then rebuilds the list.
  void Rescan();
  void SetRules(std::string_view text);
  std::string GetRules() const;

  bool ApplyRules() const { return m_applyRules; }
  void SetApplyRules(bool on);
  bool UsableOnly() const { return m_usableOnly; }
  void SetUsableOnly(bool on);
  int ExcludedCount() const { return m_excludedCount; }

  // The listed ports.
  int Count() const { return static_cast<int>(m_rows.size()); }
  const std::string& PortId(int index) const { return m_rows.at(index).PortId; }
  const std::string& Description(int index) const { return m_rows.at(index).Description; }
  const std::string& Name(int index) const { return m_rows.at(index).Name; }
  int PortIndex(std::string_view portId) const;
  std::uint8_t State(int index) const { return m_rows.at(index).State; }
  bool Present(int index) const { return State(index) & 2; }
  bool Included(int index) const { return !Excluded(index); }
  bool Excluded(int index) const { return State(index) & 1; }
  bool HasExplicitRule(int index) const { return m_rows.at(index).Explicit; }
  int RuleIndexOf(int index) const { return m_rows.at(index).RuleIndex; }
  // The description of a listed port, empty when the port is not listed. Safe to call from
  // any thread (crash markers are created by identification threads).
  std::string DescriptionOfPort(std::string_view portId) const;

  // The rules; item 0 is the default.
  int RuleCount() const { return static_cast<int>(m_rules.size()); }
  std::string RuleText(int rule) const { return m_rules.at(rule).Text(); }
  bool IsSortRule(int rule) const { return m_rules.at(rule).Kind == TRuleKind::Sort; }
  // The COM number of a Port ID or sort rule.
  int RulePort(int rule) const { return m_rules.at(rule).Port; }
  bool IsPortIdRule(int rule) const;
  bool IsDescriptionRule(int rule) const;
  bool DefaultIncludes() const { return !m_rules.front().Excludes(); }
  bool DefaultExcludes() const { return m_rules.front().Excludes(); }
  // Listed ports whose description matches the rule's pattern; 0 for an invalid pattern.
  int MatchCount(int rule) const;
  int MatchCount(std::string_view pattern) const;

  // A device notice: a name of more than three characters starting with "COM" and a digit
  // is reduced to its port ID, the list is rescanned and OnPortEvent raised.
  void PortEvent(TPortEventKind kind, std::string_view deviceName);

  // Reads the stored rules through OnReadRules(Current).
  void LoadRules();

 private:
  struct TRow {
    std::string Name;
    std::string PortId;
    std::string Description;
    std::uint8_t State = kPortAbsentIncluded;
    bool Explicit = false;  // decided by a rule
    int RuleIndex = -1;
  };

  void AddRule(const TPortRule& rule);
  void Rebuild();
  void ListSortedPorts(std::vector<std::string>& remaining);
  void ApplyPortIdRules();
  void ApplyDescriptionRules();
  void Decide(TRow& row, int rule);
  void DropUnusable();
  static TRow PresentRow(const std::string& friendlyName);
  static TRow AbsentRow(int port);

  void PublishDescriptions();

  TDeviceLister m_lister;
  mutable std::mutex m_descriptionLock;
  std::map<std::string, std::string> m_descriptions;  // upper-case port ID -> description
  std::vector<std::string> m_devices;
  std::vector<TPortRule> m_rules;
  std::vector<TRow> m_rows;
  bool m_applyRules = true;
  bool m_usableOnly = false;
  int m_excludedCount = 0;
};
