/*
 * Builds the editor view on QScintilla with UTF-8 off, so each byte is one character and view
 * positions equal byte offsets. The constructor sets the word characters, a three-margin gutter
 * and nine image markers, then ApplyOptions sets the font, tabs, margins and caret from m_options;
 * a lexer change applies them again. Byte access goes through Send and SendText, and EditWritable
 * lifts read-only around programmatic edits. Key, mouse and viewport events report caret moves
 * through UpdateSelection, and URL drags become FilesDropped instead of pasted text.
 */
#include "EditorView.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <algorithm>

namespace {

// Gutter margins by QScintilla index: line numbers first, then bookmark symbols, then a spacer
// shown only when line numbers are hidden.
constexpr int kLineNumberMargin = 0;
constexpr int kBookmarkMargin = 1;
constexpr int kSpacerMargin = 2;
constexpr int kBookmarkMarginWidth = 16;  // pixels
constexpr int kSpacerMarginWidth = 4;     // pixels: a 20-pixel gutter without line numbers
constexpr const char* kLineNumberSample = "8888";
constexpr int kBookmarkImageSize = 12;    // pixels
// Marker bits 1..kBookmarkCount with bit 0 cleared: with 9 bookmarks, (1 << 10) - 1 is 1023 (bits
// 0..9), and clearing bit 0 leaves 1022, so marker numbers equal bookmark numbers.
constexpr int kBookmarkMask = ((1 << (kBookmarkCount + 1)) - 1) & ~1;  // markers 1..9

// Every printable ASCII character but letters, digits, "#", "$" and "%" ends a word; "_"
// belongs to words too, as TBASIC names contain it. Bytes above 0x7F are letters.
QByteArray WordCharacters() {
  QByteArray chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#$%_";
  // All 128 high bytes are appended, so Latin-1 letters join words when Scintilla moves or selects
  // by word.
  for (int c = 0x80; c <= 0xFF; ++c) chars += static_cast<char>(c);
  return chars;
}

// Bookmark n in the gutter: its digit on a rounded tag.
QImage BookmarkImage(int number) {
  // Premultiplied ARGB filled with transparency, so only the rounded tag and its digit cover the
  // gutter.
  QImage image(kBookmarkImageSize, kBookmarkImageSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(0, 64, 96));
  painter.setBrush(QColor(0, 128, 160));
  // The half-pixel inset keeps the one-pixel antialiased border inside the 12-pixel image.
  painter.drawRoundedRect(QRectF(0.5, 0.5, kBookmarkImageSize - 1, kBookmarkImageSize - 1),
                          3, 3);
  QFont font = painter.font();
  font.setPixelSize(kBookmarkImageSize - 2);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
  return image;
}

// "Courier New" where it exists; fontconfig's stand-in when that is fixed-pitch too, else
// the system's fixed-pitch font.
QFont EditorFont(const QString& family, int size) {
  QFont font(family, size);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  // QFontInfo reports the font actually matched; only when that is not fixed-pitch does the system
  // fixed font take over, at the requested point size.
  if (QFontInfo(font).fixedPitch()) return font;
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(size);
  return fixed;
}

// Only exactly "\n" or "\r" picks Unix or Mac; "\r\n", an empty string or anything else falls back
// to Windows line breaks.
QsciScintilla::EolMode EolModeOf(const QString& lineBreak) {
  if (lineBreak == QLatin1String("\n")) return QsciScintilla::EolUnix;
  if (lineBreak == QLatin1String("\r")) return QsciScintilla::EolMac;
  return QsciScintilla::EolWindows;
}

// A drag of URLs is taken only when it holds local files (and is not refused).
void AcceptLocalFiles(QDropEvent& event, bool refused) {
  if (refused || DroppedLocalFiles(*event.mimeData()).isEmpty())
    event.ignore();
  else
    event.acceptProposedAction();
}

bool IsBlankLine(const QString& line) {
  // An empty line counts as blank, since all_of holds on an empty range.
  return std::all_of(line.begin(), line.end(), [](QChar c) { return c.isSpace(); });
}

}  // namespace

QString CaretPanelText(int line, int column) {
  return QString::asprintf("%3d:%3d", line, column);
}

