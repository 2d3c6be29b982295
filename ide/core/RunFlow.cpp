// The Run and Identify flows: scans through the progress window's model, choosing the
// module, and the download of the selected programs.

#include "RunFlow.h"

#include "EditorMessages.h"
#include "RetokenizeModel.h"

#include "download/Download.h"
#include "portlist/PortMetrics.h"
#include "identify/PortScan.h"
#include "progress/ProgressModel.h"
#include "settings/Settings.h"

namespace {

constexpr const char* kAuto = "AUTO";

// The numeric project model is used directly as the module enumerator's value.
TModuleModel ModuleModel(int model) { return static_cast<TModuleModel>(model); }

// One entry per listed port, in list order; Scan turns them into the progress grid's rows.
QStringList ListedPorts(const TPortMetrics& list) {
  QStringList ports;
  for (int i = 0; i < list.Count(); ++i) ports << QString::fromStdString(list.PortId(i));
  return ports;
}

// Modules per identified kind over every row of the grid.
TKindCounts CountModules(const TProgressModel& progress) {
  TKindCounts counts{};
  for (int row = 0; row < progress.RowCount(); ++row) {
    const int kind = progress.DeviceCode(row);
    // Unidentified rows and codes outside 1..10 are not counted, so counts[0] stays zero.
    if (kind >= 1 && kind <= kIdentifiedKindCount) ++counts[kind];
  }
  return counts;
}

}  // namespace

TRunFlow::TRunFlow(const TCoreContext& core, TProjectCompiler& compiler)
    : m_core(core), m_compiler(compiler) {}

// The pointers are not owned. Run and Identify return false while either is still null.
void TRunFlow::SetCommunication(TPortMetrics* searchList, TProgressModel* progress,
                                TTerminalHooks terminals) {
  m_searchList = searchList;
  m_progress = progress;
  m_terminals = std::move(terminals);
}

// Rebuilding the rows first discards the previous scan's results. Communication errors during the
// scan are passed to the prompts service's dialog with their number.
bool TRunFlow::Scan(int model, const QString& target) {
  m_progress->RebuildRows(ListedPorts(*m_searchList));
  TPortScanner scanner(*m_searchList, *m_progress);
  scanner.SetTarget(target.toStdString());
  scanner.SetTerminalHooks(m_terminals);
  scanner.SetIgnoreTM1(m_core.Services.Settings.Boolean(TSetting::IgnoreTM1));
  scanner.SetCommErrorDialog([this](const QString& message, qint64 number) {
    return m_core.Services.Prompts.CommunicationError(message, number);
  });
  return scanner.ScanPorts(ModuleModel(model));
}

void TRunFlow::CloseProgressUnlessIdentifying() {
  // Under the Identify switch the progress window stays open after the outcome.
  if (!m_core.Services.Results.SwitchGiven(kSwitchIdentify)) m_progress->RequestClose();
}

