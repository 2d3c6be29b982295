// zirko-screenshots OUTDIR: the main window in the states worth looking at, as PNG files.
// Run it under xvfb-run for real X11 drawing; every state uses its own settings folder.

#include "window/MainForm.h"

#include "editor/EditorView.h"
#include "find/FindReplace.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr QSize kWindowSize(1024, 700);

QString g_outDir;

void SavePixmap(const QPixmap& pixmap, const QString& name) {
  const QString path = QDir(g_outDir).filePath(name + ".png");
  const bool saved = pixmap.save(path);
  std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
}

void Save(QWidget& widget, const QString& name) { SavePixmap(widget.grab(), name); }

// The whole screen: the main window with the windows over it.
void SaveScreen(const QString& name) {
  SavePixmap(QGuiApplication::primaryScreen()->grabWindow(0), name);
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

// One state: a fresh settings folder, the window shown at 1024 x 700, then the steps; the
// window is saved under name unless the steps save what they show themselves (name empty).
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
  if (!QTest::qWaitForWindowExposed(&form)) std::fprintf(stderr, "window not shown\n");
  steps(form, folder.path());
  if (!name.isEmpty()) {
    Settle();
    Save(form, name);
  }
  form.Core().CloseEveryPageSilently();
}

void ProjectInTbasicScheme() {
  Shoot("1-project-tbasic", nullptr, [](TMainForm& form, const QString& folder) {
    form.OpenStartFile(WriteProject(folder));
    form.Core().Pages().Activate(0);
  });
}

// F7 on a program with a constant too large: the error selected, panel 4 flashing red; the
// error box is saved on its own while it is up.
void CheckSyntaxError() {
  Shoot({}, nullptr, [](TMainForm& form, const QString& folder) {
    QFile typo(folder + "/typo.tm2");
    typo.open(QIODevice::WriteOnly);
    typo.write("' A constant too large for 16 bits\r\n'{$ZIRKO TM2}\r\n\r\nstart:\r\n"
               "  HIGH 5\r\n  PAUSE 70000\r\n  GOTO start\r\n");
    typo.close();
    form.OpenStartFile(typo.fileName());
    Settle();
    QTimer::singleShot(400, [] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        Save(*box, "2b-error-box");
        box->close();
      }
    });
    form.CheckSyntaxCommand(0);
    Save(form, "2-check-syntax-error");
  });
}

void SplitWithBookmarks() {
  Shoot("3-split-bookmarks",
        [](TSettings& settings) { settings.SetBoolean(TSetting::ShowLineNumbers, true); },
        [](TMainForm& form, const QString& folder) {
          form.OpenStartFile(WriteProject(folder));
          form.Core().Pages().Activate(0);
          TEditorPageWidget& page = *form.ActivePageWidget();
          page.SetSplit(true);
          page.SetSplitPosition(page.height() / 2);
          for (const int line : {8, 13}) {
            page.ViewA()->setCursorPosition(line, 0);
            page.ToggleBookmark();
          }
          page.ViewA()->setFirstVisibleLine(0);
          page.ViewB()->setFirstVisibleLine(6);
        });
}

// Find Next for PAUSE: the match selected and marked, the window kept off it.
void FindOverAMatch() {
  Shoot({}, nullptr, [](TMainForm& form, const QString& folder) {
    form.OpenStartFile(WriteProject(folder));
    form.Core().Pages().Activate(0);
    form.move(0, 0);
    TFindReplace& find = form.FindWindow();
    find.ShowFind();
    find.findChild<QComboBox*>("FindText")->setEditText("PAUSE");
    find.findChild<QPushButton*>("FindButton")->click();
    Settle();
    SaveScreen("4-find-replace");
    find.hide();
  });
}

// A custom scheme of white text on black: the whole editor is black, past line ends too.
void DarkCustomScheme() {
  Shoot("5-dark-custom-scheme",
        [](TSettings& settings) {
          settings.SetInteger(TSetting::SynScheme, 3);
          settings.SetText(TSetting::SynDefault, "$0FFFFFF,$0000000,$00,0");
          settings.SetText(TSetting::SynComment, "$000FF00,$1000000,$04,0");
          settings.SetText(TSetting::SynCommand, "$000FFFF,$1000000,$01,1");
          settings.SetText(TSetting::SynConstantString, "$0FF00FF,$1000000,$00,0");
          settings.SetText(TSetting::SynSelectionMarkedBlock, "$0000000,$000FFFF,$00,0");
        },
        [](TMainForm& form, const QString& folder) {
          form.OpenStartFile(WriteProject(folder));
          form.Core().Pages().Activate(0);
          form.ActiveEditorView()->setSelection(9, 2, 9, 12);
        });
}