QStringList DroppedLocalFiles(const QMimeData& data) {
  QStringList files;
  // Non-local URLs, and those whose local path comes out empty, are skipped.
  for (const QUrl& url : data.urls())
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files << url.toLocalFile();
  // The sort is stable, so names that differ only in case keep their drop order.
  std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  return files;
}

TEditorView::TEditorView(QWidget* parent) : QsciScintilla(parent) {
  // Must come before any text. With UTF-8 off, the lengths SendText passes and the offsets Bytes
  // returns are byte counts that match character positions.
  setUtf8(false);
  SendText(SCI_SETWORDCHARS, WordCharacters());
  setMarginType(kLineNumberMargin, NumberMargin);
  setMarginType(kBookmarkMargin, SymbolMargin);
  setMarginType(kSpacerMargin, SymbolMargin);
  // The marker masks send bookmark markers only to the bookmark margin; the number and spacer
  // margins draw none.
  setMarginMarkerMask(kLineNumberMargin, 0);
  setMarginMarkerMask(kBookmarkMargin, kBookmarkMask);
  setMarginMarkerMask(kSpacerMargin, 0);
  DefineBookmarks();
  connect(this, &QsciScintilla::marginClicked, this, &TEditorView::OnMarginClicked);
  // SCN_UPDATEUI also reports caret and selection changes made without a key or mouse event, such
  // as those set through SCI_SETSEL.
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this] { UpdateSelection(); });
  // Runs after DefineBookmarks and the margin setup, because UpdateMargins sizes those margins.
  ApplyOptions(m_options);
}

long TEditorView::Send(unsigned int message, long wParam, long lParam) const {
  // Casting wParam to unsigned long picks the plain integer overload of SendScintilla.
  return SendScintilla(message, static_cast<unsigned long>(wParam), lParam);
}

long TEditorView::SendText(unsigned int message, const QByteArray& bytes) const {
  // The length goes in wParam and the data pointer in lParam, so messages that take a length also
  // copy embedded NUL bytes.
  return SendScintilla(message, static_cast<uintptr_t>(bytes.size()), bytes.constData());
}

template <typename Edit>
void TEditorView::EditWritable(Edit edit) {
  // Read-only is lifted only if it was set and is restored afterwards, so the core can load and
  // edit read-only pages while typing stays blocked.
  const bool readOnly = Send(SCI_GETREADONLY) != 0;
  if (readOnly) Send(SCI_SETREADONLY, 0);
  edit();
  if (readOnly) Send(SCI_SETREADONLY, 1);
}

QByteArray TEditorView::Bytes() const {
  // SCI_GETCHARACTERPOINTER returns the document as one contiguous buffer; copying SCI_GETLENGTH
  // bytes keeps the NULs that a C string would cut off.
  const auto* bytes = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
  return QByteArray(bytes, Send(SCI_GETLENGTH));
}

void TEditorView::LoadBytes(const QByteArray& bytes, const QString& lineBreak) {
  EditWritable([&] {
    Send(SCI_CLEARALL);
    // A mask of -1 deletes every marker, so all bookmarks go with the old text.
    Send(SCI_MARKERDELETEALL, -1);
    SendText(SCI_APPENDTEXT, bytes);
  });
  // Set after the text is in, so the loaded line breaks stay as they were and only new ones follow
  // lineBreak.
  setEolMode(EolModeOf(lineBreak));
  // Emptying the undo buffer before setting the save point keeps the load itself from being
  // undone.
  Send(SCI_EMPTYUNDOBUFFER);
  SetSavePoint();
  emit BookmarksChanged();
}

void TEditorView::ReplaceBytes(int start, int removed, const QByteArray& bytes) {
  EditWritable([&] {
    // The target is [start, start + removed), and REPLACETARGET replaces it with the bytes,
    // counted by length. A removed of 0 is a plain insert; empty bytes make a plain delete.
    Send(SCI_SETTARGETRANGE, start, start + removed);
    SendText(SCI_REPLACETARGET, bytes);
  });
}

bool TEditorView::AtSavePoint() const { return Send(SCI_GETMODIFY) == 0; }

void TEditorView::SetSavePoint() { Send(SCI_SETSAVEPOINT); }

