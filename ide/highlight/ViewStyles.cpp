/*
 * Pushes a style table into a QScintilla view. Styles 0..20 and the default style go through the
 * lexer, and the selection and caret colours go straight to the view. The search match is drawn
 * with two indicators: WriteStyles defines how they look and MarkSearchMatch sets their range.
 */
#include "ViewStyles.h"

#include "ScintillaText.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

namespace {

QFont StyledFont(const QFont& font, const TStyleEntry& entry) {
  QFont styled = font;
  styled.setBold(entry.Bold);
  styled.setItalic(entry.Italic);
  styled.setUnderline(entry.Underline);
  return styled;
}

// Indicator 8 is an opaque box drawn under the text in the match background, and indicator 9
// recolours the text itself. Colours go through SendScintilla's QColor overload, since
// scintilla::Send passes only longs.
void DefineSearchMatch(QsciScintilla& view, const TStyleTable& table) {
  using S = QsciScintillaBase;
  scintilla::Send(view, S::SCI_INDICSETSTYLE, kSearchMatchIndicator, S::INDIC_FULLBOX);
  view.SendScintilla(S::SCI_INDICSETFORE, kSearchMatchIndicator, ColourOf(table.MatchBack));
  scintilla::Send(view, S::SCI_INDICSETALPHA, kSearchMatchIndicator, 255);
  scintilla::Send(view, S::SCI_INDICSETOUTLINEALPHA, kSearchMatchIndicator, 255);
  scintilla::Send(view, S::SCI_INDICSETUNDER, kSearchMatchIndicator, 1);
  scintilla::Send(view, S::SCI_INDICSETSTYLE, kSearchMatchTextIndicator, S::INDIC_TEXTFORE);
  view.SendScintilla(S::SCI_INDICSETFORE, kSearchMatchTextIndicator, ColourOf(table.MatchText));
}

void FillIndicator(QsciScintilla& view, int indicator, int start, int end) {
  using S = QsciScintillaBase;
  scintilla::Send(view, S::SCI_SETINDICATORCURRENT, indicator);
  // Clearing the whole document first leaves at most one marked range; an empty range only clears.
  scintilla::Send(view, S::SCI_INDICATORCLEARRANGE, 0, scintilla::Length(view));
  if (end > start) scintilla::Send(view, S::SCI_INDICATORFILLRANGE, start, end - start);
}

}  // namespace

void WriteStyles(QsciScintilla& view, QsciLexer& lexer, const TStyleTable& table,
                 const QFont& font) {
  for (int style = 0; style < kTextStyleCount; ++style) {
    const TStyleEntry& entry = table.Styles[style];
    lexer.setColor(ColourOf(entry.Foreground), style);
    lexer.setPaper(ColourOf(entry.Background), style);
    lexer.setFont(StyledFont(font, entry), style);
    // Without end-of-line fill, a line's background stops at its last character and STYLE_DEFAULT
    // paints the rest.
    lexer.setEolFill(false, style);
  }
  lexer.setDefaultColor(ColourOf(table.Text));
  lexer.setDefaultPaper(ColourOf(table.Paper));
  lexer.setDefaultFont(font);
  lexer.setColor(ColourOf(table.Text), QsciScintillaBase::STYLE_DEFAULT);
  lexer.setPaper(ColourOf(table.Paper), QsciScintillaBase::STYLE_DEFAULT);
  lexer.setFont(font, QsciScintillaBase::STYLE_DEFAULT);
  view.setSelectionForegroundColor(ColourOf(table.SelectionText));
  view.setSelectionBackgroundColor(ColourOf(table.SelectionBack));
  // The caret takes the text colour so it shows against the paper.
  view.setCaretForegroundColor(ColourOf(table.Text));
  DefineSearchMatch(view, table);
}

void MarkSearchMatch(QsciScintilla& view, int start, int end) {
  FillIndicator(view, kSearchMatchIndicator, start, end);
  FillIndicator(view, kSearchMatchTextIndicator, start, end);
}

void ClearSearchMatch(QsciScintilla& view) { MarkSearchMatch(view, 0, 0); }
