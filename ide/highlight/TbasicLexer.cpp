/*
 * Styles a view's text whole line by line. Each line's bytes go through ScanLine and its runs are
 * written as styles. Its line break gets the default style. The hook set by SetLineStyled then
 * sees the line.
 */
#include "TbasicLexer.h"

#include "ScintillaText.h"

#include <Qsci/qsciscintilla.h>

#include <array>

namespace {

// Indexed by style number, so the order must follow TTextStyle.
constexpr std::array<const char*, kTextStyleCount> kStyleDescriptions = {
    "Default", "String constant", "Comment", "Text", "Decimal constant",
    "Hexadecimal constant", "Binary constant", "Plain", "Editor directive", "Target module",
    "Conditional compile directive", "Command", "Declaration", "Predefined variable",
    "Variable type", "Variable modifier", "I/O formatter", "Conditional operator",
    "Binary operator", "Unary operator", "Predefined constant",
};

}  // namespace

TTbasicLexer::TTbasicLexer(const TReservedWords& words, QObject* parent)
    : QsciLexerCustom(parent), m_words(words) {}

QString TTbasicLexer::description(int style) const {
  return style >= 0 && style < kTextStyleCount ? QString(kStyleDescriptions[style]) : QString();
}

void TTbasicLexer::styleText(int start, int end) {
  const QsciScintilla* view = editor();
  if (!view || end <= start) return;
  const int firstLine = scintilla::LineOf(*view, start);
  const int lastLine = scintilla::LineOf(*view, end - 1);
  const int lineCount = scintilla::LineCount(*view);
  const auto nextLineStart = [&](int line) {
    return line + 1 < lineCount ? scintilla::LineStart(*view, line + 1)
                                : scintilla::Length(*view);
  };
  startStyling(scintilla::LineStart(*view, firstLine));
  for (int line = firstLine; line <= lastLine; ++line) {
    const std::string_view text = scintilla::LineText(*view, line);
    ScanLine(text, m_words, m_runs);
    for (const TTokenRun& run : m_runs) setStyling(run.Length, run.Style);
    // The last line has no following line, so the document length ends it and its break length is
    // 0. Styling the break keeps the styling position on the next line's start. For the same
    // reason the runs must cover exactly the line's bytes.
    const int lineBreak = nextLineStart(line) - scintilla::LineEnd(*view, line);
    if (lineBreak > 0) setStyling(lineBreak, kDefaultStyle);
    if (m_lineStyled) m_lineStyled(line, text, m_runs);
  }
}
