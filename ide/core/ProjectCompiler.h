#pragma once
// The project compiler of the editor core: the directive pass, project collection,
// compiling the project into the slot results, Check Syntax, the Directive menu's forcing
// and the choice of the programs a download takes.

#include "CoreContext.h"
#include "EditorFiles.h"

#include <QString>

inline constexpr int kTM1PacketCount = 255;  // what a TM1 slot reports as its packet count

// One directive pass (on program 0's page or a single file).
struct TDirectiveRequest {
  int ForceModel = kNoModel;
  bool RelaxVersionCheck = false;
  bool DirectivesOnly = false;  // no note about errors after the notice
  bool AskNotice = false;       // show the "Directive Changed" notice
  QString ForcePort;
  int ForceLanguage = 0;  // 0, 100, 200 or 250
  int Program = 0;        // the program's number in result lines
  bool Repeated = false;  // program 0 again: a bad $PORT has been reported already
};

// The programs a download takes and the debug mode it needs.
struct TSlotChoice {
  bool Debug = false;  // some program of the project uses debug output
  int DebugMode = 0;   // 0 none, 1 models TM2..TM2F, 2 TM1
};

class TProjectCompiler {
 public:
  // Members a pass finds missing are opened through files.
  TProjectCompiler(const TCoreContext& core, TEditorFiles& files);

  // The directive pass on a page.
  bool DirectivePass(TEditorPage* page, const TDirectiveRequest& request);
  // Fills the project state for a page (program 0 and, for TM2A..TM2F, its members).
  void CollectProject(TEditorPage* page);
  // Compile the project: directive passes on program 0 and each program, and unless
  // directivesOnly a tokenize of each into the slot results. Port names may carry "&".
  bool CompileProject(int forceModel, int forceLanguage, bool directivesOnly, QString forcePort);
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
  // Batch and pipe Tokenize on an opened file's page: one tokenizing compile, "401-" when
  // every program succeeded, then the project closed without questions.
  bool TokenizeOperation(TEditorPage* page);

 private:
  bool TokenizeProgram(int program, TEditorPage* page);
  // The program number of the active page in the collected project, 0 when it has none.
  int ActiveProgram() const;

  TCoreContext m_core;
  TEditorFiles& m_files;
};
