/*
 * Edits the search rules of a TPortMetrics list during one session of the port list window. Each
 * edit builds a whole new rules text and passes it to Change, which keeps the previous text for a
 * one-step undo and sets the new one on the list; the list then classifies its ports again. Enter
 * and Leave bracket the session, saving and restoring the list's ApplyRules and UsableOnly flags.
 * Accept writes through the store's Write, and Discard reads the stored rules back. The free
 * functions give the texts and checks used by the description dialog.
 */
#include "PortListModel.h"

#include <algorithm>

namespace {

std::string Bracketed(const std::string& port) { return "(" + port + ")"; }

std::string SortRule(int port) { return "(" + std::to_string(port) + ")"; }

}  // namespace

TPortListModel::TPortListModel(TPortMetrics& list, TRulesStore store)
    : m_list(list), m_store(std::move(store)) {}

// Restores the list's flags if the session is still open when the model goes.
TPortListModel::~TPortListModel() { Leave(); }

// The session opens only once; it turns rules on and lists unusable ports too, snapshots the rules
// and clears both undo texts.
void TPortListModel::Enter() {
  if (m_entered) return;
  m_entered = true;
  m_savedApplyRules = m_list.ApplyRules();
  m_savedUsableOnly = m_list.UsableOnly();
  m_list.SetApplyRules(true);
  m_list.SetUsableOnly(false);
  m_stored = m_list.GetRules();
  m_undo.clear();
  m_redo.clear();
}

// Only the flags are restored; the list keeps the rules it has now.
void TPortListModel::Leave() {
  if (!m_entered) return;
  m_entered = false;
  m_list.SetApplyRules(m_savedApplyRules);
  m_list.SetUsableOnly(m_savedUsableOnly);
}

bool TPortListModel::HasPortIdRule(int row) const {
  return m_list.HasExplicitRule(row) && m_list.IsPortIdRule(m_list.RuleIndexOf(row));
}

bool TPortListModel::HasDescriptionRule(int row) const {
  return m_list.HasExplicitRule(row) && m_list.IsDescriptionRule(m_list.RuleIndexOf(row));
}

std::vector<TPortMenuItem> TPortListModel::MenuItems(int row) const {
  std::vector<TPortMenuItem> items;
  const std::string port = Bracketed(m_list.PortId(row));
  const bool present = m_list.Present(row);
  // "Re-" marks a port already governed by a Port ID rule, e.g. "Re-Include Port (COM3)".
  const std::string again = HasPortIdRule(row) ? "Re-" : "";
  if (present && m_list.Excluded(row))
    items.push_back({TPortAction::Include, again + "Include Port " + port});
  if (present && m_list.Included(row))
    items.push_back({TPortAction::Exclude, again + "Exclude Port " + port});
  // An absent port gets only the remove item among the port items, whatever its state.
  if (!present) items.push_back({TPortAction::RemovePortRule, "Remove Port " + port + " Rule"});
  // Filtering by description is offered only for a port that no explicit rule governs yet.
  if (present && !m_list.HasExplicitRule(row))
    items.push_back({TPortAction::FilterByDescription, "Filter Port(s) By Description..."});
  if (present && HasDescriptionRule(row)) {
    items.push_back({TPortAction::EditDescriptionRule, "Edit Port Description Rule..."});
    items.push_back({TPortAction::RemoveDescriptionRule, "Remove Port Description Rule..."});
  }
  if (m_list.DefaultExcludes())
    items.push_back({TPortAction::IncludeAllByDefault, "Include All Ports By Default"});
  else
    items.push_back({TPortAction::ExcludeAllByDefault, "Exclude All Ports By Default"});
  if (CanUndo()) items.push_back({TPortAction::Undo, "Undo Last Change"});
  if (CanRedo()) items.push_back({TPortAction::Redo, "Redo Last Change"});
  // Clearing is offered only when the list holds more than one rule.
  if (m_list.RuleCount() > 1) items.push_back({TPortAction::ClearAll, "Clear All Rules"});
  return items;
}

std::string TPortListModel::Hint(int row) const {
  std::string hint = m_list.Excluded(row) ? "Excluded by " : "Included by ";
  hint += HasPortIdRule(row)        ? "Port ID rule"
          : HasDescriptionRule(row) ? "Port Description rule"
                                    : "default";
  if (!m_list.Present(row)) hint += "\n(This port is currently absent)";
  return hint;
}

std::string TPortListModel::RemoveDescriptionQuestion(int row) const {
  // The count includes this port, so others are matches - 1; 3 matches give "2 other ports", and 0
  // or 1 give the "not affecting" text.
  const int matches = m_list.MatchCount(m_list.RuleIndexOf(row));
  std::string text = "Delete the Port Description rule affecting this port?\r\n\r\n(This rule is ";
  if (matches <= 1) return text + "not currently affecting any other ports.)";
  return text + "currently affecting " + std::to_string(matches - 1) + " other port" +
         (matches > 2 ? "s" : "") + " as well.)";
}

// An empty replacement drops rule number rule; any rule with empty text is skipped, and commas go
// only between the items kept.
std::string TPortListModel::RulesWith(int rule, const std::string& replacement) const {
  std::string text;
  for (int i = 0; i < m_list.RuleCount(); ++i) {
    const std::string item = i == rule ? replacement : m_list.RuleText(i);
    if (item.empty()) continue;
    if (!text.empty()) text += ",";
    text += item;
  }
  return text;
}

