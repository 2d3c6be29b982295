/*
 * Implements the object code command. ParseObjectCodeOptions turns the arguments into
 * TObjectCodeOptions. RunObjectCodeTool finds a loader when an executable is asked for, then
 * compiles the project through an editor core whose result lines go to an in-memory file. It
 * builds the record with the chosen texts, writes the object file and then the executable, and
 * prints a summary. Error lines are read back from that memory file for standard error, and the
 * exit status keeps compile failures apart from usage and file errors.
 */
#include "ObjectCodeTool.h"

#include "core/EditorCore.h"
#include "core/EditorPrompts.h"
#include "core/ObjectCodeSource.h"
#include "objcode/LoaderBundle.h"
#include "objcode/ObjectCodeProject.h"
#include "report/ResultLines.h"
#include "report/SwitchBits.h"
#include "settings/Settings.h"
#include "tokenizer/tokenizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

const char* const kObjectCodeUsage =
    "Usage: zirko-tokenize --object-code FILE.obj [--executable FILE] [--company TEXT]\n"
    "                      [--product TEXT] [--firmware TEXT] [--message TEXT] [--hide-slots]\n"
    "                      [--loader FILE] PROGRAM\n"
    "\n"
    "Compiles the project of PROGRAM as the editor does (program 0 and every program its\n"
    "$ZIRKO directive names) and writes the 19,400-byte object code record to FILE.obj.\n"
    "\n"
    "  --object-code FILE   the object code file to write\n"
    "  --executable FILE    also a single loader executable: the Zirko Loader with the\n"
    "                       record appended\n"
    "  --company TEXT       company, product and firmware name shown by the loader (at most\n"
    "  --product TEXT       50 characters each); standard: \"Korvane, Inc.\", the model's name\n"
    "  --firmware TEXT      and PROGRAM's name without folder and extension\n"
    "  --message TEXT       the loader's information message (at most 750 characters, a\n"
    "                       line break counting two); standard: the download instructions\n"
    "  --hide-slots         the loader's progress shows programs, not their slot numbers\n"
    "  --loader FILE        Zirkow (which carries the loader) or ZirkoLoader; by default the\n"
    "                       one beside zirko-tokenize\n"
    "  -h, --help           this text\n"
    "\n"
    "Exit status: 0 written, 1 the project does not compile, 2 usage or file errors.\n"
    "Nothing is written when the project does not compile.\n";