void TEditorView::LeaveSavePoint() {
  // Inserting a space at 0 and deleting it again, inside one undo action, marks the document
  // modified with identical bytes; undoing that single step returns to the save point.
  beginUndoAction();
  ReplaceBytes(0, 0, " ");
  ReplaceBytes(0, 1, {});
  endUndoAction();
}

void TEditorView::ApplyOptions(const TEditorOptions& options) {
  // Stored first, because ApplyFont and UpdateMargins read m_options rather than the argument.
  m_options = options;
  ApplyFont();
  setTabWidth(options.TabWidth());
  setIndentationWidth(options.TabWidth());
  setIndentationsUseTabs(options.UseTabCharacter);
  setAutoIndent(options.AutoIndent);
  setBackspaceUnindents(options.BackspaceUnindents);
  UpdateMargins();
  UpdateCaretStyle();
}

void TEditorView::setLexer(QsciLexer* lexer) {
  // Applied after the base call so the chosen font goes into the new lexer's styles.
  QsciScintilla::setLexer(lexer);
  ApplyOptions(m_options);
}

void TEditorView::ApplyFont() {
  const QFont font = EditorFont(m_options.FontFamily, m_options.FontSize);
  // With a lexer, the styles take their font from it; without one, the widget font is used. The
  // margins get the same font either way.
  if (QsciLexer* current = lexer()) {
    current->setDefaultFont(font);
    current->setFont(font);
  } else {
    setFont(font);
  }
  setMarginsFont(font);
}

void TEditorView::UpdateMargins() {
  const bool numbers = m_options.ShowLineNumbers;
  const bool bookmarks = m_options.ShowBookmarks;
  // Sized to fit the sample text, so the margin is four digits wide; an empty string gives width 0
  // and hides the numbers.
  setMarginWidth(kLineNumberMargin, numbers ? QString(kLineNumberSample) : QString());
  setMarginWidth(kBookmarkMargin, bookmarks ? kBookmarkMarginWidth : 0);
  // The spacer appears only without line numbers: 16 bookmark pixels plus 4 make the 20-pixel
  // gutter.
  setMarginWidth(kSpacerMargin, numbers ? 0 : kSpacerMarginWidth);
  // All three margins are click-sensitive while bookmarks are shown, so a click anywhere in the
  // gutter reaches OnMarginClicked; otherwise none of them is.
  for (const int margin : {kLineNumberMargin, kBookmarkMargin, kSpacerMargin})
    setMarginSensitivity(margin, bookmarks);
  // No setting colours the gutter: it takes the window colour of the palette.
  setMarginsBackgroundColor(palette().color(QPalette::Window));
  setMarginsForegroundColor(palette().color(QPalette::WindowText));
}

void TEditorView::UpdateCaretStyle() {
  // A block caret only when overwrite mode is on and the options ask for it; a line caret
  // otherwise.
  const bool block = overwriteMode() && m_options.OverwriteCursor;
  Send(SCI_SETCARETSTYLE, block ? CARETSTYLE_BLOCK : CARETSTYLE_LINE);
}

void TEditorView::ReleaseShortcuts(const QList<QKeySequence>& shortcuts) {
  for (const QKeySequence& sequence : shortcuts) {
    // Only one-chord sequences can match a QsciCommand key; multi-chord ones are skipped.
    if (sequence.count() != 1) continue;
    // toCombined packs the key and its modifiers into one int, the form the QsciCommand keys are
    // compared in.
    const int key = sequence[0].toCombined();
    for (QsciCommand* command : standardCommands()->commands()) {
      // The key and the alternate key are cleared separately, and every command bound to the key
      // loses it, not only the first.
      if (command->key() == key) command->setKey(0);
      if (command->alternateKey() == key) command->setAlternateKey(0);
    }
  }
}

void TEditorView::DefineBookmarks() {
  // Marker number n carries the image of digit n, so marker numbers and bookmark numbers coincide.
  for (int number = 1; number <= kBookmarkCount; ++number)
    markerDefine(BookmarkImage(number), number);
}

int TEditorView::BookmarkLine(int number) const {
  if (number < 1 || number > kBookmarkCount) return -1;
  return static_cast<int>(Send(SCI_MARKERNEXT, 0, 1L << number));
}

