#pragma once
// The source file types opened by this editor, the Linux way: a shared-mime-info type per
// extension in $XDG_DATA_HOME/mime/packages, a desktop entry for the editor in
// $XDG_DATA_HOME/applications, and the editor as default application in
// $XDG_CONFIG_HOME/mimeapps.list. An installed package associates the same types for every
// user with one MIME package and the same desktop entry in a system data directory.

#include "KeyFile.h"
#include "settings/Settings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct TSourceFileType {
  const char* Extension;
  const char* MimeType;
  TSetting Setting;  // whether the extension is associated
};

inline constexpr TSourceFileType kSourceFileTypes[] = {
    {"tm1", "text/x-zirko-tm1", TSetting::TM1Assoc},
    {"tm2", "text/x-zirko-tm2", TSetting::TM2Assoc},
    {"tma", "text/x-zirko-tma", TSetting::TM2AAssoc},
    {"tmb", "text/x-zirko-tmb", TSetting::TM2BAssoc},
    {"tmc", "text/x-zirko-tmc", TSetting::TM2CAssoc},
    {"tmd", "text/x-zirko-tmd", TSetting::TM2DAssoc},
    {"tmf", "text/x-zirko-tmf", TSetting::TM2FAssoc},
};

inline constexpr const char* kSourceCodeComment = "BASIC Zirko Source Code";
inline constexpr const char* kEditorDesktopEntry = "zirko-editor.desktop";
// The MIME package an installation puts into <data directory>/mime/packages.
inline constexpr const char* kInstalledMimePackage = "zirko.xml";
inline constexpr const char* kEditorName = "Zirko Editor";
inline constexpr const char* kVersionKey = "X-Zirko-Version";
inline constexpr const char* kAssociationQuestion =
    "At least one of the file types (.tm1, .tm2, .tma, .tmb, .tmc, .tmd or .tmf) is not "
    "associated with this BASIC Zirko Editor.   Associate these file types now?\r\n\r\n"
    "Note: select Cancel to stop checking file associations at startup.";
inline constexpr int kCacheRefreshTimeoutMs = 10000;

enum class TAssociationAnswer { Yes, No, Cancel };

// The full path of the running program.
QString RunningProgramPath();
// A desktop entry Exec value that starts the program with one file.
QString DesktopExec(const QString& programPath);
// The program an Exec value starts (its first argument, escapes undone).
QString DesktopExecProgram(const QString& exec);

class TFileAssociations {
 public:
  using TAsk = std::function<TAssociationAnswer()>;

  // The system data directories are the share/ folder beside the program's folder (its
  // installation prefix), then those of $XDG_DATA_DIRS.
  explicit TFileAssociations(QString programPath);
  TFileAssociations(QString programPath, QString dataHome, QString configHome,
                    QStringList systemDataDirs = {});

  QString MimePackagePath(const TSourceFileType& type) const;
  QString DesktopEntryPath() const;
  QString MimeAppsPath() const;

  // For an associated extension the type or the default application is missing or not
  // ours, or our desktop entry belongs to another version of the editor or names a program
  // that is not there. The user's own files come first; a type without a default of the
  // user's is the editor's when an installed desktop entry opens it and no entry of the
  // user's hides that one.
  bool Wrong(const TSettings& settings) const;
  // Writes the types and defaults of every associated extension and the desktop entry,
  // then refreshes the desktop's caches. False when a file could not be written.
  bool Write(const TSettings& settings) const;
  // Runs when CheckAssoc is on or force is set. Without force, wrong associations ask the
  // user: Yes writes them, No leaves them, Cancel turns CheckAssoc off.
  void Check(TSettings& settings, bool force, const TAsk& ask) const;

 private:
  bool TypeIsDeclared(const TSourceFileType& type) const;
  struct TEditorEntry {
    std::optional<TKeyFile> Entry;
    bool Installed = false;  // in a system data directory, not written by the editor
  };
  TEditorEntry EditorEntry() const;
  bool WriteDesktopEntry() const;
  bool WriteDefaults(const TSettings& settings) const;
  void RefreshCaches() const;

  QString m_programPath;
  QString m_dataHome;
  QString m_configHome;
  QStringList m_systemDataDirs;
};
