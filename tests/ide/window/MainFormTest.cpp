// The main window offscreen: its actions against the table of the editor's commands, keys
// from either view, enabling, the status bar, pages and tabs, menus filled on opening,
// drops, Save As, printing and closing.

#include "WindowFixture.h"

#include "explorer/Explorer.h"
#include "explorer/FolderTree.h"
#include "objcodeform/GenerateObjectCodeForm.h"
#include "progress/CommErrorText.h"
#include "ui/MsgForm.h"
#include "ui/DisplayPlatform.h"
#include "window/SaveAsDialog.h"
#include "window/WindowRules.h"

#include <Qsci/qsciprinter.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QListView>
#include <QMap>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QUrl>

namespace {

using A = TActionId;

// Every command as the user meets it: object name, caption, status hint, toolbar button and
// its hint, keys.
struct TExpectedAction {
  // Object name used to find the action with findChild.
  const char* Name;
  const char* Caption;
  const char* Hint;
  // Object name of the toolbar button whose default action this is; empty when the command has no
  // button, and then the button checks are skipped.
  const char* Button;
  const char* ButtonHint;
  // Empty when the action has no key.
  const char* Keys;  // as QKeySequence::toString joins them with ", "
};
// clang-format off
const TExpectedAction kExpected[] = {
  {"New1", "&New", "Create a new editor file", "NewButton", "New", ""},
  {"Open1", "&Open...", "Open a file", "OpenButton", "Open", "Ctrl+O"},
  {"OpenFrom1", "Open &From...", "Open a file from a predefined or recent directory", "", "",
   "Ctrl+Shift+O"},
  {"Save1", "&Save", "Save current file", "SaveButton", "Save", "Ctrl+S"},
  {"SaveAs1", "Save &As...", "Save current file with a new name", "", "", ""},
  {"SaveTo1", "Save &To...", "Save current file to a predefined or recent directory", "", "",
   "Ctrl+Shift+S"},
  {"GenerateObjectCode1", "&Generate Object Code...",
   "Tokenize code and generate an object code file", "", "", ""},
  {"Close1", "&Close", "Close current editor file", "CloseButton", "Close", ""},
  {"CloseAll1", "C&lose All", "Close all editor files", "", "", ""},
  {"Explore1", "Hide &Explorer", "Hide explorer panel", "", "", "Ctrl+E"},
  {"Print1", "&Print...", "Print current editor file", "PrintButton", "Print", "Ctrl+P"},
  {"Exit1", "E&xit", "Exit the BASIC Zirko Editor", "", "", ""},
  {"Undo1", "&Undo", "Undo last action", "", "", "Ctrl+Z"},
  {"Redo1", "R&edo", "Redo last undone action", "", "", "Ctrl+Shift+Z"},
  {"Cut1", "Cu&t", "Delete selected text and copy it to clipboard", "CutButton", "Cut",
   "Ctrl+X"},
  {"Copy1", "&Copy", "Copy selected text to clipboard", "CopyButton", "Copy", "Ctrl+C"},
  {"Paste1", "&Paste", "Paste text from clipboard to the cursor's position", "PasteButton",
   "Paste", "Ctrl+V"},
  {"SelectAll1", "Select &All", "Select all text in current file", "", "", "Ctrl+A"},
  {"GoToBookmark1", "Go To Bookmark", "Go to bookmark position", "", "", ""},
  {"FindReplace1", "&Find/Replace...", "Find or replace specified text", "FindReplaceButton",
   "Find/Replace", "Ctrl+F"},
  {"FindNext1", "Find &Next", "Find next occurance of specified text", "", "", "F3"},
  {"Replace1", "R&eplace", "Replace found text", "", "", "F4"},
  {"Splitter1", "Sp&lit Editor", "Split editor into two panels", "", "", "Ctrl+L"},
  {"Preferences1", "P&references...", "Configure editor preferences", "PreferencesButton",
   "Preferences", "F5"},
  {"Zirko1", "&Zirko", "Indicate desired Zirko to tokenize for", "", "", ""},
  {"TM1Item", "TM&1", "Set code to tokenize for a TM1", "ZirkoModeTM1Button",
   "Zirko Mode: TM1", ""},
  {"TM2Item", "TM&2", "Set code to tokenize for a TM2", "ZirkoModeTM2Button",
   "Zirko Mode: TM2", ""},
  {"TM2AItem", "TM2&A", "Set code to tokenize for a TM2A", "ZirkoModeTM2AButton",
   "Zirko Mode: TM2A", ""},
  {"TM2BItem", "TM2&B", "Set code to tokenize for a TM2B", "ZirkoModeTM2BButton",
   "Zirko Mode: TM2B", ""},
  {"TM2CItem", "TM2&C", "Set code to tokenize for a TM2C", "ZirkoModeTM2CButton",
   "Zirko Mode: TM2C", ""},
  {"TM2DItem", "TM2&D", "Set code to tokenize for a TM2D", "ZirkoModeTM2DButton",
   "Zirko Mode: TM2D", ""},
  {"TM2FItem", "TM2&F", "Set code to tokenize for a TM2F", "ZirkoModeTM2FButton",
   "Zirko Mode: TM2F", ""},
  {"TBASIC1", "T&BASIC", "Indicate desired TBASIC language to tokenize with", "", "", ""},
  {"Version100Item", "Version 1.0", "Set code to tokenize using TBASIC version 1.0",
   "Language100Button", "TBASIC Language: 1.0", ""},
  {"Version200Item", "Version 2.0", "Set code to tokenize using TBASIC version 2.0",
   "Language200Button", "TBASIC Language: 2.0", ""},
  {"Version250Item", "Version 2.5", "Set code to tokenize using TBASIC version 2.5",
   "Language250Button", "TBASIC Language: 2.5", ""},
  {"Port1", "&Port", "Indicate specific port to download to", "", "", ""},
  {"Run2", "&Run", "Tokenize and download code", "RunButton", "Run", "F9, Ctrl+R"},
  {"Tokenize1", "&Check Syntax", "Tokenize code and check for syntax errors",
   "SyntaxCheckButton", "Syntax Check", "F7, Ctrl+T"},
  {"MemoryMap1", "&Memory Map...", "Display memory map", "MemoryMapButton", "Memory Map",
   "F8, Ctrl+M"},
  {"Debug1", "&Debug", "Open or select debug window", "", "", ""},
  {"NewDebug1", "&New...", "Open up new debug window", "NewDebugButton", "New Debug",
   "Ctrl+D, F11"},
  {"DebugTerminal1", "Debug Terminal #1", "Make Debug Terminal #1 visible", "", "", "Alt+1"},
  {"DebugTerminal4", "Debug Terminal #4", "Make Debug Terminal #4 visible", "", "", "Alt+4"},
  {"Identify1", "&Identify...", "Identify firmware revision of the BASIC Zirko",
   "IdentifyButton", "Identify", "F6, Ctrl+I"},
  {"POTScaling1", "POT &Scaling...", "Determine proper scale factor for POT command", "", "",
   ""},
  {"PortDiagnostics1", "&Port Diagnostics...", "Perform serial port diagnostic tests", "", "",
   ""},
  {"BASICZirkoHelpItem", "&BASIC Zirko Help...", "Open help for the BASIC Zirko.", "HelpButton",
   "Help", "F1"},
  {"BASICZirkoManualItem", "BASIC Zirko Manual (pdf)...",
   "Open the BASIC Zirko Manual (requires a pdf reader)", "", "", ""},
  {"GettingStartedGuideItem", "Getting Started Guide? (pdf)...",
   "Open the Getting Started Guide? text (requires a pdf reader)", "", "", ""},
  {"TipoftheDayItem", "&Tip of the Day...", "View or edit the Tip-of-the-Day", "", "", ""},
  {"VisitKorvaneWebSiteItem", "&Visit Korvane Web Site...",
   "Open the Korvane Inc. web site in your default browser", "", "", ""},
  {"EmailKorvaneItem", "&E-mail Korvane Support...",
   "Send an e-mail to Korvane Inc. Tech Support using your default e-mail program", "", "", ""},
  {"ReadmeItem", "&Readme...", "Open the BASIC Zirko Editor's Readme.txt file", "", "", ""},
  {"AboutItem", "&About...", "About BASIC Zirko Editor", "", "", ""},
};
// clang-format on

// The toolbar from left to right; "-" a separator.
const char* const kToolbarOrder[] = {
    "NewButton", "OpenButton", "CloseButton", "SaveButton", "-", "ExploreButton", "-",
    "PrintButton", "-", "CutButton", "CopyButton", "PasteButton", "FindReplaceButton", "-",
    "SplitterButton", "-", "PreferencesButton", "-", "ZirkoModeTM1Button",
    "ZirkoModeTM2Button", "ZirkoModeTM2AButton", "ZirkoModeTM2BButton", "ZirkoModeTM2CButton",
    "ZirkoModeTM2DButton", "ZirkoModeTM2FButton", "-", "Language100Button",
    "Language200Button", "Language250Button", "-", "IdentifyButton", "SyntaxCheckButton",
    "MemoryMapButton", "RunButton", "NewDebugButton", "DebugSeparator", "DebugTerminalButton1",
    "DebugTerminalButton2", "DebugTerminalButton3", "DebugTerminalButton4", "-", "HelpButton"};

// Items of parts that come later, and the help files a test folder lacks.
const char* const kDisabledAtStart[] = {
    "Undo1", "Redo1", "Save1",
    "BASICZirkoHelpItem", "BASICZirkoManualItem", "GettingStartedGuideItem", "ReadmeItem",
    "OpenFrom1", "SaveTo1"};
// Hidden actions are checked as disabled too. DebugTerminal2 and 3 are listed here although
// kExpected has no row for them.
const char* const kHiddenAtStart[] = {"PortDiagnostics1", "DebugTerminal1", "DebugTerminal2",
                                      "DebugTerminal3", "DebugTerminal4"};

constexpr const char* kTm2 = "' test program\r\n'{$ZIRKO TM2}\r\nHIGH 5\r\nEND\r\n";

using MainFormTest = WindowTest;

TEST_F(MainFormTest, EveryCommandHasItsNameCaptionHintButtonAndKeys) {
  for (const TExpectedAction& e : kExpected) {
    SCOPED_TRACE(e.Name);
    const auto* action = m_form->findChild<QAction*>(e.Name);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), e.Caption);
    EXPECT_EQ(action->statusTip(), e.Hint);
    // listToString separates sequences with "; ". They are rewritten to ", " to match the table,
    // e.g. "F9, Ctrl+R".
    EXPECT_EQ(QKeySequence::listToString(action->shortcuts(), QKeySequence::PortableText)
                  .replace("; ", ", "),
              e.Keys);
    // A linear search by name through each list; the lists are short.
    const bool disabled = std::find_if(std::begin(kDisabledAtStart), std::end(kDisabledAtStart),
                                       [&](const char* n) { return QString(n) == e.Name; }) !=
                          std::end(kDisabledAtStart);
    const bool hidden = std::find_if(std::begin(kHiddenAtStart), std::end(kHiddenAtStart),
                                     [&](const char* n) { return QString(n) == e.Name; }) !=
                        std::end(kHiddenAtStart);
    EXPECT_EQ(action->isVisible(), !hidden);
    EXPECT_EQ(action->isEnabled(), !disabled && !hidden) << "hidden actions are disabled too";
    if (QString(e.Button).isEmpty()) continue;
    auto* button = m_form->findChild<QToolButton*>(e.Button);
    ASSERT_NE(button, nullptr) << e.Button;
    // The button is driven by the action itself, so its text, enabling and triggering follow the
    // action.
    EXPECT_EQ(button->defaultAction(), action);
    EXPECT_EQ(button->toolTip(), e.ButtonHint);
  }
  // Toolbar entries are read left to right. Buttons give their object names; an unnamed separator
  // gives "-" and a named one gives its own name, e.g. "DebugSeparator".
  QStringList order;
  auto* toolBar = m_form->findChild<QToolBar*>("ToolBar");
  ASSERT_NE(toolBar, nullptr);
  for (QAction* action : toolBar->actions()) {
    QWidget* button = toolBar->widgetForAction(action);
    order << (action->isSeparator() ? (action->objectName().isEmpty() ? "-" : action->objectName())
                                    : button->objectName());
  }
  EXPECT_EQ(order, QStringList(std::begin(kToolbarOrder), std::end(kToolbarOrder)));
  // The first debug terminal button is on the toolbar but is disabled at start.
  EXPECT_FALSE(m_form->findChild<QWidget*>("DebugTerminalButton1")->isEnabled());
  QStringList menus;
  for (QAction* menu : m_form->menuBar()->actions())
    menus << menu->objectName() + " " + menu->text();
  EXPECT_EQ(menus, QStringList({"File1 &File", "Edit1 &Edit", "Directive1 &Directive",
                                "Run1 &Run", "Help1 &Help"}));
  // Minimum size of the main window.
  EXPECT_EQ(m_form->minimumSize(), QSize(300, 258));
}

