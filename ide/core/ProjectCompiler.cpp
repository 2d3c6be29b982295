// Compiling the project: directive passes, tokenizing each program into the slot results,
// Check Syntax, the Directive menu and the choice of the programs to download.

#include "ProjectCompiler.h"

#include "DirectivePass.h"
#include "EditorMessages.h"
#include "SourceFile.h"

#include "settings/Settings.h"

#include "tokenizer/tokenizer.h"

#include <algorithm>

namespace {

// Removes only the first '&', so a menu caption such as "CO&M3" becomes "COM3"; text without '&'
// comes back unchanged.
QString RemoveFirstAmpersand(QString text) {
  const qsizetype at = text.indexOf('&');
  if (at >= 0) text.remove(at, 1);
  return text;
}

}  // namespace

TProjectCompiler::TProjectCompiler(const TCoreContext& core, TEditorFiles& files)
    : m_core(core), m_files(files) {}

bool TProjectCompiler::DirectivePass(TEditorPage* page, const TDirectiveRequest& request) {
  return RunDirectivePass(m_core, m_files, page, request);
}

void TProjectCompiler::CollectProject(TEditorPage* page) {
  m_core.CollectPrograms(page, IsMultiProgramModel(m_core.Project.Model));
}

// Only the active page is measured. With no active page the check also fails and reports the same
// too-large message.
bool TProjectCompiler::CheckSourceSize() {
  const TEditorPage* page = m_core.Pages.Active();
  if (page && page->Text.Length() <= zirko::kMaxSourceLength) return true;
  m_core.ReportError(WithoutNumber(TEditorMessage::SourceTooLarge));
  return false;
}

bool TProjectCompiler::CompileProject(int forceModel, int forceLanguage, bool directivesOnly,
                                      QString forcePort) {
  // The accelerator marker is stripped before the port name reaches any directive request.
  forcePort = RemoveFirstAmpersand(forcePort);
  TEditorPage* page = m_core.Pages.Active();
  if (!page) return false;
  // A member page hands the compile to the page named as its project, so program 0's directives
  // decide the model. If no open page has that name, the member itself is compiled.
  if (page->IsMember())
    if (TEditorPage* program0 = m_core.PageNamed(page->Project)) page = program0;
  // The first pass relaxes the version check and may show the "Directive Changed" notice. Program
  // and Repeated keep their defaults, 0 and false.
  TDirectiveRequest request{forceModel, true, directivesOnly, true, forcePort, forceLanguage};
  if (!DirectivePass(page, request)) return false;
  // Collection follows the first pass because it uses the project's model as that pass left it.
  CollectProject(page);
  // A copy of the collected slots, so the loop walks them as they stood after collection.
  const std::array<TEditorPage*, kProgramSlots> programs = m_core.Project.ProgramPages;
  for (int n = 0; n < kProgramSlots; ++n) {
    if (!programs[n]) continue;
    // Program 0 has been settled above; members are made to follow its model.
    request = {n == 0 ? forceModel : m_core.Project.Model, false, directivesOnly, false,
               forcePort, forceLanguage, n, n == 0};
    // The first failing pass or tokenize stops the loop. Slots tokenized before it keep their new
    // results.
    if (!DirectivePass(programs[n], request)) return false;
    if (!directivesOnly && !TokenizeProgram(n, programs[n])) return false;
  }
  return true;
}