// Marks each row choosable only when its kind maps to the project's model; with no model, no row
// matches. Outcome.Row keeps the last matching row. The case then depends on counts. With no
// modules, the user is told and nothing is chosen. With modules but none of the model, the
// retokenize dialog may offer another model. With several matches, the user picks a row. With
// exactly one match, that row is chosen.
TModuleOutcome TRunFlow::ChooseModule(bool noRetokenize) {
  const int model = m_core.Project.Model;
  const TKindCounts counts = CountModules(*m_progress);
  int found = 0;
  int matching = 0;
  TModuleOutcome outcome;
  for (int row = 0; row < m_progress->RowCount(); ++row) {
    const bool ofModel = ModelOfKind(m_progress->DeviceCode(row)) == model && model != kNoModel;
    m_progress->SetChoosable(row, ofModel);
    if (ofModel) {
      outcome.Row = row;
      ++matching;
    }
  }
  // found totals every identified module of any kind, whatever its model.
  for (int kind = 1; kind <= kIdentifiedKindCount; ++kind) found += counts[kind];
  const QString longName = LongModelName(model);
  if (found == 0) {
    WriteIdentifyOutcome(false);
    if (!m_core.Services.Results.PromptsSuppressed()) {
      const QString port = m_core.Project.PortToScan;
      // A target other than "AUTO", in any letter case, is a single port and is named in the
      // message.
      const bool single = port.compare(kAuto, Qt::CaseInsensitive) != 0;
      m_core.Services.Prompts.CommunicationError(
          "No BASIC Zirkos found" + (single ? " on port " + port : QString()) + ".", 0);
    }
    CloseProgressUnlessIdentifying();
    return {};
  }
  if (matching == 0) {
    const bool batchIdentify = m_core.Services.Results.SwitchGiven(kSwitchIdentify);
    // Under batch identify without noRetokenize, modules were found (just not of this model), so
    // the outcome line is the found one. Every other case reports that no module of the model is
    // present.
    if (noRetokenize || batchIdentify) {
      if (batchIdentify && !noRetokenize)
        WriteIdentifyOutcome(true);
      else
        m_core.ReportError(EditorMessage(TEditorMessage::NoModuleOfModel, longName));
      outcome = {};
    } else {
      TRetokenizeModel dialog;
      dialog.Prepare(model, counts);
      // Row -1 with the chosen model asks FindModule to retokenize. Cancel maps to kNoModel, which
      // makes the outcome cancelled.
      outcome = {-1, ModelOfRetokenizeResult(m_core.Services.Prompts.ModuleMismatch(dialog))};
    }
    CloseProgressUnlessIdentifying();
    return outcome;
  }
  // The progress window is closed before prompting. Under the NoPrompts switch duplicates are an
  // error, and nothing is chosen.
  if (matching > 1) {
    m_progress->RequestClose();
    if (m_core.Services.Results.SwitchGiven(kSwitchNoPrompts)) {
      m_core.Services.Results.WriteResultLine(TResultTag::Error,
                                              EditorMessage(TEditorMessage::DuplicateModules));
      return {};
    }
    m_core.Services.Results.WriteResultLine(TResultTag::Event,
                                            EditorMessage(TEditorMessage::DuplicateModulesFound));
    const int row = m_core.Services.Prompts.ChooseModule(
        "There is more than one " + longName +
        " connected to your computer. Please click on "
        "the desired unit from the list below and click the download button.");
    // The chosen row must exist and be one of the model's modules; anything else counts as a
    // cancelled selection.
    if (row < 0 || row >= m_progress->RowCount() || !m_progress->Choosable(row)) {
      m_core.Services.Results.WriteResultLine(TResultTag::Event,
                                              EditorMessage(TEditorMessage::SelectionCancelled));
      return {};
    }
    m_core.Services.Results.WriteResultLine(
        TResultTag::Event,
        EditorMessage(TEditorMessage::ModuleSelected, m_progress->PortOf(row)));
    m_core.Events.ProgressShown(true);
    return {row, kNoModel};
  }
  // Exactly one match: that row is scrolled into view and chosen without asking.
  m_progress->ScrollToRow(outcome.Row);
  return outcome;
}

// Repeats scanning while the user picks another model in the mismatch dialog. Each repeat first
// recompiles the project forced to that model, then scans for it. The loop ends with a row or a
// cancel; a failed scan or compile also ends in a cancel.
TModuleOutcome TRunFlow::FindModule() {
  for (;;) {
    m_core.Events.ProgressShown(true);
    if (!Scan(m_core.Project.Model, m_core.Project.PortToScan)) {
      CloseProgressUnlessIdentifying();
      return {};
    }
    const TModuleOutcome outcome = ChooseModule(false);
    if (outcome.RetokenizeModel == kNoModel) return outcome;
    if (!m_compiler.CompileProject(outcome.RetokenizeModel, 0, false, {})) return {};
  }
}

// On success only this slot's page is marked downloaded. On failure the failed page is activated,
// and it and every later slot are marked not downloaded. A later download in "Modified" mode then
// selects them again.
void TRunFlow::SlotDownloaded(int slot, bool ok) {
  TEditorPage* page = m_core.Project.ProgramPages[slot];
  if (!page) return;
  if (ok) {
    m_core.Pages.SetDownloaded(page, true);
    if (m_core.Interactive()) {
      m_core.EmitStatus(TStatusPanel::Downloaded, QStringLiteral("Downloaded"), TFlash::None);
      m_core.EmitStatus(TStatusPanel::Result, QStringLiteral("Tokenize/Download Successful"),
                        TFlash::Success);
    }
    return;
  }
  m_core.Pages.Activate(page);
  for (int later = slot; later < kProgramSlots; ++later)
    if (TEditorPage* program = m_core.Project.ProgramPages[later])
      m_core.Pages.SetDownloaded(program, false);
  if (m_core.Interactive()) {
    m_core.EmitStatus(TStatusPanel::Downloaded, QString(), TFlash::None);
    m_core.EmitStatus(TStatusPanel::Result, QStringLiteral("Tokenize Successful, Download Failed"),
                      TFlash::DownloadFailed);
  }
}

