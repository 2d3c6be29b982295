// zirko-screenshots OUTDIR: the main window in the states worth looking at, as PNG files.
// Run it under xvfb-run for real X11 drawing; every state uses its own settings folder.

#include "window/MainForm.h"

#include "editor/EditorView.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr QSize kWindowSize(1024, 700);

QString g_outDir;

void Save(QWidget& widget, const QString& name) {
  const QString path = QDir(g_outDir).filePath(name + ".png");
  const bool saved = widget.grab().save(path);
  std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
}

// Lets the window draw and queued work (refreshes, case changes) run.
void Settle(int ms = 300) { QTest::qWait(ms); }

QString WriteProject(const QString& folder) {
  const QString main = folder + "/lamps.tma";
  QFile::copy(QStringLiteral(ZIRKO_SOURCE_DIR "/examples/lamps.tma"), main);
  QFile::copy(QStringLiteral(ZIRKO_SOURCE_DIR "/examples/blinker.tma"), folder + "/blinker.tma");
  QFile::setPermissions(main, QFile::ReadOwner | QFile::WriteOwner);
  QFile::setPermissions(folder + "/blinker.tma", QFile::ReadOwner | QFile::WriteOwner);
  return main;
}

// One state: a fresh settings folder, the window shown at 1024 x 700, then the steps.
void Shoot(const QString& name, const std::function<void(TSettings&)>& configure,
           const std::function<void(TMainForm&, const QString& folder)>& steps) {
  QTemporaryDir folder;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath("config")));
  qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath("data")));
  TSettings settings(folder.filePath("Zirko.ini"));
  if (configure) configure(settings);
  TMainForm form(settings, QCoreApplication::applicationDirPath());
  form.resize(kWindowSize);
  form.show();
  QTest::qWaitForWindowExposed(&form);
  steps(form, folder.path());
  Settle();
  Save(form, name);
  form.Core().CloseEveryPageSilently();
}

void ProjectInTbasicScheme() {
  Shoot("1-project-tbasic", nullptr, [](TMainForm& form, const QString& folder) {
    form.OpenStartFile(WriteProject(folder));
    form.Core().Pages().Activate(0);
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "Usage: zirko-screenshots OUTDIR\n");
    return 2;
  }
  g_outDir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(g_outDir);
  ProjectInTbasicScheme();
  return 0;
}
