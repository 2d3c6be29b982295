#pragma once
// Keeps a page's text (the core's TTextBuffer) and the document its views show identical,
// both ways: edits typed, pasted, undone or redone in a view go into the text; edits and
// loads the core makes go into the document, on read-only pages too. Saved and modified
// states follow each other through the document's save point, read-only the text's
// state, and caret and selection those of the active view. One guard stops an edit from
// coming back the way it went.

#include <QObject>
#include <QPointer>

#include "core/TextBuffer.h"

class TEditorView;

class TViewBinding : public QObject {
  Q_OBJECT

 public:
  // Loads the text into the view's document and mirrors from then on.
  TViewBinding(TTextBuffer& text, TEditorView& view, QObject* parent = nullptr);

  // Another view of the same document.
  void AddView(TEditorView& view);
  // The view whose caret and selection the text follows.
  void SetActiveView(TEditorView& view);
  // Takes the active view's caret and selection into the text now.
  void PullSelection();
  // The text is about to go: nothing is mirrored any more, either way.
  void Detach();
  bool Attached() const { return m_text != nullptr; }

 private:
  void OnDocumentModified(int position, int type, const char* bytes, int length);
  void OnTextReloaded();
  void OnTextEdited(int start, int removed, const QString& inserted);
  void OnTextModified(bool modified);
  void OnTextReadOnly(bool readOnly);
  void PushSelection();
  template <typename Step>
  void Mirror(Step step);

  QPointer<TTextBuffer> m_text;
  TEditorView& m_document;  // the view that reports the document's changes
  QList<QPointer<TEditorView>> m_views;
  QPointer<TEditorView> m_active;
  bool m_mirroring = false;
};
