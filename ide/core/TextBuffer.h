#pragma once
// The text of one editor page without any view: one Latin-1 character per byte of the file,
// line breaks kept as they are (CR LF, LF or CR), modified and read-only states, caret and
// selection. Views mirror it through its signals.

#include <QObject>
#include <QString>

class TTextBuffer : public QObject {
  Q_OBJECT

 public:
  explicit TTextBuffer(QObject* parent = nullptr);

  const QString& Text() const { return m_text; }
  int Length() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.isEmpty(); }
  // Replaces the whole text (loading a file or a template): caret to 0, not modified.
  void Load(const QString& text);
  // An edit: characters outside Latin-1 become "?", so a save never loses what is shown.
  // Marks the text modified; the caret and selection keep their characters. An edit that
  // neither removes nor inserts anything is none.
  void Replace(int start, int length, const QString& text);
  // Inserts a line before line `line` (0-based; the line count appends it), ended by the
  // text's own line break. Returns the offset where it went.
  int InsertLine(int line, const QString& text);

  // Counts every Load and edit: equal revisions mean the same text.
  qint64 Revision() const { return m_revision; }

  bool Modified() const { return m_modified; }
  void SetModified(bool on);
  bool ReadOnly() const { return m_readOnly; }
  void SetReadOnly(bool on);

  int Caret() const { return m_caret; }
  void SetCaret(int offset);
  int SelectionStart() const { return m_selectionStart; }
  int SelectionLength() const { return m_selectionLength; }
  // Selects [start, start + length) with the caret at its start.
  void Select(int start, int length);
  void ClearSelection() { Select(m_caret, 0); }

  // The text's first line break, CR LF when it has none.
  QString LineBreak() const;
  // 0-based line of an offset, and the offset where a 0-based line starts.
  int LineOfOffset(int offset) const;
  int LineStart(int line) const;
  int LineCount() const { return LineOfOffset(Length()) + 1; }

 signals:
  void Reloaded();
  void Edited(int start, int removed, const QString& inserted);
  void ModifiedChanged(bool modified);
  void ReadOnlyChanged(bool readOnly);
  void SelectionChanged();

 private:
  int Clamp(int offset) const;

  QString m_text;
  qint64 m_revision = 0;
  bool m_modified = false;
  bool m_readOnly = false;
  int m_caret = 0;
  int m_selectionStart = 0;
  int m_selectionLength = 0;
};

// Where an offset stands, counted the way result lines count it.
struct TTextPosition {
  int Line = 1;         // 1-based
  int Column = 0;       // 0-based characters from the line start
  int CrLfOffset = 1;   // 1-based offset with every line break counting two characters
  int PlainOffset = 1;  // 1-based offset with every line break counting one character
};
TTextPosition PositionOf(const QString& text, int offset);
