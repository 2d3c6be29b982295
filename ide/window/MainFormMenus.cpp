// The main window's actions, menus, toolbar and context menus, built from the action table,
// and the rules that enable, show and caption them.

#include "MainForm.h"

#include "ToolbarIcons.h"
#include "WindowRules.h"

#include "editor/EditorView.h"
#include "explorer/Explorer.h"
#include "portlist/PortMetrics.h"
#include "settings/Settings.h"

#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <utility>

namespace {

using A = TActionId;

constexpr int kButtonIconSize = 16;  // pixels

// Commands that start a flow, or open files, which a running flow must not meet.
constexpr A kFlowCommands[] = {A::New,  A::Open,  A::OpenFrom, A::Close, A::CloseAll,
                               A::TM1,  A::TM2,   A::TM2A,     A::TM2B,  A::TM2C,
                               A::TM2D, A::TM2F,  A::Version100, A::Version200,
                               A::Version250, A::Port, A::Run, A::CheckSyntax,
                               A::MemoryMap, A::Identify, A::PotScaling,
                               A::GenerateObjectCode};

// Index n in these two arrays stands for debug terminal n + 1, as UpdateDebugItems reads them.
constexpr A kDebugItems[] = {A::DebugTerminal1, A::DebugTerminal2, A::DebugTerminal3,
                             A::DebugTerminal4};
constexpr A kDebugButtons[] = {A::DebugTerminalButton1, A::DebugTerminalButton2,
                               A::DebugTerminalButton3, A::DebugTerminalButton4};

// Items of parts not built yet exist with their names, captions and keys, disabled.
bool NotBuilt(A id) { return ActionSpec(id).Handler == nullptr && !IsSubmenu(id); }

// The tags of the help items that open a file.
constexpr std::pair<A, THelpFile> kHelpFiles[] = {{A::HelpItem, THelpFile::Help},
                                                  {A::ManualItem, THelpFile::Manual},
                                                  {A::GuideItem, THelpFile::GettingStarted},
                                                  {A::ReadmeItem, THelpFile::Readme}};

}  // namespace

// Builds one action per table entry. Entry i is stored in m_actions[i], so Action(id) finds it by
// the id's numeric value. Every action is added to the window, which makes its keys work even when
// no menu or toolbar shows it.
void TMainForm::CreateActions() {
  for (int i = 0; i < kActionCount; ++i) {
    const TActionSpec& spec = ActionSpec(static_cast<A>(i));
    auto* action = new QAction(QString::fromLatin1(spec.Caption), this);
    action->setObjectName(QString::fromLatin1(spec.Name));
    action->setStatusTip(QString::fromLatin1(spec.Hint));
    // ToolTip is read through its first character, so the table must give a string there, even an
    // empty one. ButtonText is checked for null before it is used as icon text.
    if (spec.ToolTip[0] != '\0') action->setToolTip(QString::fromLatin1(spec.ToolTip));
    if (spec.ButtonText != nullptr) action->setIconText(QString::fromLatin1(spec.ButtonText));
    action->setIcon(ToolbarIcon(spec.Icon, QString::fromLatin1(spec.ButtonText)));
    action->setCheckable(spec.Checkable);
    action->setData(spec.Tag);
    QList<QKeySequence> keys;
    for (const char* key : spec.Keys)
      if (key != nullptr) keys << QKeySequence(QString::fromLatin1(key));
    action->setShortcuts(keys);
    // Every key sequence of every action is also collected in m_shortcuts.
    m_shortcuts << keys;
    if (spec.Handler != nullptr)
      connect(action, &QAction::triggered, this,
              [this, handler = spec.Handler, tag = spec.Tag] { (this->*handler)(tag); });
    if (NotBuilt(static_cast<A>(i))) action->setEnabled(false);
    addAction(action);  // keys work whatever shows the action
    m_actions[i] = action;
  }
  Action(A::PortDiagnostics)->setVisible(false);
}

