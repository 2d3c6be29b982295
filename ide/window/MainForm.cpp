// The main window: construction, the pages and tabs that mirror the core, the status bar,
// the caption, flows and closing.

#include "MainForm.h"

#include "WindowRules.h"

#include "editor/EditorPrint.h"
#include "editor/EditorView.h"
#include "explorer/Explorer.h"
#include "settings/SettingFormats.h"
#include "settings/Settings.h"
#include "ui/MsgForm.h"

#include <Qsci/qsciprinter.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Handed to PlaceWindow in ShowPlaced along with the placement stored under EditorPos and the
// screens' available areas.
constexpr QSize kDefaultWindowSize(800, 600);
constexpr QSize kMinimumWindowSize(300, 258);
// UpdateCaption puts this before the active page's file name, or before its caption when it has no
// file name, e.g. "BASIC Zirko - demo.bas".
constexpr const char* kCaptionPrefix = "BASIC Zirko - ";

// The TypeWriter hint and fixed pitch let Qt's font matching fall back to a monospaced face when
// the configured family is missing. The constructor and ApplyEditorOptions both build the
// highlighter's font through this.
QFont EditorFontOf(const TEditorOptions& options) {
  QFont font(options.FontFamily);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSize(options.FontSize);
  return font;
}

}  // namespace

// One flow at a time: the flows' commands are disabled and, when asked, the busy cursor
// shows until the flow ends on whatever path.
class TMainForm::TFlowGuard {
 public:
  // The depth rises before UpdateActions, so the action update already sees the flow under way and
  // disables the flows' commands.
  TFlowGuard(TMainForm& form, bool busy) : m_form(form), m_busy(busy) {
    ++m_form.m_flowDepth;
    if (m_busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    m_form.UpdateActions();
  }
  // The depth drops before FlowEnded, so its UpdateActions and a deferred close both run with no
  // flow counted. Being a destructor, this also runs when the flow leaves by an exception.
  ~TFlowGuard() {
    if (m_busy) QApplication::restoreOverrideCursor();
    --m_form.m_flowDepth;
    m_form.FlowEnded();
  }
  TFlowGuard(const TFlowGuard&) = delete;
  TFlowGuard& operator=(const TFlowGuard&) = delete;

 private:
  TMainForm& m_form;
  const bool m_busy;
};

TMainForm::TMainForm(TSettings& settings, const QString& programDirectory,
                     TEditorPrompts* prompts)
    : m_settings(settings), m_programDirectory(programDirectory), m_highlighter(settings) {
  setObjectName(QStringLiteral("MainForm"));
  setMinimumSize(kMinimumWindowSize);
  // Without caller-supplied prompts the window makes its own. Their lambdas reach m_shell, which
  // is only created further down, so they must not be called before the shell exists.
  if (prompts == nullptr) {
    m_ownPrompts = std::make_unique<TWindowPrompts>(
        [this](const QString& message) { return m_shell->ChooseModule(message); },
        [this] { m_shell->EditPorts(); });
    m_ownPrompts->SetOwner(this);
    m_ownPrompts->SetExplorerState([this] { return m_explorerDirectory; },
                                   [this] { return Core().Favourites(); });
    m_ownPrompts->SetOpenPreferences([this] { ShowPreferences(TPrefsPage::EditorOperation); });
    prompts = m_ownPrompts.get();
  }
  TShellViews views;
  views.MainWindow = this;
  views.TerminalsChanged = [this] { UpdateDebugItems(); };
  views.Run = [this] { RunCommand(0); };
  views.FocusMainWindow = [this] {
    activateWindow();
    raise();
    if (TEditorView* view = ActiveEditorView()) view->setFocus();
  };
  m_shell = std::make_unique<TEditorShell>(settings, *prompts, false, std::move(views));

  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName(QStringLiteral("PageControl"));
  m_tabs->setDocumentMode(true);
  m_tabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  CreateExplorer();
  m_panels = new TStatusPanels(*statusBar());
  m_panels->SetText(TPanel::Caret, kNoCaretPanelText);

  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateContextMenus();
  SetExplorerShown(settings.Boolean(TSetting::ExplorerVisible));
  m_editorOptions = TEditorOptions::FromSettings(settings);
  m_highlighter.SetFont(EditorFontOf(m_editorOptions));
  m_highlighter.ApplyScheme();
  // Widgets for the pages the core already holds are added before ConnectCore. Later pages then
  // arrive only through PageAdded and never get a second widget.
  for (int i = 0; i < Core().Pages().Count(); ++i) AddPageWidget(i);
  ConnectCore();
  // Called directly once so that the tabs, caption, panels and actions match the core's active
  // page from the start.
  ActivePageChanged(Core().Pages().ActiveIndex());
  StartExplorer();
  UpdateHelpItems();
  UpdateDebugItems();
  RebuildFileMenu();
  UpdateActions();
  // When the desktop session ends, the same close sequence runs as for a window close. A refused
  // close (for example unsaved pages kept) cancels the session's shutdown.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    if (!CloseSequence()) manager.cancel();
  });
}

