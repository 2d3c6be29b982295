#pragma once
// Reading a view's document through Scintilla messages without copying: positions are
// byte offsets, lines count from 0.

#include <Qsci/qsciscintillabase.h>

#include <string_view>

namespace scintilla {

inline long Send(const QsciScintillaBase& view, unsigned int message, long wParam = 0,
                 long lParam = 0) {
  return view.SendScintilla(message, static_cast<unsigned long>(wParam), lParam);
}

inline int Length(const QsciScintillaBase& view) {
  return static_cast<int>(Send(view, QsciScintillaBase::SCI_GETLENGTH));
}
inline int LineCount(const QsciScintillaBase& view) {
  return static_cast<int>(Send(view, QsciScintillaBase::SCI_GETLINECOUNT));
}
inline int LineOf(const QsciScintillaBase& view, int position) {
  return static_cast<int>(Send(view, QsciScintillaBase::SCI_LINEFROMPOSITION, position));
}
inline int LineStart(const QsciScintillaBase& view, int line) {
  return static_cast<int>(Send(view, QsciScintillaBase::SCI_POSITIONFROMLINE, line));
}
// Where the line's text ends, before its line break.
inline int LineEnd(const QsciScintillaBase& view, int line) {
  return static_cast<int>(Send(view, QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
}
inline int Caret(const QsciScintillaBase& view) {
  return static_cast<int>(Send(view, QsciScintillaBase::SCI_GETCURRENTPOS));
}

// Valid until the document changes.
inline std::string_view Range(const QsciScintillaBase& view, int from, int to) {
  if (to <= from) return {};
  const auto* bytes = reinterpret_cast<const char*>(
      Send(view, QsciScintillaBase::SCI_GETRANGEPOINTER, from, to - from));
  return bytes ? std::string_view(bytes, to - from) : std::string_view();
}
inline std::string_view LineText(const QsciScintillaBase& view, int line) {
  return Range(view, LineStart(view, line), LineEnd(view, line));
}

// The document a view shows; views of one page share it.
inline const void* DocumentOf(const QsciScintillaBase& view) {
  return reinterpret_cast<const void*>(Send(view, QsciScintillaBase::SCI_GETDOCPOINTER));
}

}  // namespace scintilla