void TMainForm::CreateMenu(QMenu* menu, std::span<const TActionId> items) {
  for (const A id : items) {
    switch (id) {
      case A::Separator: menu->addSeparator(); break;
      case A::DebugSeparator:
        // The debug separator stays hidden until UpdateDebugItems finds an open terminal. Only the
        // last menu that holds a DebugSeparator is remembered.
        m_debugItemsSeparator = menu->addSeparator();
        m_debugItemsSeparator->setVisible(false);
        break;
      // The RecentFiles entry becomes only a separator. AddRecentFiles later inserts the file
      // items just before the Exit action, so they appear between this separator and Exit.
      case A::RecentFiles: m_exitSeparator = menu->addSeparator(); break;
      default: {
        QAction* action = Action(id);
        if (!IsSubmenu(id)) {
          menu->addAction(action);
          break;
        }
        // The submenu takes over the action: its menu action is the table's action.
        auto* submenu = new QMenu(action->text(), menu);
        submenu->setObjectName(action->objectName() + "Menu");
        action->setMenu(submenu);
        menu->addAction(action);
        m_submenus[static_cast<int>(id)] = submenu;
        // Submenus are built recursively from the table, and each one is recorded in m_submenus
        // under its id.
        CreateMenu(submenu, SubmenuItems(id));
      }
    }
  }
}

void TMainForm::CreateMenus() {
  menuBar()->setObjectName(QStringLiteral("MainMenu"));
  for (const TMenuSpec& spec : MainMenus()) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(spec.Caption));
    menu->setObjectName(QString::fromLatin1(spec.Name));
    menu->menuAction()->setObjectName(QString::fromLatin1(spec.Name));
    CreateMenu(menu, spec.Items);
  }
  // Both menus are found by the object names the menu table gives them, so those names must stay
  // "File1" and "Directive1" for the two connections below to be made.
  m_fileMenu = menuBar()->findChild<QMenu*>(QStringLiteral("File1"));
  m_directiveMenu = menuBar()->findChild<QMenu*>(QStringLiteral("Directive1"));
  // The File menu and the Directive menu are refilled each time they are about to open, so recent
  // files, directories and ports are always current.
  connect(m_fileMenu, &QMenu::aboutToShow, this, &TMainForm::RebuildFileMenu);
  connect(m_directiveMenu, &QMenu::aboutToShow, this, &TMainForm::RebuildPortMenu);
}

void TMainForm::CreateToolBar() {
  m_toolBar = addToolBar(QStringLiteral("ToolBar"));
  m_toolBar->setObjectName(QStringLiteral("ToolBar"));
  m_toolBar->setMovable(false);
  m_toolBar->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
  m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (const A id : ToolbarItems()) {
    if (id == A::Separator) {
      m_toolBar->addSeparator();
      continue;
    }
    if (id == A::DebugSeparator) {
      m_toolBar->addSeparator()->setObjectName(QStringLiteral("DebugSeparator"));
      continue;
    }
    QAction* action = Action(id);
    m_toolBar->addAction(action);
    // The toolbar creates a button for each action. The button is named after the table's Button
    // field when one is set, else after the action's name. Each button gets this window's event
    // filter.
    QWidget* button = m_toolBar->widgetForAction(action);
    const TActionSpec& spec = ActionSpec(id);
    button->setObjectName(QString::fromLatin1(spec.Button ? spec.Button : spec.Name));
    button->installEventFilter(this);
  }
  // The toolbar starts shown or hidden as stored in ToolbarVisible.
  m_toolBar->setVisible(m_settings.Boolean(TSetting::ToolbarVisible));
}

