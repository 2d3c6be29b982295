#pragma once
// The widget of one editor page: view A, and under it (after the first split) the divider
// and view B on the same document, bound to the page's text in the core. Commands act on the
// view that had the focus last. Each page keeps its own divider position.

#include "EditorOptions.h"

#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>

class QsciLexer;
class TEditorPage;
class TEditorPages;
class TEditorView;
class TViewBinding;

inline constexpr int kInitialSplitPosition = 35;  // pixels; also the least height of view A
inline constexpr int kSplitMargin = 35;           // pixels kept for view B below the divider
inline constexpr int kSplitGap = 70;              // first split: half of the height less this
inline constexpr int kDividerHeight = 3;          // pixels
inline constexpr int kSplitHotZone = 4;           // pixels at view A's edges that split
inline constexpr int kUnsplitMargin = 2;          // pixels from an edge that end the split

class TEditorPageWidget : public QWidget {
  Q_OBJECT

 public:
  // Makes a lexer for a view, parented as it likes (the view, usually).
  using TLexerFactory = std::function<QsciLexer*(TEditorView& view)>;

  TEditorPageWidget(TEditorPages& pages, TEditorPage& page, QWidget* parent = nullptr);
  ~TEditorPageWidget() override;

  // nullptr from the moment the core starts removing the page.
  TEditorPage* Page() const { return m_page; }
  // Object names by the page's tab index: "TabSheet" + index, views "DCMemo" + index +
  // "a" or "b".
  void SetIndex(int index);

  TEditorView* ViewA() const { return m_viewA; }
  // nullptr until the page is split the first time.
  TEditorView* ViewB() const { return m_viewB; }
  TEditorView* ActiveView() const { return m_active; }
  QWidget* Divider() const { return m_divider; }

  // --- Split view ---
  bool IsSplit() const { return m_split; }
  void SetSplit(bool on);
  void ToggleSplit() { SetSplit(!m_split); }
  // View A's height while split, kept between 35 and the page's height less 35.
  int SplitPosition() const { return m_position; }
  void SetSplitPosition(int pixels);

  // --- Bookmarks, shared by both views ---
  // At the active view's caret line; nothing while bookmarks are hidden or all are used.
  bool ToggleBookmark();
  void GoToBookmark(int number);
  int BookmarkLine(int number) const;
  bool AnyBookmark() const;

  // --- What the window sets up for every view, view B included when it comes ---
  void ApplyOptions(const TEditorOptions& options);
  void SetLexerFactory(TLexerFactory factory);
  void ReleaseShortcuts(const QList<QKeySequence>& shortcuts);
  void SetContextMenu(QMenu* menu);
  // Takes the active view's caret and selection into the page's text now.
  void SyncSelection();

 signals:
  void SplitChanged(bool split);
  void BookmarksChanged();
  // The active view's reports.
  void CaretMoved(const QString& panelText);
  void OverwriteChanged(bool overwrite);
  void ActiveViewChanged(TEditorView* view);
  void FilesDropped(const QStringList& fileNames);
  void PageStepRequested(int step);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConnectView(TEditorView& view);
  void SetUpView(TEditorView& view);
  TEditorView& EnsureViewB();
  void Activate(TEditorView& view);
  void Layout();
  int ClampedPosition(int pixels) const;
  int PageY(QObject* source, QEvent* event) const;
  bool FilterDivider(QEvent* event);
  bool FilterEdge(QEvent* event);
  void BeginDrag(int offset);
  void DragTo(int pageY);
  void EndDrag();
  void NameViews();

  TEditorPages& m_pages;
  TEditorPage* m_page;
  TEditorView* m_viewA;
  TEditorView* m_viewB = nullptr;
  TEditorView* m_active;
  QWidget* m_divider;
  TViewBinding* m_binding;

  int m_index = 0;
  bool m_split = false;
  int m_position = kInitialSplitPosition;
  bool m_dragging = false;
  int m_dragOffset = 0;
  int m_dragStartPosition = kInitialSplitPosition;
  int m_dragTop = kInitialSplitPosition;  // the divider's top as dragged, unclamped

  TEditorOptions m_options;
  TLexerFactory m_lexerFactory;
  QList<QKeySequence> m_shortcuts;
  QPointer<QMenu> m_contextMenu;
};
