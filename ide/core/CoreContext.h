#pragma once
// What the parts of the editor core share: the services, the pages, the project of the last
// collection, the slot results, and the façade's signals.

#include "EditorPages.h"
#include "EditorPrompts.h"
#include "ShellModels.h"
#include "SlotResults.h"

#include "report/ResultLines.h"

#include <QMetaType>
#include <QString>

#include <array>
#include <functional>

class TSettings;
namespace zirko {
class TTokenizer;
struct TTokenizeRecord;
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

// What a compile tells besides its result lines, for a tool that shows more of it: each
// program's tokenizer record, each directive error with its span, each directive changed in
// memory. Every call comes during CompileProject.
class TCompileWatch {
 public:
  virtual ~TCompileWatch() = default;
  // After a program's tokenize, successful or not; the record is the tokenizer's.
  virtual void ProgramTokenized(int program, const TEditorPage& page,
                                const zirko::TTokenizeRecord& record) = 0;
  // A directive error (its numbered message) at [start, start + length) of the page's text;
  // 0 and 0 when it has no place.
  virtual void DirectiveFailed(int program, const TEditorPage& page, const QString& message,
                               int start, int length) = 0;
  // A directive inserted or changed in the page's text (554 to 559).
  virtual void DirectiveChanged(const TEditorPage& page, const QString& notice) = 0;
};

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
  TCompileWatch* Watch = nullptr;  // none in the editor's own modes
};

// The project of the last collection and compile.
struct TProjectState {
  int Model = kNoModel;  // the current model, set by the directive pass
  int ProgramCount = 1;
  std::array<QString, kProgramSlots> ProgramNames;
  std::array<TEditorPage*, kProgramSlots> ProgramPages{};
  std::array<bool, kProgramSlots> Selected{};
  std::array<int, kProgramSlots> PacketCounts{};
  // The text revision each slot's program was compiled from: a download marks its page
  // "downloaded" only while the text is still that one.
  std::array<qint64, kProgramSlots> CompiledRevisions{};
  QString PortToScan;  // "AUTO" or a port name
  QString ForcedPort;  // /Com# of the command line: for this run, never stored in the settings
};

// The façade's signals, as the parts raise them.
class TCoreEvents {
 public:
  virtual ~TCoreEvents() = default;
  virtual void StatusChanged(const TStatusEvent& event) = 0;
  virtual void SymbolRefresh() = 0;
  virtual void ModelMenu() = 0;
  virtual void ProgressShown(bool downloadMode) = 0;
};

struct TCoreContext {
  TShellServices& Services;
  TEditorPages& Pages;
  TProjectState& Project;
  TSlotResults& SlotResults;
  TCoreEvents& Events;

  // Neither /Tokenize nor /Download (nor /Identify): a user is looking.
  bool Interactive() const { return !Services.Results.BatchOperation(); }
  // The port to scan unless a directive names one: /Com#, else the ComPort preference.
  QString ComPort() const;
  // The error reporter: an "ERR:" line, then the error box unless prompts are suppressed.
  void ReportError(const QString& message) const;
  void EmitStatus(TStatusPanel panel, const QString& text, TFlash flash) const;

  // The page whose name (file name, or untitled name) is the given one.
  TEditorPage* PageNamed(const QString& name) const;
  // The project state for a page: program 0 and, with members, the pages that name program
  // 0 as their project.
  void CollectPrograms(TEditorPage* page, bool withMembers) const;
  // Project pages from the last program down to program 0, found by their membership (the
  // current model may be another file's, from a later pass).
  QList<TEditorPage*> ProjectPagesDownward(TEditorPage* page) const;
};
