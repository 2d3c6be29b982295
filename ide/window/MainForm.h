#pragma once
// The editor's main window: a view over the shell composition's editor core. Tabs mirror the
// core's pages (the core decides which page is active); menus, toolbar and keys come from the
// action table; the status bar shows the caret, the page's state and the flows' results.
// Flows (Run, Check Syntax, Identify, directive forcing) run one at a time under a guard
// that disables the other flows, shows the busy cursor and defers closing the window.

#include "ActionTable.h"
#include "StatusPanels.h"
#include "WindowPrompts.h"

#include "editor/EditorPageWidget.h"
#include "find/FindReplace.h"
#include "highlight/Highlighter.h"
#include "preferencesform/PreferencesForm.h"
#include "preferencesform/PreferencesHost.h"
#include "shell/EditorShell.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QSplitter;
class QTabWidget;
class TExplorer;
class QToolBar;
class QsciPrinter;
class TEditorView;

class TMainForm : public QMainWindow, public TFindHost, public TPreferencesHost {
  Q_OBJECT

 public:
  // prompts: the boxes and dialogs the core shows; the window's own when none is given.
  // programDirectory: where the help files are looked for.
  TMainForm(TSettings& settings, const QString& programDirectory,
            TEditorPrompts* prompts = nullptr);
  ~TMainForm() override;

  TEditorShell& Shell() { return *m_shell; }
  TEditorCore& Core() { return m_shell->Core(); }
  THighlighter& Highlighter() { return m_highlighter; }
  // Made at its first use, then kept.
  TFindReplace& FindWindow();
  TPreferencesForm& PreferencesWindow();
  // The preferences window on the page (the one shown last when none is given), modal.
  void ShowPreferences(std::optional<TPrefsPage> page);
  // The options every page shows: the stored ones, or those the preferences window set.
  const TEditorOptions& EditorOptions() const { return m_editorOptions; }
  // The preview page while the preferences window shows it, else nullptr.
  TEditorPage* PreviewPage() const { return m_previewPage; }
  TStatusPanels& Panels() { return *m_panels; }
  QAction* Action(TActionId id) const { return m_actions[static_cast<int>(id)]; }
  QMenu* Submenu(TActionId id) const;
  QMenu* PageMenu() const { return m_pageMenu; }
  QMenu* TabMenu() const { return m_tabMenu; }
  QTabWidget* Tabs() const { return m_tabs; }
  TEditorPageWidget* PageWidget(int index) const;
  TEditorPageWidget* ActivePageWidget() const;
  TEditorView* ActiveEditorView() const;
  // The explorer's directory: where the open dialog starts; stored as LastUsedDirectory.
  QString ExplorerDirectory() const { return m_explorerDirectory; }
  TExplorer* Explorer() const { return m_explorer; }
  bool FlowRunning() const { return m_flowDepth > 0; }

  // Places the window by EditorPos (centred when it is on no screen) and shows it.
  void ShowPlaced();
  // A file named on the command line or handed over by a later start: opened with its
  // project, as the Open command does.
  void OpenStartFile(const QString& fileName, bool readOnly = false);
  // Asked as a close begins, once no flow runs: true calls the close off.
  void SetCloseHold(std::function<bool()> hold) { m_closeHold = std::move(hold); }
  // Prints the active page (pending case changes made first).
  bool PrintActivePage(QsciPrinter& printer);
  // Opens the tab menu as a right click on tab `index` does.
  void PopUpTabMenu(int index, const QPoint& globalPosition);

  // Command handlers of the action table (tag: the item's tag).
  void NewCommand(int tag);
  void OpenCommand(int tag);
  void OpenFromMenu(int tag);
  void SaveCommand(int tag);
  void SaveAsCommand(int tag);
  void SaveToMenu(int tag);
  void CloseCommand(int tag);
  void CloseAllCommand(int tag);
  void ExploreCommand(int tag);
  void PrintCommand(int tag);
  void ExitCommand(int tag);
  void UndoCommand(int tag);
  void RedoCommand(int tag);
  void CutCommand(int tag);
  void CopyCommand(int tag);
  void PasteCommand(int tag);
  void SelectAllCommand(int tag);
  void GoToBookmarkCommand(int tag);
  void FindReplaceCommand(int tag);
  void FindNextCommand(int tag);
  void ReplaceCommand(int tag);
  void SplitterCommand(int tag);
  void PreferencesCommand(int tag);
  void ModelCommand(int tag);
  void LanguageCommand(int tag);
  void RunCommand(int tag);
  void CheckSyntaxCommand(int tag);
  void NewDebugCommand(int tag);
  void DebugTerminalCommand(int tag);
  void IdentifyCommand(int tag);
  void GenerateObjectCodeCommand(int tag);
  void MemoryMapCommand(int tag);
  void PotScalingCommand(int tag);
  void PortDiagnosticsCommand(int tag);
  void HelpCommand(int tag);
  void FocusDebugCommand(int tag);

  // Rebuilt each time their menu opens; public for the first build and for tests.
  void RebuildFileMenu();
  void RebuildPortMenu();
  void UpdateActions();

