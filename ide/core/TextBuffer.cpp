/*
 * Holds the page's text, caret and selection, and reports changes in a fixed order: first the text
 * signal (Reloaded or Edited), then ModifiedChanged only when the state flips, then
 * SelectionChanged. Line queries rescan the text for CR LF, LF or lone CR breaks on every call.
 * PositionOf turns an offset into a line, a column and two 1-based offset counts.
 */
#include "TextBuffer.h"

#include <algorithm>

namespace {

constexpr char16_t kReplacement = u'?';
constexpr char16_t kLastLatin1 = 0xFF;

QString Latin1Only(QString text) {
  // Characters above 0xFF become '?', so a later toLatin1 maps each one to a single byte.
  for (QChar& c : text)
    if (c.unicode() > kLastLatin1) c = kReplacement;
  return text;
}

// Length of the line break at offset i (2 for CR LF), 0 when none starts there.
int BreakAt(const QString& text, int i) {
  // A CR counts as CR LF only when an LF follows within the text.
  if (text[i] == u'\r') return i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
  return text[i] == u'\n' ? 1 : 0;
}

// Moves an offset that lies after an edit by the edit's growth.
int Shifted(int offset, int start, int removed, int inserted) {
  // Example, an edit at 10 that removes 3 and inserts 5: offset 8 stays, 15 becomes 17, and 11,
  // inside the removed span, moves to 15.
  if (offset <= start) return offset;
  if (offset >= start + removed) return offset - removed + inserted;
  return start + inserted;
}

}  // namespace

TTextBuffer::TTextBuffer(QObject* parent) : QObject(parent) {}

void TTextBuffer::Load(const QString& text) {
  m_text = Latin1Only(text);
  ++m_revision;
  m_caret = m_selectionStart = m_selectionLength = 0;
  emit Reloaded();
  SetModified(false);
  emit SelectionChanged();
}

void TTextBuffer::Replace(int start, int length, const QString& text) {
  start = Clamp(start);
  length = std::clamp(length, 0, Length() - start);
  const QString inserted = Latin1Only(text);
  if (length == 0 && inserted.isEmpty()) return;
  m_text.replace(start, length, inserted);
  ++m_revision;
  const int grown = static_cast<int>(inserted.size());
  // The end is shifted from the old selection before the start changes, so the length follows the
  // edit.
  const int selectionEnd = Shifted(m_selectionStart + m_selectionLength, start, length, grown);
  m_caret = Shifted(m_caret, start, length, grown);
  m_selectionStart = Shifted(m_selectionStart, start, length, grown);
  m_selectionLength = selectionEnd - m_selectionStart;
  emit Edited(start, length, inserted);
  SetModified(true);
  emit SelectionChanged();
}

int TTextBuffer::InsertLine(int line, const QString& text) {
  const QString lineBreak = LineBreak();
  if (line >= LineCount()) {
    const int at = Length();
    // Appending after the last line puts the buffer's own break in front of the new line, unless
    // the buffer is empty.
    Replace(at, 0, (IsEmpty() ? QString() : lineBreak) + text);
    return at + (IsEmpty() ? 0 : static_cast<int>(lineBreak.size()));
  }
  const int at = LineStart(line);
  Replace(at, 0, text + lineBreak);
  return at;
}

void TTextBuffer::SetModified(bool on) {
  if (m_modified == on) return;
  m_modified = on;
  emit ModifiedChanged(on);
}

void TTextBuffer::SetReadOnly(bool on) {
  if (m_readOnly == on) return;
  m_readOnly = on;
  emit ReadOnlyChanged(on);
}

void TTextBuffer::SetCaret(int offset) {
  m_caret = m_selectionStart = Clamp(offset);
  m_selectionLength = 0;
  emit SelectionChanged();
}

void TTextBuffer::Select(int start, int length) {
  m_caret = m_selectionStart = Clamp(start);
  m_selectionLength = std::clamp(length, 0, Length() - m_selectionStart);
  emit SelectionChanged();
}

QString TTextBuffer::LineBreak() const {
  for (int i = 0; i < Length(); ++i)
    if (const int n = BreakAt(m_text, i)) return m_text.mid(i, n);
  return QStringLiteral("\r\n");
}

int TTextBuffer::LineOfOffset(int offset) const { return PositionOf(m_text, offset).Line - 1; }

int TTextBuffer::LineStart(int line) const {
  int current = 0;
  // Stops right after the line-th break; a line past the last break gives Length.
  for (int i = 0; i < Length() && current < line;) {
    const int n = BreakAt(m_text, i);
    i += n ? n : 1;
    if (n && ++current == line) return i;
  }
  return line <= 0 ? 0 : Length();
}

int TTextBuffer::Clamp(int offset) const { return std::clamp(offset, 0, Length()); }

TTextPosition PositionOf(const QString& text, int offset) {
  offset = std::clamp(offset, 0, static_cast<int>(text.size()));
  int plain = 0;
  int breaks = 0;
  int lineStart = 0;
  for (int i = 0; i < offset;) {
    const int n = BreakAt(text, i);
    ++plain;
    // An offset between a CR and its LF counts the CR as a plain character and stays on the CR's
    // line.
    if (n == 0 || i + n > offset) {
      ++i;
      continue;
    }
    i += n;
    ++breaks;
    lineStart = i;
  }
  TTextPosition position;
  position.Line = breaks + 1;
  position.Column = offset - lineStart;
  position.PlainOffset = plain + 1;
  position.CrLfOffset = plain + breaks + 1;
  return position;
}
