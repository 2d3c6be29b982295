// Project collection and compiling the project of TEditorCore.

#include "EditorCore.h"
#include "SourceFile.h"

#include "settings/Settings.h"

#include "tokenizer.h"

#include <algorithm>

namespace {

// The page whose name (file name, or untitled name) is the given one.
TEditorPage* PageNamed(const TEditorPages& pages, const QString& name) {
  // Matches by the name the page shows, so an untitled page is found by its untitled name; the
  // first match in tab order wins.
  for (int i = 0; i < pages.Count(); ++i)
    if (SameFileName(pages.Page(i)->Name(), name)) return pages.Page(i);
  return nullptr;
}

// Only the first ampersand is removed: "&COM3" becomes "COM3", and "A&&B" becomes "A&B".
QString RemoveFirstAmpersand(QString text) {
  const qsizetype at = text.indexOf('&');
  if (at >= 0) text.remove(at, 1);
  return text;
}

}  // namespace

// Clears every slot array, takes the scan port from the ComPort setting and counts only program 0.
// A member page names its project's file as program 0, so every page of one project resets to the
// same program 0. The model is left as it was.
void TEditorCore::ResetProject(TEditorPage* page) {
  m_project.ProgramNames.fill(QString());
  m_project.ProgramPages.fill(nullptr);
  m_project.Selected.fill(false);
  m_project.PacketCounts.fill(0);
  m_project.PortToScan = m_services.Settings.Text(TSetting::ComPort);
  m_project.ProgramCount = 1;
  m_project.ProgramNames[0] = page->IsMember() ? page->Project : page->Name();
}

// Members are gathered only when the model already in m_project is multi-program.
void TEditorCore::CollectProject(TEditorPage* page) {
  CollectPrograms(page, IsMultiProgramModel(m_project.Model));
}

void TEditorCore::CollectPrograms(TEditorPage* page, bool withMembers) {
  if (!page) return;
  ResetProject(page);
  const QString& program0 = m_project.ProgramNames[0];
  // When a member's program 0 is not open, the member itself stands in as program 0's page, while
  // ProgramNames[0] still names the project file.
  TEditorPage* program0Page = page->IsMember() ? PageNamed(m_pages, program0) : page;
  m_project.ProgramPages[0] = program0Page ? program0Page : page;
  if (!withMembers) return;
  // Every open page whose project is program 0 and whose slot is 1 up to kProgramSlots-1 fills
  // that slot. When two pages share a slot, the later tab keeps it, yet ProgramCount counts both.
  for (int i = 0; i < m_pages.Count(); ++i) {
    TEditorPage* member = m_pages.Page(i);
    if (!SameFileName(member->Project, program0)) continue;
    if (member->Slot < 1 || member->Slot >= kProgramSlots) continue;
    m_project.ProgramNames[member->Slot] = member->Name();
    m_project.ProgramPages[member->Slot] = member;
    ++m_project.ProgramCount;
  }
}

// Starts from the active page, or from its program 0 when the page is a member and that file is
// open. Program 0 gets a directive pass first, then the project is collected under the resulting
// model. Each collected slot then gets its own directive pass and, unless directivesOnly, a
// tokenize, in slot order. The first failure returns false at once.
bool TEditorCore::CompileProject(int forceModel, int forceLanguage, bool directivesOnly,
                                 QString forcePort) {
  forcePort = RemoveFirstAmpersand(forcePort);
  TEditorPage* page = m_pages.Active();
  if (!page) return false;
  if (page->IsMember())
    if (TEditorPage* program0 = PageNamed(m_pages, page->Project)) page = program0;
  TDirectiveRequest request{forceModel, true, directivesOnly, true, forcePort, forceLanguage};
  if (!DirectivePass(page, request)) return false;
  CollectProject(page);
  // A copy, so the loop walks the pages as collected here.
  const std::array<TEditorPage*, kProgramSlots> programs = m_project.ProgramPages;
  for (int n = 0; n < kProgramSlots; ++n) {
    if (!programs[n]) continue;
    // Program 0 has been settled above; members are made to follow its model.
    request = {n == 0 ? forceModel : m_project.Model, false, directivesOnly, false,
               forcePort, forceLanguage, n, n == 0};
    if (!DirectivePass(programs[n], request)) return false;
    if (!directivesOnly && !TokenizeProgram(n, programs[n])) return false;
  }
  return true;
}

