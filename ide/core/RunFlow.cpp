// The Run and Identify flows of TEditorCore: scans through the progress window's model,
// choosing the module, and the download of the selected programs.

#include "EditorCore.h"
#include "RetokenizeModel.h"

#include "Download.h"
#include "portlist/PortMetrics.h"
#include "PortScan.h"
#include "progress/ProgressModel.h"

namespace {

constexpr const char* kAuto = "AUTO";

TModuleModel ModuleModel(int model) { return static_cast<TModuleModel>(model); }

QString PortOfRow(const TProgressModel& progress, int row) {
  QString port = progress.Cell(row, TProgressColumn::Port);
  if (port.endsWith(':')) port.chop(1);
  return port;
}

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
    if (kind >= 1 && kind <= kIdentifiedKindCount) ++counts[kind];
  }
  return counts;
}

}  // namespace

void TEditorCore::SetCommunication(TPortMetrics* searchList, TProgressModel* progress) {
  m_searchList = searchList;
  m_progress = progress;
}

bool TEditorCore::Scan(int model, const QString& target) {
  m_progress->RebuildRows(ListedPorts(*m_searchList));
  TPortScanner scanner(*m_searchList, *m_progress);
  scanner.SetTarget(target.toStdString());
  scanner.SetIgnoreTM1(IgnoreTM1());
  scanner.SetCommErrorDialog([this](const QString& message, qint64 number) {
    return m_services.Prompts.CommunicationError(message, number);
  });
  return scanner.ScanPorts(ModuleModel(model));
}

void TEditorCore::CloseProgressUnlessIdentifying() {
  if (!SwitchGiven(kSwitchIdentify)) m_progress->RequestClose();
}

TModuleOutcome TEditorCore::ChooseModule(bool noRetokenize) {
  const int model = m_project.Model;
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
  for (int kind = 1; kind <= kIdentifiedKindCount; ++kind) found += counts[kind];
  const QString longName = LongModelName(model);
  if (found == 0) {
    m_services.Results.WriteResultLine(TResultTag::Error,
                                       QStringLiteral("302-No BASIC Zirkos found."));
    if (!m_services.Results.PromptsSuppressed()) {
      const QString port = m_project.PortToScan;
      const bool single = port.compare(kAuto, Qt::CaseInsensitive) != 0;
      m_services.Prompts.CommunicationError(
          "No BASIC Zirkos found" + (single ? " on port " + port : QString()) + ".", 0);
    }
    CloseProgressUnlessIdentifying();
    return {};
  }
  if (matching == 0) {
    const bool batchIdentify = SwitchGiven(kSwitchIdentify);
    if (noRetokenize || batchIdentify) {
      if (batchIdentify && !noRetokenize)
        m_services.Results.WriteResultLine(TResultTag::Event,
                                           QStringLiteral("353-One or more BASIC Zirkos found."));
      else
        ReportError("303-No " + longName + " found.");
      outcome = {};
    } else {
      TRetokenizeModel dialog;
      dialog.Prepare(model, counts);
      outcome = {-1, ModelOfRetokenizeResult(m_services.Prompts.ModuleMismatch(dialog))};
    }
    CloseProgressUnlessIdentifying();
    return outcome;
  }
  if (matching > 1) {
    m_progress->RequestClose();
    if (SwitchGiven(kSwitchNoPrompts)) {
      m_services.Results.WriteResultLine(
          TResultTag::Error,
          QStringLiteral("306-Duplicate devices found.  Select COM port of desired unit."));
      return {};
    }
    m_services.Results.WriteResultLine(TResultTag::Event,
                                       QStringLiteral("501-Duplicate devices found."));
    const int row = m_services.Prompts.ChooseModule(
        "There is more than one " + longName + " connected to your computer. Please click on "
        "the desired unit from the list below and click the download button.");
    if (row < 0 || row >= m_progress->RowCount() || !m_progress->Choosable(row)) {
      m_services.Results.WriteResultLine(TResultTag::Event,
                                         QStringLiteral("351-User cancelled device selection."));
      return {};
    }
    m_services.Results.WriteResultLine(
        TResultTag::Event, "502-User selected device on " + PortOfRow(*m_progress, row) + ".");
    emit ProgressWanted(true);
    return {row, kNoModel};
  }
  m_progress->ScrollToRow(outcome.Row);
  return outcome;
}