// Only one level of undo is kept, and any new change clears the redo text.
void TPortListModel::Change(const std::string& rules) {
  m_undo = m_list.GetRules();
  m_redo.clear();
  m_list.SetRules(rules);
}

// With a Port ID rule the port goes back to what the other rules say: a signed sort rule
// loses its sign, any other Port ID rule goes. Without one, a rule with the sign is added.
void TPortListModel::SetPortSign(int row, char sign) {
  const int port = PortNumberOf(m_list.PortId(row));
  if (!HasPortIdRule(row)) {
    // Example: COM4 with no Port ID rule and sign '-' appends ",-4".
    Change(m_list.GetRules() + "," + sign + std::to_string(port));
    return;
  }
  const int rule = m_list.RuleIndexOf(row);
  // A signed sort rule such as "(+3)" becomes "(3)"; any other Port ID rule is removed.
  Change(RulesWith(rule, m_list.IsSortRule(rule) ? SortRule(port) : std::string()));
}

void TPortListModel::RemovePortRule(int row) {
  if (m_list.HasExplicitRule(row)) Change(RulesWith(m_list.RuleIndexOf(row), {}));
}

void TPortListModel::RemoveDescriptionRule(int row) {
  if (HasDescriptionRule(row)) Change(RulesWith(m_list.RuleIndexOf(row), {}));
}

void TPortListModel::AddDescriptionRule(char sign, const std::string& pattern) {
  // The new rule goes after all existing rules.
  Change(m_list.GetRules() + "," + sign + pattern);
}

void TPortListModel::ReplaceRule(int rule, char sign, const std::string& pattern) {
  Change(RulesWith(rule, sign + pattern));
}

// The sort rules stay, without signs; every Port ID and Port Description rule goes.
void TPortListModel::SetDefault(bool include) {
  std::string text = include ? "+*" : "-*";
  for (int i = 1; i < m_list.RuleCount(); ++i)
    if (m_list.IsSortRule(i)) text += "," + SortRule(m_list.RulePort(i));
  Change(text);
}

void TPortListModel::RestoreDefaults() {
  // Nothing changes when the store has no reader.
  if (m_store.Read) Change(m_store.Read(TRulesSource::Default));
}

void TPortListModel::MoveRow(int from, int to) {
  const int count = m_list.Count();
  // Out-of-range rows and a move onto itself are ignored.
  if (from == to || from < 0 || to < 0 || from >= count || to >= count) return;
  std::vector<int> order(count);
  for (int row = 0; row < count; ++row) order[row] = PortNumberOf(m_list.PortId(row));
  const int moved = order[from];
  order.erase(order.begin() + from);
  order.insert(order.begin() + to, moved);
  std::string text;
  // The whole displayed order is written as sort rules in front of the existing rules. Example:
  // rows COM1, COM2, COM3 with from 0 and to 2 give "(2),(3),(1)," before them.
  for (int port : order) text += SortRule(port) + ",";
  Change(text + m_list.GetRules());
}

void TPortListModel::Undo() {
  if (!CanUndo()) return;
  // The current text becomes the redo text, so Undo then Redo returns to it; Change is bypassed so
  // the redo is not cleared.
  m_redo = m_list.GetRules();
  m_list.SetRules(m_undo);
  m_undo.clear();
}

void TPortListModel::Redo() {
  if (!CanRedo()) return;
  m_undo = m_list.GetRules();
  m_list.SetRules(m_redo);
  m_redo.clear();
}

void TPortListModel::UndoOrRedo() {
  if (CanUndo())
    Undo();
  else
    Redo();
}

void TPortListModel::Accept() {
  m_stored = m_list.GetRules();
  if (m_store.Write) m_store.Write(m_stored);
}

void TPortListModel::Discard() {
  // Without a reader the session's snapshot is used; m_stored is then taken from the list so it
  // matches the list's own form of the text.
  m_list.SetRules(m_store.Read ? m_store.Read(TRulesSource::Current) : m_stored);
  m_stored = m_list.GetRules();
}

std::string DescriptionPurpose(char sign) {
  return std::string("Serial ports matching the description below will be ") +
         (sign == '-' ? "excluded from" : "included in") + " the search.";
}

std::string InvalidDescriptionText(const std::string& pattern) {
  const int position = InvalidPatternPosition(pattern);
  if (position == 0) return {};
  // The position is 1-based, so this is the offending character; "a,b" gives position 2 and the
  // comma hint, any other failure the backslash hint.
  const std::string hint = pattern[position - 1] == ','
                               ? "Comma characters  ( , )  must be \"escaped\"  ( \\, )"
                               : "Backslash characters  ( \\ )  must be escaped  ( \\\\ )";
  return "Invalid Description at character# " + std::to_string(position) + ".\r\n\r\n" + hint +
         "  in the Description.";
}

int PresentMatchCount(const TPortMetrics& list, const std::string& pattern) {
  // An invalid pattern counts as matching nothing.
  if (InvalidPatternPosition(pattern) != 0) return 0;
  int matches = 0;
  for (int row = 0; row < list.Count(); ++row)
    matches += list.Present(row) && PatternMatches(pattern, list.Description(row));
  return matches;
}

std::string NoPresentMatchText(const std::string& pattern) {
  return "Port Description rule \"" + pattern + "\" does not match any present serial ports!"
         "\r\n\r\nIf you save this Port Description rule, it may match a serial port in the "
         "future, however you will not be able to edit this rule again until such a port is "
         "present.\r\n\r\nContinue saving this Port Description rule?";
}
