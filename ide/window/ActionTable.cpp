/*
 * Describes the main window's actions, menus, submenus and toolbar as constant tables. kActions
 * holds one row per TActionId, checked at compile time to sit in id order, so ActionSpec finds a
 * row by plain indexing. Menus, fixed submenus and the toolbar are lists of ids in display order,
 * where Separator, DebugSeparator and RecentFiles have no row. IsSubmenu names the ids that open
 * submenus. SubmenuItems gives their fixed items, or an empty list for the others.
 */
#include "ActionTable.h"

#include "MainForm.h"

namespace {

using A = TActionId;
using M = TMainForm;
using I = TToolIcon;

// One row per TActionId, in its order.
// clang-format off
constexpr TActionSpec kActions[] = {
  // File
  {A::New, "New1", "&New", "Create a new editor file", "NewButton", "New", I::New,
   "New", {}, &M::NewCommand, 0, false},
  {A::Open, "Open1", "&Open...", "Open a file", "OpenButton", "Open", I::Open, "Open",
   {"Ctrl+O"}, &M::OpenCommand, 0, false},
  {A::OpenFrom, "OpenFrom1", "Open &From...",
   "Open a file from a predefined or recent directory", nullptr, "", I::None, nullptr,
   {"Ctrl+Shift+O"}, &M::OpenFromMenu, 0, false},
  {A::Save, "Save1", "&Save", "Save current file", "SaveButton", "Save", I::Save, "Save",
   {"Ctrl+S"}, &M::SaveCommand, 0, false},
  {A::SaveAs, "SaveAs1", "Save &As...", "Save current file with a new name", nullptr, "",
   I::None, nullptr, {}, &M::SaveAsCommand, 0, false},
  {A::SaveTo, "SaveTo1", "Save &To...",
   "Save current file to a predefined or recent directory", nullptr, "", I::None, nullptr,
   {"Ctrl+Shift+S"}, &M::SaveToMenu, 0, false},
  {A::GenerateObjectCode, "GenerateObjectCode1", "&Generate Object Code...",
   "Tokenize code and generate an object code file", nullptr, "", I::None, nullptr, {},
   &M::GenerateObjectCodeCommand, 0, false},
  {A::Close, "Close1", "&Close", "Close current editor file", "CloseButton", "Close",
   I::Close, "Close", {}, &M::CloseCommand, 0, false},
  {A::CloseAll, "CloseAll1", "C&lose All", "Close all editor files", nullptr, "", I::None,
   nullptr, {}, &M::CloseAllCommand, 0, false},
  {A::Explore, "Explore1", "Hide &Explorer", "Hide explorer panel", nullptr, "", I::Explore,
   nullptr, {"Ctrl+E"}, &M::ExploreCommand, 0, false},
  {A::Print, "Print1", "&Print...", "Print current editor file", "PrintButton", "Print",
   I::Print, "Print", {"Ctrl+P"}, &M::PrintCommand, 0, false},
  {A::Exit, "Exit1", "E&xit", "Exit the BASIC Zirko Editor", nullptr, "", I::None, nullptr, {},
   &M::ExitCommand, 0, false},
  // Edit
  {A::Undo, "Undo1", "&Undo", "Undo last action", nullptr, "", I::None, nullptr, {"Ctrl+Z"},
   &M::UndoCommand, 0, false},
  {A::Redo, "Redo1", "R&edo", "Redo last undone action", nullptr, "", I::None, nullptr,
   {"Ctrl+Shift+Z"}, &M::RedoCommand, 0, false},
  {A::Cut, "Cut1", "Cu&t", "Delete selected text and copy it to clipboard", "CutButton", "Cut",
   I::Cut, "Cut", {"Ctrl+X"}, &M::CutCommand, 0, false},
  {A::Copy, "Copy1", "&Copy", "Copy selected text to clipboard", "CopyButton", "Copy",
   I::Copy, "Copy", {"Ctrl+C"}, &M::CopyCommand, 0, false},
  {A::Paste, "Paste1", "&Paste", "Paste text from clipboard to the cursor's position",
   "PasteButton", "Paste", I::Paste, "Paste", {"Ctrl+V"}, &M::PasteCommand, 0, false},
  {A::SelectAll, "SelectAll1", "Select &All", "Select all text in current file", nullptr, "",
   I::None, nullptr, {"Ctrl+A"}, &M::SelectAllCommand, 0, false},
  {A::GoToBookmark, "GoToBookmark1", "Go To Bookmark", "Go to bookmark position", nullptr, "",
   I::None, nullptr, {}, nullptr, 0, false},
  {A::Bookmark1, "GoToBookmarkItem1", "1", "Go to bookmark position: 1", nullptr, "", I::None,
   nullptr, {}, &M::GoToBookmarkCommand, 1, false},
  {A::Bookmark2, "GoToBookmarkItem2", "2", "Go to bookmark position: 2", nullptr, "", I::None,
   nullptr, {}, &M::GoToBookmarkCommand, 2, false},
  {A::Bookmark3, "GoToBookmarkItem3", "3", "Go to bookmark position: 3", nullptr, "", I::None,
   nullptr, {}, &M::GoToBookmarkCommand, 3, false},
  {A::Bookmark4, "GoToBookmarkItem4", "4", "Go to bookmark position: 4", nullptr, "", I::None,
   nullptr, {}, &M::GoToBookmarkCommand, 4, false},
  {A::Bookmark5, "GoToBookmarkItem5", "5", "Go to bookmark position: 5", nullptr, "", I::None,
   nullptr, {}, &M::GoToBookmarkCommand, 5, false},
  {A::Bookmark6, "GoToBookmarkItem6", "6", "Go to bookmark position: 6", nullptr, "", I::None,
   nullptr, {}, &M::GoToBookmarkCommand, 6, false},
  {A::Bookmark7, "GoToBookmarkItem7", "7", "Go to bookmark position: 7", nullptr, "", I::None,
   nullptr, {}, &M::GoToBookmarkCommand, 7, false},
  {A::Bookmark8, "GoToBookmarkItem8", "8", "Go to bookmark position: 8", nullptr, "", I::None,
   nullptr, {}, &M::GoToBookmarkCommand, 8, false},
  {A::Bookmark9, "GoToBookmarkItem9", "9", "Go to bookmark position: 9", nullptr, "", I::None,
   nullptr, {}, &M::GoToBookmarkCommand, 9, false},
  {A::FindReplace, "FindReplace1", "&Find/Replace...", "Find or replace specified text",
   "FindReplaceButton", "Find/Replace", I::Find, "Find", {"Ctrl+F"},
   &M::FindReplaceCommand, 0, false},
  {A::FindNext, "FindNext1", "Find &Next", "Find next occurance of specified text", nullptr, "",
   I::None, nullptr, {"F3"}, &M::FindNextCommand, 0, false},
  {A::Replace, "Replace1", "R&eplace", "Replace found text", nullptr, "", I::None, nullptr,
   {"F4"}, &M::ReplaceCommand, 0, false},
  {A::Splitter, "Splitter1", "Sp&lit Editor", "Split editor into two panels", nullptr, "",
   I::Split, nullptr, {"Ctrl+L"}, &M::SplitterCommand, 0, false},
  {A::Preferences, "Preferences1", "P&references...", "Configure editor preferences",
   "PreferencesButton", "Preferences", I::Preferences, "Prefs", {"F5"},
   &M::PreferencesCommand, 0, false},
  // Directive
  {A::Zirko, "Zirko1", "&Zirko", "Indicate desired Zirko to tokenize for", nullptr, "", I::None,
   nullptr, {}, nullptr, 0, false},
  {A::TM1, "TM1Item", "TM&1", "Set code to tokenize for a TM1", "ZirkoModeTM1Button",
   "Zirko Mode: TM1", I::Model, "TM1", {}, &M::ModelCommand, 1, false},
  {A::TM2, "TM2Item", "TM&2", "Set code to tokenize for a TM2", "ZirkoModeTM2Button",
   "Zirko Mode: TM2", I::Model, "TM2", {}, &M::ModelCommand, 2, false},
  {A::TM2A, "TM2AItem", "TM2&A", "Set code to tokenize for a TM2A", "ZirkoModeTM2AButton",
   "Zirko Mode: TM2A", I::Model, "TM2A", {}, &M::ModelCommand, 3, false},
  {A::TM2B, "TM2BItem", "TM2&B", "Set code to tokenize for a TM2B", "ZirkoModeTM2BButton",
   "Zirko Mode: TM2B", I::Model, "TM2B", {}, &M::ModelCommand, 4, false},
  {A::TM2C, "TM2CItem", "TM2&C", "Set code to tokenize for a TM2C", "ZirkoModeTM2CButton",
   "Zirko Mode: TM2C", I::Model, "TM2C", {}, &M::ModelCommand, 5, false},
  {A::TM2D, "TM2DItem", "TM2&D", "Set code to tokenize for a TM2D", "ZirkoModeTM2DButton",
   "Zirko Mode: TM2D", I::Model, "TM2D", {}, &M::ModelCommand, 6, false},
  {A::TM2F, "TM2FItem", "TM2&F", "Set code to tokenize for a TM2F", "ZirkoModeTM2FButton",
   "Zirko Mode: TM2F", I::Model, "TM2F", {}, &M::ModelCommand, 7, false},
  {A::Tbasic, "TBASIC1", "T&BASIC", "Indicate desired TBASIC language to tokenize with",
   nullptr, "", I::None, nullptr, {}, nullptr, 0, false},
  {A::Version100, "Version100Item", "Version 1.0", "Set code to tokenize using TBASIC version 1.0",
   "Language100Button", "TBASIC Language: 1.0", I::Language, "1.0", {}, &M::LanguageCommand,
   100, false},
  {A::Version200, "Version200Item", "Version 2.0", "Set code to tokenize using TBASIC version 2.0",
   "Language200Button", "TBASIC Language: 2.0", I::Language, "2.0", {}, &M::LanguageCommand,
   200, false},
  {A::Version250, "Version250Item", "Version 2.5", "Set code to tokenize using TBASIC version 2.5",
   "Language250Button", "TBASIC Language: 2.5", I::Language, "2.5", {}, &M::LanguageCommand,
   250, false},
  {A::Port, "Port1", "&Port", "Indicate specific port to download to", nullptr, "", I::None,
   nullptr, {}, nullptr, 0, false},
  // Run
  {A::Run, "Run2", "&Run", "Tokenize and download code", "RunButton", "Run", I::Run, "Run",
   {"F9", "Ctrl+R"}, &M::RunCommand, 0, false},
  {A::CheckSyntax, "Tokenize1", "&Check Syntax", "Tokenize code and check for syntax errors",
   "SyntaxCheckButton", "Syntax Check", I::CheckSyntax, "Check", {"F7", "Ctrl+T"},
   &M::CheckSyntaxCommand, 0, false},
  {A::MemoryMap, "MemoryMap1", "&Memory Map...", "Display memory map", "MemoryMapButton",
   "Memory Map", I::MemoryMap, "Map", {"F8", "Ctrl+M"}, &M::MemoryMapCommand, 0, false},
  {A::Debug, "Debug1", "&Debug", "Open or select debug window", nullptr, "", I::None, nullptr,
   {}, nullptr, 0, false},
  {A::NewDebug, "NewDebug1", "&New...", "Open up new debug window", "NewDebugButton",
   "New Debug", I::NewDebug, "Debug", {"Ctrl+D", "F11"}, &M::NewDebugCommand, 0, false},
  {A::DebugTerminal1, "DebugTerminal1", "Debug Terminal #1", "Make Debug Terminal #1 visible",
   nullptr, "", I::None, nullptr, {"Alt+1"}, &M::DebugTerminalCommand, 1, false},
  {A::DebugTerminal2, "DebugTerminal2", "Debug Terminal #2", "Make Debug Terminal #2 visible",
   nullptr, "", I::None, nullptr, {"Alt+2"}, &M::DebugTerminalCommand, 2, false},
  {A::DebugTerminal3, "DebugTerminal3", "Debug Terminal #3", "Make Debug Terminal #3 visible",
   nullptr, "", I::None, nullptr, {"Alt+3"}, &M::DebugTerminalCommand, 3, false},
  {A::DebugTerminal4, "DebugTerminal4", "Debug Terminal #4", "Make Debug Terminal #4 visible",
   nullptr, "", I::None, nullptr, {"Alt+4"}, &M::DebugTerminalCommand, 4, false},
  {A::Identify, "Identify1", "&Identify...", "Identify firmware revision of the BASIC Zirko",
   "IdentifyButton", "Identify", I::Identify, "Ident", {"F6", "Ctrl+I"}, &M::IdentifyCommand,
   0, false},
  {A::PotScaling, "POTScaling1", "POT &Scaling...",
   "Determine proper scale factor for POT command", nullptr, "", I::None, nullptr, {},
   &M::PotScalingCommand, 0, false},
  {A::PortDiagnostics, "PortDiagnostics1", "&Port Diagnostics...",
   "Perform serial port diagnostic tests", nullptr, "", I::None, nullptr, {},
   &M::PortDiagnosticsCommand, 0, false},
  // Help
  {A::HelpItem, "BASICZirkoHelpItem", "&BASIC Zirko Help...", "Open help for the BASIC Zirko.",
   "HelpButton", "Help", I::Help, "Help", {"F1"}, &M::HelpCommand, 0, false},
  {A::ManualItem, "BASICZirkoManualItem", "BASIC Zirko Manual (pdf)...",
   "Open the BASIC Zirko Manual (requires a pdf reader)", nullptr, "", I::None, nullptr, {},
   &M::HelpCommand, 1, false},
  {A::GuideItem, "GettingStartedGuideItem", "Getting Started Guide? (pdf)...",
   "Open the Getting Started Guide? text (requires a pdf reader)", nullptr, "", I::None, nullptr,
   {}, &M::HelpCommand, 2, false},
  {A::TipsItem, "TipoftheDayItem", "&Tip of the Day...", "View or edit the Tip-of-the-Day",
   nullptr, "", I::None, nullptr, {}, &M::HelpCommand, 3, false},
  {A::WebSiteItem, "VisitKorvaneWebSiteItem", "&Visit Korvane Web Site...",
   "Open the Korvane Inc. web site in your default browser", nullptr, "", I::None, nullptr, {},
   &M::HelpCommand, 4, false},
  {A::EmailItem, "EmailKorvaneItem", "&E-mail Korvane Support...",
   "Send an e-mail to Korvane Inc. Tech Support using your default e-mail program", nullptr, "",
   I::None, nullptr, {}, &M::HelpCommand, 5, false},
  {A::ReadmeItem, "ReadmeItem", "&Readme...", "Open the BASIC Zirko Editor's Readme.txt file",
   nullptr, "", I::None, nullptr, {}, &M::HelpCommand, 6, false},
  {A::AboutItem, "AboutItem", "&About...", "About BASIC Zirko Editor", nullptr, "", I::None,
   nullptr, {}, &M::HelpCommand, 7, false},
  // Toolbar buttons of their own
  {A::ExploreButton, "ExploreButton", "Explore", "", nullptr, "Explore", I::Explore, "Explore",
   {}, &M::ExploreCommand, 0, true},
  {A::SplitterButton, "SplitterButton", "Split", "", nullptr, "Split", I::Split,
   "Split", {}, &M::SplitterCommand, 0, true},
  {A::DebugTerminalButton1, "DebugTerminalButton1", "1", "", nullptr, "Debug Terminal 1",
   I::Terminal, "1", {}, &M::DebugTerminalCommand, 1, false},
  {A::DebugTerminalButton2, "DebugTerminalButton2", "2", "", nullptr, "Debug Terminal 2",
   I::Terminal, "2", {}, &M::DebugTerminalCommand, 2, false},
  {A::DebugTerminalButton3, "DebugTerminalButton3", "3", "", nullptr, "Debug Terminal 3",
   I::Terminal, "3", {}, &M::DebugTerminalCommand, 3, false},
  {A::DebugTerminalButton4, "DebugTerminalButton4", "4", "", nullptr, "Debug Terminal 4",
   I::Terminal, "4", {}, &M::DebugTerminalCommand, 4, false},
  // Keys alone
  {A::FocusDebugTerminal, "FocusDebugTerminalKey", "", "", nullptr, "", I::None, nullptr,
   {"F12"}, &M::FocusDebugCommand, 0, false},
};
// clang-format on

constexpr bool InIdOrder() {
  // Each row's position must equal its id, and the loop stops at the first row whose Id differs
  // from its index; a row inserted in the middle shifts every later row and stops the build.
  for (int i = 0; i < kActionCount; ++i)
    if (static_cast<int>(kActions[i].Id) != i) return false;
  return true;
}
// The size test comes first, and && stops there in a constant expression, so a table with too few
// rows fails the assertion without InIdOrder reading past its end. Separator, DebugSeparator and
// RecentFiles appear in the lists below but have no row, so their values lie outside 0 to
// kActionCount - 1.
static_assert(std::size(kActions) == kActionCount && InIdOrder());

// OpenFrom and SaveTo are submenu ids among plain commands. RecentFiles has no row in kActions, so
// whatever builds this menu must handle it without ActionSpec.
constexpr A kFileItems[] = {A::New,   A::Open,      A::OpenFrom,  A::Save,
                            A::SaveAs, A::SaveTo,   A::GenerateObjectCode,
                            A::Close, A::CloseAll,  A::Separator, A::Explore,
                            A::Separator, A::Print, A::Separator, A::RecentFiles,
                            A::Exit};
// GoToBookmark opens the nine bookmark items below. Splitter here is the menu row, while the
// toolbar uses SplitterButton with the same handler.
constexpr A kEditItems[] = {A::Undo,      A::Redo,      A::Separator,   A::Cut,
                            A::Copy,      A::Paste,     A::SelectAll,   A::Separator,
                            A::GoToBookmark, A::Separator, A::FindReplace, A::FindNext,
                            A::Replace,   A::Separator, A::Splitter,    A::Separator,
                            A::Preferences};
// Every Directive item is a submenu: Zirko and Tbasic have fixed lists below, and Port gets the
// empty span.
constexpr A kDirectiveItems[] = {A::Zirko, A::Tbasic, A::Port};
// Debug is a submenu holding NewDebug and the four terminal rows.
constexpr A kRunItems[] = {A::Run,       A::CheckSyntax, A::MemoryMap, A::Separator,
                           A::Debug,     A::Identify,    A::Separator, A::PotScaling,
                           A::PortDiagnostics};
// All eight help rows go to HelpCommand and differ only by their integer, from 0 for HelpItem up
// to 7 for AboutItem.
constexpr A kHelpItems[] = {A::HelpItem,   A::Separator,   A::ManualItem, A::GuideItem,
                            A::Separator,  A::TipsItem,    A::Separator,  A::WebSiteItem,
                            A::EmailItem,  A::Separator,   A::ReadmeItem, A::AboutItem};

// Menu bar order, left to right; each entry pairs a name and caption with one of the lists above.
constexpr TMenuSpec kMenus[] = {
    {"File1", "&File", kFileItems},
    {"Edit1", "&Edit", kEditItems},
    {"Directive1", "&Directive", kDirectiveItems},
    {"Run1", "&Run", kRunItems},
    {"Help1", "&Help", kHelpItems},
};

// Bookmark rows pass 1 to 9 to GoToBookmarkCommand; the GoToBookmark row itself has no handler.
constexpr A kBookmarkItems[] = {A::Bookmark1, A::Bookmark2, A::Bookmark3,
                                A::Bookmark4, A::Bookmark5, A::Bookmark6,
                                A::Bookmark7, A::Bookmark8, A::Bookmark9};
// TM1 to TM2F pass 1 to 7 to ModelCommand, in this order; the same seven ids also sit on the
// toolbar.
constexpr A kZirkoItems[] = {A::TM1, A::TM2, A::TM2A, A::TM2B, A::TM2C, A::TM2D, A::TM2F};
// Version rows pass the version times 100 to LanguageCommand, so 2.5 gives 250.
constexpr A kTbasicItems[] = {A::Version100, A::Version200, A::Version250};
// DebugSeparator is an id of its own, apart from Separator, and also has no row. The four terminal
// rows carry Alt+1 to Alt+4.
constexpr A kDebugItems[] = {A::NewDebug,       A::DebugSeparator, A::DebugTerminal1,
                             A::DebugTerminal2, A::DebugTerminal3, A::DebugTerminal4};
// Filled when they open.
constexpr std::span<const A> kFilledLater{};

// It uses ExploreButton, SplitterButton and DebugTerminalButton1 to 4, rows of their own with the
// same handlers and integers as Explore, Splitter and DebugTerminal1 to 4. Apart from
// FocusDebugTerminal, which is on neither and only carries F12, these six are the only rows on no
// menu or submenu list.
constexpr A kToolbar[] = {
    A::New,        A::Open,          A::Close,          A::Save,
    A::Separator,  A::ExploreButton, A::Separator,      A::Print,
    A::Separator,  A::Cut,           A::Copy,           A::Paste,
    A::FindReplace, A::Separator,    A::SplitterButton, A::Separator,
    A::Preferences, A::Separator,    A::TM1,            A::TM2,
    A::TM2A,       A::TM2B,          A::TM2C,           A::TM2D,
    A::TM2F,       A::Separator,     A::Version100,     A::Version200,
    A::Version250, A::Separator,     A::Identify,       A::CheckSyntax,
    A::MemoryMap,  A::Run,           A::NewDebug,       A::DebugSeparator,
    A::DebugTerminalButton1, A::DebugTerminalButton2, A::DebugTerminalButton3,
    A::DebugTerminalButton4, A::Separator, A::HelpItem};

}  // namespace

