/*
 * Drives Generate Object Code without widgets: TGenerateModel keeps the slot ticks, the file kind
 * and the two text sets, and Record turns the ticked slots into one object code record.
 * SaveObjectCode asks for the target through the prompts seam, then writes an object code file,
 * optionally with the loader beside it, or one executable that is the loader with the record
 * appended. LoadObjectCodeTexts reads a record back and copies only its texts into the custom set.
 * Every failure goes to the result writer, and success is shown through prompts.Saved.
 */
#include "GenerateModel.h"

#include "RecordDate.h"

#include "report/ResultLines.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kFirstMultiProgramModel = 3;  // TM2A; TM1 and TM2 hold one program
constexpr const char* kSaveTitle = "Save BASIC Zirko Object Code As...";
constexpr const char* kLoadTitle = "Select Object File to Load Text From";
constexpr const char* kObjectFilter = "Zirko Object File (*.obj)";
constexpr const char* kAllFilesFilter = "All Files (*)";
constexpr const char* kExecutableFilter = "Executable File (*)";
constexpr const char* kNotObjectCode = "Not proper object code file format.";

std::span<const std::uint8_t> Bytes(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())};
}

// The source's path with the extension the kind needs ("obj", or none for an executable).
QString ProposedPath(const QString& source, TObjectCodeKind kind) {
  const QFileInfo file(source);
  // completeBaseName drops only the last extension: "/a/clock.v2.tmb" proposes "/a/clock.v2.obj",
  // or "/a/clock.v2" for an executable.
  const QString base = file.dir().filePath(file.completeBaseName());
  return kind == TObjectCodeKind::SingleExecutable ? base : base + QStringLiteral(".obj");
}

TFileDialogRequest SaveRequest(const TGenerateModel& model) {
  const bool executable = model.Kind() == TObjectCodeKind::SingleExecutable;
  const QStringList filters = executable ? QStringList{kExecutableFilter}
                                         : QStringList{kObjectFilter, kAllFilesFilter};
  return {QString::fromLatin1(kSaveTitle), filters, 0,
          ProposedPath(model.Project().SourceFile, model.Kind())};
}

// The save dialog and, for an existing file, the question; empty when the user stopped.
QString ChooseTarget(const TGenerateModel& model, TObjectCodePrompts& prompts) {
  const QString path = prompts.SaveFileName(SaveRequest(model));
  if (path.isEmpty()) return {};
  // The question is asked here because the save dialog itself asks nothing about an existing file;
  // No stops the save as a cancel does.
  if (QFileInfo::exists(path) &&
      !prompts.AskYesNo(QStringLiteral("File already exists.  Overwrite %1 ?").arg(path)))
    return {};
  return path;
}

bool Report(TResultWriter& results, const QString& failure) {
  // An empty text means success; anything else is reported and turns into false.
  if (failure.isEmpty()) return true;
  results.ReportError(failure);
  return false;
}

bool SaveExecutable(const TCarriedLoader& loader, const QString& path,
                    const TObjectCodeBytes& bytes, TObjectCodePrompts& prompts,
                    TResultWriter& results) {
  // The record is passed along so that it is appended to the loader's bytes in the one written
  // file.
  if (!Report(results, WriteLoaderExecutable(loader, path, &bytes))) return false;
  prompts.Saved(QStringLiteral("Embedded object code saved successfully!"));
  return true;
}

// The loader goes beside the object code file; a loader that cannot be written leaves the
// object code file as it is.
bool SaveLoaderBeside(const QString& objectFile, const QString& loaderSource,
                      TObjectCodePrompts& prompts, TResultWriter& results) {
  const std::optional<TCarriedLoader> loader = ProbeCarriedLoader(loaderSource);
  const QString folder = QFileInfo(objectFile).absolutePath();
  if (!loader)
    return Report(results, "Cannot read the Zirko Loader from '" + loaderSource + "'.");
  // The object code file is already on disk by now, so a failure here returns false without
  // undoing it.
  if (!Report(results, WriteLoaderExecutable(*loader, QDir(folder).filePath(kLoaderFileName))))
    return false;
  prompts.Saved(QStringLiteral("Use the Zirko Loader program (%1) to download your object code "
                               "file.  The Zirko Loader is located in the: %2 directory.")
                    .arg(QString::fromLatin1(kLoaderFileName), folder));
  return true;
}

}  // namespace

void TGenerateModel::Open(const TObjectCodeProject& project, bool loaderAvailable) {
  m_project = project;
  // Every slot starts ticked each time the window opens.
  m_ticked.assign(project.Programs.size(), true);
  m_loaderAvailable = loaderAvailable;
  // Without a loader only a plain object code file can be made, whatever kind was chosen before.
  if (!loaderAvailable) m_kind = TObjectCodeKind::ObjectCode;
  m_standardTexts = StandardTexts(project.ModelName, project.SourceFile);
  // While Custom is chosen the custom set keeps the edits made in an earlier opening.
  if (!m_custom) m_customTexts = m_standardTexts;
}