namespace {

// Ties a text option's name to the optional field it fills, through a member pointer, and to its
// length limit.
struct TTextOption {
  const char* Name;
  std::optional<QString> TObjectCodeOptions::*Field;
  int Limit;
};
constexpr TTextOption kTextOptions[] = {
    {"--company", &TObjectCodeOptions::Company, kNameLimit},
    {"--product", &TObjectCodeOptions::Product, kNameLimit},
    {"--firmware", &TObjectCodeOptions::Firmware, kNameLimit},
    {"--message", &TObjectCodeOptions::Message, kMessageLimit},
};

// The same for options whose value is a file name; they have no length limit.
struct TFileOption {
  const char* Name;
  QString TObjectCodeOptions::*Field;
};
constexpr TFileOption kFileOptions[] = {
    {"--object-code", &TObjectCodeOptions::ObjectFile},
    {"--executable", &TObjectCodeOptions::Executable},
    {"--loader", &TObjectCodeOptions::Loader},
};

// Moves at onto the value and returns it. An option given last, such as a lone --company, throws
// "--company needs a value".
QString Value(const QStringList& arguments, qsizetype& at) {
  if (at + 1 >= arguments.size())
    throw EObjectCodeUsage(arguments[at].toStdString() + " needs a value");
  return arguments[++at];
}

// Returns false when the argument names no text option, so the caller can try the next kind.
bool TakeTextOption(const QStringList& arguments, qsizetype& at, TObjectCodeOptions& options) {
  for (const TTextOption& option : kTextOptions) {
    if (arguments[at] != QLatin1StringView(option.Name)) continue;
    const QString text = Value(arguments, at);
    // Length is measured by RecordLength, not by size(). A repeated option overwrites the earlier
    // value.
    if (RecordLength(text) > option.Limit)
      throw EObjectCodeUsage(std::string(option.Name) + " takes at most " +
                             std::to_string(option.Limit) + " characters");
    options.*option.Field = text;
    return true;
  }
  return false;
}

bool TakeFileOption(const QStringList& arguments, qsizetype& at, TObjectCodeOptions& options) {
  for (const TFileOption& option : kFileOptions) {
    if (arguments[at] != QLatin1StringView(option.Name)) continue;
    options.*option.Field = Value(arguments, at);
    return true;
  }
  return false;
}

void Say(FILE* stream, const QString& programName, const QString& text) {
  std::fprintf(stream, "%s: %s\n", qPrintable(programName), qPrintable(text));
}

// The loader given, else Zirkow carrying it or ZirkoLoader beside us, else where a build tree
// keeps them.
std::optional<TCarriedLoader> FindLoader(const TObjectCodeOptions& options,
                                         const QString& programDirectory) {
  // An explicit --loader is probed first as a program carrying the loader, then as the loader
  // itself. Nothing else is searched when it is given.
  if (!options.Loader.isEmpty()) {
    if (const auto carried = ProbeCarriedLoader(options.Loader)) return carried;
    return ProbeLoaderProgram(options.Loader);
  }
  const auto beside = [&programDirectory](const QString& path) {
    return QDir::cleanPath(QDir(programDirectory).filePath(path));
  };
  // Paths are taken relative to programDirectory and cleaned. The installed layout is tried before
  // the build tree's sibling folders, and carriers are tried before loader programs.
  for (const char* editor : {"Zirkow", "../ide/Zirkow"})
    if (const auto carried = ProbeCarriedLoader(beside(editor))) return carried;
  for (const char* program : {"ZirkoLoader", "../loader/ZirkoLoader"})
    if (const auto found = ProbeLoaderProgram(beside(program))) return found;
  return std::nullopt;
}

// The editor's result lines as "TAG:message", read back from the file they went to.
QStringList ResultLines(int handle) {
  QFile file;
  // The writer leaves the file offset at the end, so it is moved back to 0 before reading. A seek
  // or open failure yields no lines.
  if (::lseek(handle, 0, SEEK_SET) != 0 || !file.open(handle, QIODevice::ReadOnly)) return {};
  QStringList lines;
  // Each piece after a kStartOfLine is one reply. A trailing kEndOfReply byte and a CRLF are cut,
  // and empty pieces, such as the one before the first separator, are dropped.
  for (QByteArray line : file.readAll().split(kStartOfLine)) {
    if (line.endsWith(kEndOfReply)) line.chop(1);
    if (line.endsWith("\r\n")) line.chop(2);
    if (!line.isEmpty()) lines << QString::fromUtf8(line);
  }
  return lines;
}

// The project compiled by the editor's core, its result lines kept in memory; nothing is
// asked, no file is changed.
class TProjectCompile {
 public:
  // Members are built in declaration order: the memory file before the writer that writes to it,
  // and the tokenizer before the core that takes a reference to it. The writer gets no input
  // handle. Settings are loaded only after the core holds them, and a page exists before any file
  // is opened.
  TProjectCompile()
      : m_lines(::memfd_create("zirko-objcode-results", MFD_CLOEXEC)),
        m_results(m_lines, kInvalidHandle),
        m_core(TShellServices{m_settings, m_results, m_prompts, *m_tokenizer,
                              [](const QString&) { return true; }}) {
    m_settings.Load();
    m_results.SetSwitchSet(kSwitchTokenize);
    m_core.Pages().NewPage(true);
  }
  ~TProjectCompile() { ::close(m_lines); }
  TProjectCompile(const TProjectCompile&) = delete;
  TProjectCompile& operator=(const TProjectCompile&) = delete;

  bool Open(const QString& program) { return m_core.OpenFile(program, false); }
  bool Compile() { return m_core.CompileProject(0, 0, false, {}); }
  TObjectCodeProject Project() {
    return ObjectCodeSource(m_core.Project(), m_core.SlotResults());
  }
  // The error lines' messages.
  QStringList Errors() const {
    QStringList errors;
    for (const QString& line : ResultLines(m_lines))
      if (line.startsWith(QLatin1StringView(kResultTags[0]))) errors << line.mid(4);
    return errors;
  }

