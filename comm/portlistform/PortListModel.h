#pragma once
// What the "Serial Port Search List" window does to the rules, without widgets: the menu
// items a row offers, their edits with one level of undo, the row hints, the questions and
// the checks of the description rule editor.

#include <functional>
#include <string>
#include <vector>

#include "portlist/PortMetrics.h"

enum class TPortAction {
  Include, Exclude, RemovePortRule, FilterByDescription, EditDescriptionRule,
  RemoveDescriptionRule, IncludeAllByDefault, ExcludeAllByDefault, Undo, Redo, ClearAll,
};

struct TPortMenuItem {
  TPortAction Action;
  std::string Caption;
  bool operator==(const TPortMenuItem&) const = default;
};

// Where the window reads the stored rules (current or default) and where Accept writes.
struct TRulesStore {
  std::function<std::string(TRulesSource)> Read;
  std::function<void(const std::string& rules)> Write;
};

inline constexpr const char* kDiscardRulesQuestion =
    "Discard all changes to Serial Port Search List?";
inline constexpr const char* kRestoreRulesQuestion =
    "Discard all custom rules and reset them to defaults?";

class TPortListModel {
 public:
  TPortListModel(TPortMetrics& list, TRulesStore store);
  // Leaves when still entered.
  ~TPortListModel();
  TPortListModel(const TPortListModel&) = delete;
  TPortListModel& operator=(const TPortListModel&) = delete;

  // While the window shows, rules apply and absent or excluded ports stay listed; Leave puts
  // the two flags back. Enter takes the current rules as the stored ones.
  void Enter();
  void Leave();
  TPortMetrics& List() { return m_list; }
  const TPortMetrics& List() const { return m_list; }

  std::vector<TPortMenuItem> MenuItems(int row) const;
  // "Excluded by Port ID rule", with "(This port is currently absent)" on a second line.
  std::string Hint(int row) const;
  std::string RemoveDescriptionQuestion(int row) const;

  // Edits; each one saves the rules for Undo and clears Redo.
  void Include(int row) { SetPortSign(row, '+'); }
  void Exclude(int row) { SetPortSign(row, '-'); }
  void RemovePortRule(int row);
  void RemoveDescriptionRule(int row);
  void AddDescriptionRule(char sign, const std::string& pattern);
  void ReplaceRule(int rule, char sign, const std::string& pattern);
  void SetDefault(bool include);
  void ClearAll() { Change("+*"); }
  void RestoreDefaults();
  // The shown order, with row `from` moved to `to`, becomes sort rules ahead of the rules.
  void MoveRow(int from, int to);
  bool CanUndo() const { return !m_undo.empty(); }
  bool CanRedo() const { return !m_redo.empty(); }
  void Undo();
  void Redo();
  // Ctrl+Z: undo, or redo when there is nothing to undo.
  void UndoOrRedo();

  // Rules differ from the stored ones.
  bool Changed() const { return m_list.GetRules() != m_stored; }
  // Writes the rules and takes them as stored.
  void Accept();
  // Reads the stored rules back.
  void Discard();

 private:
  void SetPortSign(int row, char sign);
  bool HasPortIdRule(int row) const;
  bool HasDescriptionRule(int row) const;
  // The rules text with one rule replaced, or left out when the replacement is empty.
  std::string RulesWith(int rule, const std::string& replacement) const;
  void Change(const std::string& rules);

  TPortMetrics& m_list;
  TRulesStore m_store;
  std::string m_stored;
  std::string m_undo;
  std::string m_redo;
  bool m_entered = false;
  bool m_savedApplyRules = true;
  bool m_savedUsableOnly = false;
};

// The description rule editor's texts and checks.
// "Serial ports matching the description below will be included in the search."
std::string DescriptionPurpose(char sign);
// The error for an invalid pattern; empty when it is valid.
std::string InvalidDescriptionText(const std::string& pattern);
// Present ports whose description matches the pattern.
int PresentMatchCount(const TPortMetrics& list, const std::string& pattern);
// The warning for a pattern that matches no present port.
std::string NoPresentMatchText(const std::string& pattern);
