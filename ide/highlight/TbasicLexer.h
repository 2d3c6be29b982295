#pragma once
// The lexer of one view: styles whole lines through the line scanner and reports each
// styled line, so reserved words typed in another case can be queued for a case change.

#include "LineScanner.h"

#include <Qsci/qscilexercustom.h>

#include <functional>
#include <string_view>
#include <vector>

class TReservedWords;

class TTbasicLexer : public QsciLexerCustom {
  Q_OBJECT

 public:
  // A line was styled: its number, its bytes without the line break, and its runs. Called
  // while the view draws: it must not change the text.
  using TLineStyled =
      std::function<void(int line, std::string_view text, const std::vector<TTokenRun>& runs)>;

  TTbasicLexer(const TReservedWords& words, QObject* parent);

  const char* language() const override { return "TBASIC"; }
  QString description(int style) const override;
  // From the start of start's line to the end of end's line.
  void styleText(int start, int end) override;

  void SetLineStyled(TLineStyled lineStyled) { m_lineStyled = std::move(lineStyled); }

 private:
  const TReservedWords& m_words;
  std::vector<TTokenRun> m_runs;
  TLineStyled m_lineStyled;
};
