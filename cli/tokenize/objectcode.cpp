/*
 * Writes the compiled project as an object code file and, when asked, as a loader executable.
 * WriteObjectCode finds the loader first if an executable is wanted, builds the record from the
 * project and the texts Texts gives, writes the file and then the executable, and fills a
 * TObjectCodeOutcome. ObjectCodeSummary turns that outcome into the lines the report prints. Paths
 * from the command line become QStrings through the file-name decoding, and the loader's path goes
 * back through the encoding.
 */
#include "objectcode.h"

#include <QDir>

#include <optional>

#include "files/FileNames.h"
#include "objcode/LoaderBundle.h"
#include "objcode/ObjectCode.h"
#include "objcode/ObjectCodeProject.h"

namespace zirko::cli {
namespace {

QString Text(const std::string& bytes) { return QString::fromStdString(bytes); }

// Paths go through DecodeFileName, while record texts only go through fromStdString in Text.
QString FileName(const std::string& bytes) {
  return DecodeFileName(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// --loader, else Zirkow carrying it or ZirkoLoader beside us, else where a build tree keeps
// them.
std::optional<TCarriedLoader> FindLoader(const TOptions& options,
                                         const QString& programDirectory) {
  // A --loader path is tried first as a program that carries the loader, then as the loader
  // program itself; when neither fits, nothing else is searched.
  if (!options.Loader.empty()) {
    const QString given = FileName(options.Loader);
    if (const auto carried = ProbeCarriedLoader(given)) return carried;
    return ProbeLoaderProgram(given);
  }
  const QDir folder(programDirectory);
  // Without --loader, the editor program beside this one or in the build tree's ide folder comes
  // before the loader program in either place; cleanPath folds away the "..".
  for (const char* editor : {"Zirkow", "../ide/Zirkow"})
    if (const auto carried = ProbeCarriedLoader(QDir::cleanPath(folder.filePath(editor))))
      return carried;
  for (const char* program : {"ZirkoLoader", "../loader/ZirkoLoader"})
    if (const auto found = ProbeLoaderProgram(QDir::cleanPath(folder.filePath(program))))
      return found;
  return std::nullopt;
}

// The standard texts where the command line gives none.
TObjectCodeTexts Texts(const TOptions& options, const TObjectCodeProject& project) {
  // Each text the command line gives replaces the standard one made from the project's model name
  // and source file.
  TObjectCodeTexts texts = StandardTexts(project.ModelName, project.SourceFile);
  if (options.Company) texts.Company = Text(*options.Company);
  if (options.Product) texts.Product = Text(*options.Product);
  if (options.Firmware) texts.Firmware = Text(*options.Firmware);
  if (options.Message) texts.Message = WithCrLf(Text(*options.Message));
  return texts;
}

}  // namespace

TObjectCodeOutcome WriteObjectCode(const TObjectCodeProject& project, const TOptions& options,
                                   const QString& programDirectory) {
  TObjectCodeOutcome outcome;
  std::optional<TCarriedLoader> loader;
  // The loader is searched for only with --executable, and before anything is written, so a
  // missing loader leaves even the object code file unwritten.
  if (!options.Executable.empty() && !(loader = FindLoader(options, programDirectory))) {
    outcome.Failure = "no Zirko Loader found; name Zirkow or ZirkoLoader with --loader";
    return outcome;
  }
  const TObjectCodeBytes bytes =
      ObjectCodeBytes(BuildWholeRecord(project, Texts(options, project), options.HideSlots));
  QString failure = WriteObjectCodeFile(FileName(options.ObjectFile), bytes);
  // The executable gets the same bytes and is written only once the object code file was; the
  // first failure is the one reported.
  if (failure.isEmpty() && loader)
    failure = WriteLoaderExecutable(*loader, FileName(options.Executable), &bytes);
  outcome.Failure = failure.toStdString();
  // Checksum, slots and model name are filled in even when a write failed.
  outcome.Checksum = StoredChecksum(bytes);
  for (const TObjectCodeProgram& program : project.Programs)
    outcome.SlotNumbers.push_back(program.Slot);
  outcome.ModelName = project.ModelName.toStdString();
  // LoaderPath stays empty without an executable, which ObjectCodeSummary reads as no second line.
  if (loader) outcome.LoaderPath = EncodeFileName(loader->Path).toStdString();
  return outcome;
}

std::string ObjectCodeSummary(const TObjectCodeOutcome& outcome, const TOptions& options) {
  std::string numbers;
  for (const int slot : outcome.SlotNumbers)
    numbers += (numbers.empty() ? "" : ", ") + std::to_string(slot);
  // Example: slots 0 and 1 give "slots 0, 1", one slot gives "slot 0". The size is the constant
  // kObjectCodeSize, not a measured file length.
  std::string text = options.ObjectFile + ": " + outcome.ModelName + ", slot" +
                     (outcome.SlotNumbers.size() > 1 ? "s " : " ") + numbers + ", " +
                     std::to_string(kObjectCodeSize) + " bytes, checksum " +
                     std::to_string(outcome.Checksum) + "\n";
  if (!outcome.LoaderPath.empty())
    text += options.Executable + ": the Zirko Loader from " + outcome.LoaderPath +
            " with the record appended\n";
  return text;
}

}  // namespace zirko::cli