// Every button on the toolbar, left to right.
QList<QToolButton*> ToolbarButtons(QToolBar& toolBar) {
  // Separators are skipped, so the list holds only the widgets Qt made for the button actions.
  QList<QToolButton*> buttons;
  for (QAction* action : toolBar.actions())
    if (!action->isSeparator())
      buttons << qobject_cast<QToolButton*>(toolBar.widgetForAction(action));
  return buttons;
}

// Each button shows an icon of its own, drawn at the pixel ratio asked for, and at 1024 pixels
// the whole toolbar fits: no button goes to the extension menu.
TEST_F(MainFormTest, ToolbarButtonsShowTheirOwnIconsAndFitA1024PixelWindow) {
  auto& toolBar = *m_form->findChild<QToolBar*>("ToolBar");
  // The window is resized to 1024 pixels, and Settle lets the layout run before the toolbar is
  // measured.
  m_form->resize(1024, 768);
  Settle();
  EXPECT_LE(toolBar.sizeHint().width(), 1024);
  // Qt's own extension button, which becomes visible only when some buttons no longer fit.
  const auto* extension = toolBar.findChild<QToolButton*>("qt_toolbar_ext_button");
  ASSERT_NE(extension, nullptr);
  EXPECT_FALSE(extension->isVisible());
  QMap<QString, QString> seen;  // image bytes to the button that showed them first
  for (QToolButton* button : ToolbarButtons(toolBar)) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    const QIcon icon = button->defaultAction()->icon();
    ASSERT_FALSE(icon.isNull());
    // At a device pixel ratio of 2, a 16×16 request must come back as 32×32 real pixels that still
    // measure 16×16 logically.
    const QPixmap sharp = icon.pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(sharp.size(), QSize(32, 32)) << "drawn at twice the pixels, not scaled up";
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(16, 16));
    // The raw pixels of the 1.0 ratio image, encoded as Base64, key the map, so two buttons
    // showing the same picture produce the same key.
    const QImage image = icon.pixmap(QSize(16, 16), 1.0).toImage();
    const QString bytes = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes())
            .toBase64());
    EXPECT_FALSE(seen.contains(bytes)) << "same icon as " << seen.value(bytes).toStdString();
    seen.insert(bytes, button->objectName());
  }
}

