#pragma once
// The editor's flows without windows: page and file commands, recent files and favourite
// directories, the directive pass, project collection and compiling the project. The main
// window is a view over it; batch and pipe modes drive it with TSilentPrompts.
// Valid page pointers are those TEditorPages holds; the project state points at pages only
// until pages are closed (collect again after that).

#include "EditorPages.h"
#include "EditorPrompts.h"
#include "ShellModels.h"
#include "SlotResults.h"

#include "report/ResultLines.h"
#include "settings/SettingFormats.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class TPortMetrics;
class TProgressModel;
class TSettings;
namespace zirko {
class TTokenizer;
}

// A status the window shows in its status bar; batch and pipe modes ignore it.
enum class TStatusPanel : int { Downloaded = 3, Result = 4 };
enum class TFlash {
  None,
  Success,         // green background, white text
  Error,           // red background, white text
  DownloadFailed,  // yellow background, red text
};
struct TStatusEvent {
  TStatusPanel Panel = TStatusPanel::Result;
  QString Text;
  TFlash Flash = TFlash::None;
};
Q_DECLARE_METATYPE(TStatusEvent)

// What the shell uses besides the pages. The port check tells whether the serial port
// search list knows a port name (for the $PORT directive, message 216).
struct TShellServices {
  TSettings& Settings;
  TResultWriter& Results;
  TEditorPrompts& Prompts;
  zirko::TTokenizer& Tokenizer;
  std::function<bool(const QString& port)> PortKnown;
  // Commands come from a pipe master, whose reply ends at the first line below 501: a flow
  // that writes such a line ends there (batch mode reports a bad $PORT and goes on).
  bool PipeMode = false;
};

// The project of the last collection and compile.
struct TProjectState {
  int Model = kNoModel;  // the current model, set by the directive pass
  int ProgramCount = 1;
  std::array<QString, kProgramSlots> ProgramNames;
  std::array<TEditorPage*, kProgramSlots> ProgramPages{};
  std::array<bool, kProgramSlots> Selected{};
  std::array<int, kProgramSlots> PacketCounts{};
  QString PortToScan;  // "AUTO" or a port name
};

// The programs a download takes and the debug mode it needs.
struct TSlotChoice {
  bool Debug = false;  // some program of the project uses debug output
  int DebugMode = 0;   // 0 none, 1 models TM2..TM2F, 2 TM1
};

// What choosing the module after a scan decided: a row of the progress grid, a new
// tokenize for another model, or neither (cancel).
struct TModuleOutcome {
  int Row = -1;
  int RetokenizeModel = kNoModel;
  bool Cancelled() const { return Row < 0 && RetokenizeModel == kNoModel; }
};

// One directive pass (on program 0's page or a single file).
struct TDirectiveRequest {
  int ForceModel = kNoModel;
  bool RelaxVersionCheck = false;
  bool DirectivesOnly = false;  // no note about errors after the notice
  bool AskNotice = false;       // show the "Directive Changed" notice
  QString ForcePort;
  int ForceLanguage = 0;        // 0, 100, 200 or 250
  int Program = 0;              // the program's number in result lines
  bool Repeated = false;        // program 0 again: a bad $PORT has been reported already
};

// An Open From or Save To item: a caption and its folder; a separator comes before it when
// the group changes.
struct TDirectoryItem {
  QString Caption;
  QString Directory;
  bool SeparatorBefore = false;
};

inline constexpr int kTM1PacketCount = 255;  // what a TM1 slot reports as its packet count
inline constexpr const char* kSourceTooLarge = "Cannot compile.  Source size exceeds 64K bytes.";

class TEditorCore : public QObject {
  Q_OBJECT

 public:
  explicit TEditorCore(TShellServices services, QObject* parent = nullptr);
  ~TEditorCore() override;

  TEditorPages& Pages() { return m_pages; }
  const TProjectState& Project() const { return m_project; }
  TSlotResults& SlotResults() { return m_slotResults; }
  int CurrentModel() const { return m_project.Model; }
  TShellServices& Services() { return m_services; }

  // Run modes, from the result writer's switch set.
  // Neither /Tokenize nor /Download (nor /Identify): a user is looking.
  bool Interactive() const;
  // A batch or pipe operation runs (/Tokenize, /Identify or /Download).
  bool BatchOperation() const;
  // The error reporter: an "ERR:" line, then the error box unless prompts are suppressed.
  void ReportError(const QString& message);

  // --- Pages and files ---
  // New: with a plain page, or the NewFileTemplate's text when that file exists.
  TEditorPage* NewCommand(bool plainPage = false);
  // Opens one file into the active untitled empty page or a new page, without the
  // directive pass (batch and pipe modes run their compile next). Errors are reported.
  bool OpenFile(const QString& fileName, bool readOnly, bool activate = true);
  // The Open command: with no name the open dialog; each file is opened, added to the
  // recent files and given a directives-only compile, until one fails.
  bool OpenCommand(const QString& fileName = {}, const QString& directory = {},
                   bool readOnly = false);
  bool Save() { return SavePage(m_pages.Active()); }
  bool SaveAs(const QString& directory = {}) { return SavePageAs(m_pages.Active(), directory); }
  bool SavePage(TEditorPage* page);
  bool SavePageAs(TEditorPage* page, const QString& directory = {});
  // Closes one page, asking about unsaved changes when ask; false when it was kept.
  bool ClosePage(TEditorPage* page, bool ask, bool createWhenNone);
  // The Close command: the active page, or its whole project after the project question.
  bool CloseCommand();
  // Close All: project by project until none is left (then one untitled page) or one is
  // kept.
  bool CloseAll() { return CloseAllPages(true); }
  // Without a new page afterwards.
  bool CloseAllPages(bool createAfter);
  // Exit and the window's close box: with two or more pages the "Confirm Exit" question
  // (unless DontShowMultiMsg), then every page closed; false when the user keeps one.
  bool CloseForExit();
  // Files dropped from the desktop: sorted by name without regard to case and opened one by
  // one until one fails; a name that does not exist ends it with an error.
  bool OpenDropped(QStringList fileNames);
  // Batch and pipe modes: the page's whole project without questions; one untitled page is
  // left when no page remains.
  void CloseProjectSilently(TEditorPage* page);
  // Batch and pipe modes after a command: every page without questions, then one untitled
  // page (a retokenize for TM1 or TM2 leaves former members outside the project).
  void CloseEveryPageSilently();

