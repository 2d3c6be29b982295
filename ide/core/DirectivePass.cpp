// The directive pass: reads a page's $ZIRKO, $PORT and $TBASIC directives, rewrites them
// where a model, port or language version is forced, checks and opens the project's
// members, and reports every change as a numbered notice.

#include "DirectivePass.h"

#include "EditorMessages.h"
#include "SourceFile.h"

#include "files/FileNames.h"
#include "portlist/PortRules.h"
#include "settings/Settings.h"

#include "tokenizer/tokenizer.h"

#include <QDir>
#include <QFileInfo>

namespace {

// "1.0", "2.0" or "2.5" for a language version; empty for any other number.
QString LanguageText(int version) {
  switch (version) {
    case zirko::kVersion10: return QStringLiteral("1.0");
    case zirko::kVersion20: return QStringLiteral("2.0");
    case zirko::kVersion25: return QStringLiteral("2.5");
    default: return {};
  }
}

// The file itself, or the one entry of its folder whose name differs only in case (sources
// written elsewhere name their members without regard to case).
QString ExistingSpelling(const QString& fileName) {
  // With no entry matching, the name comes back unchanged; with several, the first in the folder
  // listing wins.
  if (FileExists(fileName)) return fileName;
  const QFileInfo info(fileName);
  for (const QString& entry : info.dir().entryList(QDir::Files | QDir::Hidden))
    if (SameWord(entry, info.fileName())) return info.dir().filePath(entry);
  return fileName;
}

// Which setting silences a notice, by its number.
TSetting NoticeSilencer(int number) {
  // Numbers up to 555 are silenced by DontShowZIRKOMsg, 556 and 557 by DontShowPORTMsg, and any
  // higher number by DontShowTBASICMsg.
  if (number <= 555) return TSetting::DontShowZIRKOMsg;
  if (number <= 557) return TSetting::DontShowPORTMsg;
  return TSetting::DontShowTBASICMsg;
}

// The text up to and including the first full stop that ends a sentence.
QString FirstSentence(const QString& text) {
  for (int i = 0; i < text.size(); ++i)
    if (text[i] == '.' && (i + 1 == text.size() || text[i + 1].isSpace())) return text.left(i + 1);
  return text;
}

// One run over one page. It edits page->Text in place through m_text, keeps the places of the
// directives as marks, and collects the notices that ShowNotices reports.
class TDirectivePass {
 public:
  TDirectivePass(const TCoreContext& core, TEditorFiles& files, TEditorPage* page,
                 const TDirectiveRequest& request)
      : m_core(core), m_files(files), m_page(page), m_request(request), m_text(page->Text) {}

  bool Run();

 private:
  // Tracked places in the text; every edit moves those after it.
  enum TMark : int { kModelMark, kPortMark, kVersionMark, kFirstFileMark, kCaretMark = 10 };
  // kMarkCount is 11: marks 0 to 2 for model, port and version, member k at kFirstFileMark + k,
  // and the caret last.
  static constexpr int kMarkCount = kCaretMark + 1;
  struct TPlace {
    int Start = -1;  // -1: absent
    int Length = 0;
  };

  bool Scan();
  void TakeDirectives(const zirko::TTokenizeRecord& record);
  void ForceModel();
  bool CheckProjectFiles();
  bool RefuseMemberList();
  bool SettlePort();
  void ForceLanguage();
  void ShowNotices();
  bool SettleModel();
  bool AssignMembers();
  void EndProject();

