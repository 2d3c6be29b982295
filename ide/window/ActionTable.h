#pragma once
// The main window's commands as data: per command its object name, caption, status hint,
// toolbar button and tool tip, shortcuts, handler and tag; the menus and the toolbar as
// lists of commands. Menus, toolbar and keys are all built from these, so one action serves
// a command's menu item, button and keys.

#include "ToolbarIcons.h"

#include <QString>

#include <array>
#include <span>

class TMainForm;

enum class TActionId : int {
  // File
  New, Open, OpenFrom, Save, SaveAs, SaveTo, GenerateObjectCode, Close, CloseAll, Explore,
  Print, Exit,
  // Edit
  Undo, Redo, Cut, Copy, Paste, SelectAll, GoToBookmark, Bookmark1, Bookmark2, Bookmark3,
  Bookmark4, Bookmark5, Bookmark6, Bookmark7, Bookmark8, Bookmark9, FindReplace, FindNext,
  Replace, Splitter, Preferences,
  // Directive
  Zirko, TM1, TM2, TM2A, TM2B, TM2C, TM2D, TM2F, Tbasic, Version100, Version200, Version250,
  Port,
  // Run
  Run, CheckSyntax, MemoryMap, Debug, NewDebug, DebugTerminal1, DebugTerminal2,
  DebugTerminal3, DebugTerminal4, Identify, PotScaling, PortDiagnostics,
  // Help
  HelpItem, ManualItem, GuideItem, TipsItem, WebSiteItem, EmailItem, ReadmeItem, AboutItem,
  // Toolbar buttons of their own
  ExploreButton, SplitterButton, DebugTerminalButton1, DebugTerminalButton2,
  DebugTerminalButton3, DebugTerminalButton4,
  // Keys alone
  FocusDebugTerminal,
  Count,
  // In menu and toolbar lists only
  Separator,
  RecentFiles,
  DebugSeparator,
};
inline constexpr int kActionCount = static_cast<int>(TActionId::Count);

using TActionHandler = void (TMainForm::*)(int tag);

struct TActionSpec {
  TActionId Id;
  const char* Name;     // the menu item's object name, or the button's for a button alone
  const char* Caption;
  const char* Hint;     // the status bar hint of the menu item
  const char* Button;   // the toolbar button that shares the command, or nullptr
  const char* ToolTip;  // the button's hint
  TToolIcon Icon;       // the button's glyph, also shown beside the menu item
  const char* ButtonText;  // the button's short text, shown on model, language, terminal glyphs
  std::array<const char*, 2> Keys;
  TActionHandler Handler;  // nullptr for submenus
  int Tag;
  bool Checkable;
};

const TActionSpec& ActionSpec(TActionId id);
// Open From, Save To, Go To Bookmark, Zirko, TBASIC, Port and Debug hold a submenu.
bool IsSubmenu(TActionId id);

struct TMenuSpec {
  const char* Name;
  const char* Caption;
  std::span<const TActionId> Items;
};
// The main menu in order; submenu commands (Open From, Go To Bookmark, ...) get theirs from
// SubmenuItems.
std::span<const TMenuSpec> MainMenus();
std::span<const TActionId> SubmenuItems(TActionId submenu);
std::span<const TActionId> ToolbarItems();
