/*
 * Hosts view A and, once split, a divider and view B that shows view A's document, all tied to the
 * page's core text through one binding. Focus chooses the active view. The active view takes the
 * toggle and go-to bookmark commands, and only its caret and overwrite reports are forwarded.
 * Window set-up is stored as well as applied, so a later view B matches view A. Divider drags run
 * through event filters on the divider and on view A's viewport; while unsplit, a press near view
 * A's edges starts a split.
 */
#include "EditorPageWidget.h"

#include "core/EditorPages.h"
#include "EditorView.h"
#include "ViewBinding.h"

#include <QMouseEvent>

#include <algorithm>

TEditorPageWidget::TEditorPageWidget(TEditorPages& pages, TEditorPage& page, QWidget* parent)
    : QWidget(parent),
      m_pages(pages),
      m_page(&page),
      m_viewA(new TEditorView(this)),
      m_active(m_viewA),
      m_divider(new QWidget(this)),
      m_binding(new TViewBinding(page.Text, *m_viewA, this)) {
  m_divider->setCursor(Qt::SplitVCursor);
  m_divider->setAutoFillBackground(true);
  m_divider->installEventFilter(this);
  m_divider->hide();
  m_viewA->viewport()->installEventFilter(this);
  ConnectView(*m_viewA);
  m_viewA->SetFullForOwnDrags([this] { return m_pages.Full(); });
  setFocusProxy(m_viewA);
  // Once the core starts removing this page, the binding is detached and the page pointer cleared;
  // comparing pointers ignores the removal of other pages.
  connect(&pages, &TEditorPages::PageAboutToBeRemoved, this, [this, &pages](int index) {
    if (pages.Page(index) != m_page) return;
    m_binding->Detach();
    m_page = nullptr;
  });
  SetIndex(pages.IndexOf(&page));
}

TEditorPageWidget::~TEditorPageWidget() { m_binding->Detach(); }

void TEditorPageWidget::SetIndex(int index) {
  m_index = index;
  setObjectName(QStringLiteral("TabSheet%1").arg(index));
  NameViews();
}

void TEditorPageWidget::NameViews() {
  m_viewA->setObjectName(QStringLiteral("DCMemo%1a").arg(m_index));
  if (m_viewB != nullptr) m_viewB->setObjectName(QStringLiteral("DCMemo%1b").arg(m_index));
}

void TEditorPageWidget::ConnectView(TEditorView& view) {
  TEditorView* const source = &view;
  connect(source, &TEditorView::FocusReceived, this, [this, source] { Activate(*source); });
  // Both views stay connected, but reports from the inactive one are dropped; Activate re-sends
  // the new view's state when activity moves.
  connect(source, &TEditorView::CaretMoved, this, [this, source](const QString& text) {
    if (source == m_active) emit CaretMoved(text);
  });
  connect(source, &TEditorView::OverwriteChanged, this, [this, source](bool overwrite) {
    if (source == m_active) emit OverwriteChanged(overwrite);
  });
  connect(source, &TEditorView::BookmarksChanged, this, &TEditorPageWidget::BookmarksChanged);
  connect(source, &TEditorView::FilesDropped, this, &TEditorPageWidget::FilesDropped);
  connect(source, &TEditorView::PageStepRequested, this,
          &TEditorPageWidget::PageStepRequested);
}

// What the window gave view A, for a view that comes later.
void TEditorPageWidget::SetUpView(TEditorView& view) {
  view.ApplyOptions(m_options);
  if (m_lexerFactory) view.setLexer(m_lexerFactory(view));
  view.ReleaseShortcuts(m_shortcuts);
  view.SetContextMenu(m_contextMenu);
  view.SetFullForOwnDrags([this] { return m_pages.Full(); });
}