void TMainForm::CreateContextMenus() {
  struct TItem {
    const char* Caption;
    A Command;
  };
  // The page's own items, then those the main window adds.
  constexpr TItem kPageItems[] = {
      {"New", A::New},           {"Close", A::Close},         {"Close All", A::CloseAll},
      {nullptr, A::Separator},   {"Print", A::Print},         {nullptr, A::Separator},
      {"Cut", A::Cut},           {"Copy", A::Copy},           {"Paste", A::Paste},
      {nullptr, A::Separator},   {"Find/Replace...", A::FindReplace},
      {"Save", A::Save},         {"Save As...", A::SaveAs},   {nullptr, A::Separator},
      {"Run", A::Run},           {"Check Syntax", A::CheckSyntax},
      {"Memory Map...", A::MemoryMap}};
  constexpr TItem kTabItems[] = {{"New", A::New},
                                 {"Close", A::Close},
                                 {"Close All", A::CloseAll},
                                 {"Save", A::Save},
                                 {"Save As...", A::SaveAs}};
  // Context-menu entries are separate actions with their own captions. Triggering one triggers the
  // table's action, so the same handler runs. Their enabled state is copied from the table action
  // only when the menu is about to show.
  const auto fill = [this](QMenu* menu, std::span<const TItem> items) {
    for (const TItem& item : items) {
      if (item.Caption == nullptr) {
        menu->addSeparator();
        continue;
      }
      QAction* command = Action(item.Command);
      QAction* entry = menu->addAction(QString::fromLatin1(item.Caption));
      // The name joins the menu's name and the command's name. The tab menu's Close entry is later
      // found by exactly this concatenation.
      entry->setObjectName(menu->objectName() + command->objectName());
      connect(entry, &QAction::triggered, command, &QAction::trigger);
      connect(menu, &QMenu::aboutToShow, entry,
              [entry, command] { entry->setEnabled(command->isEnabled()); });
    }
  };
  m_pageMenu = new QMenu(this);
  m_pageMenu->setObjectName(QStringLiteral("PageMenu"));
  m_pageBookmarks = m_pageMenu->addMenu(QStringLiteral("Go To Bookmark"));
  m_pageBookmarks->setObjectName(QStringLiteral("PageMenuGoToBookmark"));
  // The item's caption is the bookmark number itself, and the aboutToShow handler reads it back
  // with toInt.
  for (int number = 1; number <= kBookmarkCount; ++number) {
    QAction* item = m_pageBookmarks->addAction(QString::number(number));
    connect(item, &QAction::triggered, this, [this, number] { GoToBookmarkCommand(number); });
  }
  QAction* bookmarkSeparator = m_pageMenu->addSeparator();
  // When ShowBookmarks is off, the bookmark submenu and its separator are hidden. Otherwise each
  // number is enabled only when the active page has that bookmark on a line, that is, when
  // BookmarkLine returns 0 or more.
  connect(m_pageMenu, &QMenu::aboutToShow, this, [this, bookmarkSeparator] {
    const TEditorPageWidget* widget = ActivePageWidget();
    const bool shown = m_settings.Boolean(TSetting::ShowBookmarks);
    m_pageBookmarks->menuAction()->setVisible(shown);
    bookmarkSeparator->setVisible(shown);
    m_pageBookmarks->setEnabled(widget && widget->AnyBookmark());
    for (QAction* item : m_pageBookmarks->actions())
      item->setEnabled(widget && widget->BookmarkLine(item->text().toInt()) >= 0);
  });
  fill(m_pageMenu, kPageItems);
  m_tabMenu = new QMenu(this);
  m_tabMenu->setObjectName(QStringLiteral("TabMenu"));
  fill(m_tabMenu, kTabItems);
  // A page closed through its tab's menu gives the active page back to the one before.
  QAction* tabClose = m_tabMenu->findChild<QAction*>(QStringLiteral("TabMenuClose1"));
  // Every existing connection of this entry is dropped, so a click no longer simply forwards to
  // Close; the handler below replaces it.
  disconnect(tabClose, &QAction::triggered, nullptr, nullptr);
  connect(tabClose, &QAction::triggered, this, [this] {
    // The remembered page is taken and cleared in one step, so a later close from the same menu
    // cannot reuse an old pointer. After the close, the earlier page is made active again if it is
    // still among the pages, whatever the close did.
    const TEditorPage* before = std::exchange(m_pageBeforeTabMenu, nullptr);
    Action(A::Close)->trigger();
    const int index = Core().Pages().IndexOf(before);
    if (index >= 0) Core().Pages().Activate(index);
  });
}

void TMainForm::TabContextMenu(const QPoint& position) {
  // tabAt gives -1 away from any tab, and then no menu opens.
  const int index = m_tabs->tabBar()->tabAt(position);
  if (index >= 0) PopUpTabMenu(index, m_tabs->tabBar()->mapToGlobal(position));
}

// The clicked tab is made active first, so the menu's commands act on it. The earlier page is
// remembered only when this really switched pages. Otherwise the Close entry has nothing to
// restore.
void TMainForm::PopUpTabMenu(int index, const QPoint& globalPosition) {
  const TEditorPage* before = Core().Pages().Active();
  Core().Pages().Activate(index);
  m_pageBeforeTabMenu = before != Core().Pages().Active() ? before : nullptr;
  m_tabMenu->popup(globalPosition);
}

// --- Menus filled when they open ---

