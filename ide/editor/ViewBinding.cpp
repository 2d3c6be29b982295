/*
 * Connects a text buffer's signals and the view's SCN_MODIFIED so edits flow both ways between the
 * TTextBuffer and the document. Every transfer runs inside Mirror, whose flag drops the echo a
 * transfer causes on the other side; Mirror does nothing once Detach clears the text pointer. The
 * constructor loads the text into the document, then marks the document modified if the text
 * already is. PullSelection moves the active view's selection into the text, and PushSelection
 * moves it back.
 */
#include "ViewBinding.h"

#include "EditorView.h"

namespace {

QByteArray Latin1(const QString& text) { return text.toLatin1(); }

}  // namespace

TViewBinding::TViewBinding(TTextBuffer& text, TEditorView& view, QObject* parent)
    : QObject(parent), m_text(&text), m_document(view) {
  connect(&text, &TTextBuffer::Reloaded, this, &TViewBinding::OnTextReloaded);
  connect(&text, &TTextBuffer::Edited, this, &TViewBinding::OnTextEdited);
  connect(&text, &TTextBuffer::ModifiedChanged, this, &TViewBinding::OnTextModified);
  connect(&text, &TTextBuffer::ReadOnlyChanged, this, &TViewBinding::OnTextReadOnly);
  connect(&text, &TTextBuffer::SelectionChanged, this, &TViewBinding::PushSelection);
  connect(&view, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char* bytes, int length) {
            OnDocumentModified(position, type, bytes, length);
          });
  AddView(view);
  SetActiveView(view);
  OnTextReloaded();
  // LeaveSavePoint runs inside Mirror so its two edits don't come back into a text that is already
  // modified.
  if (text.Modified()) Mirror([this] { m_document.LeaveSavePoint(); });
}

template <typename Step>
void TViewBinding::Mirror(Step step) {
  // A call made while mirroring is a step's own echo and is dropped; the flag is reset after the
  // step.
  if (m_mirroring || m_text == nullptr) return;
  m_mirroring = true;
  step();
  m_mirroring = false;
}

void TViewBinding::AddView(TEditorView& view) {
  m_views << &view;
  // A new view takes the text's read-only state, or stays writable when the binding is detached.
  view.setReadOnly(m_text != nullptr && m_text->ReadOnly());
  connect(&view, &TEditorView::SelectionUpdated, this, [this, &view] {
    // Only the active view's caret moves reach the text.
    if (&view == m_active) PullSelection();
  });
}

void TViewBinding::SetActiveView(TEditorView& view) {
  m_active = &view;
  PullSelection();
}

void TViewBinding::Detach() {
  if (m_text != nullptr) disconnect(m_text, nullptr, this, nullptr);
  m_text = nullptr;
}

void TViewBinding::OnDocumentModified(int position, int type, const char* bytes, int length) {
  // Only insertions and deletions change bytes; style and marker notifications are skipped.
  const bool inserted = type & QsciScintillaBase::SC_MOD_INSERTTEXT;
  const bool deleted = type & QsciScintillaBase::SC_MOD_DELETETEXT;
  if (!inserted && !deleted) return;
  Mirror([&] {
    if (inserted) {
      // When the notification carries no bytes, the inserted range is read back from the document,
      // which already holds it.
      const QByteArray added = bytes != nullptr ? QByteArray(bytes, length)
                                                : m_document.Bytes().mid(position, length);
      m_text->Replace(position, 0, QString::fromLatin1(added));
    } else {
      // A deletion removes length characters at position from the text as well.
      m_text->Replace(position, length, QString());
    }
    // Undo and redo may reach the save point again.
    m_text->SetModified(!m_document.AtSavePoint());
  });
}

void TViewBinding::OnTextReloaded() {
  // Latin-1 keeps one byte per character, matching document positions.
  Mirror([this] { m_document.LoadBytes(Latin1(m_text->Text()), m_text->LineBreak()); });
  PushSelection();
}

void TViewBinding::OnTextEdited(int start, int removed, const QString& inserted) {
  Mirror([&] { m_document.ReplaceBytes(start, removed, Latin1(inserted)); });
}

// A text that became unmodified was saved (or loaded): the document is saved as it is.
void TViewBinding::OnTextModified(bool modified) {
  // Becoming modified needs no mirroring, because the document's own edit already set that state.
  if (!modified) Mirror([this] { m_document.SetSavePoint(); });
}

void TViewBinding::OnTextReadOnly(bool readOnly) {
  // Views already destroyed show up as null QPointers and are skipped.
  for (TEditorView* view : m_views)
    if (view != nullptr) view->setReadOnly(readOnly);
}

void TViewBinding::PushSelection() {
  if (m_active == nullptr) return;
  Mirror([this] {
    const int start = m_text->SelectionStart();
    const int end = start + m_text->SelectionLength();
    const long anchor = m_active->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    const long caret = m_active->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // The view's anchor goes to the selection's end and its caret to the start; when the view
    // already holds exactly that, nothing is sent.
    if (caret == start && anchor == end) return;
    m_active->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(end),
                            static_cast<long>(start));
  });
}

void TViewBinding::PullSelection() {
  if (m_active == nullptr) return;
  Mirror([this] {
    const long anchor = m_active->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    const long caret = m_active->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // Anchor and caret in either order become start and length: anchor 10 and caret 4 give start
    // 4, length 6. A length of 0 only sets the caret.
    const int start = static_cast<int>(std::min(anchor, caret));
    const int length = static_cast<int>(std::max(anchor, caret)) - start;
    if (start == m_text->SelectionStart() && length == m_text->SelectionLength()) return;
    if (length == 0)
      m_text->SetCaret(start);
    else
      m_text->Select(start, length);
  });
}
