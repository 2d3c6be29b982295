#pragma once
// Writing a style table into a view and its lexer, and the search-match marks whose colours
// the table also gives.

#include "StyleTable.h"

#include <QColor>
#include <QFont>

class QsciLexer;
class QsciScintilla;

// Indicators over the text that mark a search match: a box in the match background under
// the text, and the match text colour.
inline constexpr int kSearchMatchIndicator = 8;
inline constexpr int kSearchMatchTextIndicator = 9;

inline QColor ColourOf(TRgb rgb) { return QColor(rgb.Red, rgb.Green, rgb.Blue); }

// Styles 0..20 and the default style (the area past line ends and below the last line)
// from the table in the given font; selection, caret and search-match colours of the view.
void WriteStyles(QsciScintilla& view, QsciLexer& lexer, const TStyleTable& table,
                 const QFont& font);

// Marks [start, end) as the search match, clearing the earlier mark.
void MarkSearchMatch(QsciScintilla& view, int start, int end);
void ClearSearchMatch(QsciScintilla& view);
