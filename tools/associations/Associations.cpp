/*
 * Decides whether the editor is still registered as the handler of its source file types under the
 * freedesktop conventions, and rewrites that registration when it is not. The checks and the
 * writes use one shared-mime-info package per type, the editor's desktop entry, and two groups of
 * mimeapps.list. Check runs Wrong, asks through a callback, then calls Write, which writes the
 * files and refreshes the desktop caches. Only types whose setting is on get checked or given
 * packages and defaults.
 */
#include "Associations.h"

#include "registry/XdgDirs.h"
#include "settings/ProductVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

constexpr const char* kDefaultsGroup = "Default Applications";
constexpr const char* kDesktopGroup = "Desktop Entry";
constexpr const char* kRemovedGroup = "Removed Associations";

bool Associated(const TSettings& settings, const TSourceFileType& type) {
  return settings.Boolean(type.Setting);
}

QString Glob(const TSourceFileType& type) { return QString("*.") + type.Extension; }

// SkipEmptyParts drops the empty item after the trailing ';' that desktop lists carry, so "a;b;"
// gives a and b.
QStringList DesktopList(const QString& value) { return value.split(';', Qt::SkipEmptyParts); }

// The applications a mimeapps.list group names for the type, in its order.
QStringList Applications(const std::optional<TKeyFile>& list, const char* group,
                         const TSourceFileType& type) {
  // An absent file or key gives an empty list.
  return list ? DesktopList(list->Value(group, type.MimeType).value_or(QString())) : QStringList();
}

// Whether a desktop entry lists the type among those it opens.
bool Opens(const std::optional<TKeyFile>& entry, const TSourceFileType& type) {
  return entry &&
         DesktopList(entry->Value(kDesktopGroup, "MimeType").value_or("")).contains(type.MimeType);
}

// The installation prefix's share/ folder first, then the XDG ones.
QStringList SystemDataDirs(const QString& programPath) {
  // A program at /opt/zirko/bin/editor puts /opt/zirko/share first; XDG folders already listed are
  // skipped, so the order is kept without repeats.
  QStringList directories{QDir::cleanPath(QFileInfo(programPath).absolutePath() + "/../share")};
  for (const QString& directory : XdgDataDirs())
    if (!directories.contains(directory)) directories << directory;
  return directories;
}

// Whether a shared-mime-info package declares the type with the extension's glob.
bool PackageDeclares(const QString& path, const TSourceFileType& type) {
  QFile file(path);
  // An unreadable or missing package counts as not declaring the type.
  if (!file.open(QIODevice::ReadOnly)) return false;
  QXmlStreamReader xml(&file);
  bool inType = false;
  while (!xml.atEnd()) {
    xml.readNext();
    // The end tag is tested before the start-tag filter, so leaving a mime-type element clears the
    // flag, and a glob counts only inside the matching mime-type.
    if (xml.isEndElement() && xml.name() == u"mime-type") inType = false;
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"mime-type")
      inType = xml.attributes().value("type") == QLatin1String(type.MimeType);
    else if (inType && xml.name() == u"glob" &&
             xml.attributes().value("pattern") == Glob(type))
      return true;
  }
  return false;
}

QByteArray MimePackage(const TSourceFileType& type) {
  QString xml;
  QXmlStreamWriter writer(&xml);
  writer.setAutoFormatting(true);
  writer.writeStartDocument();
  writer.writeStartElement("mime-info");
  writer.writeDefaultNamespace("http://www.freedesktop.org/standards/shared-mime-info");
  writer.writeStartElement("mime-type");
  writer.writeAttribute("type", type.MimeType);
  writer.writeTextElement("comment", kSourceCodeComment);
  writer.writeEmptyElement("sub-class-of");
  writer.writeAttribute("type", "text/plain");
  writer.writeEmptyElement("glob");
  writer.writeAttribute("pattern", Glob(type));
  writer.writeEndDocument();
  return xml.toUtf8();
}

QString AllMimeTypes() {
  QString types;
  // Produces a ';'-terminated list naming every type, whether associated or not.
  for (const TSourceFileType& type : kSourceFileTypes) types += QString(type.MimeType) + ';';
  return types;
}

// A desktop entry string value with its escapes ("\\s", "\\n", "\\t", "\\r", "\\\\") undone.
QString UnescapedString(const QString& value) {
  QString text;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    switch (const QChar escaped = value[++i]; escaped.unicode()) {
      case 's': text += ' '; break;
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      // Any other escaped character stands for itself, which also turns a doubled backslash into
      // one.
      default: text += escaped;
    }
  }
  return text;
}

