#pragma once
// Searching and replacing in a view's document with Scintilla's own matching: whole words
// by the view's word characters, case, and C++11 regular expressions as wildcards. The
// block searched with "Selection" is held by an invisible indicator, so it follows edits.

#include <QString>

#include <optional>

class QsciScintilla;

struct TSearchOptions {
  bool WholeWords = false;
  bool MatchCase = false;
  bool Wildcards = false;
  bool FromCursor = false;     // Origin "Cursor"; otherwise from the top (or the bottom)
  bool SelectionOnly = false;  // Scope "Selection"
  bool Backward = false;
};

struct TMatch {
  int Start = 0;  // byte positions
  int End = 0;
  friend bool operator==(const TMatch&, const TMatch&) = default;
};

namespace search {

inline constexpr int kScopeIndicator = 10;

// The view's selection, start before end.
TMatch Selection(const QsciScintilla& view);

// The block searched with "Selection"; nothing when none is marked.
void SetScope(QsciScintilla& view, int start, int end);
void ClearScope(QsciScintilla& view);
std::optional<TMatch> Scope(const QsciScintilla& view);

// The next match from the origin in the direction, inside the scope: from the top (or
// bottom), or from the selection's end (or start), repositioned into the block when the
// cursor stands outside it. An empty match at the cursor itself is skipped, so repeated
// searches advance. Nothing for no match or an invalid expression.
std::optional<TMatch> Find(QsciScintilla& view, const QString& text,
                           const TSearchOptions& options);
// The selection is exactly one match.
bool SelectionIsMatch(QsciScintilla& view, const QString& text, const TSearchOptions& options);
// Replaces the selected match and puts the caret after it (before it, backward); false when
// no match is selected or the view is read-only.
bool ReplaceSelection(QsciScintilla& view, const QString& text, const QString& replacement,
                      const TSearchOptions& options);
// Replaces every match in the scope, from its start to its end, as one undo action; goes on
// after each replacement and one character past an empty match. The count (0 on a
// read-only view).
int ReplaceAll(QsciScintilla& view, const QString& text, const QString& replacement,
               const TSearchOptions& options);

}  // namespace search
