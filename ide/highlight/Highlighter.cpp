/*
 * Gives each attached view a lexer and keeps reserved words in the case their style asks for.
 * Styling a line queues case changes in one queue shared by all views. A queued Apply then takes
 * the changes for that view's document. While m_applying is set, the edits made by the changes
 * queue nothing and mark no lines. A refresh rebuilds the word table from the page text and
 * switches automatic case for every view of that document.
 */
#include "Highlighter.h"

#include "CaseApplier.h"
#include "ScintillaText.h"
#include "TbasicLexer.h"
#include "ViewStyles.h"

#include "settings/Settings.h"
#include "tokenizer/tokenizer.h"

#include <Qsci/qsciscintilla.h>

#include <QPointer>

#include <algorithm>

namespace {

// The editor's font when none was given: Courier New or another fixed-pitch font.
QFont DefaultFont(const TSettings& settings) {
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  const int size = LenientNumber(settings.Text(TSetting::FtSize));
  // A missing or non-positive FtSize setting gives 10 points.
  font.setPointSize(size > 0 ? size : 10);
  return font;
}

}  // namespace

// Per-view state. Views of one page meet through their document pointer, while Restored, CaretLine
// and ApplyScheduled stay per view.
struct THighlighter::TViewState {
  QsciScintilla* View = nullptr;
  TTbasicLexer* Lexer = nullptr;
  TRestoredLines Restored;
  bool AutoCase = false;
  bool ApplyScheduled = false;
  // Stays -1 until the caret first moves; QueueLineOf rejects -1, so the first move queues no
  // line.
  int CaretLine = -1;
  std::vector<QMetaObject::Connection> Connections;
};