// Deletes the widgets still in the vector; widgets removed earlier were already handed to
// deleteLater in RemovePageWidget.
TMainForm::~TMainForm() {
  for (TEditorPageWidget* widget : m_pageWidgets) delete widget;
  m_pageWidgets.clear();
}

// A position kept from a monitor that has gone is given up for one over the main window.
TFindReplace& TMainForm::FindWindow() {
  // The find window is created on first use. Only then do the existing pages' views get its key
  // filter; pages set up later get it through SetUpPageWidget and SplitChanged.
  if (m_find) return *m_find;
  m_find = std::make_unique<TFindReplace>(*this, m_settings, this);
  for (TEditorPageWidget* widget : m_pageWidgets) LetFindWatchKeys(*widget);
  // A frame that lies on none of the available screen areas is centred over the main window's
  // frame.
  if (!OnAScreen(m_find->frameGeometry(), ScreenAreas())) {
    QRect centred = m_find->frameGeometry();
    centred.moveCenter(frameGeometry().center());
    m_find->move(centred.topLeft());
  }
  return *m_find;
}

// Ctrl held in a page switches the find window's Replace button to replace-and-find.
void TMainForm::LetFindWatchKeys(TEditorPageWidget& widget) {
  // Before the find window exists this does nothing; FindWindow installs the filter on every page
  // when it creates it. Both views of a split page get the filter.
  if (!m_find) return;
  for (TEditorView* view : {widget.ViewA(), widget.ViewB()})
    if (view != nullptr) view->installEventFilter(m_find.get());
}

QMenu* TMainForm::Submenu(TActionId id) const { return m_submenus[static_cast<int>(id)]; }

// Any index outside the vector, including -1 when the core has no active page, yields nullptr.
TEditorPageWidget* TMainForm::PageWidget(int index) const {
  return index >= 0 && index < static_cast<int>(m_pageWidgets.size()) ? m_pageWidgets[index]
                                                                     : nullptr;
}

TEditorPageWidget* TMainForm::ActivePageWidget() const {
  return PageWidget(m_shell->Core().Pages().ActiveIndex());
}

TEditorView* TMainForm::ActiveEditorView() const {
  TEditorPageWidget* widget = ActivePageWidget();
  return widget ? widget->ActiveView() : nullptr;
}

void TMainForm::ConnectCore() {
  TEditorPages& pages = Core().Pages();
  connect(&pages, &TEditorPages::PageAdded, this, &TMainForm::AddPageWidget);
  connect(&pages, &TEditorPages::PageRemoved, this, &TMainForm::RemovePageWidget);
  connect(&pages, &TEditorPages::ActivePageChanged, this, &TMainForm::ActivePageChanged);
  connect(&pages, &TEditorPages::CaptionChanged, this, &TMainForm::CaptionChanged);
  connect(&pages, &TEditorPages::ModifiedChanged, this, [this](int index) {
    if (index != Core().Pages().ActiveIndex()) return;
    UpdatePagePanels();
    UpdateActions();
  });
  connect(&pages, &TEditorPages::DownloadedChanged, this, [this](int index) {
    if (index == Core().Pages().ActiveIndex()) UpdatePagePanels();
  });
  connect(&Core(), &TEditorCore::Status, this, &TMainForm::ShowStatus);
  connect(&Core(), &TEditorCore::SymbolRefreshWanted, this, [this] { RefreshSymbols(true); });
  connect(&Core(), &TEditorCore::ModelMenuWanted, this, &TMainForm::ShowModelMenu);
  connect(m_tabs, &QTabWidget::currentChanged, this, &TMainForm::TabChosen);
  connect(m_tabs->tabBar(), &QWidget::customContextMenuRequested, this,
          &TMainForm::TabContextMenu);
}

// --- Pages ---