// Indexing is valid only for ids that have a row. Rows sharing a handler are told apart by their
// integer: ModelCommand, LanguageCommand, HelpCommand, DebugTerminalCommand and
// GoToBookmarkCommand each serve several rows. The rows for GoToBookmark, Zirko, Tbasic, Port and
// Debug carry no handler at all.
const TActionSpec& ActionSpec(TActionId id) { return kActions[static_cast<int>(id)]; }

// Seven ids open submenus. OpenFrom and SaveTo differ from the other five because their rows also
// carry a handler and a shortcut, Ctrl+Shift+O and Ctrl+Shift+S.
bool IsSubmenu(TActionId id) {
  switch (id) {
    case A::OpenFrom: case A::SaveTo: case A::GoToBookmark: case A::Zirko: case A::Tbasic:
    case A::Port: case A::Debug:
      return true;
    default:
      return false;
  }
}

// These spans view static arrays, so they stay valid for the whole program.
std::span<const TMenuSpec> MainMenus() { return kMenus; }

std::span<const TActionId> SubmenuItems(TActionId submenu) {
  switch (submenu) {
    case A::GoToBookmark: return kBookmarkItems;
    case A::Zirko: return kZirkoItems;
    case A::Tbasic: return kTbasicItems;
    case A::Debug: return kDebugItems;
    // Any id outside the four fixed lists lands here, including ids that open no submenu. An empty
    // span alone therefore does not mark an id as a submenu; ask IsSubmenu first. OpenFrom, SaveTo
    // and Port also get it.
    default: return kFilledLater;
  }
}

// Besides action ids, the list holds Separator and DebugSeparator entries, which have no row.
std::span<const TActionId> ToolbarItems() { return kToolbar; }
