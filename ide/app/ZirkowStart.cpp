#include "ZirkowStart.h"

#include "ZirkowOperations.h"

#include "EditorCore.h"
#include "EditorPrompts.h"
#include "dialogs/DisplayPlatform.h"
#include "dialogs/ErrorBox.h"
#include "dialogs/MsgForm.h"
#include "pipe/EditorPipeMode.h"
#include "portlist/PortMetrics.h"
#include "ports/PortDiscovery.h"
#include "resultlines/ResultLines.h"
#include "settings/Settings.h"
#include "tokenizer.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kExitWindowUnavailable = 2;

// The port list decides which $PORT names are known (message 216).
class TKnownPorts {
 public:
  explicit TKnownPorts(TSettings& settings) {
    m_metrics.SetRules(settings.Text(TSetting::SerialSearchRules).toStdString());
    try {
      m_metrics.Rescan();
    } catch (const EPortDiscovery&) {
      // No port is known then; every $PORT name is reported.
    }
  }
  bool Known(const QString& port) const {
    return m_metrics.PortIndex(port.toUpper().toStdString()) >= 0;
  }

 private:
  TPortMetrics m_metrics;
};

// What batch and pipe modes run on: the editor pages and the flows without windows.
class TWindowlessEditor {
 public:
  explicit TWindowlessEditor(TSettings& settings)
      : m_ports(settings),
        m_core(TShellServices{settings, ResultWriter(), m_prompts, m_tokenizer,
                              [this](const QString& port) { return m_ports.Known(port); }}),
        m_operations(m_core, settings) {
    m_core.Pages().NewPage(true);
  }
  TZirkowOperations& Operations() { return m_operations; }

 private:
  TSilentPrompts m_prompts;
  zirko::TTokenizer m_tokenizer;
  TKnownPorts m_ports;
  TEditorCore m_core;
  TZirkowOperations m_operations;
};

int RunBatch(TSettings& settings, const TRunState& state) {
  TWindowlessEditor editor(settings);
  editor.Operations().Execute(state);
  return 0;
}

int RunPipeMode(TSettings& settings, TRunState& state, const TParseContext& context) {
  TWindowlessEditor editor(settings);
  TEditorPipeMode pipeMode(ResultWriter(), state, context);
  try {
    pipeMode.Start();
  } catch (const EPipeCreation& failure) {
    ReportError(failure.Message());
    return 0;
  }
  pipeMode.Run([&](const TRunState& command) { editor.Operations().Execute(command); });
  return 0;
}

int ReportWindowUnavailable() {
  std::fprintf(stderr,
               "%s: the editor window is not available in this build; use /Tokenize, "
               "/Identify, /Download or /Pipe (see /Help).\n",
               qPrintable(OwnProgramPlace().Name));
  return kExitWindowUnavailable;
}

}  // namespace

TProgramPlace OwnProgramPlace() {
  const QFileInfo own(QCoreApplication::applicationFilePath());
  return {own.absolutePath(), own.fileName()};
}

void PresentHelp(const QString& helpText) {
  if (ResultWriter().OutputHandle() != kInvalidHandle) {
    const QByteArray text = helpText.toLocal8Bit() + "\r\n";
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
  }
  if (DialogsUnattended()) return;
  TMsgForm box;
  box.Show(TMsgForm::kInformation, OwnProgramPlace().Name, QString(), false,
           {QObject::tr("OK")}, 0, helpText);
}

void ReportCommandLineFailure(const ECommandLineError& error, const TRunState& state) {
  ResultWriter().SetSwitchSet(state.Switches);
  const QString message = TopLevelMessage(error);
  if (!message.isEmpty()) ReportError(message);
}

int RunZirkow(const QStringList& arguments) {
  const TProgramPlace place = OwnProgramPlace();
  TSettings settings;
  settings.Start(place.Directory);
  InstallErrorBox(ResultWriter());

  TRunState state;
  const TParseContext context{place.Directory, place.Name, ResultWriter().Redirected(),
                              PresentHelp};
  try {
    ParseCommandLine(arguments, state, context);
  } catch (const ECommandLineError& error) {
    ReportCommandLineFailure(error, state);
    return 0;
  }
  ResultWriter().SetSwitchSet(state.Switches);
  switch (StartMode(state.Switches)) {
    case TStartMode::Pipe: return RunPipeMode(settings, state, context);
    case TStartMode::Batch: return RunBatch(settings, state);
    case TStartMode::Interactive: break;
  }
  return ReportWindowUnavailable();
}