// Under a light and a dark palette every icon has a clear part against the window colour, and
// a disabled button's icon is grey.
TEST_F(MainFormTest, ToolbarIconsStandOutOnLightAndDarkPalettesAndGreyWhenDisabled) {
  // 12 pixels out of a 16×16 icon.
  constexpr int kMinimumClearPixels = 12;  // of 256
  constexpr double kClearContrast = 0.25;  // in grey levels from 0 to 1
  const QPalette before = QApplication::palette();
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x35, 0x37, 0x3b));
  dark.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
  dark.setColor(QPalette::Base, QColor(0x24, 0x26, 0x29));
  QPalette light = before;
  light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
  light.setColor(QPalette::WindowText, Qt::black);
  light.setColor(QPalette::Base, Qt::white);
  // qGray gives 0 to 255 and this scales it to 0 to 1. The light window 0xefefef has grey 239/255
  // ≈ 0.94, so a pixel counts when its grey is at most about 0.69. The dark window
  // (0x35,0x37,0x3b) has qGray (53·11+55·16+59·5)/32 = 54, about 0.21, so a pixel needs about 0.46
  // or more.
  const auto grey = [](QRgb pixel) { return qGray(pixel) / 255.0; };
  auto& toolBar = *m_form->findChild<QToolBar*>("ToolBar");
  const std::pair<const char*, QPalette> palettes[] = {{"light", light}, {"dark", dark}};
  for (const auto& [name, palette] : palettes) {
    QApplication::setPalette(palette);
    const double window = grey(palette.color(QPalette::Window).rgb());
    for (QToolButton* button : ToolbarButtons(toolBar)) {
      SCOPED_TRACE(button->objectName().toStdString() + " " + name);
      const QIcon icon = button->defaultAction()->icon();
      const QImage normal = icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(
          QImage::Format_ARGB32);
      int clear = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const QRgb pixel = normal.pixel(x, y);
          // A pixel counts only when it is at least half opaque and differs from the window grey
          // by the contrast.
          clear += qAlpha(pixel) >= 128 && std::abs(grey(pixel) - window) >= kClearContrast;
        }
      EXPECT_GE(clear, kMinimumClearPixels);
      const QImage disabled = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled)
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32);
      bool coloured = false;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const QRgb pixel = disabled.pixel(x, y);
          // A pixel is grey only when its red, green and blue are equal; any difference marks the
          // icon as coloured.
          coloured |= qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel);
        }
      EXPECT_FALSE(coloured);
      // The disabled image must also differ from the normal one, so an icon that is already grey
      // fails unless it is drawn differently when disabled.
      EXPECT_NE(disabled, normal);
    }
  }
  QApplication::setPalette(before);
}

// The window's keys that the editor also binds reach their command once from either view,
// on writable and read-only pages, and leave the text alone.
TEST_F(MainFormTest, ShortcutsFireOnceFromEitherViewOnWritableAndReadOnlyPages) {
  ASSERT_TRUE(Open(Write("keys.tm2", kTm2)));
  // Commands whose keys the editor view also binds.
  const A commands[] = {A::Splitter, A::CheckSyntax, A::NewDebug, A::Run,     A::Identify,
                        A::Save,     A::Open,        A::Undo,     A::Redo,    A::Cut,
                        A::Paste,    A::SelectAll,   A::FindReplace, A::FindNext, A::Print};
  std::map<QString, int> fired;
  for (const A id : commands) {
    QAction* action = Action(id);
    // Counted instead of run.
    QObject::disconnect(action, &QAction::triggered, m_form.get(), nullptr);
    QObject::connect(action, &QAction::triggered,
                     [&fired, action] { ++fired[action->objectName()]; });
  }
  // The page is split so that both views exist.
  m_form->ActivePageWidget()->SetSplit(true);
  View().setSelection(2, 0, 2, 4);
  const QByteArray text = View().Bytes();
  for (const bool readOnly : {false, true}) {
    Pages().Active()->Text.SetReadOnly(readOnly);
    for (TEditorView* view : {m_form->ActivePageWidget()->ViewA(),
                              m_form->ActivePageWidget()->ViewB()}) {
      Focus(*view);
      for (const A id : commands) {
        QAction* action = Action(id);
        // Undo, Redo and Save start disabled, and a disabled action's key would not fire, so each
        // action is enabled before its keys are pressed.
        action->setEnabled(true);
        // Each QKeySequence in shortcuts() holds a single key here, so only key[0] is clicked. For
        // "F9, Ctrl+R" that gives two separate clicks.
        for (const QKeySequence& key : action->shortcuts()) {
          fired.clear();
          QTest::keyClick(view, key[0].key(), key[0].keyboardModifiers());
          EXPECT_EQ(fired[action->objectName()], 1)
              << key.toString().toStdString() << " in " << view->objectName().toStdString()
              << (readOnly ? " read-only" : "");
          // Unchanged bytes show that the view did not also act on the key.
          EXPECT_EQ(view->Bytes(), text) << key.toString().toStdString();
        }
      }
    }
  }
}

TEST_F(MainFormTest, CaptionStatusAndSaveFollowTheActivePage) {
  EXPECT_EQ(m_form->windowTitle(), "BASIC Zirko - Untitled1");
  const QString file = Write("caption.tm2", kTm2);
  ASSERT_TRUE(Open(file));
  EXPECT_EQ(m_form->windowTitle(), "BASIC Zirko - " + file);
  EXPECT_EQ(m_form->Tabs()->tabText(0), "caption.tm2");
  EXPECT_EQ(Panel(TPanel::Insert), "INS");
  EXPECT_FALSE(Action(A::Save)->isEnabled());
  EXPECT_FALSE(m_form->findChild<QToolButton*>("SaveButton")->isEnabled());
  Focus(View());
  QTest::keyClicks(&View(), "x");
  EXPECT_TRUE(Action(A::Save)->isEnabled());
  EXPECT_TRUE(Action(A::Undo)->isEnabled());
  EXPECT_EQ(Panel(TPanel::State), "Modified");
  EXPECT_EQ(Panel(TPanel::Caret), "  1:  2");
  QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
  // Undoing to the save point turns the page unmodified again, so Save is disabled.
  EXPECT_FALSE(Action(A::Save)->isEnabled()) << "back at the save point";
  EXPECT_TRUE(Action(A::Redo)->isEnabled());
  // Insert switches the view to overwrite mode.
  QTest::keyClick(&View(), Qt::Key_Insert);
  EXPECT_EQ(Panel(TPanel::Insert), "OVR");
  Pages().Active()->Text.SetReadOnly(true);
  EXPECT_EQ(Panel(TPanel::State), "Read Only");
}

