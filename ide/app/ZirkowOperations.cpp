#include "ZirkowOperations.h"

#include "EditorCore.h"

#include "settings/Settings.h"

// The editor core reads the same bits from the result writer's switch set.
static_assert(shellswitch::kTokenize == kSwitchTokenize);
static_assert(shellswitch::kIdentify == kSwitchIdentify);
static_assert(shellswitch::kDownload == kSwitchDownload);
static_assert(shellswitch::kUpdates == kSwitchUpdates);
static_assert(shellswitch::kNoDebug == kSwitchNoDebug);
static_assert(shellswitch::kNoPrompts == kSwitchNoPrompts);

TZirkowOperations::TZirkowOperations(TEditorCore& core, TSettings& settings)
    : m_core(core), m_settings(settings) {}

void TZirkowOperations::Execute(const TRunState& state) {
  if (!state.ForcedPort.isEmpty()) m_settings.SetText(TSetting::ComPort, state.ForcedPort);
  switch (Operation(state.Switches)) {
    case TOperation::Tokenize: Tokenize(state); break;
    case TOperation::Identify:
    case TOperation::Download: ReportUnavailable(state); break;
    case TOperation::None: break;
  }
}

// Until the Run and Identify flows are part of the program, their commands end at once with
// an error line (its EOT ends a pipe reply).
void TZirkowOperations::ReportUnavailable(const TRunState& state) {
  const char* name = Operation(state.Switches) == TOperation::Identify ? "Identify" : "Download";
  m_core.ReportError(QStringLiteral("%1 is not available in this build of Zirkow.").arg(name));
}

// A file that cannot be opened has been reported by the opening, which ends the command.
void TZirkowOperations::Tokenize(const TRunState& state) {
  if (!m_core.OpenFile(state.FileName, false)) return;
  m_core.TokenizeOperation(m_core.Pages().Active());
}
