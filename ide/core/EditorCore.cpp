#include "EditorCore.h"

#include "settings/Settings.h"

TEditorCore::TEditorCore(TShellServices services, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_context{m_services, m_pages, m_project, m_slotResults, *this},
      m_files(m_context, [this] { return m_compiler.CompileProject(0, 0, true, {}); }),
      m_compiler(m_context, m_files),
      m_runFlow(m_context, m_compiler) {
  m_project.PortToScan = m_services.Settings.Text(TSetting::ComPort);
}

TEditorCore::~TEditorCore() = default;