// The program an Exec value starts; one named without a folder is looked up on PATH.
QString ExecProgramPath(const QString& exec) {
  const QString program = DesktopExecProgram(exec);
  return program.contains('/') ? program : QStandardPaths::findExecutable(program);
}

// A program that is gone has no version to match ours.
bool EntryIsCurrent(const TKeyFile& entry) {
  const QString program = ExecProgramPath(entry.Value(kDesktopGroup, "Exec").value_or(""));
  return entry.Value(kDesktopGroup, kVersionKey) == QString(kProductVersion) &&
         !program.isEmpty() && QFileInfo(program).isExecutable();
}

// Skipped when the tool is not on PATH or the folder is missing. Output is discarded; after the
// timeout the process is killed and waited for again.
void RunIfInstalled(const QString& program, const QString& directory) {
  const QString path = QStandardPaths::findExecutable(program);
  if (path.isEmpty() || !QFileInfo(directory).isDir()) return;
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(path, {directory});
  if (!process.waitForFinished(kCacheRefreshTimeoutMs)) process.kill();
  process.waitForFinished();
}

}  // namespace

QString RunningProgramPath() { return QFileInfo("/proc/self/exe").canonicalFilePath(); }

QString DesktopExec(const QString& programPath) {
  QString quoted;
  for (const QChar c : programPath) {
    // Inside the quoted argument, double quote, backquote, dollar and backslash get a backslash,
    // and % is doubled because %f and the like are field codes.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c == '%' ? QString("%%") : QString(c);
  }
  // The value is a desktop entry string, whose own escape doubles every backslash.
  QString value = '"' + quoted + "\" %f";
  // For a path /opt/a$b, quoted is /opt/a\$b and the returned value is "/opt/a\\$b" %f, which
  // DesktopExecProgram turns back into /opt/a$b.
  return value.replace('\\', "\\\\").replace('\n', "\\n").replace('\t', "\\t");
}

QString DesktopExecProgram(const QString& exec) {
  QString program;
  const QString command = UnescapedString(exec);
  // An unquoted command's program ends at its first space.
  if (!command.startsWith('"')) return command.section(' ', 0, 0).replace("%%", "%");
  for (qsizetype i = 1; i < command.size() && command[i] != '"'; ++i) {
    // A backslash inside the quotes is dropped and the character after it kept, undoing the
    // escapes DesktopExec adds.
    if (command[i] == '\\' && i + 1 < command.size()) ++i;
    program += command[i];
  }
  return program.replace("%%", "%");
}

TFileAssociations::TFileAssociations(QString programPath)
    : TFileAssociations(programPath, XdgDataHome(), XdgConfigHome(),
                        SystemDataDirs(programPath)) {}

TFileAssociations::TFileAssociations(QString programPath, QString dataHome, QString configHome,
                                     QStringList systemDataDirs)
    : m_programPath(std::move(programPath)),
      m_dataHome(std::move(dataHome)),
      m_configHome(std::move(configHome)),
      m_systemDataDirs(std::move(systemDataDirs)) {}

QString TFileAssociations::MimePackagePath(const TSourceFileType& type) const {
  return m_dataHome + "/mime/packages/zirko-" + type.Extension + ".xml";
}

QString TFileAssociations::DesktopEntryPath() const {
  return m_dataHome + "/applications/" + kEditorDesktopEntry;
}

QString TFileAssociations::MimeAppsPath() const { return m_configHome + "/mimeapps.list"; }

// The user's own package for the type is tried first; otherwise the installed package in any
// system data folder must declare the glob.
bool TFileAssociations::TypeIsDeclared(const TSourceFileType& type) const {
  if (PackageDeclares(MimePackagePath(type), type)) return true;
  const QString installed = QString("/mime/packages/") + kInstalledMimePackage;
  return std::any_of(m_systemDataDirs.begin(), m_systemDataDirs.end(),
                     [&](const QString& directory) {
                       return PackageDeclares(directory + installed, type);
                     });
}

// Desktops use the first entry of our name: the user's hides the installed ones. An
// installation into ~/.local puts its entry into the user's own folder.
TFileAssociations::TEditorEntry TFileAssociations::EditorEntry() const {
  // m_dataHome is searched first and the first readable entry decides; Installed is true whenever
  // that folder is also one of the system data folders.
  for (const QString& directory : QStringList{m_dataHome} + m_systemDataDirs)
    if (auto entry = TKeyFile::Read(directory + "/applications/" + kEditorDesktopEntry))
      return {std::move(entry), m_systemDataDirs.contains(directory)};
  return {};
}