// One search with all nine bits: any line holding any bookmark gives a result of at least 0.
bool TEditorView::AnyBookmark() const { return Send(SCI_MARKERNEXT, 0, kBookmarkMask) >= 0; }

bool TEditorView::ToggleBookmark(int line) {
  // Only the bookmark bits of the line's markers count. If any are set, all of them are removed
  // from the line.
  const long here = Send(SCI_MARKERGET, line) & kBookmarkMask;
  if (here != 0) {
    for (int number = 1; number <= kBookmarkCount; ++number)
      if (here & (1L << number)) Send(SCI_MARKERDELETE, line, number);
    emit BookmarksChanged();
    return true;
  }
  // Otherwise the lowest number not set on any line is added. With 1 and 2 in use elsewhere, the
  // line gets 3; with all nine in use, nothing changes.
  for (int number = 1; number <= kBookmarkCount; ++number) {
    if (BookmarkLine(number) >= 0) continue;
    Send(SCI_MARKERADD, line, number);
    emit BookmarksChanged();
    return true;
  }
  return false;
}

void TEditorView::GoToBookmark(int number) {
  const int line = BookmarkLine(number);
  if (line >= 0) Send(SCI_GOTOLINE, line);
}

bool TEditorView::ToggleBookmarkAtCaret() {
  if (!m_options.ShowBookmarks) return false;
  // Converts the caret position to its 0-based line. While bookmarks are hidden, the method
  // returns false and does nothing.
  return ToggleBookmark(static_cast<int>(Send(SCI_LINEFROMPOSITION, Send(SCI_GETCURRENTPOS))));
}

void TEditorView::OnMarginClicked(int, int line, Qt::KeyboardModifiers) {
  if (!m_options.ShowBookmarks) return;
  int caretLine = 0;
  int caretIndex = 0;
  getCursorPosition(&caretLine, &caretIndex);
  // The caret moves to the clicked line's start only when it is on another line; on the same line
  // it keeps its column.
  if (caretLine != line) setCursorPosition(line, 0);
  ToggleBookmark(line);
}

void TEditorView::UpdateSelection() {
  // SelectionUpdated fires on every call; CaretMoved fires only when the panel text differs from
  // the last one reported.
  emit SelectionUpdated();
  const long caret = Send(SCI_GETCURRENTPOS);
  // Line and column become 1-based; SCI_GETCOLUMN counts tabs expanded to their width, which gives
  // the visual column.
  const QString text = CaretPanelText(static_cast<int>(Send(SCI_LINEFROMPOSITION, caret)) + 1,
                                      static_cast<int>(Send(SCI_GETCOLUMN, caret)) + 1);
  if (text == m_caretText) return;
  m_caretText = text;
  emit CaretMoved(text);
}

QByteArray TEditorView::PreviousNonBlankLine(int line) const {
  for (int above = line - 1; above >= 0; --above) {
    const QString text = this->text(above);
    // Converted back to Latin-1 bytes for TabTarget, matching the document's one-byte characters.
    if (!IsBlankLine(text)) return text.toLatin1();
  }
  return {};
}

// Spaces up to the next fixed or smart tab stop; a selection over several lines is left to
// the block indent of the editor, tab characters to the editor too.
bool TEditorView::InsertTabSpaces() {
  // Returning false leaves the key to QScintilla when tab characters are used or the view is
  // read-only.
  if (m_options.UseTabCharacter || isReadOnly()) return false;
  const long anchor = Send(SCI_GETANCHOR);
  // When the anchor and caret are on different lines, the method returns false and leaves block
  // indent to QScintilla.
  if (Send(SCI_LINEFROMPOSITION, anchor) != Send(SCI_LINEFROMPOSITION, Send(SCI_GETCURRENTPOS)))
    return false;
  beginUndoAction();
  // Replacing the selection with nothing first deletes the selected text on the line, so the tab
  // stop is computed from where the caret ends up.
  SendText(SCI_REPLACESEL, QByteArray());
  const long caret = Send(SCI_GETCURRENTPOS);
  const int line = static_cast<int>(Send(SCI_LINEFROMPOSITION, caret));
  const int column = static_cast<int>(Send(SCI_GETCOLUMN, caret));
  // TabTarget gives the stop from the options, the nearest line above that holds text, and the
  // current column. The gap is filled with spaces; for example, column 5 with a stop at 8 inserts
  // three.
  const int target = TabTarget(m_options, PreviousNonBlankLine(line), column);
  SendText(SCI_REPLACESEL, QByteArray(target - column, ' '));
  endUndoAction();
  return true;
}