// The fixed panels show their longest texts whole, whatever the font.
TEST_F(MainFormTest, FixedPanelsFitTheirLongestTexts) {
  const std::pair<TPanel, const char*> kLongest[] = {{TPanel::Caret, "999:9999"},
                                                     {TPanel::State, "Read Only"},
                                                     {TPanel::Insert, "OVR"},
                                                     {TPanel::Downloaded, "Downloaded"}};
  for (const auto& [panel, text] : kLongest) {
    const QLabel* label = m_form->Panels().Panel(panel);
    // The label's room inside its margins must be at least as wide as the text drawn in the
    // label's own font.
    EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(text))
        << text;
  }
}

// F7 on a failing page: the error selected, a red flash that reverts after 900 ms, the box
// without the number; the busy cursor gone.
TEST_F(MainFormTest, CheckSyntaxErrorSelectsItAndFlashesRed) {
  ASSERT_TRUE(Open(Write("typo.tm2", "'{$ZIRKO TM2}\r\nPAUSE 70000\r\nEND\r\n")));
  Focus(View());
  QTest::keyClick(&View(), Qt::Key_F7);
  EXPECT_EQ(Panel(TPanel::Result), "Error: 109-Constant exceeds 16 bits");
  EXPECT_TRUE(m_form->Panels().Flashing(TPanel::Result));
  const QLabel* result = m_form->Panels().Panel(TPanel::Result);
  EXPECT_EQ(result->palette().color(QPalette::Window), QColor(Qt::red));
  EXPECT_EQ(result->palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_EQ(m_prompts.Shown, QStringList{"error: Constant exceeds 16 bits"});
  EXPECT_TRUE(View().selectedText().startsWith("70000")) << View().selectedText();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The wait allows 2000 ms for a flash that reverts after 900 ms.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !m_form->Panels().Flashing(TPanel::Result); }, 2000));
  // After the flash the label no longer fills its background, so the palette's red stops showing.
  EXPECT_FALSE(result->autoFillBackground());
  EXPECT_EQ(Panel(TPanel::Result), "Error: 109-Constant exceeds 16 bits");
}

// A file whose model the editor cannot tell: one 217 line and the Zirko submenu opens.
TEST_F(MainFormTest, UndeterminedModelOpensTheZirkoSubmenu) {
  // A .txt file with no directive gives the compiler no model to check against.
  ASSERT_TRUE(Open(Write("notes.txt", "HIGH 5\r\n")));
  QTest::keyClick(&View(), Qt::Key_F7);
  // The submenu pops up on its own; it and its menu are hidden afterwards so no popup stays open
  // for the next test.
  EXPECT_TRUE(test::WaitUntil([&] { return m_form->Submenu(A::Zirko)->isVisible(); }, 3000));
  m_form->Submenu(A::Zirko)->hide();
  m_form->menuBar()->findChild<QMenu*>("Directive1")->hide();
}