TEditorView& TEditorPageWidget::EnsureViewB() {
  if (m_viewB != nullptr) return *m_viewB;
  m_viewB = new TEditorView(this);
  // View B shares view A's document, so both show the same text.
  m_viewB->setDocument(m_viewA->document());
  SetUpView(*m_viewB);
  m_binding->AddView(*m_viewB);
  ConnectView(*m_viewB);
  NameViews();
  return *m_viewB;
}

void TEditorPageWidget::Activate(TEditorView& view) {
  if (&view == m_active) return;
  m_active = &view;
  // The focus proxy follows the active view, so focusing the page returns to the view used last.
  setFocusProxy(&view);
  m_binding->SetActiveView(view);
  emit ActiveViewChanged(&view);
  emit CaretMoved(view.CaretText());
  emit OverwriteChanged(view.overwriteMode());
}

void TEditorPageWidget::SetSplit(bool on) {
  if (on == m_split) return;
  if (on) {
    EnsureViewB();
    // Only an untouched position is replaced: a 400-pixel page gets (400 - 70) / 2 = 165, while a
    // position from an earlier split is reused.
    if (m_position == kInitialSplitPosition)
      m_position = ClampedPosition((height() - kSplitGap) / 2);
  } else if (m_active == m_viewB) {
    const bool focused = m_viewB->hasFocus();
    Activate(*m_viewA);
    if (focused) m_viewA->setFocus();
  }
  m_split = on;
  m_viewB->setVisible(on);
  m_divider->setVisible(on);
  Layout();
  emit SplitChanged(on);
}

int TEditorPageWidget::ClampedPosition(int pixels) const {
  // The upper bound never drops below 35: a 60-pixel page gives max(35, 25) = 35, so view A keeps
  // 35 pixels.
  return std::clamp(pixels, kInitialSplitPosition,
                    std::max(kInitialSplitPosition, height() - kSplitMargin));
}

void TEditorPageWidget::SetSplitPosition(int pixels) {
  m_position = ClampedPosition(pixels);
  Layout();
}

void TEditorPageWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void TEditorPageWidget::Layout() {
  if (!m_split) {
    m_viewA->setGeometry(rect());
    return;
  }
  // The position is clamped again here without being stored, so a page that shrinks and grows back
  // keeps its divider position.
  const int top = ClampedPosition(m_position);
  const int below = top + kDividerHeight;
  m_viewA->setGeometry(0, 0, width(), top);
  m_divider->setGeometry(0, top, width(), kDividerHeight);
  // Example, height 400 and top 165: view A takes 0 to 165, the divider 165 to 168, and view B 232
  // pixels from 168.
  m_viewB->setGeometry(0, below, width(), std::max(0, height() - below));
}

int TEditorPageWidget::PageY(QObject* source, QEvent* event) const {
  const auto* mouse = static_cast<QMouseEvent*>(event);
  return static_cast<QWidget*>(source)->mapTo(this, mouse->position().toPoint()).y();
}

bool TEditorPageWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_divider) return FilterDivider(event);
  if (watched == m_viewA->viewport()) {
    // After an edge press starts a split, view A's viewport keeps the mouse grab, so its moves and
    // release drive the drag.
    if (m_dragging && event->type() == QEvent::MouseMove) {
      DragTo(PageY(watched, event));
      return true;
    }
    if (m_dragging && event->type() == QEvent::MouseButtonRelease) {
      EndDrag();
      return true;
    }
    if (!m_split) return FilterEdge(event);
  }
  return QWidget::eventFilter(watched, event);
}

bool TEditorPageWidget::FilterDivider(QEvent* event) {
  const auto* mouse = static_cast<QMouseEvent*>(event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (mouse->button() != Qt::LeftButton) return false;
      // The press offset inside the divider keeps the divider from jumping to the pointer on the
      // first move.
      BeginDrag(mouse->position().toPoint().y());
      return true;
    case QEvent::MouseMove:
      if (m_dragging) DragTo(PageY(m_divider, event));
      return m_dragging;
    case QEvent::MouseButtonRelease:
      if (m_dragging) EndDrag();
      return true;
    default:
      return false;
  }
}