// The preferences window over the editor: Editor Appearance with its preview page behind it,
// then Files && Directories with module directories and favourites.
void PreferencesPages() {
  Shoot({},
        [](TSettings& settings) {
          settings.SetText(TSetting::TM2Directory, "/home/user/zirko/tm2/");
          settings.SetText(TSetting::TM2ADirectory, "/home/user/zirko/projects/tm2a/");
          settings.SetText(TSetting::ModuleDirectoryOrder, "1,2,0,3,4,5,6");
          settings.SetText(TSetting::FavoriteDirectory01, "Lamps|/home/user/zirko/lamps/");
          settings.SetText(TSetting::FavoriteDirectory02, "Weather|/srv/shared/weather/");
          settings.SetText(TSetting::StartupDirectory, "Lamps");
        },
        [](TMainForm& form, const QString& folder) {
          form.OpenStartFile(WriteProject(folder));
          form.move(0, 0);
          TPreferencesForm& preferences = form.PreferencesWindow();
          preferences.Prepare(TPrefsPage::EditorAppearance);
          preferences.show();
          preferences.findChild<QCheckBox*>("PreviewBox")->setChecked(true);
          auto* tree = preferences.findChild<QTreeWidget*>("SyntaxElementList");
          tree->expandAll();
          tree->setCurrentItem(tree->findItems("Directive", Qt::MatchExactly).value(0));
          preferences.move(QGuiApplication::primaryScreen()->geometry().width() -
                               preferences.frameGeometry().width(),
                           60);
          Settle(600);
          SaveScreen("6-preferences-appearance-preview");
          Save(preferences, "6b-preferences-appearance");
          preferences.Pages()->setCurrentIndex(static_cast<int>(TPrefsPage::FilesDirectories));
          Settle();
          Save(preferences, "7-preferences-files-directories");
          preferences.Pages()->setCurrentIndex(static_cast<int>(TPrefsPage::DebugAppearance));
          Settle();
          Save(preferences, "7b-preferences-debug-appearance");
          preferences.reject();
        });
}

// The whole window at 1024 x 768 under the given palette: every toolbar button shows its icon
// and none goes to the toolbar's extension menu.
void ToolbarUnder(const QString& name, const QPalette& palette) {
  const QPalette before = QApplication::palette();
  QApplication::setPalette(palette);
  Shoot(name, nullptr, [](TMainForm& form, const QString& folder) {
    form.OpenStartFile(WriteProject(folder));
    form.Core().Pages().Activate(0);
    form.resize(1024, 768);
  });
  QApplication::setPalette(before);
}

QPalette DarkPalette() {
  QPalette dark;
  const QColor window(0x35, 0x37, 0x3b), base(0x24, 0x26, 0x29), text(0xe6, 0xe6, 0xe6);
  dark.setColor(QPalette::Window, window);
  dark.setColor(QPalette::WindowText, text);
  dark.setColor(QPalette::Base, base);
  dark.setColor(QPalette::AlternateBase, window);
  dark.setColor(QPalette::Text, text);
  dark.setColor(QPalette::Button, window);
  dark.setColor(QPalette::ButtonText, text);
  dark.setColor(QPalette::ToolTipBase, base);
  dark.setColor(QPalette::ToolTipText, text);
  dark.setColor(QPalette::Highlight, QColor(0x3d, 0x7a, 0xd6));
  dark.setColor(QPalette::HighlightedText, Qt::white);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
  return dark;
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
  CheckSyntaxError();
  SplitWithBookmarks();
  FindOverAMatch();
  DarkCustomScheme();
  PreferencesPages();
  QApplication::setStyle(QStringLiteral("Fusion"));
  ToolbarUnder(QStringLiteral("8-toolbar-light"), QApplication::style()->standardPalette());
  ToolbarUnder(QStringLiteral("9-toolbar-dark"), DarkPalette());
  return 0;
}