TEST_F(MainFormTest, OpenFromAndRecentFilesShowTheirFoldersAndNames) {
  // The "&" in the name must show as a plain character in the menu, not as a mnemonic.
  const QString file = Write("R&D.tm2", kTm2);
  Core().AddRecentFile(file);
  m_form->RebuildFileMenu();
  auto* recent = m_form->findChild<QAction*>("RecentFile1");
  ASSERT_NE(recent, nullptr);
  // "&1 " makes the digit the item's mnemonic, and the path follows with its ampersand escaped.
  EXPECT_EQ(recent->text(), "&1 " + EscapeAmpersands(file));
  EXPECT_EQ(recent->statusTip(), " " + file);
  QMenu* openFrom = m_form->Submenu(A::OpenFrom);
  // The test folder is the only folder known here, so each folder submenu holds one item.
  ASSERT_EQ(openFrom->actions().size(), 1);
  EXPECT_EQ(openFrom->actions()[0]->statusTip(),
            " Open file from directory: " + m_dir.FolderPath() + "/");
  EXPECT_EQ(m_form->Submenu(A::SaveTo)->actions()[0]->statusTip(),
            " Save file to directory: " + m_dir.FolderPath() + "/");
  EXPECT_TRUE(Action(A::OpenFrom)->isEnabled());
  recent->trigger();
  EXPECT_EQ(Pages().Active()->FileName, file);

  // Ctrl+Shift+O pops up the Open From submenu.
  QTest::keyClick(&View(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(test::WaitUntil([&] { return openFrom->isVisible(); }, 3000));
  openFrom->hide();
  m_form->menuBar()->findChild<QMenu*>("File1")->hide();
}

TEST_F(MainFormTest, SixteenPagesDisableNewAndOpen) {
  // The window starts with one page, so kMaxPages − 1 more fill it.
  for (int i = 1; i < kMaxPages; ++i) Action(A::New)->trigger();
  ASSERT_EQ(Pages().Count(), kMaxPages);
  EXPECT_EQ(m_form->Tabs()->count(), kMaxPages);
  EXPECT_FALSE(Action(A::New)->isEnabled());
  EXPECT_FALSE(Action(A::Open)->isEnabled());
  EXPECT_FALSE(Action(A::OpenFrom)->isEnabled());
  // Emitting aboutToShow fills each context menu as if it were opening, without showing it.
  emit m_form->TabMenu()->aboutToShow();
  EXPECT_FALSE(m_form->findChild<QAction*>("TabMenuNew1")->isEnabled());
  emit m_form->PageMenu()->aboutToShow();
  EXPECT_FALSE(m_form->findChild<QAction*>("PageMenuNew1")->isEnabled());
  // Pages are numbered from 0, so the sixteenth page is "TabSheet15".
  EXPECT_EQ(m_form->PageWidget(15)->objectName(), "TabSheet15");
  // Closing one page drops below the limit and enables New again.
  Action(A::Close)->trigger();
  EXPECT_TRUE(Action(A::New)->isEnabled());
}

TEST_F(MainFormTest, TabsFollowThePagesAndTheTabMenuGivesTheActivePageBack) {
  for (const char* name : {"a.tm2", "b.tm2", "c.tm2"}) ASSERT_TRUE(Open(Write(name, kTm2)));
  ASSERT_EQ(Pages().Count(), 3) << "the first file went into the empty untitled page";
  Pages().Activate(0);
  // From page 0, the previous page wraps to the last one, index 2.
  QTest::keyClick(&View(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Pages().ActiveIndex(), 2) << "Ctrl+Shift+Tab wraps to the last page";
  QTest::keyClick(&View(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Pages().ActiveIndex(), 0);
  m_form->Tabs()->setCurrentIndex(1);
  EXPECT_EQ(Pages().ActiveIndex(), 1) << "a picked tab activates its page";
  // Closing page 1 through its tab's menu gives the page back to a.tm2, where closing it
  // otherwise would activate its neighbour c.tm2.
  m_form->Tabs()->setCurrentIndex(0);
  // Opening the menu for tab 1 makes page 1 active while the menu is up.
  m_form->PopUpTabMenu(1, m_form->mapToGlobal(QPoint(10, 10)));
  EXPECT_EQ(Pages().ActiveIndex(), 1);
  // b.tm2 closes. The active page goes back to the one that was active before the menu, index 0,
  // rather than to a neighbour.
  m_form->findChild<QAction*>("TabMenuClose1")->trigger();
  m_form->TabMenu()->hide();
  ASSERT_EQ(Pages().Count(), 2);
  EXPECT_EQ(Pages().ActiveIndex(), 0);
  EXPECT_EQ(m_form->Tabs()->currentIndex(), 0);
  // c.tm2 moves down to tab 1.
  EXPECT_EQ(m_form->Tabs()->tabText(1), "c.tm2");
  // Page widgets are renamed by their new index after the close.
  EXPECT_EQ(m_form->PageWidget(1)->objectName(), "TabSheet1");
}

TEST_F(MainFormTest, SplitAndBookmarkItemsFollowThePage) {
  ASSERT_TRUE(Open(Write("marks.tm2", kTm2)));
  // Splitting swaps the item's caption and hint and checks the toolbar button.
  Action(A::Splitter)->trigger();
  EXPECT_EQ(Action(A::Splitter)->text(), "Un-sp&lit Editor");
  EXPECT_EQ(Action(A::Splitter)->statusTip(), "Make editor a single panel");
  EXPECT_TRUE(Action(A::SplitterButton)->isChecked());
  // No bookmark is set yet, so going to bookmark 1 is disabled.
  EXPECT_FALSE(Action(A::Bookmark1)->isEnabled());
  View().setCursorPosition(2, 0);
  Focus(View());
  QTest::keyClick(&View(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_TRUE(Action(A::Bookmark1)->isEnabled());
  EXPECT_FALSE(Action(A::Bookmark2)->isEnabled());
  View().setCursorPosition(0, 0);
  Action(A::Bookmark1)->trigger();
  int line = -1;
  int column = -1;
  View().getCursorPosition(&line, &column);
  EXPECT_EQ(line, 2);
  // The new page starts unsplit and without bookmarks, so the items follow the page that is now
  // active.
  ASSERT_TRUE(Open(Write("other.tm2", kTm2)));
  EXPECT_EQ(Action(A::Splitter)->text(), "Sp&lit Editor") << "each page its own split";
  EXPECT_FALSE(Action(A::Bookmark1)->isEnabled());
}

TEST_F(MainFormTest, DroppedFilesOpenSortedAndOtherLinksAreIgnored) {
  const QString b = Write("b.tm2", kTm2);
  const QString a = Write("A.tm2", kTm2);
  QMimeData data;
  // Two local files and one web link. Only local files open, and the link must raise no prompt.
  data.setUrls({QUrl::fromLocalFile(b), QUrl("https://korvane.example/x.tm2"),
                QUrl::fromLocalFile(a)});
  QWidget* viewport = View().viewport();
  // The enter event goes first, as in a real drag, before the drop is sent.
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  // Two files give two pages because the first one took the empty untitled page.
  ASSERT_EQ(Pages().Count(), 2);
  EXPECT_EQ(Pages().Page(0)->FileName, a);
  EXPECT_EQ(Pages().Page(1)->FileName, b);
  EXPECT_EQ(m_prompts.Shown, QStringList{});
}

// demo.tm2 typed, the TM2A filter chosen: demo.tma, and no question from the dialog itself.
TEST_F(MainFormTest, SaveAsDialogSwapsTheExtensionWithTheFilter) {
  // A file already named demo.tma; the dialog must choose it without asking anything itself.
  Write("demo.tma", "old");
  TSaveAsRequest request{m_dir.FolderPath(), "Untitled1.tm2", 3, ".tm2"};
  TSaveAsDialog dialog(request, m_form.get());
  dialog.open();
  auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
  auto* type = dialog.findChild<QComboBox*>("fileTypeCombo");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->currentText(), DialogFilter(3));
  name->setText("demo.tm2");
  type->setCurrentIndex(3);
  // setCurrentIndex does not emit activated, which Qt sends only on user choice, so the test emits
  // it by hand.
  type->activated(3);
  EXPECT_EQ(name->text(), "demo.tma");
  // accept is a slot, so it is invoked without any button.
  QMetaObject::invokeMethod(&dialog, "accept");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const TSaveAsChoice choice = dialog.Choice();
  EXPECT_EQ(choice.FileName, Path("demo.tma"));
  EXPECT_EQ(choice.Filter, 4);
}

TEST_F(MainFormTest, PrintingTheActivePageWritesAPdf) {
  ASSERT_TRUE(Open(Write("print.tm2", kTm2)));
  // The printer writes a PDF file instead of printing on paper.
  QsciPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(Path("page.pdf"));
  ASSERT_TRUE(m_form->PrintActivePage(printer));
  // "%PDF" is the header every PDF file starts with.
  EXPECT_TRUE(test::TQtTempFolder::Read(Path("page.pdf")).startsWith("%PDF"));
}

// Closing asks once for several pages, closes them, and stores the window's placement, the
// explorer's directory and the find history.
TEST_F(MainFormTest, ClosingStoresPlacementsAndTheFindHistory) {
  ASSERT_TRUE(Open(Write("one.tm2", kTm2)));
  ASSERT_TRUE(Open(Write("two.tm2", kTm2)));
  // The find window is shown once and hidden, and then one search for "HIGH" puts that text in the
  // find history.
  m_form->FindWindow().ShowFind();
  m_form->FindWindow().hide();
  auto* findBox = m_form->FindWindow().findChild<QComboBox*>("FindText");
  findBox->setEditText("HIGH");
  m_form->FindWindow().FindNext();
  // With two pages open, closing asks one question; answering No keeps the window and both pages.
  m_prompts.Answers = {TAnswer::No};
  EXPECT_FALSE(m_form->close());
  EXPECT_EQ(m_prompts.Shown.last(),
            "ask: Confirm Exit|Multiple files are still open.  Close them and exit the editor?");
  EXPECT_EQ(Pages().Count(), 2);
  m_prompts.Answers = {TAnswer::Yes};
  // The geometry is set just before the close, so the placement written must match it.
  m_form->setGeometry(QRect(40, 50, 700, 500));
  EXPECT_TRUE(m_form->close());
  // The file is read back from disk, so the test checks what was saved rather than what is in
  // memory.
  TSettings stored(m_settings->FilePath());
  ASSERT_TRUE(stored.Load());
  const TWindowPlacement placement = TWindowPlacement::Parse(stored.Text(TSetting::EditorPos));
  EXPECT_TRUE(placement.Stored());
  EXPECT_EQ(placement.Right - placement.Left, m_form->normalGeometry().width());
  EXPECT_EQ(stored.Text(TSetting::LastUsedDirectory), m_form->ExplorerDirectory());
  EXPECT_EQ(stored.Text(TSetting::Find01), "HIGH");
}

// A flow started again, or the window closed, while a flow runs: nothing starts, and the
// window closes once the flow is over.
TEST_F(MainFormTest, SecondFlowAndClosingWaitForTheRunningFlow) {
  ASSERT_TRUE(Open(Write("typo.tm2", "'{$ZIRKO TM2}\r\nPAUSE 70000\r\nEND\r\n")));
  // ErrorBox runs WhileShown once, while the flow's error box is up. std::exchange clears it
  // first, so any nested ErrorBox does not run it again.
  class TBusyPrompts : public TRecordingPrompts {
   public:
    std::function<void()> WhileShown;
    void ErrorBox(const QString& text) override {
      TRecordingPrompts::ErrorBox(text);
      if (auto whileShown = std::exchange(WhileShown, nullptr)) whileShown();
    }
  };
  // The fixture's window is destroyed before the new one takes the busy prompts.
  m_form.reset();
  TBusyPrompts prompts;
  m_form = std::make_unique<TMainForm>(*m_settings, m_dir.FolderPath(), &prompts);
  m_form->show();
  ASSERT_TRUE(Open(Path("typo.tm2")));
  bool flowSeen = false;
  prompts.WhileShown = [&] {
    // Runs inside the Check Syntax flow: Run is disabled, the wait cursor is on, and the calls
    // below must start nothing.
    flowSeen = m_form->FlowRunning();
    EXPECT_FALSE(Action(A::Run)->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    m_form->RunCommand(0);
    m_form->CheckSyntaxCommand(0);
    EXPECT_FALSE(m_form->close());
  };
  Action(A::CheckSyntax)->trigger();
  EXPECT_TRUE(flowSeen);
  // A second flow would have added a second error, so one entry shows that only one flow ran.
  EXPECT_EQ(prompts.Shown, QStringList{"error: Constant exceeds 16 bits"}) << "one flow only";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(Action(A::Run)->isEnabled());
  EXPECT_TRUE(test::WaitUntil([&] { return !m_form->isVisible(); }, 3000));
  m_form.reset();
}

// Reserved words typed in a page take their case once the caret leaves them, and the page
// is saved with its own line breaks; comments, strings and read-only pages keep theirs.
TEST_F(MainFormTest, TypedReservedWordsAreSavedInUpperCaseWithTheirLineBreaks) {
  // "high" in a comment and "pause" in a string must keep their case. The bytes use CRLF line
  // breaks.
  const QByteArray start = "' high in a comment\r\n'{$ZIRKO TM2}\r\nDEBUG \"pause\"\r\n";
  const QString file = Write("typed.tm2", start);
  ASSERT_TRUE(Open(file));
  // The test waits until auto-casing is on for the view before typing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_form->Highlighter().AutoCase(&View()); }));
  Focus(View());
  // Ctrl+End puts the caret after the last line break, so typed lines are appended.
  QTest::keyClick(&View(), Qt::Key_End, Qt::ControlModifier);
  // As a user types: the window draws and its queued work runs between the keys.
  for (const char* line : {"high 5", "pause 100"}) {
    QTest::keyClicks(&View(), line);
    Settle();
    QTest::keyClick(&View(), Qt::Key_Return);
    Settle();
  }
  QTest::keyClick(&View(), Qt::Key_S, Qt::ControlModifier);
  // The saved file must be the original bytes followed by the upper-cased lines, with CRLF breaks.
  EXPECT_EQ(test::TQtTempFolder::Read(file).toStdString(),
            (start + "HIGH 5\r\nPAUSE 100\r\n").toStdString());

  // Undo walks back through the case change and stays there.
  for (int i = 0; i < 40 && !View().text().contains("high 5"); ++i)
    QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
  Settle();
  EXPECT_TRUE(View().text().contains("high 5")) << View().text().toStdString();

  const QByteArray locked = "'{$ZIRKO TM2}\r\ngoto start\r\nstart:\r\n";
  // The third argument opens the page read-only.
  ASSERT_TRUE(Core().OpenCommand(Write("locked.tm2", locked), {}, true));
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_form->Highlighter().AutoCase(&View()); }));
  View().setCursorPosition(2, 0);
  Settle();
  EXPECT_EQ(View().Bytes(), locked);
  EXPECT_FALSE(Pages().Active()->Text.Modified());
}

// F8 compiles the project and shows the memory map at the active page's program.
TEST_F(MainFormTest, MemoryMapOpensAtTheActivePagesProgram) {
  // The directive names member, so compiling main gives a project of two programs.
  const QString main = Write("main.tma", "'{$ZIRKO TM2A, member}\r\nHIGH 1\r\nEND\r\n");
  Write("member.tma", "'{$ZIRKO TM2A}\r\nLOW 2\r\nEND\r\n");
  ASSERT_TRUE(Open(main));
  Pages().Activate(1);
  int programs = -1;
  int shown = -1;
  // F8 blocks in the modal window's event loop, and this zero timer runs inside that loop. It
  // reads the program list, then closes the window so that the key returns.
  QTimer::singleShot(0, [&] {
    QWidget* window = QApplication::activeModalWidget();
    // With no modal window open, nothing is recorded, and the -1 values fail the checks below.
    if (window == nullptr) return;
    if (auto* source = window->findChild<QComboBox*>()) {
      programs = source->count();
      shown = source->currentIndex();
    }
    window->close();
  });
  QTest::keyClick(&View(), Qt::Key_F8);
  EXPECT_EQ(programs, 2);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Generate Object Code compiles the project and opens its window over every program, named
// by program 0's file, whichever page is active.
TEST_F(MainFormTest, GenerateObjectCodeOpensOverTheCompiledProject) {
  const QString main = Write("main.tma", "'{$ZIRKO TM2A, member}\r\nHIGH 1\r\nEND\r\n");
  Write("member.tma", "'{$ZIRKO TM2A}\r\nLOW 2\r\nEND\r\n");
  ASSERT_TRUE(Open(main));
  Pages().Activate(1);
  QStringList captions;
  QString firmware;
  // The same pattern as above: the timer reads the object code window from inside its exec and
  // rejects it.
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TGenerateObjectCodeForm*>(QApplication::activeModalWidget());
    if (form == nullptr) return;
    for (int i = 0; i < form->SlotCheckList()->count(); ++i)
      captions << form->SlotCheckList()->item(i)->text();
    firmware = form->Firmware()->text();
    form->reject();
  });
  // Set only around the trigger; nullopt afterwards gives the fixture's setting back.
  SetDialogsUnattended(false);
  Action(A::GenerateObjectCode)->trigger();
  SetDialogsUnattended(std::nullopt);
  EXPECT_EQ(captions, (QStringList{"0: main", "1: member"}));
  // Named after program 0's file without its extension, even though page 1 is active.
  EXPECT_EQ(firmware, "main");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A menu item's hint shows in the status bar; a toolbar button's stays its tool tip.
TEST_F(MainFormTest, MenuHintsShowInTheStatusBarAndButtonHintsDoNot) {
  // The status tip event the menu item would send.
  QStatusTipEvent menuHint(Action(A::Open)->statusTip());
  QApplication::sendEvent(m_form.get(), &menuHint);
  EXPECT_EQ(m_form->statusBar()->currentMessage(), "Open a file");
  // While a message shows, the status bar shows a single simple panel, so the fixed panels are
  // hidden.
  EXPECT_FALSE(m_form->Panels().Panel(TPanel::Insert)->isVisible()) << "one simple panel";
  for (const char* button : {"OpenButton", "ZirkoModeTM2AButton", "SyntaxCheckButton"}) {
    // The same tip sent to a button must clear the message, not show it.
    QStatusTipEvent buttonHint(Action(A::Open)->statusTip());
    QApplication::sendEvent(m_form->findChild<QToolButton*>(button), &buttonHint);
    EXPECT_EQ(m_form->statusBar()->currentMessage(), "") << button;
  }
  // With the message empty, the fixed panels are back.
  EXPECT_TRUE(m_form->Panels().Panel(TPanel::Insert)->isVisible());
}

// A find window position from a monitor that has gone is not kept.
TEST_F(MainFormTest, FindWindowStoredOffTheScreensComesBackOverTheWindow) {
  // The stored position is set before the find window is first asked for through FindWindow().
  m_settings->SetText(TSetting::FindReplacePos, "9000,9000,0001");
  const QRect window = m_form->frameGeometry();
  EXPECT_TRUE(window.contains(m_form->FindWindow().frameGeometry().center()));
}

// Ctrl held in a page while the find window is up: its Replace button replaces and finds.
TEST_F(MainFormTest, CtrlHeldInAPageSwitchesTheFindWindowsReplaceButton) {
  ASSERT_TRUE(Open(Write("ctrl.tm2", kTm2)));
  m_form->FindWindow().ShowFind();
  auto* replace = m_form->FindWindow().findChild<QPushButton*>("ReplaceButton");
  ASSERT_NE(replace, nullptr);
  QTest::keyPress(&View(), Qt::Key_Control);
  // Holding Ctrl in the page switches the button to replace and then find; releasing it switches
  // the button back.
  EXPECT_EQ(replace->text(), "&Replace/Find");
  QTest::keyRelease(&View(), Qt::Key_Control);
  EXPECT_EQ(replace->text(), "&Replace");
  m_form->FindWindow().hide();
}

// The placement read at the start is the one written at the end, and a stored place on a
// monitor that has gone brings the window back onto the screen.
TEST_F(MainFormTest, PlacementRoundTripsAndLeavesNoWindowOffTheScreen) {
  const struct {
    const char* Stored;
    bool Kept;
  } cases[] = {{"0100,0080,0740,0560,0000", true}, {"9000,9000,9640,9480,0000", false}};
  for (const auto& c : cases) {
    // The previous window goes first, so the new one reads the placement set on the next line.
    m_form.reset();
    m_settings->SetText(TSetting::EditorPos, c.Stored);
    m_form = std::make_unique<TMainForm>(*m_settings, m_dir.FolderPath(), &m_prompts);
    m_form->ShowPlaced();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(m_form->normalGeometry().size(), QSize(640, 480)) << c.Stored;
    EXPECT_EQ(screen.intersects(m_form->normalGeometry()), true) << c.Stored;
    ASSERT_TRUE(m_form->close());
    // A placement that is kept is written back unchanged. One that was moved onto the screen is
    // written with its new place, so it differs.
    const bool same = m_settings->Text(TSetting::EditorPos) == c.Stored;
    EXPECT_EQ(same, c.Kept) << m_settings->Text(TSetting::EditorPos).toStdString();
  }
}

// Ctrl+E from a page shows and hides the explorer; the item's text, the button and
// ExplorerVisible follow, and dragged splitters store the panel's width and the tree's height.
TEST_F(MainFormTest, ExploreTogglesTheExplorerAndItsSizesAreStored) {
  TExplorer* explorer = m_form->Explorer();
  ASSERT_NE(explorer, nullptr);
  ASSERT_TRUE(explorer->isVisible()) << "ExplorerVisible is on by default";
  EXPECT_EQ(explorer->Tree()->model()->index(0, 0).data().toString(), "Home (~)");
  EXPECT_EQ(explorer->Tree()->model()->index(1, 0).data().toString(), "File System (/)");
  // The explorer starts at the sizes held in the settings.
  EXPECT_EQ(explorer->TreeHeight(), m_settings->Integer(TSetting::ExplorerSplitPos));
  EXPECT_EQ(explorer->width(), m_settings->Integer(TSetting::ExplorerWidth));
  Focus(View());
  // Ctrl+E is pressed from the page's view, not on the explorer.
  QTest::keyClick(&View(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_FALSE(explorer->isVisible());
  EXPECT_EQ(Action(A::Explore)->text(), "Show &Explorer");
  EXPECT_EQ(Action(A::Explore)->statusTip(), "Show explorer panel");
  EXPECT_FALSE(Action(A::ExploreButton)->isChecked());
  EXPECT_FALSE(m_settings->Boolean(TSetting::ExplorerVisible));
  // The toolbar button's action shows the explorer again and checks itself.
  Action(A::ExploreButton)->trigger();
  EXPECT_TRUE(explorer->isVisible());
  EXPECT_EQ(Action(A::Explore)->text(), "Hide &Explorer");
  EXPECT_TRUE(Action(A::ExploreButton)->isChecked());
  EXPECT_TRUE(m_settings->Boolean(TSetting::ExplorerVisible));

  // Handle 1 lies between the splitter's first two widgets; Qt always hides handle 0. The move
  // event carries the held left button, so the splitter follows it.
  const auto drag = [](QSplitter* splitter, QPoint by) {
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint middle = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, middle);
    QMouseEvent move(QEvent::MouseMove, middle + by, handle->mapToGlobal(middle + by),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, middle + by);
  };
  const int width = explorer->width();
  // 40 pixels to the right must change the width, and the new width must reach the settings at
  // once.
  drag(m_form->findChild<QSplitter*>("PageSplitter"), QPoint(40, 0));
  EXPECT_EQ(m_settings->Integer(TSetting::ExplorerWidth), explorer->width());
  EXPECT_NE(explorer->width(), width);
  drag(explorer->findChild<QSplitter*>("ExplorerSplitter"), QPoint(0, -30));
  EXPECT_EQ(m_settings->Integer(TSetting::ExplorerSplitPos), explorer->TreeHeight());
  // The settings hold unsaved changes after the drags.
  EXPECT_TRUE(m_settings->Changed());

  // The next window starts as the last one left the explorer; hidden, its menu says so.
  const auto reopen = [this] {
    // Pages are closed silently, so destroying the window asks nothing.
    m_form->Core().CloseEveryPageSilently();
    m_form.reset();
    m_form = std::make_unique<TMainForm>(*m_settings, m_dir.FolderPath(), &m_prompts);
    m_form->show();
    return QTest::qWaitForWindowExposed(m_form.get());
  };
  // The explorer is hidden last, so the next window must start with it hidden.
  Action(A::Explore)->trigger();
  ASSERT_TRUE(reopen());
  EXPECT_FALSE(m_form->Explorer()->isVisible());
  EXPECT_EQ(Action(A::Explore)->text(), "Show &Explorer");
  EXPECT_FALSE(Action(A::ExploreButton)->isChecked());
}

// F5, Ctrl+A and Delete in the explorer work there: the window's Preferences and Select All
// never see them, and the page's text stays.
TEST_F(MainFormTest, TheExplorersKeysStayInTheExplorer) {
  Write("keys/a.tm2", kTm2);
  Write("keys/b.tm2", kTm2);
  // The page holds text that Select All or a stray key would select or change.
  View().setText("HIGH 5");
  TExplorer* explorer = m_form->Explorer();
  explorer->SetDirectory(Path("keys"));
  QListView* list = explorer->FileList();
  // The list reads its folder in the background.
  const auto listed = [list] {
    // The list reads its folder in the background, so the test waits until both files are rows.
    return QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) == 2; });
  };
  ASSERT_TRUE(listed());
  // Enabled, so a stray F5 reaching the window would trigger Preferences and show up in the spy.
  Action(A::Preferences)->setEnabled(true);  // as it is once the window exists
  QSignalSpy preferences(Action(A::Preferences), &QAction::triggered);
  QSignalSpy selectAll(Action(A::SelectAll), &QAction::triggered);

  explorer->Tree()->setFocus();
  // F5 in the tree rebuilds it and keeps the directory.
  QTest::keyClick(explorer->Tree(), Qt::Key_F5);
  EXPECT_EQ(explorer->Directory(), Path("keys")) << "rebuilt, still there";
  list->setFocus();
  QTest::keyClick(list, Qt::Key_F5);
  ASSERT_TRUE(listed());
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  // Ctrl+A in the list selects both files, not the page's text.
  EXPECT_EQ(explorer->SelectedFiles(), QStringList({Path("keys/a.tm2"), Path("keys/b.tm2")}));
  QTest::keyClick(list, Qt::Key_Delete);  // answered No
  // Only questions are kept: one asking to move both files to the trash.
  EXPECT_EQ(m_prompts.Shown.filter("ask:"),
            QStringList{"ask: Confirm Delete|Move these 2 items to the trash?"});
  EXPECT_EQ(preferences.count(), 0);
  EXPECT_EQ(selectAll.count(), 0);
  EXPECT_FALSE(View().hasSelectedText());
  EXPECT_EQ(View().text(), "HIGH 5");

  // While a name is edited in place, F5 does nothing at all: no refresh, no Preferences (a
  // window that opened anyway is closed, so that the test goes on).
  const auto editName = [](QAbstractItemView* view, const QModelIndex& index) {
    view->setFocus();
    view->setCurrentIndex(index);
    // edit() opens the in-place editor, which takes the focus, so the focus widget is that editor.
    view->edit(index);
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
  };
  const auto closeStrayWindow = [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  };
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(explorer->Tree()),
                                  static_cast<QAbstractItemView*>(list)}) {
    ASSERT_TRUE(listed());
    // The list edits its first file; the tree edits its current item.
    const QModelIndex index = view == list ? list->model()->index(0, 0, list->rootIndex())
                                           : explorer->Tree()->currentIndex();
    QLineEdit* editor = editName(view, index);
    ASSERT_NE(editor, nullptr);
    editor->setText("typed");
    // If F5 did open a modal window, its exec would block keyClick. This timer closes it so that
    // the test goes on.
    QTimer::singleShot(0, closeStrayWindow);
    QTest::keyClick(editor, Qt::Key_F5);
    EXPECT_EQ(preferences.count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), editor) << "still editing";
    EXPECT_EQ(editor->text(), "typed");
    // Escape ends the editing without renaming.
    QTest::keyClick(editor, Qt::Key_Escape);
  }
  EXPECT_EQ(explorer->Directory(), Path("keys"));

  // Enter opens the files, as a double click does.
  list->setFocus();
  // Both files are selected, and Return opens them.
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(list, Qt::Key_Return);
  const int count = Pages().Count();
  ASSERT_GE(count, 2);
  // Files open in order, so a.tm2 is second to last and b.tm2, opened last, is active.
  EXPECT_EQ(Pages().Page(count - 2)->FileName, Path("keys/a.tm2"));
  EXPECT_EQ(Pages().Active()->FileName, Path("keys/b.tm2"));
}

}  // namespace