THighlighter::THighlighter(TSettings& settings, QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_tokenizer(std::make_unique<zirko::TTokenizer>()),
      m_styles(BuildStyleTable(SchemeAttributes(SelectedScheme(settings), settings))),
      m_font(DefaultFont(settings)) {}

// Views that outlive the highlighter lose their lexers, which read its word table.
THighlighter::~THighlighter() {
  while (!m_views.empty()) Detach(m_views.back()->View);
}

THighlighter::TViewState* THighlighter::StateOf(const QsciScintilla* view) const {
  const auto found = std::find_if(m_views.begin(), m_views.end(),
                                  [view](const auto& state) { return state->View == view; });
  return found == m_views.end() ? nullptr : found->get();
}

void THighlighter::Attach(QsciScintilla* view) {
  if (!view || StateOf(view)) return;
  auto state = std::make_unique<TViewState>();
  TViewState& s = *state;
  s.View = view;
  s.Lexer = new TTbasicLexer(m_words, view);
  // The lambdas keep a reference to s. The state lives on the heap behind a unique_ptr, so moving
  // that pointer into m_views leaves its address unchanged.
  s.Lexer->SetLineStyled([this, &s](int line, std::string_view text,
                                    const std::vector<TTokenRun>& runs) {
    if (QueueLine(s, line, text, runs)) ScheduleApply(s);
  });
  const void* document = scintilla::DocumentOf(*view);
  // A new view of a page copies the AutoCase of the page's other views, since refreshes set it for
  // all of them.
  for (const auto& other : m_views)
    if (scintilla::DocumentOf(*other->View) == document) s.AutoCase = other->AutoCase;
  m_views.push_back(std::move(state));
  view->setLexer(s.Lexer);
  WriteStylesTo(s);
  s.Connections.push_back(connect(view, &QsciScintillaBase::SCN_MODIFIED, this,
                                  [this, &s](int position, int type, const char*, int,
                                             int linesAdded, int, int, int, int, int) {
                                    TextModified(s, position, type, linesAdded);
                                  }));
  s.Connections.push_back(connect(view, &QsciScintilla::cursorPositionChanged, this,
                                  [this, view] {
                                    // The caret is handled later from the event loop; the QPointer
                                    // drops the call if the view is gone by then.
                                    QMetaObject::invokeMethod(
                                        this, [this, guard = QPointer(view)] {
                                          if (guard) CaretMoved(guard);
                                        },
                                        Qt::QueuedConnection);
                                  }));
  s.Connections.push_back(connect(view, &QObject::destroyed, this, [this, view] {
    std::erase_if(m_views, [view](const auto& state) { return state->View == view; });
  }));
}

void THighlighter::Detach(QsciScintilla* view) {
  TViewState* state = StateOf(view);
  if (!state) return;
  // Disconnecting first means no signal of the view reaches a state that is about to be erased.
  for (const auto& connection : state->Connections) disconnect(connection);
  view->setLexer(nullptr);
  delete state->Lexer;
  std::erase_if(m_views, [state](const auto& s) { return s.get() == state; });
}

void THighlighter::SetFont(const QFont& font) {
  m_font = font;
  for (const auto& state : m_views) WriteStylesTo(*state);
}

void THighlighter::WriteStylesTo(TViewState& state) {
  WriteStyles(*state.View, *state.Lexer, m_styles, m_font);
}

void THighlighter::RestyleAll() {
  for (const auto& state : m_views) {
    scintilla::Send(*state->View, QsciScintillaBase::SCI_STARTSTYLING, 0, 0);
    state->View->viewport()->update();
  }
}

void THighlighter::ApplyScheme() {
  m_styles = BuildStyleTable(SchemeAttributes(SelectedScheme(m_settings), m_settings));
  for (const auto& state : m_views) WriteStylesTo(*state);
  RestyleAll();
}

void THighlighter::SelectScheme(TScheme scheme) {
  m_settings.SetInteger(TSetting::SynScheme, static_cast<int>(scheme));
  ApplyScheme();
}

void THighlighter::SetCustomElement(TSyntaxElement element,
                                    const THighlightAttributes& attributes) {
  ::SetCustomElement(m_settings, element, attributes);
  // While another scheme is selected, the element is only stored and shows once Custom is chosen.
  if (SelectedScheme(m_settings) == TScheme::Custom) ApplyScheme();
}

void THighlighter::CopySchemeToCustom(TScheme builtIn) {
  ::CopySchemeToCustom(m_settings, builtIn);
  ApplyScheme();
}

void THighlighter::RequestRefresh(QsciScintilla* view, const TPageFacts& facts) {
  QMetaObject::invokeMethod(
      this, [this, guard = QPointer(view), facts] {
        if (guard) RunRefresh(guard, facts);
      },
      Qt::QueuedConnection);
}

void THighlighter::RunRefresh(QsciScintilla* view, const TPageFacts& facts) {
  const QByteArray text = view->text().toLatin1();
  const bool fits = RefreshReservedWords(*m_tokenizer, m_words,
                                         std::string_view(text.constData(), text.size()),
                                         m_settings.Boolean(TSetting::HighlightSyntax), facts);
  if (fits) {
    // Changes queued under the old table are dropped, and every view is restyled under the new
    // one.
    m_queue.Clear();
    RestyleAll();
  }
  const void* document = scintilla::DocumentOf(*view);
  // Every view of the page follows the result; a failed refresh turns automatic case off for all
  // of them.
  for (const auto& state : m_views)
    if (scintilla::DocumentOf(*state->View) == document) state->AutoCase = fits;
  emit RefreshFinished(view, fits);
}

bool THighlighter::AutoCase(const QsciScintilla* view) const {
  const TViewState* state = StateOf(view);
  return state && state->AutoCase;
}

bool THighlighter::QueueLine(TViewState& state, int line, std::string_view text,
                             const std::vector<TTokenRun>& runs) {
  // Nothing is queued while changes are being applied, for a read-only view, or for a line an undo
  // or redo restored.
  if (!state.AutoCase || m_applying || state.View->isReadOnly() || state.Restored.Contains(line))
    return false;
  const void* document = scintilla::DocumentOf(*state.View);
  bool queued = false;
  for (const TTokenRun& run : runs) {
    // Runs styled below kEditorDirectiveStyle never have their case changed.
    if (run.Style < kEditorDirectiveStyle) continue;
    const auto wordCase = m_styles.Styles[run.Style].Case;
    const std::string_view word = text.substr(run.Start, run.Length);
    std::string formed = FormCase(word, wordCase);
    // A word already in its style's case is skipped, as is one with a caret in it. Such a word
    // keeps its case until CaretMoved requeues the line.
    if (formed == word || CaretInWord(document, line, run.Start, run.Length)) continue;
    m_queue.Add({document, line, run.Start, std::move(formed)});
    queued = true;
  }
  return queued;
}

bool THighlighter::QueueLineOf(TViewState& state, int line) {
  if (line < 0 || line >= scintilla::LineCount(*state.View)) return false;
  const std::string_view text = scintilla::LineText(*state.View, line);
  std::vector<TTokenRun> runs;
  // The line is scanned afresh with the current word table instead of waiting for the lexer.
  ScanLine(text, m_words, runs);
  return QueueLine(state, line, text, runs);
}

bool THighlighter::CaretInWord(const void* document, int line, int start, int length) const {
  // A caret in any view of the same document counts.
  return std::any_of(m_views.begin(), m_views.end(), [&](const auto& state) {
    const QsciScintilla& view = *state->View;
    if (scintilla::DocumentOf(view) != document) return false;
    const int caret = scintilla::Caret(view);
    if (scintilla::LineOf(view, caret) != line) return false;
    const int column = caret - scintilla::LineStart(view, line);
    // The end is inclusive: for a word at column 4 of length 5, carets at columns 4 through 9 hold
    // it back, 9 being right after its last letter.
    return column >= start && column <= start + length;
  });
}

void THighlighter::TextModified(TViewState& state, int position, int type, int linesAdded) {
  if ((type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)) ==
      0)
    return;
  // Edits made by Apply itself neither mark lines nor schedule another apply.
  if (m_applying) return;
  const bool byUndoOrRedo =
      (type & (QsciScintillaBase::SC_PERFORMED_UNDO | QsciScintillaBase::SC_PERFORMED_REDO)) !=
      0;
  state.Restored.TextChanged(scintilla::LineOf(*state.View, position), linesAdded,
                             byUndoOrRedo);
  // Any edit schedules an apply, so changes queued while the lexer restyles the line are made soon
  // after.
  ScheduleApply(state);
}