void TMainForm::RebuildFileMenu() {
  // The previous recent-file items, including their trailing separator, are taken out of the menu
  // and deleted through the event loop.
  for (QAction* item : m_recentItems) {
    m_fileMenu->removeAction(item);
    item->deleteLater();
  }
  m_recentItems.clear();
  AddRecentFiles(*m_fileMenu);
  // The directory submenus are filled before UpdateActions runs, because Open From and Save To are
  // enabled only when their submenu is not empty.
  FillDirectoryMenu(*Submenu(A::OpenFrom), false);
  FillDirectoryMenu(*Submenu(A::SaveTo), true);
  m_explorer->RefreshRecentFolders();
  UpdateActions();
}

// Between the separator above Exit and a new one: "&1 name", hint " " + name.
void TMainForm::AddRecentFiles(QMenu& menu) {
  // For files ["a.txt", "b.txt"], the items read "&1 a.txt" and "&2 b.txt", so the leading digit
  // is each item's accelerator. The file names themselves go through EscapeAmpersands.
  const QStringList files = Core().RecentFiles();
  QAction* exit = Action(A::Exit);
  for (int i = 0; i < files.size(); ++i) {
    auto* item = new QAction(
        "&" + QString::number(i + 1) + " " + EscapeAmpersands(files[i]), &menu);
    item->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
    item->setStatusTip(" " + files[i]);
    // The data holds the path as given, without escaping, and the click handler reads it back from
    // there.
    item->setData(files[i]);
    connect(item, &QAction::triggered, this, [this, item] {
      RunFlow(false, [this, file = item->data().toString()] {
        ApplyPendingChanges();
        Core().OpenCommand(file);
      });
    });
    menu.insertAction(exit, item);
    m_recentItems.push_back(item);
  }
  // The closing separator is added only when there are files. It is kept in m_recentItems, so the
  // next rebuild removes it as well.
  if (!files.isEmpty()) m_recentItems.push_back(menu.insertSeparator(exit));
}

// The menu is emptied and refilled from the core's directory list. The same code builds both Open
// From (saveTo false) and Save To (saveTo true).
void TMainForm::FillDirectoryMenu(QMenu& menu, bool saveTo) {
  menu.clear();
  for (const TDirectoryItem& entry : Core().DirectoryItems()) {
    if (entry.SeparatorBefore) menu.addSeparator();
    QAction* item = menu.addAction(EscapeAmpersands(entry.Caption));
    item->setStatusTip((saveTo ? " Save file to directory: " : " Open file from directory: ") +
                       entry.Directory);
    item->setData(entry.Directory);
    connect(item, &QAction::triggered, this, [this, item, saveTo] {
      const QString directory = item->data().toString();
      // Saving into a directory does not run as a flow, just as Save and Save As don't. Opening
      // from a directory does.
      if (saveTo) {
        ApplyPendingChanges();
        Core().SaveAs(directory);
        return;
      }
      RunFlow(false, [this, directory] {
        ApplyPendingChanges();
        Core().OpenCommand({}, directory);
      });
    });
  }
}

// One item per known port: " Set code to download only to " + the port.
void TMainForm::RebuildPortMenu() {
  // Each item is enabled only while no flow runs. Choosing one forces the download port inside a
  // flow.
  QMenu& menu = *Submenu(A::Port);
  menu.clear();
  const TPortMetrics& ports = Shell().SearchList();
  for (int i = 0; i < ports.Count(); ++i) {
    const QString port = QString::fromStdString(ports.PortId(i));
    QAction* item = menu.addAction(EscapeAmpersands(port));
    item->setObjectName("PortItem" + port);
    item->setStatusTip(" Set code to download only to " + port);
    item->setData(port);
    item->setEnabled(!FlowRunning());
    connect(item, &QAction::triggered, this, [this, port] {
      RunFlow(false, [this, port] { Core().ForcePort(port); });
    });
  }
}

// Queued, so that no flow waits in a menu's loop.
void TMainForm::OpenSubmenu(QMenu* top, TActionId submenu) {
  // The menu is opened from a zero-delay timer. If the window has been hidden by the time the
  // timer fires, nothing opens.
  QTimer::singleShot(0, this, [this, top, submenu] {
    if (!isVisible()) return;
    menuBar()->setActiveAction(top->menuAction());
    top->setActiveAction(Action(submenu));
  });
}

void TMainForm::OpenFromMenu(int) { OpenSubmenu(m_fileMenu, A::OpenFrom); }

