#include "WindowlessEditor.h"

#include "RetokenizeForm.h"
#include "RetokenizeModel.h"

#include "macros/MacroFile.h"
#include "dialogs/DisplayPlatform.h"
#include "dialogs/MsgForm.h"
#include "portlistform/PortListForm.h"
#include "progress/CommErrorForm.h"
#include "identify/PortSlotChoice.h"
#include "ports/PortDiscovery.h"
#include "resultlines/ResultLines.h"
#include "serial/CrashMarkers.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <filesystem>

namespace {

void LoadSearchList(TPortMetrics& list, const TSettings& settings) {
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
  return model == kTM1 ? TTerminalMode::Tm1 : TTerminalMode::SecondGeneration;
}

}  // namespace

void TWindowlessPrompts::Beep() { QApplication::beep(); }

void TWindowlessPrompts::ErrorBox(const QString& text) {
  Beep();
  TMsgForm box(QApplication::activeWindow());
  box.Show(TMsgForm::kError, QObject::tr("Error"), QString(), false, {QObject::tr("OK")}, 0,
           text);
}

void TWindowlessPrompts::WarningBox(const QString& text) {
  Beep();
  TMsgForm box(QApplication::activeWindow());
  box.Show(TMsgForm::kWarning, QObject::tr("Warning"), QString(), false, {QObject::tr("OK")},
           0, text);
}

int TWindowlessPrompts::CommunicationError(const QString& text, qint64 number) {
  TCommError dialog(QApplication::activeWindow());
  dialog.SetHooks({nullptr, m_editPorts, nullptr});
  return dialog.Show(text, number);
}

int TWindowlessPrompts::ModuleMismatch(TRetokenizeModel& dialog) {
  int result = TRetokenizeModel::Cancel();
  if (!PromptsSuppressed()) {
    TRetokenizeForm form(QApplication::activeWindow());
    result = form.Show(dialog.SourceModel(), dialog.Counts());
  }
  // The master's closing line; whoever pressed Cancel needs no box about it.
  if (m_pipeMode && ModelOfRetokenizeResult(result) == kNoModel)
    WriteResultLine(TResultTag::Error, QString::fromLatin1(kMismatchUnanswered));
  return result;
}

TWindowlessEditor::TWindowlessEditor(TSettings& settings, bool pipeMode)
    : m_settings(settings),
      m_pipeMode(pipeMode),
      m_progressForm(m_progress),
      m_prompts(
          pipeMode, [this](const QString& message) { return ChooseModule(message); },
          [this] { EditPorts(); }),
      m_terminals(settings, &m_searchList, m_macros, *this),
      m_core(TShellServices{settings, ResultWriter(), m_prompts, m_tokenizer,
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
  TProgressFormHooks hooks;
  hooks.Scan = [this] { ScanAgain(); };
  hooks.EditPorts = [this] { EditPorts(); };
  hooks.Silent = &TWindowlessEditor::Silent;
  m_progressForm.SetHooks(std::move(hooks));
  m_progressForm.SetSearchList(&m_searchList);
  m_progressForm.SetSettings(&m_settings);
  QObject::connect(&m_progress, &TProgressModel::CloseRequested, &m_progressForm,
                   &TProgressForm::CloseAfterRepaint);
  QObject::connect(&m_core, &TEditorCore::ProgressWanted, &m_progressForm,
                   [this](bool downloadMode) { ShowProgress(downloadMode); });
  m_core.SetCommunication(&m_searchList, &m_progress);
  m_core.OpenTerminal = [this](int place, int model, bool bringToFront) {
    m_terminals.OpenTerminal(place, TerminalModeOf(model), model, bringToFront);
  };
  m_core.Pages().NewPage(true);
}

TWindowlessEditor::~TWindowlessEditor() {
  m_core.OpenTerminal = nullptr;
  SetMarkerDescriptionLookup(nullptr);
}

static_assert(kTm1DebugDataSize == zirko::kDebugDataSize);

TTm1DebugTable TWindowlessEditor::Tm1DebugTable() const {
  const zirko::TTokenizeRecord& record = m_tokenizer.Record();
  TTm1DebugTable table;
  table.EntryCount = record.DebugDataSize;
  std::copy_n(record.DebugData(), table.Data.size(), table.Data.begin());
  return table;
}

void TWindowlessEditor::PortEvent(TPortEventKind kind, const std::string& port) {
  if (kind == TPortEventKind::Removal) MarkScanSlotsRemoved(port);
  m_terminals.PortEvent(static_cast<int>(kind), QString::fromStdString(port));
}

// Kept without a parent, as terminals come and go; it opens over the one that asked.
void TWindowlessEditor::ShowMacroKeys(QWidget* terminal) {
  if (!m_macroKeys)
    m_macroKeys = std::make_unique<TMacroKeyForm>(m_macros, m_settings, m_macroPrompts);
  if (terminal)
    m_macroKeys->move(terminal->geometry().center() - m_macroKeys->rect().center());
  m_macroKeys->exec();
}

void TWindowlessEditor::EditPorts() {
  ShowPortList(m_searchList, m_settings, QApplication::activeWindow());
}

bool TWindowlessEditor::Silent() { return PromptsSuppressed() || DialogsUnattended(); }

int TWindowlessEditor::ChooseModule(const QString& message) {
  const int result = m_progressForm.ShowFor(true, false, message, m_core.CurrentModel() == kTM1,
                                            m_settings.Boolean(TSetting::IgnoreTM1));
  return result == TProgressForm::kRetry ? m_progressForm.SelectedRow() : -1;
}

// In pipe mode the command's reply has already ended with its closing line, so this scan's
// lines are held back: the master would take them for the next command's reply.
void TWindowlessEditor::ScanAgain() {
  TResultWriter& writer = ResultWriter();
  const int output = writer.OutputHandle();
  if (m_pipeMode) writer.SetHandles(kInvalidHandle, writer.InputHandle());
  m_core.Scan(kNoModel, m_settings.Text(TSetting::ComPort));
  writer.SetHandles(output, writer.InputHandle());
}

// Without a main window the progress window places itself at the screen centre, as batch
// and pipe modes want it.
void TWindowlessEditor::ShowProgress(bool downloadMode) {
  m_progressForm.ShowFor(downloadMode, false, {}, m_core.CurrentModel() == kTM1,
                         m_settings.Boolean(TSetting::IgnoreTM1));
}