bool TEditorCore::TokenizeProgram(int program, TEditorPage* page) {
  const QString& text = page->Text.Text();
  // The limit is compared in characters; toLatin1 below gives one byte per character. A source one
  // character over the limit is reported as 215 with zero start and length.
  if (text.size() > zirko::kMaxSourceLength) {
    ReportDirectiveError(page, program, QString("215-") + kSourceTooLarge, 0, 0);
    return false;
  }
  zirko::TTokenizeRecord& record = m_services.Tokenizer.Record();
  const QByteArray bytes = text.toLatin1();
  std::copy(bytes.begin(), bytes.end(), record.Source);
  record.SourceLength = static_cast<std::int32_t>(bytes.size());
  record.Model = static_cast<std::uint8_t>(m_project.Model);
  // Zeroed so that no packets from an earlier program remain in this record.
  std::fill(std::begin(record.Packets), std::end(record.Packets), 0);
  if (!m_services.Tokenizer.Tokenize(false, false, false)) {
    const QString error = QString::fromLatin1(record.ErrorText);
    page->Text.Select(record.ErrorStart, record.ErrorLength);
    // Outside interactive mode, only the result line below reports the error.
    if (Interactive()) {
      if (IsMultiProgramModel(m_project.Model)) m_pages.Activate(page);
      EmitStatus(TStatusPanel::Result, "Error: " + error, TFlash::Error);
      ReportError(error);
    }
    // The caret stands at the start of the selected error.
    const TTextPosition position = PositionOf(text, record.ErrorStart);
    m_services.Results.WriteResultLine(
        TResultTag::Error,
        "101-PROGRAM=" + QString::number(program) + ":" + page->Name() +
            " START=" + QString::number(position.Line) + ":" +
            QString::number(position.CrLfOffset - position.Column) + "(" +
            QString::number(position.CrLfOffset) + ")" +
            " LENGTH=" + QString::number(record.ErrorLength) + " STATUS=" + error);
    return false;
  }
  if (Interactive()) EmitStatus(TStatusPanel::Result, "Tokenize Successful", TFlash::Success);
  // A page with no slot (-1) is stored in slot 0, and slot 3 stays 3; a single-program model
  // always uses 0.
  const int slot = IsMultiProgramModel(m_project.Model) ? std::max(page->Slot, 0) : 0;
  m_slotResults.Store(m_project.Model, slot, record);
  // TM1 records the fixed kTM1PacketCount rather than the tokenizer's count.
  m_project.PacketCounts[slot] = m_project.Model == kTM1 ? kTM1PacketCount : record.PacketCount;
  m_services.Results.WriteResultLine(TResultTag::Information,
                                     "551-PROGRAM=" + QString::number(program) + ":" +
                                         page->Name() + " STATUS=Tokenize Successful");
  return true;
}

// The size check and a directives-only pass come first. When HighlightSyntax is set, symbols are
// refreshed between the passes. Then comes the full compile, which runs the directive passes again
// before tokenizing.
bool TEditorCore::CheckSyntax() {
  if (!CheckSourceSize() || !CompileProject(0, 0, true, {})) return false;
  if (m_services.Settings.Boolean(TSetting::HighlightSyntax)) emit SymbolRefreshWanted();
  return CompileProject(0, 0, false, {});
}

// The three Force commands each run a directives-only compile with one forced value, and refresh
// the symbols only when it succeeds.
bool TEditorCore::ForceModel(int model) {
  if (!CompileProject(model, 0, true, {})) return false;
  emit SymbolRefreshWanted();
  return true;
}

bool TEditorCore::ForceLanguage(int version) {
  if (!CompileProject(0, version, true, {})) return false;
  emit SymbolRefreshWanted();
  return true;
}

bool TEditorCore::ForcePort(const QString& port) {
  if (!CompileProject(0, 0, true, port)) return false;
  emit SymbolRefreshWanted();
  return true;
}

// The page is made active so that CompileProject starts from it. Its project is closed whether or
// not the compile succeeded.
bool TEditorCore::TokenizeOperation(TEditorPage* page) {
  if (!page) return false;
  m_pages.Activate(page);
  const bool compiled = CompileProject(0, 0, false, {});
  if (compiled)
    m_services.Results.WriteResultLine(TResultTag::Event,
                                       QStringLiteral("401-File(s) Tokenized Successfully."));
  CloseProjectSilently(page);
  return compiled;
}

int TEditorCore::ActiveProgram() const {
  for (int n = 0; n < kProgramSlots; ++n)
    if (m_project.ProgramPages[n] && m_project.ProgramPages[n] == m_pages.Active()) return n;
  return 0;
}

// DownloadMode "All" selects every collected slot, and "Current" selects the active program. Any
// other value selects the slots not yet downloaded, and falls back to the active program when all
// are downloaded. For example, with slots 0 and 2 open and only slot 0 downloaded, just slot 2 is
// selected.
TSlotChoice TEditorCore::SelectSlots() {
  TProjectState& project = m_project;
  project.Selected.fill(false);
  const QString mode = m_services.Settings.Text(TSetting::DownloadMode);
  const auto programs = [&](auto visit) {
    for (int n = 0; n < kProgramSlots; ++n)
      if (project.ProgramPages[n]) visit(n, *project.ProgramPages[n]);
  };
  if (!IsMultiProgramModel(project.Model)) {
    project.Selected[0] = true;
  } else if (SameWord(mode, "All")) {
    programs([&](int n, const TEditorPage&) { project.Selected[n] = true; });
  } else if (SameWord(mode, "Current")) {
    project.Selected[ActiveProgram()] = true;
  } else {
    bool any = false;
    programs([&](int n, const TEditorPage& page) {
      project.Selected[n] = !page.Downloaded;
      any = any || !page.Downloaded;
    });
    if (!any) project.Selected[ActiveProgram()] = true;
  }
  TSlotChoice choice;
  // With no model the selection is kept, but debug stays off.
  if (project.Model == kNoModel) return choice;
  programs([&](int n, const TEditorPage&) {
    const int slot = IsMultiProgramModel(project.Model) ? n : 0;
    // Debug is on when any collected slot's result has DebugFlag set, selected or not.
    choice.Debug = choice.Debug || m_slotResults.At(project.Model, slot).DebugFlag != 0;
  });
  if (choice.Debug) choice.DebugMode = project.Model == kTM1 ? 2 : 1;
  return choice;
}
