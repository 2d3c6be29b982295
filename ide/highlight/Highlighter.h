#pragma once
// The editor's highlighter: one word table filled by its own tokenizer, one style table
// from the selected scheme, a lexer per attached view, and automatic case changing of
// reserved words. Refreshes and case changes run from the event loop, never inside a
// signal of the caller or while a view draws.

#include "CaseChanges.h"
#include "ReservedWords.h"
#include "StyleTable.h"

#include <Qsci/qsciscintilla.h>

#include <QFont>
#include <QObject>

#include <memory>
#include <string_view>
#include <vector>

class TSettings;
class TTbasicLexer;
struct TTokenRun;
namespace zirko {
class TTokenizer;
}

class THighlighter : public QObject {
  Q_OBJECT

 public:
  explicit THighlighter(TSettings& settings, QObject* parent = nullptr);
  ~THighlighter() override;

  // --- Views ---
  // Gives the view its lexer and the current styles and follows its caret and edits. A
  // view that joins a page keeps the page's automatic case state; a destroyed view leaves.
  void Attach(QsciScintilla* view);
  void Detach(QsciScintilla* view);
  // The editor font (family and size) of every style; the scheme adds bold, italic and
  // underline. The views' own font is not used while they are attached.
  void SetFont(const QFont& font);
  const QFont& Font() const { return m_font; }

  // --- Schemes: start-up and the preferences window ---
  // Rebuilds the style table from SynScheme and the custom settings and writes it into every
  // view.
  void ApplyScheme();
  void SelectScheme(TScheme scheme);
  // Stores a custom element; applied at once while "Custom" is selected.
  void SetCustomElement(TSyntaxElement element, const THighlightAttributes& attributes);
  void CopySchemeToCustom(TScheme builtIn);
  const TStyleTable& Styles() const { return m_styles; }

  // --- Reserved words ---
  // Queues a refresh of the word table for the page the view shows (Check Syntax, Run,
  // forcing, and each page created, opened or activated). When it runs it emits
  // RefreshFinished and switches automatic case for the page's views on or off.
  void RequestRefresh(QsciScintilla* view, const TPageFacts& facts);
  const TReservedWords& Words() const { return m_words; }
  bool AutoCase(const QsciScintilla* view) const;

  // --- Case changes ---
  // Makes the pending changes in the view's page now: before a page is created, opened,
  // closed, saved or printed.
  void ApplyPendingChanges(QsciScintilla* view);
  // The active page changed: nothing pending may reach the new page.
  void DiscardPendingChanges() { m_queue.Clear(); }

 signals:
  // fits: the word table now fits the page, and automatic case is on for its views.
  void RefreshFinished(QsciScintilla* view, bool fits);

 private:
  struct TViewState;

  TViewState* StateOf(const QsciScintilla* view) const;
  void WriteStylesTo(TViewState& state);
  // Styles are redone from the text at the next drawing.
  void RestyleAll();
  void RunRefresh(QsciScintilla* view, const TPageFacts& facts);

  // Queues the changes a styled line needs; true when one was queued.
  bool QueueLine(TViewState& state, int line, std::string_view text,
                 const std::vector<TTokenRun>& runs);
  bool QueueLineOf(TViewState& state, int line);
  // The caret of a view of the document stands in or right after the word.
  bool CaretInWord(const void* document, int line, int start, int length) const;
  void TextModified(TViewState& state, int position, int type, int linesAdded);
  void CaretMoved(QsciScintilla* view);
  void ScheduleApply(TViewState& state);
  void Apply(TViewState& state);

  TSettings& m_settings;
  std::unique_ptr<zirko::TTokenizer> m_tokenizer;
  TReservedWords m_words;
  TStyleTable m_styles;
  QFont m_font;
  TCaseQueue m_queue;
  std::vector<std::unique_ptr<TViewState>> m_views;
  bool m_applying = false;
};
