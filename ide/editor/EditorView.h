#pragma once
// One view of a page's text: a Latin-1 QScintilla editor (one byte per character, so view
// positions are text offsets), line breaks kept as they are, with the gutter, bookmarks,
// the Tab key's stops and the keys a view owns. Two views of a page share one document;
// markers and styling live in the document, caret and selection in each view.

#include "EditorOptions.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QStringList>

#include <functional>

class QMimeData;

inline constexpr int kBookmarkCount = 9;  // BM1 .. BM9

// Panel 0 of the status bar: 1-based line and visual column.
QString CaretPanelText(int line, int column);
// Before the first caret report.
inline constexpr const char* kNoCaretPanelText = "  0:  0";

class TEditorView : public QsciScintilla {
  Q_OBJECT

 public:
  explicit TEditorView(QWidget* parent = nullptr);

  // --- The document's bytes ---
  QByteArray Bytes() const;
  // The whole document, NUL bytes included; read-only pages too. Bookmarks and undo
  // history are cleared, the save point set; line breaks follow lineBreak from now on.
  void LoadBytes(const QByteArray& bytes, const QString& lineBreak);
  // Replaces [start, start + removed) with bytes as one undoable edit; read-only pages too.
  void ReplaceBytes(int start, int removed, const QByteArray& bytes);
  bool AtSavePoint() const;
  void SetSavePoint();
  // Modified with the text unchanged (a text edited before it had a view): one undo step
  // that changes nothing.
  void LeaveSavePoint();

  // --- Settings ---
  void ApplyOptions(const TEditorOptions& options);
  const TEditorOptions& Options() const { return m_options; }
  // Keeps the font and the options a lexer would reset.
  void setLexer(QsciLexer* lexer = nullptr) override;
  // Unbinds every editor command key equal to one of the shortcuts, so those keys reach the
  // window's actions (once) instead of editing the text.
  void ReleaseShortcuts(const QList<QKeySequence>& shortcuts);
  // Shown on a right click or the menu key; nothing when none is set.
  void SetContextMenu(QMenu* menu) { m_contextMenu = menu; }
  // Files dragged from this program's own views (the explorer's file list) are refused while
  // full() holds; files from elsewhere always reach FilesDropped.
  void SetFullForOwnDrags(std::function<bool()> full) { m_fullForOwnDrags = std::move(full); }

  // --- Bookmarks 1..9 (in the shared document) ---
  // The 0-based line of bookmark number, -1 when it is not set.
  int BookmarkLine(int number) const;
  bool AnyBookmark() const;
  // Removes the bookmarks of the line, or sets the lowest free one there; false when all
  // nine are in use elsewhere.
  bool ToggleBookmark(int line);
  // Ctrl+B: at the caret's line, while bookmarks are shown.
  bool ToggleBookmarkAtCaret();
  void GoToBookmark(int number);

  QString CaretText() const { return m_caretText; }

 signals:
  void BookmarksChanged();
  void OverwriteChanged(bool overwrite);
  void CaretMoved(const QString& panelText);
  // The caret or selection may have moved: after keys and mouse clicks at once, after
  // other changes when the view is painted next.
  void SelectionUpdated();
  // Local files dropped onto the view, sorted by name without regard to case.
  void FilesDropped(const QStringList& fileNames);
  // Ctrl+Tab (+1) and Ctrl+Shift+Tab (-1).
  void PageStepRequested(int step);
  void FocusReceived();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;

 private:
  long Send(unsigned int message, long wParam = 0, long lParam = 0) const;
  long SendText(unsigned int message, const QByteArray& bytes) const;
  template <typename Edit>
  void EditWritable(Edit edit);

  bool OwnDragRefused(const QDropEvent& event) const;
  void DefineBookmarks();
  void UpdateMargins();
  void UpdateCaretStyle();
  void ApplyFont();
  bool InsertTabSpaces();
  QByteArray PreviousNonBlankLine(int line) const;
  void OnMarginClicked(int margin, int line, Qt::KeyboardModifiers modifiers);
  void UpdateSelection();

  TEditorOptions m_options;
  QPointer<QMenu> m_contextMenu;
  std::function<bool()> m_fullForOwnDrags;
  QString m_caretText = kNoCaretPanelText;
};

// The local files among the URLs, sorted by name without regard to case.
QStringList DroppedLocalFiles(const QMimeData& data);
