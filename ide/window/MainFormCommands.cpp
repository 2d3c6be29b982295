// The main window's command handlers: each calls the editor core, the active page or the
// find window; the flows run under the flow guard.

#include "MainForm.h"
#include "ProjectMemoryMap.h"

#include "about/AboutForm.h"
#include "about/ProductInfo.h"
#include "core/ObjectCodeSource.h"
#include "diagnostics/DiagnoseForm.h"
#include "editor/EditorView.h"
#include "objcodeform/GenerateObjectCodeForm.h"
#include "portlist/PortMetrics.h"
#include "potscaling/PotScalingForm.h"
#include "tips/TipsForm.h"

#include <Qsci/qsciprinter.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPrintDialog>
#include <QProcess>
#include <QUrl>

namespace {

bool Held(Qt::KeyboardModifier modifier) {
  return QGuiApplication::queryKeyboardModifiers().testFlag(modifier);
}

}  // namespace

// With Shift held a plain page, else the NewFileTemplate's text when there is one.
void TMainForm::NewCommand(int) {
  RunFlow(false, [this] {
    ApplyPendingChanges();
    Core().NewCommand(Held(Qt::ShiftModifier));
  });
}

// The explorer follows the folder of the file opened.
void TMainForm::OpenCommand(int) {
  RunFlow(false, [this] {
    ApplyPendingChanges();
    if (Core().OpenCommand({}, m_explorerDirectory))
      SetExplorerDirectory(QFileInfo(Core().Pages().Active()->FileName).absolutePath());
  });
}

void TMainForm::SaveCommand(int) {
  ApplyPendingChanges();
  Core().Save();
  UpdateActions();
}

void TMainForm::SaveAsCommand(int) {
  ApplyPendingChanges();
  Core().SaveAs();
  UpdateActions();
}

void TMainForm::CloseCommand(int) {
  RunFlow(false, [this] {
    ApplyPendingChanges();
    Core().CloseCommand();
  });
}

void TMainForm::CloseAllCommand(int) {
  RunFlow(false, [this] {
    ApplyPendingChanges();
    Core().CloseAll();
  });
}

void TMainForm::PrintCommand(int) {
  if (ActiveEditorView() == nullptr) return;
  QsciPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) PrintActivePage(printer);
}

void TMainForm::ExitCommand(int) { close(); }

void TMainForm::UndoCommand(int) {
  if (TEditorView* view = ActiveEditorView()) view->undo();
}

void TMainForm::RedoCommand(int) {
  if (TEditorView* view = ActiveEditorView()) view->redo();
}

void TMainForm::CutCommand(int) {
  if (TEditorView* view = ActiveEditorView()) view->cut();
}

void TMainForm::CopyCommand(int) {
  if (TEditorView* view = ActiveEditorView()) view->copy();
}

// Only into the main window's page: the find window's boxes take their own pastes.
void TMainForm::PasteCommand(int) {
  TEditorView* view = ActiveEditorView();
  if (view != nullptr && isActiveWindow()) view->paste();
}

void TMainForm::SelectAllCommand(int) {
  if (TEditorView* view = ActiveEditorView()) view->selectAll();
}

void TMainForm::GoToBookmarkCommand(int number) {
  if (TEditorPageWidget* widget = ActivePageWidget()) widget->GoToBookmark(number);
}

void TMainForm::FindReplaceCommand(int) {
  if (ActiveEditorView() != nullptr) FindWindow().ShowFind();
}

// Searches only when a search text exists.
void TMainForm::FindNextCommand(int) {
  if (ActiveEditorView() != nullptr && !FindWindow().SearchText().isEmpty())
    FindWindow().FindNext();
}

// With Ctrl held: replace and find the next match.
void TMainForm::ReplaceCommand(int) {
  if (ActiveEditorView() != nullptr) FindWindow().Replace(Held(Qt::ControlModifier));
}

void TMainForm::SplitterCommand(int) {
  if (TEditorPageWidget* widget = ActivePageWidget()) widget->ToggleSplit();
  UpdateSplitItems();
}

void TMainForm::ModelCommand(int model) {
  RunFlow(false, [this, model] { Core().ForceModel(model); });
}

void TMainForm::LanguageCommand(int version) {
  RunFlow(false, [this, version] { Core().ForceLanguage(version); });
}

void TMainForm::RunCommand(int) {
  RunFlow(true, [this] {
    ApplyPendingChanges();
    Core().Run();
  });
}

void TMainForm::CheckSyntaxCommand(int) {
  RunFlow(true, [this] {
    ApplyPendingChanges();
    Core().CheckSyntax();
  });
}

void TMainForm::IdentifyCommand(int) {
  RunFlow(false, [this] { Core().Identify(); });
}

bool TMainForm::CompileProjectFlow() {
  bool compiled = false;
  RunFlow(true, [this, &compiled] {
    ApplyPendingChanges();
    compiled = Core().CheckSourceSize() && Core().CompileProject(0, 0, false, {});
  });
  return compiled;
}

// Every program of the project, named by program 0's file.
void TMainForm::GenerateObjectCodeCommand(int) {
  if (CompileProjectFlow())
    ShowGenerateObjectCode(this, ObjectCodeSource(Core().Project(), Core().SlotResults()));
}

// The active page's program in its slot, among the project's compiled programs.
void TMainForm::MemoryMapCommand(int) {
  if (CompileProjectFlow()) ShowProjectMemoryMap(Core(), m_settings, this);
}

void TMainForm::PotScalingCommand(int) {
  RunFlow(false, [this] { ShowPotScaling(Shell(), this); });
}

void TMainForm::PortDiagnosticsCommand(int) {
  QStringList ports;
  const TPortMetrics& list = Shell().SearchList();
  for (int i = 0; i < list.Count(); ++i) ports << QString::fromStdString(list.PortId(i));
  ShowDiagnostics(ports, this);
}

void TMainForm::NewDebugCommand(int) {
  Shell().Terminals().OpenTerminal(0, TTerminalMode::User, kTM2, true);
}

void TMainForm::DebugTerminalCommand(int terminal) {
  if (Shell().Terminals().Exists(terminal)) Shell().Terminals().GiveDebugFocus(terminal);
}

// F12: the first open terminal, else the main window.
void TMainForm::FocusDebugCommand(int) { Shell().Terminals().FocusNext(0); }

void TMainForm::HelpCommand(int tag) {
  switch (tag) {
    case 0:
      if (!m_helpFiles[tag].isEmpty()) QProcess::startDetached(m_helpFiles[tag], {});
      break;
    case 3: ShowTips(m_settings, this); break;
    case 4: QDesktopServices::openUrl(QUrl(QString::fromLatin1(kWebSite))); break;
    case 5: QDesktopServices::openUrl(QUrl("mailto:" + QString::fromLatin1(kSupportEmail))); break;
    case 7: ShowAbout(this); break;
    default:
      if (!m_helpFiles[tag].isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_helpFiles[tag]));
  }
}
