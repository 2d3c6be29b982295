/*
 * Compiles a source file for the command-line tokenizer and gathers a report for each program: its
 * findings, its file's own directives, and where they sit. In single or directives-only mode, the
 * file's directives are scanned and the file is tokenized directly. Otherwise TProjectCompile runs
 * the editor core's project compile and receives each program through TCompileWatch callbacks. The
 * core compiles page text that can differ from the file, so OriginalOffset maps positions back
 * into the file's text. TCompileReport then judges success over all program reports.
 */
#include "compile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <map>

#include "core/EditorCore.h"
#include "core/EditorMessages.h"
#include "core/EditorPrompts.h"
#include "core/ObjectCodeSource.h"
#include "core/ShellModels.h"
#include "cli/diagnostics.h"
#include "report/ResultLines.h"
#include "settings/Settings.h"
#include "tokenizer/context.h"
#include "tokenizer/models.h"

namespace zirko::cli {
namespace {

// Reads at most one byte more than a compile accepts; one byte is one character.
std::string ReadSource(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EFileError("cannot read " + path + ": " + std::strerror(errno));
  // The buffer holds one byte past the limit, so an over-long file is caught without reading it
  // all; the loop stops once the buffer is full.
  std::string text(kMaxSourceLength + 1, '\0');
  std::size_t size = 0;
  while (size < text.size()) {
    const ssize_t got = ::read(fd, text.data() + size, text.size() - size);
    // An interrupted read is retried.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // errno is saved before close can change it.
      const int error = errno;
      ::close(fd);
      throw EFileError("cannot read " + path + ": " + std::strerror(error));
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  text.resize(size);
  // Example: with a limit of N, a file of exactly N bytes passes, while N+1 bytes read means the
  // file is longer and it is refused.
  if (text.size() > static_cast<std::size_t>(kMaxSourceLength))
    throw EFileError(path + ": " + kSourceTooLargeText);
  return text;
}

// Gives the compiled page text one byte per character, the way ReadSource counts the file, so
// offsets into both texts compare directly.
std::string Latin1(const QString& text) { return text.toLatin1().toStdString(); }

// Copies the text into the record's Source buffer, sets its length and model, and zeroes Packets;
// the text must fit that buffer.
void LoadSource(TTokenizeRecord& record, std::string_view text, std::uint8_t model) {
  std::memcpy(record.Source, text.data(), text.size());
  record.SourceLength = static_cast<std::int32_t>(text.size());
  record.Model = model;
  std::memset(record.Packets, 0, sizeof record.Packets);
}

// The comment directives of a text, as the tokenizer reads them before a compile.
std::shared_ptr<TTokenizeRecord> ScanDirectives(TTokenizer& tokenizer, std::string_view text,
                                                bool relax) {
  // The scan uses mdNone as its model. The record is copied out because the next Tokenize on the
  // same tokenizer reuses its record.
  LoadSource(tokenizer.Record(), text, mdNone);
  tokenizer.Tokenize(true, true, relax);
  return std::make_shared<TTokenizeRecord>(tokenizer.Record());
}

// The file's own directives and their places, into a compile's record.
void TakeDirectives(TTokenizeRecord& record, const TTokenizeRecord& directives) {
  // Only the directive fields and their positions are copied, so the compile's own result, such as
  // success and error span, stays as it was.
  record.ModelPos = directives.ModelPos;
  std::memcpy(record.ProjectFile, directives.ProjectFile, sizeof record.ProjectFile);
  std::memcpy(record.ProjectFilePos, directives.ProjectFilePos, sizeof record.ProjectFilePos);
  std::memcpy(record.PortName, directives.PortName, sizeof record.PortName);
  record.PortPos = directives.PortPos;
  record.VersionPos = directives.VersionPos;
}

// A place of the compiled text as a place of the file; 0/0 (no place) stays none.
TDiagnostic ToFile(TDiagnostic diagnostic, std::string_view file, std::string_view compiled) {
  // A negative start means no place and passes through unchanged.
  if (diagnostic.Start < 0) return diagnostic;
  const int start = OriginalOffset(file, compiled, diagnostic.Start);
  // Both ends are mapped separately, and a negative difference becomes a zero length.
  const int end = OriginalOffset(file, compiled, diagnostic.Start + diagnostic.Length);
  diagnostic.Start = start;
  diagnostic.Length = std::max(0, end - start);
  return diagnostic;
}

void SpanToFile(TTokenizeRecord& record, std::string_view file, std::string_view compiled) {
  if (!HasErrorSpan(record)) return;
  // The error span is wrapped in a diagnostic only so that ToFile's mapping can be reused.
  TDiagnostic span{TSeverity::Error, {}, record.ErrorStart, record.ErrorLength, {}};
  span = ToFile(span, file, compiled);
  record.ErrorStart = span.Start;
  record.ErrorLength = span.Length;
}

std::vector<TDiagnostic> Findings(const TTokenizerContext& context, std::string_view source) {
  // A successful compile yields its warnings, and a failed one its error notes.
  return context.Record.Succeeded ? CompileWarnings(context, source)
                                  : ErrorNotes(context, source);
}

TDiagnostic ModelUndetermined() {
  // A start of -1 marks the error as having no place in the file.
  return {TSeverity::Error, EditorMessage(TEditorMessage::ModelUndetermined).toStdString(), -1,
          0, {}};
}

// The project compile of the editor core, watched program by program.
class TProjectCompile : private TCompileWatch {
 public:
  explicit TProjectCompile(const TOptions& options) : m_options(options) {}

  TCompileReport Run();

 private:
  void ProgramTokenized(int program, const TEditorPage& page,
                        const TTokenizeRecord& record) override;
  void DirectiveFailed(int program, const TEditorPage& page, const QString& message, int start,
                       int length) override;
  void DirectiveChanged(const TEditorPage& page, const QString& notice) override;

  // A program's report with its file and the file's own directives.
  TProgramReport Begin(int program, const TEditorPage& page);
  std::string ShownName(const QString& fileName) const;
  TModelSource SourceOfModel(int program, const TTokenizeRecord& directives) const;

  // Held by reference, so the options must outlive the compile.
  const TOptions& m_options;
  TTokenizer m_compiler;  // the core's
  TTokenizer m_scanner;   // the files' own directives
  TSettings m_settings{QString()};
  // Result lines go to no handle; the core's errors are caught through the error box set in Run.
  TResultWriter m_results{kInvalidHandle, kInvalidHandle};
  TSilentPrompts m_prompts;
  // Built in Run and reset there before the report is returned.
  std::unique_ptr<TEditorCore> m_core;
  TCompileReport m_report;
  // Notices are held per file name until Begin hands them to that file's program report.
  std::map<QString, std::vector<std::string>> m_notices;  // by file, until its program comes
};

TCompileReport TProjectCompile::Run() {
  // Reading first makes an unreadable or over-long file throw before the core starts; the text is
  // thrown away because the core opens the file itself.
  ReadSource(m_options.File);
  // A batch Tokenize whose result lines go nowhere: what the core reports comes back here.
  m_results.SetSwitchSet(kSwitchTokenize | kSwitchFile);
  m_results.SetErrorBox([this](const QString& text) {
    // Only the first error text is kept.
    if (m_report.OtherError.empty()) m_report.OtherError = text.toStdString();
  });
  m_core = std::make_unique<TEditorCore>(
      TShellServices{m_settings, m_results, m_prompts, m_compiler, {}, false, this});
  m_core->Pages().NewPage(true);
  // Object code is built only when the open and the compile both succeed and an object file was
  // asked for.
  if (m_core->OpenFile(QFile::decodeName(QByteArray::fromStdString(m_options.File)), true) &&
      m_core->CompileProject(m_options.Model, 0, false, {}) && !m_options.ObjectFile.empty())
    m_report.ObjectCode = std::make_shared<const TObjectCodeProject>(
        ObjectCodeSource(m_core->Project(), m_core->SlotResults()));
  // The current model is read before the core is reset.
  m_report.Model = m_core->CurrentModel();
  m_core.reset();
  return std::move(m_report);
}

// Returns the name as given on the command line for the given file itself. Other program files are
// shown absolute when the given path was absolute, and relative to the current folder otherwise,
// so all names share one style.
std::string TProjectCompile::ShownName(const QString& fileName) const {
  const QString given = QFile::decodeName(QByteArray::fromStdString(m_options.File));
  if (QFileInfo(given).absoluteFilePath() == fileName) return m_options.File;
  const QString shown =
      QFileInfo(given).isAbsolute() ? fileName : QDir::current().relativeFilePath(fileName);
  return QFile::encodeName(shown).toStdString();
}

TModelSource TProjectCompile::SourceOfModel(int program, const TTokenizeRecord& directives) const {
  // For a later program (program > 0), the model counts as coming from a directive when the file's
  // directive names the core's current model, and from the project otherwise. For the first
  // program, an option outweighs a directive, which outweighs the file extension.
  if (program > 0)
    return directives.Model == m_core->CurrentModel() ? TModelSource::Directive
                                                      : TModelSource::Project;
  if (m_options.Model != 0) return TModelSource::Option;
  return directives.Model != 0 ? TModelSource::Directive : TModelSource::Extension;
}

TProgramReport TProjectCompile::Begin(int program, const TEditorPage& page) {
  TProgramReport report;
  report.Program = program;
  report.FileName = ShownName(page.FileName);
  QFile file(page.FileName);
  // A file that cannot be opened gives empty text, so its directives are scanned from an empty
  // string.
  if (file.open(QIODevice::ReadOnly)) report.FileText = file.readAll().toStdString();
  // Directives are always scanned relaxed here, whatever the options say.
  report.Record = ScanDirectives(m_scanner, report.FileText, true);
  report.ModelSource = SourceOfModel(program, *report.Record);
  // operator[] makes an empty entry when nothing was noted. Moving leaves the entry empty, so a
  // file's notices go only to its first report.
  report.Notices = std::move(m_notices[page.FileName]);
  return report;
}

void TProjectCompile::ProgramTokenized(int program, const TEditorPage& page,
                                       const TTokenizeRecord& record) {
  TProgramReport report = Begin(program, page);
  const std::string compiled = Latin1(page.Text.Text());
  // Findings are placed in the compiled page text and mapped into the file's text.
  for (const TDiagnostic& finding : Findings(m_compiler.Context(), compiled))
    report.Findings.push_back(ToFile(finding, report.FileText, compiled));
  auto result = std::make_shared<TTokenizeRecord>(record);
  // The compile's record takes the file's own directives, and its error span is moved into file
  // positions.
  TakeDirectives(*result, *report.Record);
  SpanToFile(*result, report.FileText, compiled);
  report.Record = std::move(result);
  m_report.Programs.push_back(std::move(report));
}

void TProjectCompile::DirectiveFailed(int program, const TEditorPage& page,
                                      const QString& message, int start, int length) {
  TProgramReport report = Begin(program, page);
  // 0/0 means no place; any other start and length are kept and then mapped into the file.
  const bool placed = start != 0 || length != 0;
  const TDiagnostic error{TSeverity::Error, message.toStdString(), placed ? start : -1, length, {}};
  report.DirectiveError = ToFile(error, report.FileText, Latin1(page.Text.Text()));
  // The scanned record of this program is marked as failed.
  report.Record->Succeeded = 0;
  m_report.Programs.push_back(std::move(report));
}

void TProjectCompile::DirectiveChanged(const TEditorPage& page, const QString& notice) {
  QString text = notice;
  // Line ends become "\n". "\r\n" is replaced first so that it does not turn into two breaks.
  text.replace("\r\n", "\n").replace('\r', '\n');
  m_notices[page.FileName].push_back(text.toStdString());
}

// FILE alone: its directives, the model rule, and (unless directives only) the compile, as
// the tokenizer does it without the editor.
TCompileReport CompileSingle(const TOptions& options) {
  TCompileReport compile;
  TProgramReport report;
  report.FileName = options.File;
  report.FileText = ReadSource(options.File);
  TTokenizer tokenizer;
  report.Record = ScanDirectives(tokenizer, report.FileText, options.Relax);
  const std::shared_ptr<TTokenizeRecord> directives = report.Record;
  const QString name = QFile::decodeName(QByteArray::fromStdString(options.File));
  // A nonzero option gives the model; otherwise ModelOfSource takes it from the directive and the
  // file name.
  const int model = options.Model ? options.Model : ModelOfSource(directives->Model, name);
  report.ModelSource = options.Model            ? TModelSource::Option
                       : directives->Model != 0 ? TModelSource::Directive
                                                : TModelSource::Extension;
  // After a successful scan there are three cases. No model gives an error with no place and a
  // failed record. Directives-only records the chosen model without compiling. Otherwise the file
  // is tokenized with that model and the directive fields are carried over. A failed scan skips
  // all three and reports the scan's own record.
  if (directives->Succeeded && model == mdNone) {
    report.DirectiveError = ModelUndetermined();
    directives->Succeeded = 0;
  } else if (directives->Succeeded && options.DirectivesOnly) {
    directives->Model = static_cast<std::uint8_t>(model);
  } else if (directives->Succeeded) {
    LoadSource(tokenizer.Record(), report.FileText, static_cast<std::uint8_t>(model));
    tokenizer.Tokenize(false, false, options.Relax);
    report.Findings = Findings(tokenizer.Context(), report.FileText);
    report.Record = std::make_shared<TTokenizeRecord>(tokenizer.Record());
    TakeDirectives(*report.Record, *directives);
  }
  compile.Model = model;
  compile.Programs.push_back(std::move(report));
  return compile;
}

}  // namespace

// Fails on any other error, on an empty program list, or on any failed program.
bool TCompileReport::Succeeded() const {
  if (!OtherError.empty() || Programs.empty()) return false;
  for (const TProgramReport& program : Programs)
    if (!program.Succeeded()) return false;
  return true;
}

// Returns the first failed program, else the first program, else null when there are none.
const TProgramReport* TCompileReport::Deciding() const {
  for (const TProgramReport& program : Programs)
    if (!program.Succeeded()) return &program;
  return Programs.empty() ? nullptr : &Programs.front();
}

TCompileReport Compile(const TOptions& options) {
  // Single mode and directives-only mode both go through CompileSingle.
  if (options.Single || options.DirectivesOnly) return CompileSingle(options);
  return TProjectCompile(options).Run();
}

// Finds the longest common prefix and suffix and treats the rest as one changed middle. An offset
// in the prefix stays as it is, capped at the original's length. One in the suffix keeps its
// distance from the end, and one inside the middle snaps to the middle's start. Example: original
// "abcXYdef", changed "abcZdef": prefix 3, suffix 3, and offset 5 ('e') gives 5-7+8=6, the 'e' of
// the original.
int OriginalOffset(std::string_view original, std::string_view changed, int offset) {
  const std::size_t shorter = std::min(original.size(), changed.size());
  std::size_t prefix = 0;
  while (prefix < shorter && original[prefix] == changed[prefix]) ++prefix;
  std::size_t suffix = 0;
  // The suffix is bounded by shorter - prefix, so it never overlaps the prefix in either text.
  while (suffix < shorter - prefix &&
         original[original.size() - 1 - suffix] == changed[changed.size() - 1 - suffix])
    ++suffix;
  // A negative offset counts as 0 for the comparisons below.
  const auto at = static_cast<std::size_t>(std::max(0, offset));
  if (at <= prefix) return std::min(offset, static_cast<int>(original.size()));
  if (at >= changed.size() - suffix)
    return static_cast<int>(at - changed.size() + original.size());
  return static_cast<int>(prefix);
}

}  // namespace zirko::cli
