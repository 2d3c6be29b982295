#pragma once
// The editor's flows without windows, behind one façade over its three parts: the file
// commands and pages (TEditorFiles), the directive pass and project compile
// (TProjectCompiler), and the Run, Identify and module choice flows (TRunFlow). The main
// window is a view over it; batch and pipe modes drive it with TSilentPrompts.
// Valid page pointers are those TEditorPages holds; the project state points at pages only
// until pages are closed (collect again after that).

#include "CoreContext.h"
#include "EditorFiles.h"
#include "EditorPages.h"
#include "EditorPrompts.h"
#include "ProjectCompiler.h"
#include "RunFlow.h"
#include "ShellModels.h"
#include "SlotResults.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class TPortMetrics;
class TProgressModel;

class TEditorCore : public QObject, private TCoreEvents {
  Q_OBJECT

 public:
  explicit TEditorCore(TShellServices services, QObject* parent = nullptr);
  ~TEditorCore() override;

  TEditorPages& Pages() { return m_pages; }
  const TProjectState& Project() const { return m_project; }
  TSlotResults& SlotResults() { return m_slotResults; }
  const TSlotResults& SlotResults() const { return m_slotResults; }
  int CurrentModel() const { return m_project.Model; }
  TShellServices& Services() { return m_services; }
  // /Com# of the command line: scans use it instead of ComPort for this run, and the
  // settings keep their own value.
  void SetForcedPort(const QString& port);
  QString ComPort() const { return m_context.ComPort(); }

  // --- Pages and files ---
  TEditorPage* NewCommand(bool plainPage = false) { return m_files.NewCommand(plainPage); }
  bool OpenFile(const QString& fileName, bool readOnly, bool activate = true) {
    return m_files.OpenFile(fileName, readOnly, activate);
  }
  bool OpenCommand(const QString& fileName = {}, const QString& directory = {},
                   bool readOnly = false) {
    return m_files.OpenCommand(fileName, directory, readOnly);
  }
  bool Save() { return m_files.SavePage(m_pages.Active()); }
  bool SaveAs(const QString& directory = {}) {
    return m_files.SavePageAs(m_pages.Active(), directory);
  }
  bool SavePage(TEditorPage* page) { return m_files.SavePage(page); }
  bool SavePageAs(TEditorPage* page, const QString& directory = {}) {
    return m_files.SavePageAs(page, directory);
  }
  bool ClosePage(TEditorPage* page, bool ask, bool createWhenNone) {
    return m_files.ClosePage(page, ask, createWhenNone);
  }
  bool CloseCommand() { return m_files.CloseCommand(); }
  bool CloseAll() { return m_files.CloseAllPages(true); }
  bool CloseAllPages(bool createAfter) { return m_files.CloseAllPages(createAfter); }
  bool CloseForExit() { return m_files.CloseForExit(); }
  bool OpenDropped(QStringList fileNames) { return m_files.OpenDropped(std::move(fileNames)); }
  void CloseProjectSilently(TEditorPage* page) { m_files.CloseProjectSilently(page); }
  void CloseEveryPageSilently() { m_files.CloseEveryPageSilently(); }

  // --- Recent files and favourite directories ---
  QStringList RecentFiles() const { return m_files.RecentFiles(); }
  void AddRecentFile(const QString& fileName) { m_files.AddRecentFile(fileName); }
  void RemoveRecentFile(const QString& fileName) { m_files.RemoveRecentFile(fileName); }
  QList<TFavouriteDirectory> Favourites() const { return m_files.Favourites(); }
  bool AddFavourite(const QString& directory = {}) { return m_files.AddFavourite(directory); }
  void MoveFavourite(int from, int to) { m_files.MoveFavourite(from, to); }
  void DeleteFavourite(int index) { m_files.DeleteFavourite(index); }
  QList<TDirectoryItem> DirectoryItems() const { return m_files.DirectoryItems(); }

  // --- Directives, project and compile ---
  bool DirectivePass(TEditorPage* page, const TDirectiveRequest& request) {
    return m_compiler.DirectivePass(page, request);
  }
  void CollectProject(TEditorPage* page) { m_compiler.CollectProject(page); }
  bool CompileProject(int forceModel, int forceLanguage, bool directivesOnly,
                      const QString& forcePort) {
    return m_compiler.CompileProject(forceModel, forceLanguage, directivesOnly, forcePort);
  }
  bool CheckSourceSize() { return m_compiler.CheckSourceSize(); }
  bool CheckSyntax() { return m_compiler.CheckSyntax(); }
  bool ForceModel(int model) { return m_compiler.ForceModel(model); }
  bool ForceLanguage(int version) { return m_compiler.ForceLanguage(version); }
  bool ForcePort(const QString& port) { return m_compiler.ForcePort(port); }
  TSlotChoice SelectSlots() { return m_compiler.SelectSlots(); }
  bool TokenizeOperation(TEditorPage* page) { return m_compiler.TokenizeOperation(page); }

  // --- Run and Identify, over the port search list and the progress window's model ---
  // The debug terminals (their hooks) are those whose ports scans and downloads may borrow.
  void SetCommunication(TPortMetrics* searchList, TProgressModel* progress,
                        TTerminalHooks terminals = {}) {
    m_runFlow.SetCommunication(searchList, progress, std::move(terminals));
  }
  // Opens or reuses debug terminal `place` (1..4) on the download's port for the model,
  // brought to the front when the program uses debug output; without it the port is closed
  // after the final byte.
  void SetTerminalOpener(std::function<void(int place, int model, bool bringToFront)> open) {
    m_runFlow.OpenTerminal = std::move(open);
  }
  // Every download hands its port to debug terminal (OpenTerminal's) place, debug output
  // or not.
  void SetTerminalAfterEveryRun(bool on) { m_runFlow.SetTerminalAfterEveryRun(on); }
  bool Run() { return m_runFlow.Run(); }
  bool Scan(int model, const QString& target) { return m_runFlow.Scan(model, target); }
  bool Identify() { return m_runFlow.Identify(); }
  // A module of `model` after Scan(model, target); noRetokenize offers no other model.
  TModuleOutcome ChooseModule(int model, const QString& target, bool noRetokenize) {
    return m_runFlow.ChooseModule(model, target, noRetokenize);
  }

 signals:
  void Status(const TStatusEvent& event);
  // The symbol highlighting should be rebuilt for the active page.
  void SymbolRefreshWanted();
  // The Directive menu's model submenu should open (a file whose model is unknown).
  void ModelMenuWanted();
  // The progress window should show in download or scanning mode (at the screen centre in
  // batch modes); its model's CloseRequested hides it.
  void ProgressWanted(bool downloadMode);

 private:
  void StatusChanged(const TStatusEvent& event) override { emit Status(event); }
  void SymbolRefresh() override { emit SymbolRefreshWanted(); }
  void ModelMenu() override { emit ModelMenuWanted(); }
  void ProgressShown(bool downloadMode) override { emit ProgressWanted(downloadMode); }

  TShellServices m_services;
  TEditorPages m_pages;
  TProjectState m_project;
  TSlotResults m_slotResults;
  TCoreContext m_context;
  TEditorFiles m_files;
  TProjectCompiler m_compiler;
  TRunFlow m_runFlow;
};