 signals:
  // After the editor view's first paint (start-up work waits for it).
  void FirstPainted();
  // The close sequence began (true), or the user called it off (false).
  void ClosingChanged(bool closing);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class TFlowGuard;
  friend class TFlowGuard;

  // TFindHost
 public:
  QsciScintilla* ActiveView() override;
  void Beep() override;
  void ErrorBox(const QString& text) override;
  void InformationBox(const QString& text) override;

  // TPreferencesHost
  void SetFontSize(int points) override;
  void SetAutoIndent(bool on) override;
  void SetTabCharacter(bool on) override;
  void SetBackspaceUnindents(bool on) override;
  void SetTabType(int type) override;
  void SetTabStops(const std::vector<int>& columns) override;
  void SetShowBookmarks(bool on) override;
  void SetShowLineNumbers(bool on) override;
  void SetCreateBackups(bool on) override;
  void SetToolbarVisible(bool on) override;
  void RecolourEditor() override;
  void ReapplyEditorSettings() override;
  void RebuildRecentFileMenu() override;
  void CheckAssociations() override;
  bool OpenPreview(const QString& text, TTextRange selection, TTextRange match) override;
  void ClosePreview() override;
  QStringList PortNames() override;
  void EditPorts() override;
  std::optional<std::uint32_t> ChooseColour(std::uint32_t bgr) override;
  void ReportError(const QString& text) override;

 private:
  // Every page and the highlighter's font follow the options.
  void ApplyEditorOptions(const TEditorOptions& options);

  void CreateActions();
  void CreateMenus();
  void CreateMenu(QMenu* menu, std::span<const TActionId> items);
  void CreateToolBar();
  void CreateContextMenus();
  void ConnectCore();
  void ConnectShellViews();

  // The explorer left of the pages (MainFormExplorer.cpp).
  void CreateExplorer();
  void StartExplorer();
  void SetExplorerShown(bool shown);
  void SetExplorerDirectory(const QString& directory);
  void StoreExplorerWidth();

  // Pages: the tabs follow the core.
  void AddPageWidget(int index);
  void RemovePageWidget(int index);
  void RenumberPages();
  void ActivePageChanged(int index);
  void TabChosen(int index);
  void CaptionChanged(int index);
  void UpdateCaption();
  void UpdatePagePanels();
  void StepPage(int step);
  void SetUpPageWidget(TEditorPageWidget& widget);
  void ApplyPendingChanges();
  void LetFindWatchKeys(TEditorPageWidget& widget);
  void RefreshSymbols(bool directivesRan);

  void ShowStatus(const TStatusEvent& event);
  void ShowModelMenu();
  void OpenSubmenu(QMenu* top, TActionId submenu);
  void UpdateDebugItems();
  void UpdateSplitItems();
  void UpdateHelpItems();
  void FillDirectoryMenu(QMenu& menu, bool saveTo);
  void AddRecentFiles(QMenu& menu);
  void TabContextMenu(const QPoint& position);

  // Runs a flow unless one runs; busy shows the busy cursor.
  bool RunFlow(bool busy, const std::function<void()>& flow);
  // The project compiled for a window that shows it (memory map, object code): the size
  // check and a tokenizing compile of every program, as a flow.
  bool CompileProjectFlow();
  void FlowEnded();

  static QList<QRect> ScreenAreas();
  bool CloseSequence();
  void StorePlacements();
  void StartUpAfterFirstPaint();

  TSettings& m_settings;
  const QString m_programDirectory;
  std::unique_ptr<TWindowPrompts> m_ownPrompts;
  std::unique_ptr<TEditorShell> m_shell;
  THighlighter m_highlighter;
  std::unique_ptr<TFindReplace> m_find;
  std::unique_ptr<TPreferencesForm> m_preferences;
  TEditorOptions m_editorOptions;
  TEditorPage* m_previewPage = nullptr;
  TEditorPage* m_pageBeforePreview = nullptr;
  TStatusPanels* m_panels = nullptr;
  QTabWidget* m_tabs = nullptr;
  QSplitter* m_pageSplitter = nullptr;
  TExplorer* m_explorer = nullptr;
  QToolBar* m_toolBar = nullptr;
  std::vector<TEditorPageWidget*> m_pageWidgets;
  std::array<QAction*, kActionCount> m_actions{};
  std::array<QMenu*, kActionCount> m_submenus{};
  std::vector<QAction*> m_recentItems;
  QAction* m_exitSeparator = nullptr;
  QMenu* m_fileMenu = nullptr;
  QMenu* m_directiveMenu = nullptr;
  QMenu* m_pageMenu = nullptr;
  QMenu* m_pageBookmarks = nullptr;
  QMenu* m_tabMenu = nullptr;
  QAction* m_debugItemsSeparator = nullptr;
  QList<QKeySequence> m_shortcuts;
  QString m_explorerDirectory;
  const TEditorPage* m_pageBeforeTabMenu = nullptr;
  int m_flowDepth = 0;
  bool m_closeDeferred = false;
  bool m_closing = false;
  std::function<bool()> m_closeHold;
  bool m_firstPaintSeen = false;
  std::array<QString, 8> m_helpFiles;
};