TModuleOutcome TEditorCore::FindModule() {
  for (;;) {
    emit ProgressWanted(true);
    if (!Scan(m_project.Model, m_project.PortToScan)) {
      CloseProgressUnlessIdentifying();
      return {};
    }
    const TModuleOutcome outcome = ChooseModule(false);
    if (outcome.RetokenizeModel == kNoModel) return outcome;
    if (!CompileProject(outcome.RetokenizeModel, 0, false, {})) return {};
  }
}

void TEditorCore::SlotDownloaded(int slot, bool ok) {
  TEditorPage* page = m_project.ProgramPages[slot];
  if (!page) return;
  if (ok) {
    m_pages.SetDownloaded(page, true);
    if (Interactive()) {
      EmitStatus(TStatusPanel::Downloaded, QStringLiteral("Downloaded"), TFlash::None);
      EmitStatus(TStatusPanel::Result, QStringLiteral("Tokenize/Download Successful"),
                 TFlash::Success);
    }
    return;
  }
  m_pages.Activate(page);
  for (int later = slot; later < kProgramSlots; ++later)
    if (TEditorPage* program = m_project.ProgramPages[later])
      m_pages.SetDownloaded(program, false);
  if (Interactive()) {
    EmitStatus(TStatusPanel::Downloaded, QString(), TFlash::None);
    EmitStatus(TStatusPanel::Result, QStringLiteral("Tokenize Successful, Download Failed"),
               TFlash::DownloadFailed);
  }
}

bool TEditorCore::Download(int row) {
  const int model = m_project.Model;
  const TSlotChoice choice = SelectSlots();
  std::vector<TSlotProgram> programs(kProgramSlots);
  std::vector<TProgramEntry> bars;
  TDownloadRequest request;
  request.Port = PortOfRow(*m_progress, row).toStdString();
  request.Row = row;
  request.Model = ModuleModel(model);
  request.VersionText = m_progress->Cell(row, TProgressColumn::Version).toStdString();
  request.NeedsTerminal = choice.Debug;
  request.TerminalSuppressed = SwitchGiven(kSwitchNoDebug);
  for (int slot = 0; slot < kProgramSlots; ++slot) {
    const TEditorPage* page = m_project.ProgramPages[slot];
    if (!page) continue;
    const TSlotResult& result = m_slotResults.At(model, slot);
    TSlotProgram& program = programs[slot];
    program.DebugFlag = result.DebugFlag != 0;
    program.PacketCount = result.PacketCount;
    std::copy_n(result.Packets, program.Packets.size(), program.Packets.begin());
    bars.resize(slot + 1);
    bars[slot] = {page->ShortName(), m_project.PacketCounts[slot]};
    if (m_project.Selected[slot]) request.Programs.push_back({slot, &program});
  }
  m_progress->AssignProgressBars(bars);
  m_progress->SetProgressLines(SwitchGiven(kSwitchUpdates));
  TDownloadHooks hooks;
  hooks.SlotDone = [this](int slot, bool ok) { SlotDownloaded(slot, ok); };
  if (OpenTerminal)
    hooks.OpenTerminal = [this, debug = choice.DebugMode != 0](int place, TModuleModel module) {
      OpenTerminal(place, static_cast<int>(module), debug);
    };
  return RunDownload(request, *m_progress, hooks);
}

bool TEditorCore::Run() {
  if (!m_searchList || !m_progress || !CheckSourceSize()) return false;
  if (!CompileProject(0, 0, true, {})) return false;
  emit SymbolRefreshWanted();
  if (!CompileProject(0, 0, false, {})) return false;
  const TModuleOutcome outcome = FindModule();
  if (outcome.Cancelled()) return false;
  const bool downloaded = Download(outcome.Row);
  m_progress->RequestClose();
  return downloaded;
}

bool TEditorCore::Identify() {
  if (!m_searchList || !m_progress) return false;
  emit ProgressWanted(false);
  if (!Scan(kNoModel, ComPortSetting())) return false;
  if (!SwitchGiven(kSwitchIdentify)) return true;
  const TKindCounts counts = CountModules(*m_progress);
  const bool found = std::any_of(counts.begin(), counts.end(), [](int n) { return n > 0; });
  if (found)
    m_services.Results.WriteResultLine(TResultTag::Event,
                                       QStringLiteral("353-One or more BASIC Zirkos found."));
  else
    m_services.Results.WriteResultLine(TResultTag::Error,
                                       QStringLiteral("302-No BASIC Zirkos found."));
  return found;
}