// The unsplit page: a press within a few pixels of view A's top or bottom edge splits it
// and drags the new divider from there.
bool TEditorPageWidget::FilterEdge(QEvent* event) {
  const bool press = event->type() == QEvent::MouseButtonPress;
  const bool hover = event->type() == QEvent::MouseMove;
  if (!press && !hover) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const int y = mouse->position().toPoint().y();
  const int height = m_viewA->viewport()->height();
  // Only the outer 4 pixels count: a 300-pixel viewport reacts to y below 4 or from 296 on.
  if (y >= kSplitHotZone && y < height - kSplitHotZone) return false;
  if (hover) {
    // Moves with a button held are left to the view, so selecting text near the edges works as
    // usual.
    if (mouse->buttons() != Qt::NoButton) return false;
    m_viewA->viewport()->setCursor(Qt::SplitVCursor);
    return true;
  }
  if (mouse->button() != Qt::LeftButton) return false;
  SetSplit(true);
  BeginDrag(0);
  return true;
}

void TEditorPageWidget::BeginDrag(int offset) {
  m_dragging = true;
  m_dragOffset = offset;
  m_dragStartPosition = m_position;
  m_dragTop = m_position;
}

void TEditorPageWidget::DragTo(int pageY) {
  // m_dragTop stays unclamped, so EndDrag can tell a drop beyond an edge from one the clamp
  // stopped short.
  m_dragTop = pageY - m_dragOffset;
  SetSplitPosition(m_dragTop);
}

// Dropped at the top or the bottom edge, the divider ends the split; the page keeps the
// position it had before the drag.
void TEditorPageWidget::EndDrag() {
  m_dragging = false;
  const bool atTop = m_dragTop <= kUnsplitMargin;
  // Example, a 400-pixel page: a top of 2 or less, or of 395 or more (395 + 3 >= 398), ends the
  // split.
  const bool atBottom = m_dragTop + kDividerHeight >= height() - kUnsplitMargin;
  if (!atTop && !atBottom) return;
  m_position = m_dragStartPosition;
  SetSplit(false);
}

bool TEditorPageWidget::ToggleBookmark() { return m_active->ToggleBookmarkAtCaret(); }

void TEditorPageWidget::GoToBookmark(int number) { m_active->GoToBookmark(number); }

// Bookmark queries read view A, since both views share one document.
int TEditorPageWidget::BookmarkLine(int number) const { return m_viewA->BookmarkLine(number); }

bool TEditorPageWidget::AnyBookmark() const { return m_viewA->AnyBookmark(); }

void TEditorPageWidget::ApplyOptions(const TEditorOptions& options) {
  m_options = options;
  for (TEditorView* view : {m_viewA, m_viewB})
    if (view != nullptr) view->ApplyOptions(options);
}

void TEditorPageWidget::SetLexerFactory(TLexerFactory factory) {
  m_lexerFactory = std::move(factory);
  // An empty factory clears the lexer of every existing view.
  for (TEditorView* view : {m_viewA, m_viewB})
    if (view != nullptr) view->setLexer(m_lexerFactory ? m_lexerFactory(*view) : nullptr);
}

void TEditorPageWidget::ReleaseShortcuts(const QList<QKeySequence>& shortcuts) {
  // Shortcuts accumulate, so a later view B receives every list released so far.
  m_shortcuts << shortcuts;
  for (TEditorView* view : {m_viewA, m_viewB})
    if (view != nullptr) view->ReleaseShortcuts(shortcuts);
}

void TEditorPageWidget::SetContextMenu(QMenu* menu) {
  m_contextMenu = menu;
  for (TEditorView* view : {m_viewA, m_viewB})
    if (view != nullptr) view->SetContextMenu(menu);
}

void TEditorPageWidget::SyncSelection() { m_binding->PullSelection(); }