QString TGenerateModel::SlotCaption(int item) const {
  const TObjectCodeProgram& program = m_project.Programs.at(static_cast<std::size_t>(item));
  return QString::number(program.Slot) + QStringLiteral(": ") +
         QFileInfo(program.FileName).completeBaseName();
}

bool TGenerateModel::TickEnabled(int item) const {
  // Ticking is always allowed; unticking is allowed only while more than one slot is ticked.
  return !Ticked(item) || std::count(m_ticked.begin(), m_ticked.end(), true) > 1;
}

void TGenerateModel::SetTicked(int item, bool ticked) {
  // Out-of-range items and an untick of the last ticked slot are ignored.
  if (item < 0 || item >= SlotCount() || (!ticked && !TickEnabled(item))) return;
  m_ticked[static_cast<std::size_t>(item)] = ticked;
}

bool TGenerateModel::SlotsShown() const { return m_project.Model >= kFirstMultiProgramModel; }

void TGenerateModel::SetKind(TObjectCodeKind kind) {
  m_kind = m_loaderAvailable ? kind : TObjectCodeKind::ObjectCode;
}

void TGenerateModel::ChooseCustom(bool custom) {
  m_custom = custom;
  if (!custom) m_standardTexts.Product = m_project.ModelName;
}

TObjectCode TGenerateModel::Record(double date) const {
  std::vector<int> chosen;
  for (int item = 0; item < SlotCount(); ++item)
    if (Ticked(item)) chosen.push_back(item);
  return BuildRecord(m_project, chosen, Shown(), m_hideSlots, date);
}

bool SaveObjectCode(const TGenerateModel& model, TObjectCodePrompts& prompts,
                    TResultWriter& results, const QString& loaderSource) {
  const QString path = ChooseTarget(model, prompts);
  if (path.isEmpty()) return false;
  // The record is stamped with the current time converted to days.
  const TObjectCodeBytes bytes =
      ObjectCodeBytes(model.Record(DaysOfDateTime(QDateTime::currentDateTime())));
  if (model.Kind() == TObjectCodeKind::SingleExecutable) {
    // The loader is taken from the file at loaderSource, which must carry one behind its own
    // bytes.
    const std::optional<TCarriedLoader> loader = ProbeCarriedLoader(loaderSource);
    if (!loader)
      return Report(results, "Cannot read the Zirko Loader from '" + loaderSource + "'.");
    return SaveExecutable(*loader, path, bytes, prompts, results);
  }
  if (!Report(results, WriteObjectCodeFile(path, bytes))) return false;
  // The success box appears before the loader is tried, so with ObjectCodeAndLoader a failing
  // loader follows a success message and the result is false.
  prompts.Saved(QStringLiteral("Object code saved successfully!"));
  if (model.Kind() != TObjectCodeKind::ObjectCodeAndLoader) return true;
  return SaveLoaderBeside(path, loaderSource, prompts, results);
}

bool LoadObjectCodeTexts(TGenerateModel& model, TObjectCodePrompts& prompts,
                         TResultWriter& results) {
  const QString path = prompts.OpenFileName(
      {QString::fromLatin1(kLoadTitle), {kObjectFilter, kAllFilesFilter}, 0, QString()});
  // A cancelled dialog or a path that is not a regular file leaves the texts unchanged and reports
  // nothing.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
  QString reason;
  // At most one record's size is read, so a longer file is judged by its first bytes only.
  const std::optional<QByteArray> bytes = ReadFileStart(path, kObjectCodeSize, reason);
  // A file that cannot be read is checked as an empty span.
  const TObjectCodeRead read = ReadObjectCode(bytes ? Bytes(*bytes) : Bytes({}));
  switch (read.Status) {
    case TObjectCodeStatus::Ok:
      // Only the texts are taken; the slots, kind and choice of set stay as they are.
      model.SetCustomTexts(read.Record.Texts);
      return true;
    case TObjectCodeStatus::UnknownVersion:
      results.ReportError(VersionErrorMessage(read.Version));
      return false;
    case TObjectCodeStatus::ChecksumError:
      results.ReportError(ChecksumErrorMessage(path));
      return false;
    case TObjectCodeStatus::NotObjectCode:
    case TObjectCodeStatus::Truncated:
      break;
  }
  // Both a wrong format and a short file get the same message.
  results.ReportError(QString::fromLatin1(kNotObjectCode));
  return false;
}