void TEditorView::keyPressEvent(QKeyEvent* event) {
  // Only these four modifiers count, so keypad or other flags don't break the exact comparisons
  // below.
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier |
                            Qt::MetaModifier);
  const int key = event->key();
  if (modifiers == Qt::ControlModifier && key == Qt::Key_B) {
    ToggleBookmarkAtCaret();
    event->accept();
    return;
  }
  // Any Ctrl combination with Tab steps between pages. Shift+Tab arrives as Key_Backtab, so either
  // that key or Shift means a step back.
  if ((modifiers & Qt::ControlModifier) && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
    const bool back = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
    emit PageStepRequested(back ? -1 : 1);
    event->accept();
    return;
  }
  // Plain Tab only; when InsertTabSpaces declines, the key falls through to QScintilla.
  if (key == Qt::Key_Tab && modifiers == Qt::NoModifier && InsertTabSpaces()) {
    event->accept();
    return;
  }
  // Comparing overwrite mode before and after the base handler shows whether this key toggled it;
  // only then are the caret style updated and OverwriteChanged emitted.
  const bool overwrite = overwriteMode();
  QsciScintilla::keyPressEvent(event);
  UpdateSelection();
  if (overwriteMode() == overwrite) return;
  UpdateCaretStyle();
  emit OverwriteChanged(overwriteMode());
}

bool TEditorView::viewportEvent(QEvent* event) {
  // The base handler runs first so the reported caret reflects the click or drag just processed;
  // its result is returned unchanged.
  const bool handled = QsciScintilla::viewportEvent(event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      UpdateSelection();
      break;
    default:
      break;
  }
  return handled;
}

void TEditorView::focusInEvent(QFocusEvent* event) {
  QsciScintilla::focusInEvent(event);
  emit FocusReceived();
}

void TEditorView::contextMenuEvent(QContextMenuEvent* event) {
  // Accepted and never passed to the base, so no QScintilla or parent menu opens when no menu is
  // set.
  event->accept();
  if (m_contextMenu == nullptr) return;
  QPoint at = event->globalPos();
  if (event->reason() == QContextMenuEvent::Keyboard) {
    const long caret = Send(SCI_GETCURRENTPOS);
    const QPoint point(static_cast<int>(Send(SCI_POINTXFROMPOSITION, 0, caret)),
                       static_cast<int>(Send(SCI_POINTYFROMPOSITION, 0, caret)) +
                           static_cast<int>(Send(SCI_TEXTHEIGHT, 0)));
    at = viewport()->mapToGlobal(point);
  }
  m_contextMenu->popup(at);
}

void TEditorView::dragEnterEvent(QDragEnterEvent* event) {
  // Drags without URLs stay QScintilla's text drags.
  if (!event->mimeData()->hasUrls()) return QsciScintilla::dragEnterEvent(event);
  AcceptLocalFiles(*event, OwnDragRefused(*event));
}

void TEditorView::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasUrls()) return QsciScintilla::dragMoveEvent(event);
  AcceptLocalFiles(*event, OwnDragRefused(*event));
}

bool TEditorView::OwnDragRefused(const QDropEvent& event) const {
  // source() is non-null only for drags started inside this application; those are refused while
  // the callback returns true. With no callback set, nothing is refused.
  return event.source() != nullptr && m_fullForOwnDrags && m_fullForOwnDrags();
}

void TEditorView::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasUrls()) return QsciScintilla::dropEvent(event);
  const QStringList files = DroppedLocalFiles(*event->mimeData());
  // A drop that is refused or holds no local files is ignored, so neither text nor files arrive.
  if (files.isEmpty() || OwnDragRefused(*event)) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  emit FilesDropped(files);
}

// A list of URLs is never text to paste: dropped files are opened, other links ignored.
bool TEditorView::canInsertFromMimeData(const QMimeData* source) const {
  return !source->hasUrls() && QsciScintilla::canInsertFromMimeData(source);
}
