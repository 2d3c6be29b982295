#pragma once
// zirko-tokenize --object-code: a project compiled as the editor compiles it (program 0 and
// every member its $ZIRKO directive names), written as an object code file and, when asked, as
// a loader executable with the record appended.

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

struct TObjectCodeOptions {
  QString Program;     // the source file of program 0
  QString ObjectFile;  // --object-code
  QString Executable;  // --executable; empty when none
  QString Loader;      // --loader: the file that carries or is the loader; empty: look beside us
  std::optional<QString> Company, Product, Firmware, Message;  // the standard texts otherwise
  bool HideSlots = false;
  bool Help = false;
};

class EObjectCodeUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name; throws EObjectCodeUsage.
TObjectCodeOptions ParseObjectCodeOptions(const QStringList& arguments);

extern const char* const kObjectCodeUsage;

inline constexpr int kObjectCodeSuccess = 0;
inline constexpr int kObjectCodeCompileFailed = 1;
inline constexpr int kObjectCodeUsageOrFile = 2;

// Runs the command; messages go to standard error prefixed with the program's name, a summary
// of what was written to standard output. programDirectory is where we live: the loader is
// looked for there (Zirkow that carries it, or ZirkoLoader) and where a build tree keeps them.
int RunObjectCodeTool(const TObjectCodeOptions& options, const QString& programName,
                      const QString& programDirectory);
