#include "EditorCore.h"

#include "settings/Settings.h"

#include "tokenizer.h"

TEditorCore::TEditorCore(TShellServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
  m_project.PortToScan = m_services.Settings.Text(TSetting::ComPort);
}

TEditorCore::~TEditorCore() = default;

bool TEditorCore::Interactive() const { return !BatchOperation(); }

bool TEditorCore::BatchOperation() const { return m_services.Results.BatchOperation(); }

bool TEditorCore::DirectiveBoxesSuppressed() const {
  return m_services.Results.DirectiveBoxesSuppressed();
}

void TEditorCore::ReportError(const QString& message) {
  m_services.Results.WriteResultLine(TResultTag::Error, message);
  if (!m_services.Results.PromptsSuppressed()) m_services.Prompts.ErrorBox(ErrorBoxText(message));
}

void TEditorCore::EmitStatus(TStatusPanel panel, const QString& text, TFlash flash) {
  emit Status(TStatusEvent{panel, text, flash});
}

bool TEditorCore::CheckSourceSize() {
  const TEditorPage* page = m_pages.Active();
  if (page && page->Text.Length() <= zirko::kMaxSourceLength) return true;
  ReportError(kSourceTooLarge);
  return false;
}

bool TEditorCore::SwitchGiven(std::uint32_t switchBit) const {
  return m_services.Results.SwitchGiven(switchBit);
}

bool TEditorCore::IgnoreTM1() const { return m_services.Settings.Boolean(TSetting::IgnoreTM1); }

QString TEditorCore::ComPortSetting() const { return m_services.Settings.Text(TSetting::ComPort); }
