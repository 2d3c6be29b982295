#include "EditorShell.h"

#include "identify/PortSlotChoice.h"
#include "macros/MacroFile.h"
#include "portlistform/PortListForm.h"
#include "ports/PortDiscovery.h"
#include "report/ResultLines.h"
#include "serial/CrashMarkers.h"
#include "settings/Settings.h"
#include "ui/DisplayPlatform.h"

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <filesystem>

namespace {

// Scans see present, included ports only; the search list window shows the others while it
// is open.
void LoadSearchList(TPortMetrics& list, const TSettings& settings) {
  list.SetUsableOnly(true);
  list.SetRules(settings.Text(TSetting::SerialSearchRules).toStdString());
  try {
    list.Rescan();
  } catch (const EPortDiscovery&) {
    // No port is listed then: scans report 251, $PORT names 216.
  }
}

void LoadMacros(TMacroSet& macros, const TSettings& settings) {
  const QString file = settings.Text(TSetting::MacroKeyFile);
  if (file.isEmpty() || !QFile::exists(file)) return;
  LoadMacroFile(std::filesystem::path(QFile::encodeName(file).toStdString()), macros);
}

TTerminalMode TerminalModeOf(int model) {
  return model == kTM1 ? TTerminalMode::TM1 : TTerminalMode::SecondGeneration;
}

// Nothing is shown when prompts are suppressed or nobody can see the windows.
bool Silent() { return PromptsSuppressed() || DialogsUnattended(); }

}  // namespace

TEditorShell::TEditorShell(TSettings& settings, TEditorPrompts& prompts, bool pipeMode,
                           TShellViews views)
    : m_settings(settings),
      m_pipeMode(pipeMode),
      m_views(std::move(views)),
      m_progressForm(m_progress, m_views.MainWindow),
      m_terminals(settings, &m_searchList, m_macros, *this),
      m_core(TShellServices{settings, ResultWriter(), prompts, m_tokenizer,
                            [this](const QString& port) {
                              return m_searchList.PortIndex(port.toUpper().toStdString()) >= 0;
                            },
                            pipeMode}) {
  LoadSearchList(m_searchList, settings);
  SetMarkerDescriptionLookup(
      [this](const std::string& port) { return m_searchList.DescriptionOfPort(port); });
  m_searchList.OnPortEvent = [this](TPortEventKind kind, const std::string& port) {
    PortEvent(kind, port);
  };
  QObject::connect(&m_portWatcher, &TPortWatcher::PortEvent, &m_portWatcher,
                   [this](int kind, const QString& port) {
                     m_searchList.PortEvent(static_cast<TPortEventKind>(kind),
                                            port.toStdString());
                   });
  LoadMacros(m_macros, settings);
  WireProgressWindow();
  m_core.SetTerminalOpener([this](int place, int model, bool bringToFront) {
    m_terminals.OpenTerminal(place, TerminalModeOf(model), model, bringToFront);
  });
  m_core.Pages().NewPage(true);
}

TEditorShell::~TEditorShell() {
  m_core.SetTerminalOpener(nullptr);
  SetMarkerDescriptionLookup(nullptr);
}

void TEditorShell::WireProgressWindow() {
  TProgressFormHooks hooks;
  hooks.Scan = [this] { ScanAgain(); };
  hooks.EditPorts = [this] { EditPorts(); };
  hooks.Silent = &Silent;
  hooks.IgnoreTM1Changed = [this](bool ignore) {
    m_settings.SetBoolean(TSetting::IgnoreTM1, ignore);
  };
  m_progressForm.SetHooks(std::move(hooks));
  m_progressForm.SetSearchList(&m_searchList);
  QObject::connect(&m_progress, &TProgressModel::CloseRequested, &m_progressForm,
                   &TProgressForm::CloseAfterRepaint);
  QObject::connect(&m_core, &TEditorCore::ProgressWanted, &m_progressForm,
                   [this](bool downloadMode) { ShowProgress(downloadMode); });
  m_core.SetCommunication(&m_searchList, &m_progress, m_terminals.Hooks());
}

static_assert(kTM1DebugDataSize == zirko::kDebugDataSize);

// TM1 has one program slot.
TTM1DebugTable TEditorShell::TM1DebugTable() const {
  const TSlotResult& result = m_core.SlotResults().At(kTM1, 0);
  TTM1DebugTable table;
  table.EntryCount = result.DebugDataSize;
  std::copy_n(result.DebugData, table.Data.size(), table.Data.begin());
  return table;
}

void TEditorShell::TerminalsChanged() {
  if (m_views.TerminalsChanged) m_views.TerminalsChanged();
}

void TEditorShell::Run() {
  if (m_views.Run) m_views.Run();
}

void TEditorShell::FocusMainWindow() {
  if (m_views.FocusMainWindow) m_views.FocusMainWindow();
}

void TEditorShell::PortEvent(TPortEventKind kind, const std::string& port) {
  if (kind == TPortEventKind::Removal) MarkScanSlotsRemoved(port);
  m_terminals.PortEvent(static_cast<int>(kind), QString::fromStdString(port));
}

// Kept without a parent, as terminals come and go; it opens over the one that asked.
void TEditorShell::ShowMacroKeys(QWidget* terminal) {
  if (!m_macroKeys)
    m_macroKeys = std::make_unique<TMacroKeyForm>(m_macros, m_settings, m_macroPrompts);
  if (terminal)
    m_macroKeys->move(terminal->geometry().center() - m_macroKeys->rect().center());
  m_macroKeys->exec();
}

int TEditorShell::ChooseModule(const QString& message) {
  const int result = m_progressForm.ShowFor(true, false, message, m_core.CurrentModel() == kTM1,
                                            m_settings.Boolean(TSetting::IgnoreTM1));
  return result == TProgressForm::kRetry ? m_progressForm.SelectedRow() : -1;
}

void TEditorShell::EditPorts() {
  ShowPortList(m_searchList, m_settings, QApplication::activeWindow());
}

// In pipe mode the command's reply has already ended with its closing line, so this scan's
// lines are held back: the master would take them for the next command's reply.
void TEditorShell::ScanAgain() {
  TResultWriter& writer = ResultWriter();
  const int output = writer.OutputHandle();
  if (m_pipeMode) writer.SetHandles(kInvalidHandle, writer.InputHandle());
  m_core.Scan(kNoModel, m_core.ComPort());
  writer.SetHandles(output, writer.InputHandle());
}

// The progress window centres itself on the main window, or without one on the screen, as
// batch and pipe modes want it.
void TEditorShell::ShowProgress(bool downloadMode) {
  m_progressForm.ShowFor(downloadMode, false, {}, m_core.CurrentModel() == kTM1,
                         m_settings.Boolean(TSetting::IgnoreTM1));
}