  // --- Recent files and favourite directories (settings File01.., FavoriteDirectory01..) ---
  QStringList RecentFiles() const;
  void AddRecentFile(const QString& fileName);
  void RemoveRecentFile(const QString& fileName);
  QList<TFavouriteDirectory> Favourites() const;
  // Asks for the directory when none is given and then for a name; false when full or
  // cancelled.
  bool AddFavourite(const QString& directory = {});
  void MoveFavourite(int from, int to);
  void DeleteFavourite(int index);
  // The Open From and Save To items.
  QList<TDirectoryItem> DirectoryItems() const;

  // --- Directives, project and compile ---
  // The directive pass on a page.
  bool DirectivePass(TEditorPage* page, const TDirectiveRequest& request);
  // Fills the project state for a page (program 0 and, for TM2A..TM2F, its members).
  void CollectProject(TEditorPage* page);
  // Compile the project: directive passes on program 0 and each program, and unless
  // directivesOnly a tokenize of each into the slot results. Port names may carry "&".
  bool CompileProject(int forceModel, int forceLanguage, bool directivesOnly,
                      QString forcePort);
  // The active page holds less than 64K characters; otherwise the error is reported.
  bool CheckSourceSize();
  // Check Syntax: size check, directives-only compile, symbol refresh, tokenizing compile.
  bool CheckSyntax();
  // The Directive menu and the toolbar's model and language buttons.
  bool ForceModel(int model);
  bool ForceLanguage(int version);
  bool ForcePort(const QString& port);
  // Marks the project programs to download by the DownloadMode preference ("Modified",
  // "All", "Current"); with "Modified" and every page downloaded, the active page's
  // program. Reads the debug flags from the slot results.
  TSlotChoice SelectSlots();
  // --- Run and Identify, over the port search list and the progress window's model ---
  void SetCommunication(TPortMetrics* searchList, TProgressModel* progress);
  // Opens or reuses debug terminal `place` (1..4) on the download's port for the model,
  // brought to the front when the program uses debug output; without it the port is closed
  // after the final byte.
  std::function<void(int place, int model, bool bringToFront)> OpenTerminal;
  // Run: compile, find the module (retokenizing for another model when chosen), download
  // the selected programs. True when the last download succeeded.
  bool Run();
  // Scans the listed ports (target "AUTO") or the one port into the progress window's rows,
  // looking for modules of the model (kNoModel: any). False when scanning cannot start.
  bool Scan(int model, const QString& target);
  // Identify: scan the ComPort preference's port (or the search list for "AUTO"); batch
  // identify ends with "302-" or "353-".
  bool Identify();
  // Choosing the module after a scan of the current model; noRetokenize for the pot
  // scaling tool.
  TModuleOutcome ChooseModule(bool noRetokenize);
  // Batch and pipe Tokenize on an opened file's page: one tokenizing compile, "401-" when
  // every program succeeded, then the project closed without questions.
  bool TokenizeOperation(TEditorPage* page);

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
  friend class TDirectivePass;

  bool OpenOne(const QString& fileName, bool readOnly, bool activate);
  bool WritePage(TEditorPage* page, const QString& fileName);
  TSaveAsRequest SaveAsRequestOf(const TEditorPage& page, const QString& directory);
  int ModelOfText(const QString& text);
  void ResetProject(TEditorPage* page);
  // The collection; withMembers takes the pages that name program 0 as their project.
  void CollectPrograms(TEditorPage* page, bool withMembers);
  // Project pages from the last program down to program 0, found by their membership (the
  // current model may be another file's, from a later pass).
  QList<TEditorPage*> ProjectPagesDownward(TEditorPage* page);
  bool CloseProjectPages(const QList<TEditorPage*>& pages, bool ask);
  bool TokenizeProgram(int program, TEditorPage* page);
  // The program number of the active page in the collected project, 0 when it has none.
  int ActiveProgram() const;
  bool DirectiveBoxesSuppressed() const;
  void ReportDirectiveError(TEditorPage* page, int program, const QString& message, int start,
                            int length);
  void EmitStatus(TStatusPanel panel, const QString& text, TFlash flash);
  TModuleOutcome FindModule();
  void CloseProgressUnlessIdentifying();
  bool Download(int row);
  void SlotDownloaded(int slot, bool ok);
  bool SwitchGiven(std::uint32_t switchBit) const;
  bool IgnoreTM1() const;
  QString ComPortSetting() const;

  TShellServices m_services;
  TEditorPages m_pages;
  TProjectState m_project;
  TSlotResults m_slotResults;
  TPortMetrics* m_searchList = nullptr;
  TProgressModel* m_progress = nullptr;
};
