/*
 * Builds the core's parts in declaration order, then sets the port that scans use.
 */
#include "EditorCore.h"

#include "settings/Settings.h"

// m_files's callback calls m_compiler, which is built after m_files, so it must not run while
// m_files is constructed.
TEditorCore::TEditorCore(TShellServices services, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_context{m_services, m_pages, m_project, m_slotResults, *this},
      m_files(m_context, [this] { return m_compiler.CompileProject(0, 0, true, {}); }),
      m_compiler(m_context, m_files),
      m_runFlow(m_context, m_compiler) {
  m_project.PortToScan = m_context.ComPort();
}

void TEditorCore::SetForcedPort(const QString& port) {
  m_project.ForcedPort = port;
  m_project.PortToScan = m_context.ComPort();
}

TEditorCore::~TEditorCore() = default;