// Refuses oversize text before touching the shared tokenizer record. It then fills the record with
// the source bytes, length and model, tokenizes, and on success stores the record, revision and
// packet count under the program's slot. On failure it selects the error span, alerts the user
// only in interactive use, and always writes an error result line.
bool TProjectCompiler::TokenizeProgram(int program, TEditorPage* page) {
  const QString& text = page->Text.Text();
  if (text.size() > zirko::kMaxSourceLength) {
    ReportDirectiveError(m_core, page, program, EditorMessage(TEditorMessage::SourceTooLarge), 0,
                         0);
    return false;
  }
  zirko::TTokenizeRecord& record = m_core.Services.Tokenizer.Record();
  // toLatin1 turns characters outside Latin-1 into '?', so the tokenizer only ever sees
  // single-byte text.
  const QByteArray bytes = text.toLatin1();
  std::copy(bytes.begin(), bytes.end(), record.Source);
  record.SourceLength = static_cast<std::int32_t>(bytes.size());
  record.Model = static_cast<std::uint8_t>(m_core.Project.Model);
  // Zeroing the packets keeps a previous, longer program's bytes from lingering in the record.
  std::fill(std::begin(record.Packets), std::end(record.Packets), 0);
  // The revision is read before tokenizing and is stored as the slot's compiled revision only on
  // success.
  const qint64 revision = page->Text.Revision();
  const bool tokenized = m_core.Services.Tokenizer.Tokenize(false, false, false);
  // The watch is told about both successful and failed tokenizes.
  if (TCompileWatch* watch = m_core.Services.Watch) watch->ProgramTokenized(program, *page, record);
  if (!tokenized) {
    // Copied before a page is activated or a box shown: whatever runs meanwhile may use the
    // tokenizer's record.
    const QString error = QString::fromLatin1(record.ErrorText);
    const int errorStart = record.ErrorStart;
    const int errorLength = record.ErrorLength;
    const TTextPosition position = PositionOf(text, errorStart);
    page->Text.Select(errorStart, errorLength);
    if (m_core.Interactive()) {
      if (IsMultiProgramModel(m_core.Project.Model)) m_core.Pages.Activate(page);
      m_core.EmitStatus(TStatusPanel::Result, "Error: " + error, TFlash::Error);
      m_core.ReportError(error);
    }
    // The caret stands at the start of the selected error.
    m_core.Services.Results.WriteResultLine(
        TResultTag::Error, EditorMessage(TEditorMessage::ProgramFailed, QString::number(program),
                                         page->Name(), QString::number(position.Line),
                                         QString::number(position.CrLfOffset - position.Column),
                                         QString::number(position.CrLfOffset),
                                         QString::number(errorLength), error));
    return false;
  }
  if (m_core.Interactive())
    m_core.EmitStatus(TStatusPanel::Result, "Tokenize Successful", TFlash::Success);
  // Single-program models always use slot 0. Multi-program models use the page's slot, with a
  // negative slot clamped to 0, so Slot -1 stores into slot 0.
  const int slot = IsMultiProgramModel(m_core.Project.Model) ? std::max(page->Slot, 0) : 0;
  m_core.SlotResults.Store(m_core.Project.Model, slot, record);
  m_core.Project.CompiledRevisions[slot] = revision;
  // A TM1 slot always records kTM1PacketCount; other models take the count the tokenizer reports.
  m_core.Project.PacketCounts[slot] =
      m_core.Project.Model == kTM1 ? kTM1PacketCount : record.PacketCount;
  m_core.Services.Results.WriteResultLine(
      TResultTag::Information,
      EditorMessage(TEditorMessage::ProgramTokenized, QString::number(program), page->Name()));
  return true;
}

// The directives-only compile runs before the tokenizing compile, so the optional symbol refresh
// sees the settled directives. A failing size check or first compile skips both later steps.
bool TProjectCompiler::CheckSyntax() {
  if (!CheckSourceSize() || !CompileProject(0, 0, true, {})) return false;
  if (m_core.Services.Settings.Boolean(TSetting::HighlightSyntax)) m_core.Events.SymbolRefresh();
  return CompileProject(0, 0, false, {});
}

// Only the model is forced: language 0 and an empty port leave those settings as the directives
// give them. The symbols are refreshed only after a successful pass.
bool TProjectCompiler::ForceModel(int model) {
  if (!CompileProject(model, 0, true, {})) return false;
  m_core.Events.SymbolRefresh();
  return true;
}

bool TProjectCompiler::ForceLanguage(int version) {
  if (!CompileProject(0, version, true, {})) return false;
  m_core.Events.SymbolRefresh();
  return true;
}

bool TProjectCompiler::ForcePort(const QString& port) {
  if (!CompileProject(0, 0, true, port)) return false;
  m_core.Events.SymbolRefresh();
  return true;
}

// Activating the page first makes CompileProject start from it. The project is closed whether or
// not the compile succeeded.
bool TProjectCompiler::TokenizeOperation(TEditorPage* page) {
  if (!page) return false;
  m_core.Pages.Activate(page);
  const bool compiled = CompileProject(0, 0, false, {});
  if (compiled)
    m_core.Services.Results.WriteResultLine(TResultTag::Event,
                                            EditorMessage(TEditorMessage::FilesTokenized));
  m_files.CloseProjectSilently(page);
  return compiled;
}

// The null check keeps an empty slot from matching when no page is active. With no match, program
// 0 is assumed.
int TProjectCompiler::ActiveProgram() const {
  for (int n = 0; n < kProgramSlots; ++n)
    if (m_core.Project.ProgramPages[n] && m_core.Project.ProgramPages[n] == m_core.Pages.Active())
      return n;
  return 0;
}

// Clears every selection, then marks slots by model and mode. Any mode text other than "All" or
// "Current" acts as "Modified": every present page not yet downloaded is selected. If all are
// downloaded, the active program is selected, for example only slot 2 when its page is active. The
// debug choice comes from the stored slot results of every present program, selected or not.
TSlotChoice TProjectCompiler::SelectSlots() {
  TProjectState& project = m_core.Project;
  project.Selected.fill(false);
  const QString mode = m_core.Services.Settings.Text(TSetting::DownloadMode);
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
  // With no model the choice stays empty: no debug and mode 0.
  if (project.Model == kNoModel) return choice;
  programs([&](int n, const TEditorPage&) {
    const int slot = IsMultiProgramModel(project.Model) ? n : 0;
    choice.Debug = choice.Debug || m_core.SlotResults.At(project.Model, slot).DebugFlag != 0;
  });
  // One program with a non-zero debug flag is enough to request debug mode for the whole download.
  if (choice.Debug) choice.DebugMode = project.Model == kTM1 ? 2 : 1;
  return choice;
}
