// zirko-objcode: the object code mode of zirko-tokenize (which hands --object-code over to
// it), a program of its own since it compiles with the editor's core.

#include "ObjectCodeTool.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QStringList arguments = application.arguments();
  const QString name = QFileInfo(arguments.takeFirst()).fileName();
  try {
    const TObjectCodeOptions options = ParseObjectCodeOptions(arguments);
    if (options.Help) {
      std::fputs(kObjectCodeUsage, stdout);
      return kObjectCodeSuccess;
    }
    return RunObjectCodeTool(options, name, QCoreApplication::applicationDirPath());
  } catch (const EObjectCodeUsage& error) {
    std::fprintf(stderr, "%s: %s\n%s", qPrintable(name), error.what(), kObjectCodeUsage);
    return kObjectCodeUsageOrFile;
  }
}