// F5's window changes the pages at once; Cancel puts back what is stored, and the preview
// page goes with the window.
TEST_F(MainFormTest, PreferencesChangeThePagesLiveAndCancelPutsBackTheStoredOptions) {
  ASSERT_TRUE(Open(Write("a.tm2", kTm2)));
  TEditorPage* before = Pages().Active();
  const int pages = Pages().Count();
  // Each field starts opposite to what is expected, so a value the timer never read makes its
  // check fail.
  struct {
    int Page = -1;
    int LiveSize = 0;
    bool ToolbarShown = true;
    QString PreviewText;
    QString PreviewCaption;
    bool PreviewModified = true;
  } seen;
  // Runs inside the preferences window's exec, where changes apply before the window closes.
  QTimer::singleShot(0, [&] {
    auto* window = qobject_cast<TPreferencesForm*>(QApplication::activeModalWidget());
    if (window == nullptr) return;
    seen.Page = window->Pages()->currentIndex();
    // The view's font size must change at once, before OK or Cancel.
    window->findChild<QComboBox*>("FtSize")->setCurrentText("20");
    seen.LiveSize = View().Options().FontSize;
    window->findChild<QCheckBox*>("ToolbarVisible")->setChecked(false);
    seen.ToolbarShown = m_form->findChild<QToolBar*>("ToolBar")->isVisible();
    window->findChild<QCheckBox*>("PreviewBox")->setChecked(true);
    // A preview page exists only once the box is ticked.
    if (TEditorPage* preview = m_form->PreviewPage()) {
      seen.PreviewText = preview->Text.Text();
      seen.PreviewCaption = preview->Caption;
      seen.PreviewModified = preview->Text.Modified();
    }
    window->findChild<QPushButton*>("CancelButton")->click();
  });
  Action(A::Preferences)->trigger();
  EXPECT_EQ(seen.Page, 0) << "Editor Appearance";
  EXPECT_EQ(seen.LiveSize, 20);
  EXPECT_FALSE(seen.ToolbarShown);
  EXPECT_TRUE(seen.PreviewText.startsWith("' {$ZIRKO TM2}\n"));
  EXPECT_FALSE(seen.PreviewModified);
  EXPECT_EQ(seen.PreviewCaption, "Preview Example") << "named as its box, with no number";
  // After Cancel the font size is back at the stored 10.
  EXPECT_EQ(View().Options().FontSize, 10);
  EXPECT_TRUE(m_form->findChild<QToolBar*>("ToolBar")->isVisible());
  EXPECT_EQ(Pages().Count(), pages) << "the preview page is closed without a question";
  EXPECT_EQ(Pages().Active(), before);
  EXPECT_EQ(m_settings->Text(TSetting::FtSize), "10");
}