bool TFileAssociations::Wrong(const TSettings& settings) const {
  const TEditorEntry editor = EditorEntry();
  // An entry for another version, or one whose program is gone, makes the registration wrong at
  // once.
  if (editor.Entry && !EntryIsCurrent(*editor.Entry)) return true;
  const std::optional<TKeyFile> installed = editor.Installed ? editor.Entry : std::nullopt;
  const std::optional<TKeyFile> defaults = TKeyFile::Read(MimeAppsPath());
  for (const TSourceFileType& type : kSourceFileTypes) {
    if (!Associated(settings, type)) continue;
    if (!TypeIsDeclared(type) ||
        Applications(defaults, kRemovedGroup, type).contains(kEditorDesktopEntry))
      return true;
    const QStringList applications = Applications(defaults, kDefaultsGroup, type);
    // With no defaults for the type, only an installed entry that lists the type will do, since
    // installed is empty for a user-only entry; with defaults, the editor must come first.
    if (applications.isEmpty() ? !Opens(installed, type)
                               : applications.front() != kEditorDesktopEntry)
      return true;
  }
  return false;
}

bool TFileAssociations::WriteDesktopEntry() const {
  // Starting from the existing entry keeps keys this method does not set; the listed keys are
  // overwritten in the Desktop Entry group.
  TKeyFile entry = TKeyFile::Read(DesktopEntryPath()).value_or(TKeyFile());
  const std::pair<const char*, QString> values[] = {
      {"Type", "Application"},
      {"Name", kEditorName},
      {"Comment", "Integrated Development Environment for the Korvane BASIC Zirko "
                  "microcontrollers."},
      {"Exec", DesktopExec(m_programPath)},
      {"Terminal", "false"},
      {"Categories", "Development;IDE;"},
      {"MimeType", AllMimeTypes()},
      {kVersionKey, kProductVersion},
  };
  for (const auto& [key, value] : values) entry.SetValue(kDesktopGroup, key, value);
  return WriteFileAtomically(DesktopEntryPath(), entry.ToUtf8());
}

bool TFileAssociations::WriteDefaults(const TSettings& settings) const {
  TKeyFile defaults = TKeyFile::Read(MimeAppsPath()).value_or(TKeyFile());
  for (const TSourceFileType& type : kSourceFileTypes) {
    if (!Associated(settings, type)) continue;
    QStringList applications =
        DesktopList(defaults.Value(kDefaultsGroup, type.MimeType).value_or(QString()));
    // Removing before prepending leaves one copy: "a.desktop;<editor>;" becomes
    // "<editor>;a.desktop;".
    applications.removeAll(kEditorDesktopEntry);
    applications.prepend(kEditorDesktopEntry);
    defaults.SetValue(kDefaultsGroup, type.MimeType, applications.join(';') + ';');
    QStringList removed = DesktopList(defaults.Value(kRemovedGroup, type.MimeType).value_or(""));
    // Removed Associations is rewritten only when it named the editor; a list emptied this way is
    // stored as an empty value.
    if (removed.removeAll(kEditorDesktopEntry) > 0)
      defaults.SetValue(kRemovedGroup, type.MimeType,
                        removed.isEmpty() ? QString() : removed.join(';') + ';');
  }
  return WriteFileAtomically(MimeAppsPath(), defaults.ToUtf8());
}

void TFileAssociations::RefreshCaches() const {
  RunIfInstalled("update-mime-database", m_dataHome + "/mime");
  RunIfInstalled("update-desktop-database", m_dataHome + "/applications");
}

bool TFileAssociations::Write(const TSettings& settings) const {
  bool written = true;
  for (const TSourceFileType& type : kSourceFileTypes)
    if (Associated(settings, type))
      written = WriteFileAtomically(MimePackagePath(type), MimePackage(type)) && written;
  written = WriteDesktopEntry() && written;
  written = WriteDefaults(settings) && written;
  RefreshCaches();
  return written;
}

void TFileAssociations::Check(TSettings& settings, bool force, const TAsk& ask) const {
  if (!force) {
    // Without force, nothing happens when checks are off or nothing is wrong, and ask is called
    // only in the wrong case.
    if (!settings.Boolean(TSetting::CheckAssoc) || !Wrong(settings)) return;
    switch (ask()) {
      case TAssociationAnswer::Cancel:
        // Cancel turns future checks off and marks the settings changed; No leaves checking on for
        // the next start.
        settings.SetBoolean(TSetting::CheckAssoc, false);
        settings.MarkChanged();
        return;
      case TAssociationAnswer::No:
        return;
      case TAssociationAnswer::Yes:
        break;
    }
  }
  Write(settings);
}