void TMainForm::SaveToMenu(int) { OpenSubmenu(m_fileMenu, A::SaveTo); }

// A file whose model is unknown: the Zirko submenu opens for the user to choose one.
void TMainForm::ShowModelMenu() { OpenSubmenu(m_directiveMenu, A::Zirko); }

// --- Enabling ---

void TMainForm::UpdateActions() {
  const TEditorPages& pages = m_shell->Core().Pages();
  const TEditorPage* page = pages.Active();
  const TEditorView* view = ActiveEditorView();
  const TEditorPageWidget* widget = ActivePageWidget();
  // While a flow runs, every flow command is disabled. New and Open also need room for another
  // page.
  for (const A id : kFlowCommands) Action(id)->setEnabled(!FlowRunning());
  const bool roomForPages = !pages.Full() && !FlowRunning();
  Action(A::New)->setEnabled(roomForPages);
  Action(A::Open)->setEnabled(roomForPages);
  // Open From also waits on flows and free pages, but Save To depends only on its submenu having
  // entries.
  Action(A::OpenFrom)->setEnabled(roomForPages && !Submenu(A::OpenFrom)->isEmpty());
  Action(A::SaveTo)->setEnabled(!Submenu(A::SaveTo)->isEmpty());
  Action(A::Save)->setEnabled(page != nullptr && page->Text.Modified());
  Action(A::Undo)->setEnabled(view != nullptr && view->isUndoAvailable());
  Action(A::Redo)->setEnabled(view != nullptr && view->isRedoAvailable());
  const bool bookmarks = m_settings.Boolean(TSetting::ShowBookmarks);
  Action(A::GoToBookmark)->setEnabled(bookmarks);
  // This assumes Bookmark1 through the last bookmark id are consecutive in TActionId. Number 1
  // maps to Bookmark1, and each later number maps to the next id.
  for (int number = 1; number <= kBookmarkCount; ++number)
    Action(static_cast<A>(static_cast<int>(A::Bookmark1) + number - 1))
        ->setEnabled(widget != nullptr && widget->BookmarkLine(number) >= 0);
  Action(A::NewDebug)->setEnabled(Shell().Terminals().CanOpenMore());
  // The editing, printing, split and find commands all need an active editor view.
  for (const A id : {A::Cut, A::Copy, A::Paste, A::SelectAll, A::Print, A::Splitter,
                     A::SplitterButton, A::FindReplace, A::FindNext, A::Replace})
    Action(id)->setEnabled(view != nullptr);
}

void TMainForm::UpdateDebugItems() {
  bool any = false;
  for (int n = 0; n < 4; ++n) {
    // Terminals are numbered 1 to 4, so array index n checks terminal n + 1. The terminal items
    // are hidden, and their buttons disabled, while the terminal is closed.
    const bool open = Shell().Terminals().Exists(n + 1);
    Action(kDebugItems[n])->setVisible(open);
    Action(kDebugButtons[n])->setEnabled(open);
    any = any || open;
  }
  // The separator exists only if some menu listed a DebugSeparator, which is why it is checked for
  // null.
  if (m_debugItemsSeparator) m_debugItemsSeparator->setVisible(any);
  Action(A::NewDebug)->setEnabled(Shell().Terminals().CanOpenMore());
}

void TMainForm::UpdateSplitItems() {
  const TEditorPageWidget* widget = ActivePageWidget();
  // With no active page, the items show the unsplit state.
  const bool split = widget != nullptr && widget->IsSplit();
  QAction* item = Action(A::Splitter);
  item->setText(split ? "Un-sp&lit Editor" : "Sp&lit Editor");
  item->setStatusTip(split ? "Make editor a single panel" : "Split editor into two panels");
  Action(A::SplitterButton)->setChecked(split);
}

// Each help item is there only when its file is.
void TMainForm::UpdateHelpItems() {
  // m_helpFiles is indexed by each item's tag, so the table's tags for these items must be below
  // 8. HelpCommand treats tag 0 as a program to start and the other tags as files to open. An
  // empty path found here disables the item.
  const QStringList folders = HelpFolders(m_programDirectory);
  for (const auto& [id, file] : kHelpFiles) {
    const int tag = ActionSpec(id).Tag;
    m_helpFiles[tag] = FindHelpFile(file, folders);
    Action(id)->setEnabled(!m_helpFiles[tag].isEmpty());
  }
}
