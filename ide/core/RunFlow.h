#pragma once
// The Run, Identify and module choice flows of the editor core, over the port search list
// and the progress window's model.

#include "CoreContext.h"
#include "ProjectCompiler.h"

#include "identify/PortSlotChoice.h"

#include <QString>

#include <functional>

class TPortMetrics;
class TProgressModel;

// What choosing the module after a scan decided: a row of the progress grid, a new
// tokenize for another model, or neither (cancel).
struct TModuleOutcome {
  int Row = -1;
  int RetokenizeModel = kNoModel;
  bool Cancelled() const { return Row < 0 && RetokenizeModel == kNoModel; }
};

class TRunFlow {
 public:
  // Run compiles through compiler, which also chooses the programs to download.
  TRunFlow(const TCoreContext& core, TProjectCompiler& compiler);

  // The debug terminals whose ports scans and downloads may borrow come with them.
  void SetCommunication(TPortMetrics* searchList, TProgressModel* progress,
                        TTerminalHooks terminals);
  // Opens or reuses debug terminal `place` (1..4) on the download's port for the model,
  // brought to the front when the program uses debug output; without it the port is closed
  // after the final byte.
  std::function<void(int place, int model, bool bringToFront)> OpenTerminal;
  // Every download hands its port to a debug terminal, whether the program uses debug
  // output or not (a monitor that shows all the module sends).
  void SetTerminalAfterEveryRun(bool on) { m_terminalAfterEveryRun = on; }

  // Run: compile, find the module (retokenizing for another model when chosen), download
  // the selected programs. True when the last download succeeded.
  bool Run();
  // Scans the listed ports (target "AUTO") or the one port into the progress window's rows,
  // looking for modules of the model (kNoModel: any). False when scanning cannot start.
  bool Scan(int model, const QString& target);
  // Identify: scan the ComPort preference's port (or the search list for "AUTO"); batch
  // identify ends with "302-" or "353-".
  bool Identify();
  // Choosing a module of `model` after a Scan(model, target); "No BASIC Zirkos found" names
  // the target when it is one port. noRetokenize: no other model is offered (the pot
  // scaling tool, which chooses a TM1 whatever the project's model).
  TModuleOutcome ChooseModule(int model, const QString& target, bool noRetokenize);

 private:
  TModuleOutcome FindModule();
  void CloseProgressUnlessIdentifying();
  bool Download(int row);
  void SlotDownloaded(int slot, bool ok);
  // "353-" when some module was found, else "302-".
  void WriteIdentifyOutcome(bool found);

  TCoreContext m_core;
  TProjectCompiler& m_compiler;
  TPortMetrics* m_searchList = nullptr;
  TProgressModel* m_progress = nullptr;
  TTerminalHooks m_terminals;
  QString m_openFailures;  // what to do about the ports the last scan could not open
  bool m_terminalAfterEveryRun = false;
};