void TMainForm::AddPageWidget(int index) {
  // The widget is inserted at the core's index, which keeps m_pageWidgets and the tabs parallel to
  // the core's pages.
  TEditorPage* page = Core().Pages().Page(index);
  auto* widget = new TEditorPageWidget(Core().Pages(), *page);
  m_pageWidgets.insert(m_pageWidgets.begin() + index, widget);
  {
    // Blocking stops insertTab's currentChanged from reaching TabChosen and activating a page in
    // the core; the core reports activation itself.
    const QSignalBlocker blocker(m_tabs);
    m_tabs->insertTab(index, widget, EscapeAmpersands(page->Caption));
  }
  // Every widget after the insertion point has shifted by one, so all indices are set again.
  RenumberPages();
  SetUpPageWidget(*widget);
  connect(&page->Text, &TTextBuffer::ReadOnlyChanged, this, [this, widget] {
    if (widget == ActivePageWidget()) UpdatePagePanels();
  });
  connect(&page->Text, &TTextBuffer::Reloaded, this, [this, widget] {
    m_highlighter.RequestRefresh(widget->ViewA(), {});
  });
  m_highlighter.RequestRefresh(widget->ViewA(), {});
  UpdateActions();
}

void TMainForm::SetUpPageWidget(TEditorPageWidget& widget) {
  widget.ApplyOptions(m_editorOptions);
  widget.ReleaseShortcuts(m_shortcuts);
  widget.SetContextMenu(m_pageMenu);
  m_highlighter.Attach(widget.ViewA());
  // Until the first paint is seen, each new page's view A watches for the paint that eventFilter
  // turns into FirstPainted.
  if (!m_firstPaintSeen) widget.ViewA()->viewport()->installEventFilter(this);
  TEditorPageWidget* const source = &widget;
  // The page's position can change, so whether this page is active is checked at each signal
  // rather than captured once.
  const auto active = [this, source] { return source == ActivePageWidget(); };
  LetFindWatchKeys(widget);
  connect(source, &TEditorPageWidget::SplitChanged, this, [this, source, active] {
    if (source->ViewB()) m_highlighter.Attach(source->ViewB());
    LetFindWatchKeys(*source);
    if (active()) UpdateSplitItems();
  });
  connect(source, &TEditorPageWidget::BookmarksChanged, this, [this, active] {
    if (active()) UpdateActions();
  });
  connect(source, &TEditorPageWidget::CaretMoved, this, [this, active](const QString& text) {
    if (active()) m_panels->SetText(TPanel::Caret, text);
  });
  connect(source, &TEditorPageWidget::OverwriteChanged, this, [this, active](bool overwrite) {
    if (active()) m_panels->SetText(TPanel::Insert, overwrite ? "OVR" : "INS");
  });
  connect(source, &TEditorPageWidget::ActiveViewChanged, this, [this, active] {
    if (active()) UpdateActions();
  });
  connect(source, &TEditorPageWidget::FilesDropped, this, [this](const QStringList& files) {
    // Dropped files open as a non-busy flow. If another flow is running, RunFlow refuses it and
    // the drop is dropped.
    RunFlow(false, [this, files] {
      ApplyPendingChanges();
      Core().OpenDropped(files);
    });
  });
  connect(source, &TEditorPageWidget::PageStepRequested, this, &TMainForm::StepPage);
  // Both views show one document: view A hears of every change to it.
  connect(widget.ViewA(), &QsciScintilla::textChanged, this, [this, active] {
    if (!active()) return;
    Action(TActionId::Undo)->setEnabled(ActiveEditorView()->isUndoAvailable());
    Action(TActionId::Redo)->setEnabled(ActiveEditorView()->isRedoAvailable());
  });
}

void TMainForm::ApplyEditorOptions(const TEditorOptions& options) {
  m_editorOptions = options;
  m_highlighter.SetFont(EditorFontOf(options));
  for (TEditorPageWidget* widget : m_pageWidgets) widget->ApplyOptions(options);
}

// The widget leaves the vector before its tab is removed, so PageWidget no longer finds it at the
// old index. It is hidden at once and deleted later from the event loop.
void TMainForm::RemovePageWidget(int index) {
  TEditorPageWidget* widget = PageWidget(index);
  if (widget == nullptr) return;
  m_pageWidgets.erase(m_pageWidgets.begin() + index);
  {
    const QSignalBlocker blocker(m_tabs);
    m_tabs->removeTab(index);
  }
  widget->hide();
  widget->deleteLater();
  RenumberPages();
  if (Core().Pages().Count() == 0) UpdateActions();
}