// The caret may have left a word on its former line without any edit there.
void THighlighter::CaretMoved(QsciScintilla* view) {
  TViewState* state = StateOf(view);
  if (!state) return;
  const int former = state->CaretLine;
  state->CaretLine = scintilla::LineOf(*view, scintilla::Caret(*view));
  // The former line is queued again, because a word skipped while the caret stood in it may be
  // changed now.
  QueueLineOf(*state, former);
  Apply(*state);
}

void THighlighter::ScheduleApply(TViewState& state) {
  // Several requests made before the event loop runs collapse into one queued Apply, and Apply
  // clears the flag.
  if (state.ApplyScheduled) return;
  state.ApplyScheduled = true;
  QMetaObject::invokeMethod(
      this, [this, guard = QPointer(state.View)] {
        // The state is looked up again, because the view may have been detached or destroyed in
        // the meantime.
        if (TViewState* s = guard ? StateOf(guard) : nullptr) Apply(*s);
      },
      Qt::QueuedConnection);
}

void THighlighter::ApplyPendingChanges(QsciScintilla* view) {
  if (TViewState* state = StateOf(view)) Apply(*state);
}

void THighlighter::Apply(TViewState& state) {
  state.ApplyScheduled = false;
  if (m_applying) return;
  // TakeFor drops the changes queued for other documents.
  const std::vector<TCaseChange> changes = m_queue.TakeFor(scintilla::DocumentOf(*state.View));
  if (changes.empty()) return;
  m_applying = true;
  // The callback lets ApplyCaseChanges test each change against the carets of all views of its
  // document as they stand at that moment.
  ApplyCaseChanges(*state.View, changes, [this](const TCaseChange& change) {
    return CaretInWord(change.Document, change.Line, change.Start,
                       static_cast<int>(change.Word.size()));
  });
  m_applying = false;
}