// The communication error dialog's "&Preferences..." opens the window on Editor Operation,
// where the default port is.
TEST_F(MainFormTest, CommunicationErrorOpensPreferencesOnThePortPage) {
  // A window of its own, given no prompts, so the real communication error dialog opens.
  TMainForm own(*m_settings, m_dir.FolderPath());
  int page = -1;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TMsgForm*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    // Queued before the Preferences click: it runs inside the preferences window's exec, reads the
    // page and rejects the window.
    QTimer::singleShot(0, [&] {
      auto* window = qobject_cast<TPreferencesForm*>(QApplication::activeModalWidget());
      if (window == nullptr) return;
      page = window->Pages()->currentIndex();
      window->reject();
    });
    for (QPushButton* button : dialog->Buttons())
      if (button->text() == "&Preferences...") button->click();
    // Once preferences has closed, the first button closes the message dialog so that
    // CommunicationError returns.
    dialog->Buttons().front()->click();
  });
  SetDialogsUnattended(false);
  own.Core().Services().Prompts.CommunicationError("No BASIC Zirko found.",
                                                   kCommErrorPreferences);
  SetDialogsUnattended(std::nullopt);
  EXPECT_EQ(page, static_cast<int>(TPrefsPage::EditorOperation));
  // Its pages are closed silently, so destroying the window asks nothing.
  own.Core().CloseEveryPageSilently();
}
