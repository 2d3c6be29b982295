/*
 * Searches and replaces through Scintilla's target. The options become search flags and the texts
 * become bytes in the document's encoding. Each search sets the target, and the replace that
 * follows reuses it. Find picks a range and an origin, then searches once, stepping past an empty
 * match at the origin. Both kinds of replace shift the block held by the scope indicator by the
 * change in length.
 */
#include "SearchEngine.h"

#include "highlight/ScintillaText.h"

#include <Qsci/qsciscintilla.h>

namespace search {
namespace {

using S = QsciScintillaBase;
using scintilla::Send;

// Scintilla's positions and patterns are in bytes, so the text is encoded the way the document is:
// UTF-8 or Latin-1.
QByteArray Bytes(const QsciScintilla& view, const QString& text) {
  return view.isUtf8() ? text.toUtf8() : text.toLatin1();
}

int Flags(const TSearchOptions& options) {
  int flags = 0;
  if (options.WholeWords) flags |= S::SCFIND_WHOLEWORD;
  if (options.MatchCase) flags |= S::SCFIND_MATCHCASE;
  // Wildcards use Scintilla's C++11 regular expressions rather than its simpler built-in syntax.
  if (options.Wildcards) flags |= S::SCFIND_REGEXP | S::SCFIND_CXX11REGEX;
  return flags;
}

// One search from `from` toward `to` (backward when to < from); the target holds the match.
struct TSearch {
  QsciScintilla& View;
  QByteArray Pattern;
  int Flags;

