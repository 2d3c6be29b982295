#pragma once
// Automatic case of reserved words: the case forms, the queue of changes waiting for the
// next editing event, and the lines whose text undo or redo restored.

#include "settings/SettingFormats.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

// A word in a style's case; capitalised means the first letter upper, the other letters
// lower. Only ASCII letters change.
std::string FormCase(std::string_view word, THighlightAttributes::TCase wordCase);

// One queued change: the word at byte offset Start of a line of a document, in its new
// case.
struct TCaseChange {
  const void* Document = nullptr;
  int Line = 0;
  int Start = 0;
  std::string Word;
  friend bool operator==(const TCaseChange&, const TCaseChange&) = default;
};

// Whether a queued change may still be made to the line as it is now: the same letters
// ignoring case, not already in the new case, and on word boundaries (edits since the
// change was queued may have moved or altered the word).
bool ChangeStillFits(const TCaseChange& change, std::string_view line);

class TCaseQueue {
 public:
  // A change already queued is not queued twice.
  void Add(TCaseChange change);
  // The changes of one document in queue order; those of other documents are dropped.
  std::vector<TCaseChange> TakeFor(const void* document);
  void Clear() { m_changes.clear(); }
  bool Empty() const { return m_changes.empty(); }

 private:
  std::vector<TCaseChange> m_changes;
};

// Lines whose text an undo or redo restored: no case change is queued for them until the
// user edits them again, so an undone change is not made again at once. Line numbers
// follow inserted and removed lines.
class TRestoredLines {
 public:
  // Text changed from `line` on, adding linesAdded lines (negative: removing them).
  void TextChanged(int line, int linesAdded, bool byUndoOrRedo);
  bool Contains(int line) const { return m_lines.count(line) != 0; }
  void Clear() { m_lines.clear(); }

 private:
  std::set<int> m_lines;
};