  // True when the request forces any of model, port or language; only then are notices shown.
  bool Forced() const {
    return m_request.ForceModel != kNoModel || !m_request.ForcePort.isEmpty() ||
           m_request.ForceLanguage != 0;
  }
  bool Present(int mark) const { return m_marks[mark].Start >= 0; }
  int LineOf(int mark) const { return m_text.LineOfOffset(m_marks[mark].Start) + 1; }
  QString TextOf(int mark) const {
    return m_text.Text().mid(m_marks[mark].Start, m_marks[mark].Length);
  }
  // The 0-based line just below a directive, or the first line when it is absent.
  int LineBelow(int mark) const { return Present(mark) ? LineOf(mark) : 0; }
  int LineBelowModelDirective() const;
  void Rewrite(int mark, const QString& text);
  void InsertLine(int line, const QString& text);
  QString CompleteName(const QString& listed) const;
  bool Fail(const QString& message, int mark);

  const TCoreContext& m_core;
  TEditorFiles& m_files;
  TEditorPage* m_page;
  TDirectiveRequest m_request;
  TTextBuffer& m_text;
  std::array<TPlace, kMarkCount> m_marks;
  int m_directiveModel = kNoModel;
  int m_fileCount = 0;
  int m_version = 0;
  bool m_listCommentedOut = false;
  QStringList m_notices;
  QStringList m_members;  // completed names, member k at index k - 1
};

bool TDirectivePass::Run() {
  // The caret is kept as a mark before any edit, so text inserted or rewritten before it moves it
  // along.
  m_marks[kCaretMark] = {m_text.Caret(), 0};
  m_text.ClearSelection();
  if (!Scan()) return false;
  // The model the directive names, or kNoModel; ForceModel may override it next.
  m_core.Project.Model = m_directiveModel;
  ForceModel();
  // Program 0 checks its list; a member page that holds a list of its own is refused.
  if (!m_page->IsMember() && !CheckProjectFiles()) return false;
  if (m_page->IsMember() && m_fileCount > 0) return RefuseMemberList();
  if (!SettlePort()) return false;
  ForceLanguage();
  m_text.SetCaret(m_marks[kCaretMark].Start);
  ShowNotices();
  // A forced port or language ends the run here. SettleModel and its membership work therefore run
  // only for a forced model or for no force at all.
  if (!m_request.ForcePort.isEmpty() || m_request.ForceLanguage != 0) return true;
  return SettleModel();
}

bool TDirectivePass::Scan() {
  if (m_text.Length() > zirko::kMaxSourceLength) {
    ReportDirectiveError(m_core, m_page, m_request.Program,
                         EditorMessage(TEditorMessage::SourceTooLarge), 0, 0);
    return false;
  }
  zirko::TTokenizer& tokenizer = m_core.Services.Tokenizer;
  zirko::TTokenizeRecord& record = tokenizer.Record();
  // Latin-1 gives one byte per character, so offsets in the record match offsets in the QString.
  const QByteArray bytes = m_text.Text().toLatin1();
  std::copy(bytes.begin(), bytes.end(), record.Source);
  record.SourceLength = static_cast<std::int32_t>(bytes.size());
  // Cleared so that a text without a model directive leaves kNoModel in the record.
  record.Model = kNoModel;
  if (!tokenizer.Tokenize(true, true, m_request.RelaxVersionCheck)) {
    ReportDirectiveError(m_core, m_page, m_request.Program, QString::fromLatin1(record.ErrorText),
                         record.ErrorStart, record.ErrorLength);
    return false;
  }
  TakeDirectives(record);
  return true;
}

void TDirectivePass::TakeDirectives(const zirko::TTokenizeRecord& record) {
  const QString& text = m_text.Text();
  // Counts the characters from start that accepts lets through. For example, "TM2A}" gives 4 for
  // letters and digits, and "2.5}" gives 3 for digits and dots.
  const auto runLength = [&](int start, auto accepts) {
    int end = start;
    while (end < text.size() && accepts(text[end])) ++end;
    return end - start;
  };
  m_directiveModel = record.Model;
  if (record.Model != kNoModel)
    m_marks[kModelMark] = {record.ModelPos, runLength(record.ModelPos, [](QChar c) {
                             return c.isLetterOrNumber();
                           })};
  // The list ends at the first empty name, and m_fileCount ends as the number of names read.
  for (int k = 0; k < zirko::kMaxProjectFiles && record.ProjectFile[k][0] != '\0'; ++k) {
    m_marks[kFirstFileMark + k] = {record.ProjectFilePos[k],
                                   static_cast<int>(qstrlen(record.ProjectFile[k]))};
    m_fileCount = k + 1;
  }
  if (record.PortName[0] != '\0')
    m_marks[kPortMark] = {record.PortPos, static_cast<int>(qstrlen(record.PortName))};
  m_version = record.Version;
  if (record.VersionPos > 0)
    m_marks[kVersionMark] = {record.VersionPos, runLength(record.VersionPos, [](QChar c) {
                               return c.isDigit() || c == '.';
                             })};
}

void TDirectivePass::Rewrite(int mark, const QString& text) {
  const int start = m_marks[mark].Start;
  const int removed = m_marks[mark].Length;
  // For example, "TM2" (3) replaced by "TM2A" gives grown = 1, and every mark starting after the
  // rewritten one moves one character right.
  const int grown = static_cast<int>(text.size()) - removed;
  m_text.Replace(start, removed, text);
  // Absent marks hold -1 and never pass this test, so they stay absent.
  for (TPlace& place : m_marks)
    if (place.Start > start) place.Start += grown;
  m_marks[mark].Length = static_cast<int>(text.size());
}

void TDirectivePass::InsertLine(int line, const QString& text) {
  const int before = m_text.Length();
  const int at = m_text.InsertLine(line, text);
  // The growth is measured on the buffer, so it includes whatever line break InsertLine adds.
  const int grown = m_text.Length() - before;
  for (TPlace& place : m_marks)
    if (place.Start >= at) place.Start += grown;
}

int TDirectivePass::LineBelowModelDirective() const {
  // The last listed member found decides; otherwise the model directive's line; otherwise the top
  // of the text.
  for (int k = m_fileCount - 1; k >= 0; --k)
    if (Present(kFirstFileMark + k)) return LineOf(kFirstFileMark + k);
  return LineBelow(kModelMark);
}

void TDirectivePass::ForceModel() {
  const int model = m_request.ForceModel;
  if (model == kNoModel) return;
  const QString name = DirectiveName(model);
  if (!Present(kModelMark)) {
    InsertLine(0, "' {$ZIRKO " + name + "}");
    m_marks[kModelMark] = {static_cast<int>(QString("' {$ZIRKO ").size()),
                           static_cast<int>(name.size())};
    m_notices.append(EditorMessage(TEditorMessage::ModelInserted, LongModelName(model)));
  } else if (m_directiveModel != model) {
    QString warning;
    if (m_fileCount > 0 && !IsMultiProgramModel(model)) {
      // The name is followed by "}  '", so the directive closes after the model and the file list
      // that followed now stands after the ' instead. The mark is then set back to cover only the
      // name.
      Rewrite(kModelMark, name + "}  '");
      m_marks[kModelMark].Length = static_cast<int>(name.size());
      // With the count at 0, the later steps treat the page as having no list.
      m_fileCount = 0;
      m_listCommentedOut = true;
      warning = "\r\rWARNING: THIS WAS A MULTI-PROGRAM PROJECT BUT THE " +
                LongModelName(model).toUpper() + " " +
                "IS NOT MULTI-PROGRAM CAPABLE; THE OTHER PROGRAMS HAVE BEEN COMMENTED OUT OF "
                "YOUR ZIRKO DIRECTIVE AND ARE NO LONGER A PART OF THIS PROJECT.";
    } else {
      Rewrite(kModelMark, name);
    }
    m_notices.append(EditorMessage(TEditorMessage::ModelChanged,
                                   QString::number(LineOf(kModelMark)), LongModelName(model)) +
                     warning);
  }
  m_core.Project.Model = model;
}

QString TDirectivePass::CompleteName(const QString& listed) const {
  // Backslashes become slashes. A relative name is taken from the page's folder, or from the
  // current directory for an untitled page.
  QString name = QString(listed).replace('\\', '/');
  if (QFileInfo(name).isRelative()) {
    const QString folder =
        m_page->FileName.isEmpty() ? QDir::currentPath() : QFileInfo(m_page->FileName).path();
    name = QDir(folder).filePath(name);
  }
  // The extension comes from the project model, which a forced model has already replaced, and is
  // added only to a name with no suffix.
  if (QFileInfo(name).suffix().isEmpty()) name += ModelExtension(m_core.Project.Model);
  return ExistingSpelling(QDir::cleanPath(name));
}

bool TDirectivePass::CheckProjectFiles() {
  const int model = m_request.ForceModel;
  // The sentence goes onto the last notice, which at this point can only come from ForceModel.
  if (IsMultiProgramModel(model) && m_fileCount > 0 && !m_notices.isEmpty())
    m_notices.last() += " Since this is a multi-program project, the other project members' "
                        "ZIRKO directives will be modified as well.";
  // The loop runs only while the project model is multi-program, so a single-program model
  // collects no members.
  for (int k = 0; k < m_fileCount && IsMultiProgramModel(m_core.Project.Model); ++k) {
    const int mark = kFirstFileMark + k;
    const QString name = CompleteName(TextOf(mark));
    // A list naming program 0 itself fails, and that name is selected in the text.
    if (!m_page->FileName.isEmpty() && QFileInfo(name) == QFileInfo(m_page->FileName))
      return Fail(EditorMessage(TEditorMessage::Program0Listed, m_page->FileName), mark);
    if (!IsRegularFile(name))
      return Fail(EditorMessage(TEditorMessage::ProgramNotFound, name), mark);
    m_members.append(name);
  }
  return true;
}

bool TDirectivePass::RefuseMemberList() {
  const TPlace& model = m_marks[kModelMark];
  const TPlace& last = m_marks[kFirstFileMark + m_fileCount - 1];
  // The error span runs from the end of the model name to the end of the last listed name.
  const int start = model.Start + model.Length;
  ReportDirectiveError(m_core, m_page, m_request.Program,
                       EditorMessage(TEditorMessage::ProjectListOutside), start,
                       last.Start + last.Length - start);
  return false;
}

bool TDirectivePass::Fail(const QString& message, int mark) {
  ReportDirectiveError(m_core, m_page, m_request.Program, message, m_marks[mark].Start,
                       m_marks[mark].Length);
  return false;
}

// False only in pipe mode, where the 216 line ends the reply and so the command.
bool TDirectivePass::SettlePort() {
  const QString& port = m_request.ForcePort;
  TProjectState& project = m_core.Project;
  if (port.isEmpty()) {
    if (!Present(kPortMark)) return true;
    const QString name = TextOf(kPortMark);
    const auto& known = m_core.Services.PortKnown;
    // Without a port check, every name is accepted.
    if (!known || known(name)) {
      project.PortToScan = name;
    } else if (!m_request.Repeated) {
      Fail(EditorMessage(TEditorMessage::PortNotValid, name), kPortMark);
      return !m_core.Services.PipeMode;
    }
    return true;
  }
  // Port names are compared with SamePortName, so a spelling it treats as the same is left alone
  // and gives no notice.
  if (Present(kPortMark) && !SamePortName(TextOf(kPortMark).toStdString(), port.toStdString())) {
    Rewrite(kPortMark, port);
    m_notices.append(
        EditorMessage(TEditorMessage::PortChanged, QString::number(LineOf(kPortMark)), port));
  } else if (!Present(kPortMark)) {
    // The new line goes below the $TBASIC directive when there is one, otherwise below the model
    // directive or its file list. The notice gives line + 1 as the 1-based line.
    const int line = Present(kVersionMark) ? LineBelow(kVersionMark) : LineBelowModelDirective();
    InsertLine(line, "' {$PORT " + port + "}");
    m_notices.append(EditorMessage(TEditorMessage::PortInserted, QString::number(line + 1), port));
  }
  project.PortToScan = port;
  return true;
}

void TDirectivePass::ForceLanguage() {
  const int version = m_request.ForceLanguage;
  const QString text = LanguageText(version);
  // 0 and any unknown version give an empty text, so no language is forced.
  if (text.isEmpty()) return;
  // A directive already at the forced version is left as it is, without a notice.
  if (Present(kVersionMark) && m_version != version) {
    Rewrite(kVersionMark, text);
    m_notices.append(EditorMessage(TEditorMessage::VersionChanged,
                                   QString::number(LineOf(kVersionMark)), text));
  } else if (!Present(kVersionMark)) {
    const int line = LineBelowModelDirective();
    InsertLine(line, "' {$TBASIC " + text + "}");
    m_notices.append(
        EditorMessage(TEditorMessage::VersionInserted, QString::number(line + 1), text));
  }
}

void TDirectivePass::ShowNotices() {
  // Notices are shown only for a forced change. Outside batch operation, the request's AskNotice
  // must also be set.
  if (!Forced() || m_notices.isEmpty()) return;
  if (!m_request.AskNotice && !m_core.Services.Results.BatchOperation()) return;
  const bool interactive = m_core.Interactive();
  // The note is added only to the last notice, and only when the request is not DirectivesOnly and
  // a user is looking.
  if (!m_request.DirectivesOnly && interactive)
    m_notices.last() +=
        "\r\n\r\nNOTE: Any error messages following this notice may be a result "
        "of code that is incompatible with the " +
        LongModelName(m_core.Project.Model) + ".";
  m_core.Pages.Activate(m_page);
  TSettings& settings = m_core.Services.Settings;
  TEditorPrompts& prompts = m_core.Services.Prompts;
  for (const QString& notice : m_notices) {
    if (interactive) {
      const TSetting silencer = NoticeSilencer(MessageNumber(notice));
      const QString shown = ErrorBoxText(notice);
      // A silenced notice still beeps and shows its first sentence in the status bar. Otherwise
      // the notice's don't-show choice sets the setting for later runs.
      if (settings.Boolean(silencer)) {
        prompts.Beep();
        m_core.EmitStatus(TStatusPanel::Result, FirstSentence(shown), TFlash::Success);
      } else {
        bool dontShow = false;
        prompts.DirectiveNotice(shown, dontShow);
        if (dontShow) settings.SetBoolean(silencer, true);
      }
    }
    // Every notice reaches the watch and the result lines, whether interactive or not.
    if (TCompileWatch* watch = m_core.Services.Watch) watch->DirectiveChanged(*m_page, notice);
    m_core.Services.Results.WriteResultLine(TResultTag::Information, notice);
  }
}

bool TDirectivePass::SettleModel() {
  TProjectState& project = m_core.Project;
  if (project.Model == kNoModel) {
    // With no model directive, the model comes from the page's file name.
    project.Model = ModelOfSource(kNoModel, m_page->FileName);
    if (project.Model == kNoModel) {
      if (TCompileWatch* watch = m_core.Services.Watch)
        watch->DirectiveFailed(m_request.Program, *m_page,
                               EditorMessage(TEditorMessage::ModelUndetermined), 0, 0);
      if (m_core.Interactive()) {
        m_core.Services.Prompts.ErrorBox(
            "Please select Zirko mode (TM1, TM2, TM2A, TM2B, TM2C or TM2D) from the toolbar "
            "or the Directive menu.");
        m_core.Events.ModelMenu();
      }
      m_core.Services.Results.WriteResultLine(TResultTag::Error,
                                              EditorMessage(TEditorMessage::ModelUndetermined));
      return false;
    }
  }
  // A list commented out by ForceModel leaves m_members empty, so AssignMembers then releases
  // every page that named this page as its project.
  if (IsMultiProgramModel(project.Model) || m_listCommentedOut) return AssignMembers();
  if (m_page->Slot != kNoProgramSlot) EndProject();
  return true;
}

// Program 0 turned into a single-program model: its members leave the project with it.
void TDirectivePass::EndProject() {
  TEditorPages& pages = m_core.Pages;
  const QString project = m_page->Name();
  for (int i = 0; i < pages.Count(); ++i) {
    TEditorPage* page = pages.Page(i);
    // Former members go to slot 0 with no project name; the page itself then leaves every slot.
    if (page != m_page && SameFileName(page->Project, project))
      pages.SetMembership(page, 0, QString());
  }
  pages.SetMembership(m_page, kNoProgramSlot, QString());
}

bool TDirectivePass::AssignMembers() {
  TEditorPages& pages = m_core.Pages;
  const QString project = m_page->Name();
  // Program 0 takes slot 0 when it had no slot yet.
  if (m_page->Slot == kNoProgramSlot) pages.SetMembership(m_page, 0, m_page->Project);
  // Member numbers are 1-based: the k-th completed name gives slot k, and 0 means not listed.
  const auto memberNumber = [&](const TEditorPage& page) {
    for (int k = 0; k < m_members.size(); ++k)
      if (SameFileName(page.FileName, m_members[k])) return k + 1;
    return 0;
  };
  for (int i = 0; i < pages.Count(); ++i) {
    TEditorPage* page = pages.Page(i);
    if (page == m_page) continue;
    // Listed pages take slot k in this project; other pages that named this project drop to slot 0
    // with no project.
    if (const int k = memberNumber(*page))
      pages.SetMembership(page, k, project);
    else if (SameFileName(page->Project, project))
      pages.SetMembership(page, 0, QString());
  }
  for (int k = 0; k < m_members.size(); ++k) {
    if (pages.PageOfFile(m_members[k])) continue;
    // This page's ReadOnly flag is passed on to each member opened. A failure stops here, with
    // earlier members already opened and given their slots.
    if (!m_files.OpenFile(m_members[k], m_text.ReadOnly(), false)) return false;
    pages.SetMembership(pages.PageOfFile(m_members[k]), k + 1, project);
  }
  return true;
}

}  // namespace