  std::optional<TMatch> Between(int from, int to) const {
    // The flags and the target are shared view state, so every search sets both. The target it
    // leaves on a match is what ReplaceTarget then replaces.
    Send(View, S::SCI_SETSEARCHFLAGS, Flags);
    Send(View, S::SCI_SETTARGETRANGE, from, to);
    const long found = View.SendScintilla(S::SCI_SEARCHINTARGET,
                                          static_cast<uintptr_t>(Pattern.size()),
                                          Pattern.constData());
    if (found < 0) return std::nullopt;  // none, or an invalid expression
    return TMatch{static_cast<int>(Send(View, S::SCI_GETTARGETSTART)),
                  static_cast<int>(Send(View, S::SCI_GETTARGETEND))};
  }
};

TSearch SearchFor(QsciScintilla& view, const QString& text, const TSearchOptions& options) {
  return {view, Bytes(view, text), Flags(options)};
}

// Replaces the target; the length of what went in.
int ReplaceTarget(QsciScintilla& view, const QByteArray& replacement, bool wildcards) {
  // With wildcards, the regular-expression variant fills in the groups of the last search, so it
  // must directly follow the Between call that found this match.
  return static_cast<int>(view.SendScintilla(
      wildcards ? S::SCI_REPLACETARGETRE : S::SCI_REPLACETARGET,
      static_cast<uintptr_t>(replacement.size()), replacement.constData()));
}

// The block "Selection" searches: the marked one, else the view's selection, which is
// marked; the whole text otherwise.
TMatch SearchRange(QsciScintilla& view, const TSearchOptions& options) {
  if (options.SelectionOnly) {
    if (const auto scope = Scope(view)) return *scope;
    const TMatch selection = Selection(view);
    if (selection.End > selection.Start) {
      // An unmarked selection becomes the block here, so later searches and ReplaceSelection keep
      // to it as it shifts with edits.
      SetScope(view, selection.Start, selection.End);
      return selection;
    }
  }
  return {0, scintilla::Length(view)};
}

// In a block the search starts at its edge unless a match inside it is selected.
int SearchOrigin(const QsciScintilla& view, const TMatch& range, const TSearchOptions& options) {
  const int edge = options.Backward ? range.End : range.Start;
  const TMatch selection = Selection(view);
  // When searching from the top, or when the whole block is selected, the search starts at the
  // block's edge so that the first match inside it is found.
  if (!options.FromCursor || (options.SelectionOnly && selection == range)) return edge;
  const int cursor = options.Backward ? selection.Start : selection.End;
  // For example, with block {10,50}, searching forward with the selection ending at 60: the cursor
  // is outside the block, so the search starts at 10.
  return cursor < range.Start || cursor > range.End ? edge : cursor;
}

// One character on; nothing at the end of the text.
std::optional<int> Step(const QsciScintilla& view, int position, bool backward) {
  const int next = static_cast<int>(
      Send(view, backward ? S::SCI_POSITIONBEFORE : S::SCI_POSITIONAFTER, position));
  if (next == position) return std::nullopt;
  return next;
}

std::optional<TMatch> SelectedMatch(QsciScintilla& view, const QString& text,
                                    const TSearchOptions& options) {
  if (text.isEmpty()) return std::nullopt;
  const TMatch selection = Selection(view);
  const auto match = SearchFor(view, text, options).Between(selection.Start, selection.End);
  // The match must cover the whole selection. Selecting {5,9} while the pattern matches only {5,8}
  // gives nothing.
  if (match != selection) return std::nullopt;
  return match;
}

}  // namespace

TMatch Selection(const QsciScintilla& view) {
  return {static_cast<int>(Send(view, S::SCI_GETSELECTIONSTART)),
          static_cast<int>(Send(view, S::SCI_GETSELECTIONEND))};
}

void SetScope(QsciScintilla& view, int start, int end) {
  // The hidden style keeps the block invisible. The whole text is cleared first so that only one
  // run stays marked, and an empty range marks nothing.
  Send(view, S::SCI_INDICSETSTYLE, kScopeIndicator, S::INDIC_HIDDEN);
  Send(view, S::SCI_SETINDICATORCURRENT, kScopeIndicator);
  Send(view, S::SCI_INDICATORCLEARRANGE, 0, scintilla::Length(view));
  if (end > start) Send(view, S::SCI_INDICATORFILLRANGE, start, end - start);
}

void ClearScope(QsciScintilla& view) { SetScope(view, 0, 0); }

std::optional<TMatch> Scope(const QsciScintilla& view) {
  const int length = scintilla::Length(view);
  // The marked run is the first one, or the one after the unmarked run at the start.
  const int start = Send(view, S::SCI_INDICATORVALUEAT, kScopeIndicator, 0) != 0
                        ? 0
                        : static_cast<int>(Send(view, S::SCI_INDICATOREND, kScopeIndicator, 0));
  // When nothing is marked, the first unmarked run ends at the end of the text.
  if (start >= length) return std::nullopt;
  const int end = static_cast<int>(Send(view, S::SCI_INDICATOREND, kScopeIndicator, start));
  if (end <= start) return std::nullopt;
  return TMatch{start, end};
}

std::optional<TMatch> Find(QsciScintilla& view, const QString& text,
                           const TSearchOptions& options) {
  if (text.isEmpty()) return std::nullopt;
  const TMatch range = SearchRange(view, options);
  const int from = SearchOrigin(view, range, options);
  const int to = options.Backward ? range.Start : range.End;
  const TSearch search = SearchFor(view, text, options);
  const auto match = search.Between(from, to);
  // Only an empty match exactly at the origin of a cursor search is retried. For example, a match
  // of {20,20} with the caret at 20 would otherwise be found again on every search.
  if (!match || match->Start != match->End || match->Start != from || !options.FromCursor)
    return match;
  const auto next = Step(view, from, options.Backward);
  if (!next || (options.Backward ? *next < range.Start : *next > range.End)) return std::nullopt;
  return search.Between(*next, to);
}

bool SelectionIsMatch(QsciScintilla& view, const QString& text, const TSearchOptions& options) {
  return SelectedMatch(view, text, options).has_value();
}

bool ReplaceSelection(QsciScintilla& view, const QString& text, const QString& replacement,
                      const TSearchOptions& options) {
  if (view.isReadOnly()) return false;
  const auto match = SelectedMatch(view, text, options);
  if (!match) return false;
  // The block is read before the edit and re-marked after it. Block {10,40} with match {12,15}
  // replaced by five bytes becomes {10,42}.
  const auto scope = options.SelectionOnly ? Scope(view) : std::nullopt;
  const int length = ReplaceTarget(view, Bytes(view, replacement), options.Wildcards);
  const int caret = options.Backward ? match->Start : match->Start + length;
  Send(view, S::SCI_SETSEL, caret, caret);
  if (scope) SetScope(view, scope->Start, scope->End + length - (match->End - match->Start));
  return true;
}

int ReplaceAll(QsciScintilla& view, const QString& text, const QString& replacement,
               const TSearchOptions& options) {
  if (view.isReadOnly() || text.isEmpty()) return 0;
  const TMatch range = SearchRange(view, options);
  const TSearch search = SearchFor(view, text, options);
  const QByteArray bytes = Bytes(view, replacement);
  int count = 0;
  // The range's end moves by each replacement's change in length; for example, three bytes
  // replaced by two pull it back by one.
  int end = range.End;
  std::optional<int> at = range.Start;
  int lastEnd = -1;
  view.beginUndoAction();
  while (at && *at <= end) {
    const auto match = search.Between(*at, end);
    if (!match) break;
    // No empty match right where the last replacement ended.
    if (match->Start == match->End && match->Start == lastEnd) {
      at = Step(view, match->Start, false);
      continue;
    }
    const int length = ReplaceTarget(view, bytes, options.Wildcards);
    ++count;
    end += length - (match->End - match->Start);
    lastEnd = match->Start + length;
    // After a non-empty match, the search resumes at the end of the inserted text, so the
    // replacement is not searched again. After an empty match, it moves one character on.
    at = match->Start == match->End ? Step(view, lastEnd, false) : lastEnd;
  }
  view.endUndoAction();
  // Re-marking from the start to the moved end keeps the block over the replaced text.
  if (options.SelectionOnly && count > 0) SetScope(view, range.Start, end);
  return count;
}

}  // namespace search