// The programs vector is sized once before pointers into it are taken, so the request's pointers
// stay valid. bars grows to the highest present slot plus one, so gaps below get default entries.
// Every present slot gets a progress bar, but only selected slots go into the request. Each slot's
// packets come from the stored slot results for the project's model.
bool TRunFlow::Download(int row) {
  const int model = m_core.Project.Model;
  const TSlotChoice choice = m_compiler.SelectSlots();
  std::vector<TSlotProgram> programs(kProgramSlots);
  std::vector<TProgramEntry> bars;
  TDownloadRequest request;
  request.Port = m_progress->PortOf(row).toStdString();
  request.Row = row;
  request.Model = ModuleModel(model);
  request.VersionText = m_progress->Cell(row, TProgressColumn::Version).toStdString();
  request.NeedsTerminal = choice.Debug;
  request.TerminalSuppressed = m_core.Services.Results.SwitchGiven(kSwitchNoDebug);
  for (int slot = 0; slot < kProgramSlots; ++slot) {
    const TEditorPage* page = m_core.Project.ProgramPages[slot];
    if (!page) continue;
    const TSlotResult& result = m_core.SlotResults.At(model, slot);
    TSlotProgram& program = programs[slot];
    program.DebugFlag = result.DebugFlag != 0;
    program.PacketCount = result.PacketCount;
    std::copy_n(result.Packets, program.Packets.size(), program.Packets.begin());
    bars.resize(slot + 1);
    bars[slot] = {page->ShortName(), m_core.Project.PacketCounts[slot]};
    if (m_core.Project.Selected[slot]) request.Programs.push_back({slot, &program});
  }
  m_progress->AssignProgressBars(bars);
  m_progress->SetProgressLines(m_core.Services.Results.SwitchGiven(kSwitchUpdates));
  TDownloadHooks hooks;
  hooks.Terminals = m_terminals;
  hooks.SlotDone = [this](int slot, bool ok) { SlotDownloaded(slot, ok); };
  if (OpenTerminal)
    hooks.OpenTerminal = [this, debug = choice.DebugMode != 0](int place, TModuleModel module) {
      OpenTerminal(place, static_cast<int>(module), debug);
    };
  return RunDownload(request, *m_progress, hooks);
}

// Both compile stages must succeed before any scan. The symbol refresh here is unconditional,
// unlike Check Syntax. The progress window is closed after the download whatever its outcome.
bool TRunFlow::Run() {
  if (!m_searchList || !m_progress || !m_compiler.CheckSourceSize()) return false;
  if (!m_compiler.CompileProject(0, 0, true, {})) return false;
  m_core.Events.SymbolRefresh();
  if (!m_compiler.CompileProject(0, 0, false, {})) return false;
  const TModuleOutcome outcome = FindModule();
  if (outcome.Cancelled()) return false;
  const bool downloaded = Download(outcome.Row);
  m_progress->RequestClose();
  return downloaded;
}

// Outside batch identify, a scan that starts is success and nothing is counted. Under the switch,
// the result is whether any module was identified.
bool TRunFlow::Identify() {
  if (!m_searchList || !m_progress) return false;
  m_core.Events.ProgressShown(false);
  if (!Scan(kNoModel, m_core.Services.Settings.Text(TSetting::ComPort))) return false;
  if (!m_core.Services.Results.SwitchGiven(kSwitchIdentify)) return true;
  const TKindCounts counts = CountModules(*m_progress);
  const bool found = std::any_of(counts.begin(), counts.end(), [](int n) { return n > 0; });
  WriteIdentifyOutcome(found);
  return found;
}

void TRunFlow::WriteIdentifyOutcome(bool found) {
  if (found)
    m_core.Services.Results.WriteResultLine(TResultTag::Event,
                                            EditorMessage(TEditorMessage::ModulesFound));
  else
    m_core.Services.Results.WriteResultLine(TResultTag::Error,
                                            EditorMessage(TEditorMessage::NoModuleFound));
}