 private:
  const int m_lines;
  TSettings m_settings;
  TResultWriter m_results;
  TSilentPrompts m_prompts;
  std::unique_ptr<zirko::TTokenizer> m_tokenizer = std::make_unique<zirko::TTokenizer>();
  TEditorCore m_core;
};

TObjectCodeTexts Texts(const TObjectCodeOptions& options, const TObjectCodeProject& project) {
  TObjectCodeTexts texts = StandardTexts(project.ModelName, project.SourceFile);
  texts.Company = options.Company.value_or(texts.Company);
  texts.Product = options.Product.value_or(texts.Product);
  texts.Firmware = options.Firmware.value_or(texts.Firmware);
  // Only a message given on the command line goes through WithCrLf; the standard one is used as it
  // is.
  texts.Message = options.Message ? WithCrLf(*options.Message) : texts.Message;
  return texts;
}

QString Summary(const TObjectCodeOptions& options, const TObjectCodeProject& project,
                const TObjectCodeBytes& bytes) {
  QStringList numbers;
  for (const TObjectCodeProgram& program : project.Programs)
    numbers << QString::number(program.Slot);
  // With programs in slots 0 and 3 the line reads "FILE.obj: MODEL, slots 0, 3, N bytes, checksum
  // C". With a single program, "slot" gets no s.
  return QStringLiteral("%1: %2, slot%3 %4, %5 bytes, checksum %6")
      .arg(options.ObjectFile, project.ModelName,
           numbers.size() > 1 ? QStringLiteral("s") : QString(),
           numbers.join(QStringLiteral(", ")), QString::number(kObjectCodeSize),
           QString::number(StoredChecksum(bytes)));
}

}  // namespace

TObjectCodeOptions ParseObjectCodeOptions(const QStringList& arguments) {
  TObjectCodeOptions options;
  for (qsizetype at = 0; at < arguments.size(); ++at) {
    const QString& argument = arguments[at];
    if (argument == QLatin1StringView("-h") || argument == QLatin1StringView("--help")) {
      options.Help = true;
    } else if (argument == QLatin1StringView("--hide-slots")) {
      options.HideSlots = true;
    } else if (TakeTextOption(arguments, at, options) || TakeFileOption(arguments, at, options)) {
    } else if (argument.startsWith(QLatin1Char('-'))) {
      throw EObjectCodeUsage("unknown option " + argument.toStdString());
    } else if (options.Program.isEmpty()) {
      options.Program = argument;
    } else {
      throw EObjectCodeUsage("one program only: " + argument.toStdString());
    }
  }
  // Help skips the checks for required arguments, so "-h" alone is accepted.
  if (options.Help) return options;
  if (options.ObjectFile.isEmpty()) throw EObjectCodeUsage("--object-code FILE is missing");
  if (options.Program.isEmpty()) throw EObjectCodeUsage("the PROGRAM is missing");
  return options;
}

int RunObjectCodeTool(const TObjectCodeOptions& options, const QString& programName,
                      const QString& programDirectory) {
  std::optional<TCarriedLoader> loader;
  // The loader is looked for before compiling, so a missing one fails with status 2 and nothing is
  // compiled.
  if (!options.Executable.isEmpty() && !(loader = FindLoader(options, programDirectory))) {
    Say(stderr, programName, "no Zirko Loader found; name Zirkow or ZirkoLoader with --loader");
    return kObjectCodeUsageOrFile;
  }
  TProjectCompile compile;
  // A relative path is made absolute against the working directory before the core opens it. An
  // open failure counts as a file error, status 2, not as a compile failure.
  if (!compile.Open(QFileInfo(options.Program).absoluteFilePath())) {
    for (const QString& error : compile.Errors()) Say(stderr, programName, error);
    return kObjectCodeUsageOrFile;
  }
  if (!compile.Compile()) {
    for (const QString& error : compile.Errors()) Say(stderr, programName, error);
    return kObjectCodeCompileFailed;
  }
  const TObjectCodeProject project = compile.Project();
  const TObjectCodeBytes bytes =
      ObjectCodeBytes(BuildWholeRecord(project, Texts(options, project), options.HideSlots));
  // The object file is written first, and the executable is tried only when that succeeded. Either
  // failure gives status 2. A compile failure has already returned above, so in that case nothing
  // is written.
  QString failure = WriteObjectCodeFile(options.ObjectFile, bytes);
  if (failure.isEmpty() && loader)
    failure = WriteLoaderExecutable(*loader, options.Executable, &bytes);
  if (!failure.isEmpty()) {
    Say(stderr, programName, failure);
    return kObjectCodeUsageOrFile;
  }
  std::printf("%s\n", qPrintable(Summary(options, project, bytes)));
  if (loader)
    std::printf("%s: the Zirko Loader from %s with the record appended\n",
                qPrintable(options.Executable), qPrintable(loader->Path));
  return kObjectCodeSuccess;
}