void TMainForm::RenumberPages() {
  for (int i = 0; i < static_cast<int>(m_pageWidgets.size()); ++i) m_pageWidgets[i]->SetIndex(i);
}

void TMainForm::ActivePageChanged(int index) {
  // A negative index means there is no active page, and nothing is updated.
  if (index < 0) return;
  {
    // Blocked so that setting the tab does not loop back through TabChosen into the core.
    const QSignalBlocker blocker(m_tabs);
    m_tabs->setCurrentIndex(index);
  }
  m_highlighter.DiscardPendingChanges();
  if (TEditorView* view = ActiveEditorView()) {
    m_highlighter.RequestRefresh(view, {});
    // Focus is not taken while the close sequence runs.
    if (!m_closing) view->setFocus();
  }
  UpdateCaption();
  UpdatePagePanels();
  UpdateSplitItems();
  UpdateActions();
}

// A tab the user picked: the core activates it and the window follows.
void TMainForm::TabChosen(int index) { Core().Pages().Activate(index); }

void TMainForm::CaptionChanged(int index) {
  // Ampersands are escaped because Qt tab text treats "&" as a mnemonic marker.
  if (TEditorPage* page = Core().Pages().Page(index))
    m_tabs->setTabText(index, EscapeAmpersands(page->Caption));
  if (index == Core().Pages().ActiveIndex()) UpdateCaption();
}

void TMainForm::UpdateCaption() {
  const TEditorPage* page = Core().Pages().Active();
  if (page == nullptr) return;
  setWindowTitle(kCaptionPrefix + (page->FileName.isEmpty() ? page->Caption : page->FileName));
}

void TMainForm::UpdatePagePanels() {
  const TEditorPage* page = Core().Pages().Active();
  const TEditorView* view = ActiveEditorView();
  if (page == nullptr || view == nullptr) return;
  m_panels->SetText(TPanel::Caret, view->CaretText());
  // Read Only takes precedence over Modified; a page that is neither shows an empty panel.
  m_panels->SetText(TPanel::State, page->Text.ReadOnly()   ? "Read Only"
                                   : page->Text.Modified() ? "Modified"
                                                           : "");
  m_panels->SetText(TPanel::Insert, view->overwriteMode() ? "OVR" : "INS");
  m_panels->SetText(TPanel::Downloaded, page->Downloaded ? "Downloaded" : "");
}

// Ctrl+Tab and Ctrl+Shift+Tab, wrapping around.
void TMainForm::StepPage(int step) {
  const int count = Core().Pages().Count();
  if (count < 2) return;
  // Adding count keeps the dividend non-negative for step -1. With 3 pages and page 0 active, (0 -
  // 1 + 3) % 3 = 2 goes to the last page; from page 2, (2 + 1 + 3) % 3 = 0 wraps to the first.
  Core().Pages().Activate((Core().Pages().ActiveIndex() + step + count) % count);
}

void TMainForm::ApplyPendingChanges() {
  if (TEditorView* view = ActiveEditorView()) m_highlighter.ApplyPendingChanges(view);
}

void TMainForm::RefreshSymbols(bool directivesRan) {
  TEditorView* view = ActiveEditorView();
  if (view == nullptr) return;
  TPageFacts facts;
  // Only after the directive pass do the facts carry the current model and the tokenizer's
  // version. Otherwise the refresh gets default facts.
  if (directivesRan)
    facts = {true, Core().CurrentModel(), Core().Services().Tokenizer.Record().Version};
  m_highlighter.RequestRefresh(view, facts);
}

void TMainForm::ShowStatus(const TStatusEvent& event) {
  m_panels->Show(static_cast<TPanel>(event.Panel), event.Text, event.Flash);
}

// --- Flows ---

bool TMainForm::RunFlow(bool busy, const std::function<void()>& flow) {
  // Flows never nest: a call made while one runs returns false without running its function. The
  // guard lives for the whole call.
  if (FlowRunning()) return false;
  const TFlowGuard guard(*this, busy);
  flow();
  return true;
}

void TMainForm::FlowEnded() {
  UpdateActions();
  m_explorer->RefreshRecentFolders();  // opened and saved files add recent folders
  if (m_closeDeferred) {
    m_closeDeferred = false;
    // The close is posted instead of called, so it runs after the flow's call stack has unwound,
    // when closeEvent finds no flow running.
    QTimer::singleShot(0, this, &QWidget::close);
  }
}

// --- Finding ---

QsciScintilla* TMainForm::ActiveView() { return ActiveEditorView(); }

void TMainForm::Beep() { Core().Services().Prompts.Beep(); }