bool RunDirectivePass(const TCoreContext& core, TEditorFiles& files, TEditorPage* page,
                      const TDirectiveRequest& request) {
  if (!page) return false;
  // Each call builds a fresh pass, so marks and notices never carry over.
  return TDirectivePass(core, files, page, request).Run();
}

void ReportDirectiveError(const TCoreContext& core, TEditorPage* page, int program,
                          const QString& message, int start, int length) {
  // The span is selected and its page activated before anything is reported.
  page->Text.Select(start, length);
  core.Pages.Activate(page);
  const TTextPosition position = PositionOf(page->Text.Text(), start);
  // The message's first four characters (its number and dash) lead the line, and the rest follows
  // STATUS=. START gives the line, the plain offset and, in brackets, the CR LF offset.
  const QString line = message.left(4) + "PROGRAM=" + QString::number(program) + ":" +
                       OutsideText(page->Name()) + " START=" + QString::number(position.Line) + ":" +
                       QString::number(position.PlainOffset) + "(" +
                       QString::number(position.CrLfOffset) + ")" +
                       " LENGTH=" + QString::number(length) + " STATUS=" + message.mid(4);
  if (TCompileWatch* watch = core.Services.Watch)
    watch->DirectiveFailed(program, *page, message, start, length);
  core.Services.Results.WriteResultLine(TResultTag::Error, line);
  // The watch and the result line are served even when directive boxes are suppressed.
  if (!core.Services.Results.DirectiveBoxesSuppressed())
    core.Services.Prompts.ErrorBox(message.mid(4));
}
