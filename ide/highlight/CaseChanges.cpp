/*
 * Builds the case forms of reserved words and holds the state behind automatic case. That state is
 * a queue of changes, each tagged with its document, line and offset, and a set of lines restored
 * by undo or redo. Queued changes are taken per document and checked against the current line with
 * ChangeStillFits before they are made. The restored set shifts with inserted and removed lines,
 * so it keeps marking the same text.
 */
#include "CaseChanges.h"

#include "LineScanner.h"

#include <algorithm>

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Upper(x) == Upper(y);
         });
}

}  // namespace

std::string FormCase(std::string_view word, THighlightAttributes::TCase wordCase) {
  std::string formed(word);
  bool firstLetter = true;
  for (char& c : formed) {
    switch (wordCase) {
      case THighlightAttributes::kUpper: c = Upper(c); break;
      case THighlightAttributes::kLower: c = Lower(c); break;
      case THighlightAttributes::kCapitalize:
        // Non-letters such as "#" pass unchanged and do not count as the first letter, so "#if"
        // becomes "#If".
        if (IsLetter(c)) {
          c = firstLetter ? Upper(c) : Lower(c);
          firstLetter = false;
        }
        break;
      case THighlightAttributes::kNoChange: break;
    }
  }
  return formed;
}

bool ChangeStillFits(const TCaseChange& change, std::string_view line) {
  const std::size_t start = static_cast<std::size_t>(change.Start);
  const std::size_t end = start + change.Word.size();
  if (change.Start < 0 || end > line.size()) return false;
  const std::string_view now = line.substr(start, change.Word.size());
  // An exact match leaves nothing to change, and a mismatch ignoring case means other text now
  // stands there.
  if (now == change.Word || !SameIgnoringCase(now, change.Word)) return false;
  // Boundaries stop a change inside a longer identifier: the word "IF" queued at 0 no longer fits
  // the line "ifx".
  const bool startsWord = start == 0 || !IsWordCharacter(line[start - 1]);
  const bool endsWord = end == line.size() || !IsWordCharacter(line[end]);
  return startsWord && endsWord;
}

void TCaseQueue::Add(TCaseChange change) {
  if (std::find(m_changes.begin(), m_changes.end(), change) == m_changes.end())
    m_changes.push_back(std::move(change));
}

std::vector<TCaseChange> TCaseQueue::TakeFor(const void* document) {
  std::vector<TCaseChange> taken;
  for (TCaseChange& change : m_changes)
    if (change.Document == document) taken.push_back(std::move(change));
  m_changes.clear();
  return taken;
}

void TRestoredLines::TextChanged(int line, int linesAdded, bool byUndoOrRedo) {
  std::set<int> moved;
  for (const int marked : m_lines) {
    if (marked <= line) {
      moved.insert(marked);
    } else if (linesAdded >= 0 || marked > line - linesAdded) {
      moved.insert(marked + linesAdded);
    }
  }
  m_lines = std::move(moved);
  // An undo or redo marks the edited line and any inserted lines, while any other edit unmarks
  // them again.
  for (int touched = line; touched <= line + std::max(linesAdded, 0); ++touched) {
    if (byUndoOrRedo) {
      m_lines.insert(touched);
    } else {
      m_lines.erase(touched);
    }
  }
}