void TMainForm::ErrorBox(const QString& text) { Core().Services().Prompts.ErrorBox(text); }

void TMainForm::InformationBox(const QString& text) {
  TMsgForm box(this);
  box.Show(TMsgForm::kInformation, tr("Information"), QString(), false, {tr("OK")}, 0, text);
}

// --- Hints, first paint ---

bool TMainForm::event(QEvent* event) {
  // A hint that HintShown rejects clears the status bar instead of leaving the previous hint
  // there. The event counts as handled either way.
  if (event->type() == QEvent::StatusTip) {
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    if (HintShown(tip))
      statusBar()->showMessage(tip);
    else
      statusBar()->clearMessage();
    return true;
  }
  return QMainWindow::event(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // For tool buttons this object filters, the status tip is swapped for the button's tool tip. It
  // is sent through event() so that HintShown still decides whether it appears.
  if (event->type() == QEvent::StatusTip && qobject_cast<QToolButton*>(watched)) {
    // A button's own hint is its tool tip.
    const QString tip = static_cast<QToolButton*>(watched)->toolTip();
    QStatusTipEvent shown(tip);
    this->event(&shown);
    return true;
  }
  if (event->type() == QEvent::Paint && !m_firstPaintSeen) {
    // The first paint of any watched viewport counts. Only that viewport's filter is removed;
    // other filters stay but no longer match this branch.
    m_firstPaintSeen = true;
    watched->removeEventFilter(this);
    // Posted so that FirstPainted is emitted after the paint event has finished, not in the middle
    // of it.
    QTimer::singleShot(0, this, &TMainForm::FirstPainted);
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- Placement and closing ---

QList<QRect> TMainForm::ScreenAreas() {
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
  return screens;
}

void TMainForm::ShowPlaced() {
  const TWindowPlace place =
      PlaceWindow(TWindowPlacement::Parse(m_settings.Text(TSetting::EditorPos)), ScreenAreas(),
                  kDefaultWindowSize);
  setGeometry(place.Geometry);
  // The help items are updated before the window first shows.
  UpdateHelpItems();
  if (place.Maximized)
    showMaximized();
  else
    show();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // While a flow runs, the close is deferred: FlowEnded closes again once the flow has ended.
  if (FlowRunning()) {
    m_closeDeferred = true;
    event->ignore();
    return;
  }
  // The hold returns true when files handed over by later starts were waiting. They open instead,
  // and this close is called off.
  if (m_closeHold && m_closeHold()) {
    event->ignore();
    return;
  }
  if (!CloseSequence()) {
    event->ignore();
    return;
  }
  event->accept();
}

bool TMainForm::CloseSequence() {
  ApplyPendingChanges();
  // The closing state is set and announced before the core closes its pages. Listeners, such as
  // the single-instance hand-over, can then turn away requests during the close.
  m_closing = true;
  emit ClosingChanged(true);
  if (!Core().CloseForExit()) {
    m_closing = false;
    emit ClosingChanged(false);
    // A refused close may already have closed some pages; when none are left, a new page keeps the
    // window usable.
    if (Core().Pages().Count() == 0) Core().Pages().NewPage(true);
    return false;
  }
  Shell().Terminals().CloseAll();
  StorePlacements();
  m_settings.SaveIfChanged();
  return true;
}

void TMainForm::StorePlacements() {
  // A minimized window stores nothing. normalGeometry keeps the restore size of a maximized
  // window, and the setting is written only when it changed.
  if (!isMinimized()) {
    const QString placement = PlacementOf(normalGeometry(), isMaximized()).Format();
    if (placement != m_settings.Text(TSetting::EditorPos))
      m_settings.SetText(TSetting::EditorPos, placement);
  }
  if (m_find) m_find->StoreSettings();
  m_settings.SetText(TSetting::LastUsedDirectory, m_explorerDirectory);
}

// --- Start ---

void TMainForm::OpenStartFile(const QString& fileName, bool readOnly) {
  // The file name is captured by reference, which holds because RunFlow runs the function before
  // returning. While another flow runs, nothing opens.
  RunFlow(false, [this, &fileName, readOnly] {
    ApplyPendingChanges();
    Core().OpenCommand(fileName, {}, readOnly);
  });
}

bool TMainForm::PrintActivePage(QsciPrinter& printer) {
  ApplyPendingChanges();
  TEditorView* view = ActiveEditorView();
  // False when no editor view is active, without printing anything.
  return view != nullptr && PrintView(*view, printer);
}
