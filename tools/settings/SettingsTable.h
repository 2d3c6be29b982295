/*
 * Defines the settings as one X-macro list that is expanded twice, once into the TSetting enum and
 * once into kSettingDefinitions, so each enumerator's value is its index in the array. Each
 * definition carries the name used as the INI key and for lookup by name, its kind, and a text or
 * number default. Static asserts pin the first 169 positions and the end of each numbered run that
 * code steps through with Nth. Inserting a setting inside the kept list or inside an asserted run,
 * or shortening such a run, therefore fails to compile.
 */
#pragma once
// The named settings of the editor in their fixed order, with kinds and defaults: the 169
// that every version keeps, then the settings added after them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Text settings use TextDefault, while Integer and Boolean settings use NumberDefault.
enum class TSettingKind : std::uint8_t { Text = 0, Integer = 1, Boolean = 2 };

// The one list of settings: T(name, text default), I(name, integer), B(name, boolean).
// Colours are 0x00BBGGRR.
#define ZIRKO_SETTINGS(T, I, B) \
  T(FtSize, "10") \
  T(Tabs, "3,5,7,9,11") \
  B(ToolbarVisible, true) \
  T(ComPort, "AUTO") \
  T(DownloadMode, "Modified") \
  T(TM1Directory, "") \
  T(TM2Directory, "") \
  T(TM2ADirectory, "") \
  T(TM2BDirectory, "") \
  T(TM2CDirectory, "") \
  T(TM2DDirectory, "") \
  T(TM2FDirectory, "") \
  T(EditorPos, "0000,0000,0000,0000,0000") \
  T(SerialSearchRules, "+*,-*Bluetooth*,-* BT *,-Scopelet") \
  I(TxBgColor, 16777215) \
  I(TxFtColor, 0) \
  I(RxBgColor, 8388608) \
  I(RxFtColor, 16777215) \
  T(DebugFtSize, "8") \
  T(DebugWidth, "32") \
  T(DebugWrap, "Pane") \
  T(DebugMaxBufSize, "1024") \
  T(DebugNumChars, "8") \
  B(CtrlVisible, false) \
  B(CtrlMap, true) \
  B(CtrlClearScreen, true) \
  B(CtrlHome, true) \
  B(CtrlMoveTo, true) \
  B(CtrlCursorLeft, true) \
  B(CtrlCursorRight, true) \
  B(CtrlCursorUp, true) \
  B(CtrlCursorDown, true) \
  B(CtrlBell, true) \
  B(CtrlBackspace, true) \
  B(CtrlTab, true) \
  B(CtrlLineFeed, true) \
  B(CtrlClearRight, true) \
  B(CtrlClearDown, true) \
  B(CtrlCarriageReturn, true) \
  B(CtrlMoveToX, true) \
  B(CtrlMoveToY, true) \
  T(DebugComPort1, "NONE") \
  T(DebugComPort2, "NONE") \
  T(DebugComPort3, "NONE") \
  T(DebugComPort4, "NONE") \
  T(BaudRate1, "9600") \
  T(BaudRate2, "9600") \
  T(BaudRate3, "9600") \
  T(BaudRate4, "9600") \
  T(Parity1, "None") \
  T(Parity2, "None") \
  T(Parity3, "None") \
  T(Parity4, "None") \
  T(DataBits1, "8") \
  T(DataBits2, "8") \
  T(DataBits3, "8") \
  T(DataBits4, "8") \
  T(FlowControl1, "Off") \
  T(FlowControl2, "Off") \
  T(FlowControl3, "Off") \
  T(FlowControl4, "Off") \
  T(MacroKeyFile, "") \
  T(Debug1Pos, "0000,0000,0000,0000,0000,0020") \
  T(Debug2Pos, "0000,0000,0000,0000,0000,0020") \
  T(Debug3Pos, "0000,0000,0000,0000,0000,0020") \
  T(Debug4Pos, "0000,0000,0000,0000,0000,0020") \
  T(MemoryMapPos, "0000,0000,0000,0000,0000") \
  T(File01, "") \
  T(File02, "") \
  T(File03, "") \
  T(File04, "") \
  T(File05, "") \
  T(File06, "") \
  T(File07, "") \
  T(File08, "") \
  T(File09, "") \
  T(File10, "") \
  B(ShowTips, true) \
  I(LastTip, -1) \
  B(CheckAssoc, true) \
  B(TM1Assoc, true) \
  B(TM2Assoc, true) \
  B(TM2AAssoc, true) \
  B(TM2BAssoc, true) \
  B(TM2CAssoc, true) \
  B(TM2DAssoc, true) \
  B(TM2FAssoc, true) \
  B(DontShowZIRKOMsg, false) \
  B(DontShowPORTMsg, false) \
  B(DontShowTBASICMsg, false) \
  B(DontShowProjMsg, false) \
  B(DontShowMultiMsg, false) \
  B(DontShowPnPMsg, false) \
  B(EchoOff1, false) \
  B(EchoOff2, false) \
  B(EchoOff3, false) \
  B(EchoOff4, false) \
  T(Find01, "") \
  T(Find02, "") \
  T(Find03, "") \
  T(Find04, "") \
  T(Find05, "") \
  T(Find06, "") \
  T(Find07, "") \
  T(Find08, "") \
  T(Find09, "") \
  T(Find10, "") \
  T(Replace01, "") \
  T(Replace02, "") \
  T(Replace03, "") \
  T(Replace04, "") \
  T(Replace05, "") \
  T(Replace06, "") \
  T(Replace07, "") \
  T(Replace08, "") \
  T(Replace09, "") \
  T(Replace10, "") \
  B(ShowBookmarks, true) \
  B(ShowLineNumbers, false) \
  B(AutoIndent, true) \
  B(UseTabCharacter, false) \
  B(BackspaceAutoUnindents, true) \
  I(TabType, 3) \
  B(CreateBackups, false) \
  B(HighlightSyntax, true) \
  T(FavoriteDirectory01, "") \
  T(FavoriteDirectory02, "") \
  T(FavoriteDirectory03, "") \
  T(FavoriteDirectory04, "") \
  T(FavoriteDirectory05, "") \
  T(FavoriteDirectory06, "") \
  T(FavoriteDirectory07, "") \
  T(FavoriteDirectory08, "") \
  T(FavoriteDirectory09, "") \
  T(FavoriteDirectory10, "") \
  T(StartupDirectory, "Last Used") \
  T(LastUsedDirectory, "") \
  T(ModuleDirectoryOrder, "0,1,2,3,4,5,6") \
  B(OverwriteCursor, true) \
  I(ExplorerSplitPos, 250) \
  I(ExplorerWidth, 250) \
  B(ExplorerVisible, true) \
  B(SingleInstanceOnly, true) \
  I(SynScheme, 2) \
  T(SynCommand, "$1000000,$1000000,$00,0") \
  T(SynComment, "$1000000,$1000000,$00,0") \
  T(SynConstantBinary, "$1000000,$1000000,$00,0") \
  T(SynConstantDecimal, "$1000000,$1000000,$00,0") \
  T(SynConstantHexadecimal, "$1000000,$1000000,$00,0") \
  T(SynConstantPredefined, "$1000000,$1000000,$00,0") \
  T(SynConstantString, "$1000000,$1000000,$00,0") \
  T(SynDefault, "$0000000,$0FFFFFF,$00,0") \
  T(SynOperatorBinary, "$1000000,$1000000,$00,0") \
  T(SynOperatorConditional, "$1000000,$1000000,$00,0") \
  T(SynOperatorUnary, "$1000000,$1000000,$00,0") \
  T(SynDeclaration, "$1000000,$1000000,$00,0") \
  T(SynDirectiveCondCompile, "$1000000,$1000000,$00,0") \
  T(SynDirectiveEditor, "$1000000,$1000000,$00,0") \
  T(SynDirectiveTargetModule, "$1000000,$1000000,$00,0") \
  T(SynIOFormatter, "$1000000,$1000000,$00,0") \
  T(SynSelectionMarkedBlock, "$0FFFFFF,$0800000,$00,0") \
  T(SynSelectionSearchMatch, "$000FF00,$0000000,$00,0") \
  T(SynVariableModifier, "$1000000,$1000000,$00,0") \
  T(SynVariablePredefined, "$1000000,$1000000,$00,0") \
  T(SynVariableType, "$1000000,$1000000,$00,0") \
  B(IgnoreTM1, true) \
  T(NewFileTemplate, "") \
  T(FindReplacePos, "0000,0000,0000") \
  T(PortListPos, "0000,0000,0000")

// Added after the 169, so that those keep their positions. Defaults keep the debug terminal
// as it was: text display, no timestamps.
#define ZIRKO_ADDED_SETTINGS(T, I, B) \
  T(DebugDisplayMode1, "Text") \
  T(DebugDisplayMode2, "Text") \
  T(DebugDisplayMode3, "Text") \
  T(DebugDisplayMode4, "Text") \
  B(DebugTimestamps1, false) \
  B(DebugTimestamps2, false) \
  B(DebugTimestamps3, false) \
  B(DebugTimestamps4, false) \
  I(DebugHexPauseMs, 100) \
  T(DebugFileFolder, "")

// The enum needs only the name, so the same macro serves all three kinds.
#define ZIRKO_SETTING_NAME(name, value) name,
// Its order is the order of kSettingDefinitions, and its int values are array indexes.
enum class TSetting : int {
  ZIRKO_SETTINGS(ZIRKO_SETTING_NAME, ZIRKO_SETTING_NAME, ZIRKO_SETTING_NAME)
  ZIRKO_ADDED_SETTINGS(ZIRKO_SETTING_NAME, ZIRKO_SETTING_NAME, ZIRKO_SETTING_NAME)
};
#undef ZIRKO_SETTING_NAME

// Name is both the INI key and what Find matches. Only one of the two defaults is used, chosen by
// Kind.
struct TSettingDefinition {
  std::string_view Name;
  TSettingKind Kind;
  std::string_view TextDefault;
  std::int32_t NumberDefault;
};

// #name turns the enumerator into its key text, so the stored name always equals the enumerator.
// The unused number is 0.
#define ZIRKO_TEXT_SETTING(name, value) {#name, TSettingKind::Text, value, 0},
#define ZIRKO_INTEGER_SETTING(name, value) {#name, TSettingKind::Integer, {}, value},
// Normalises the default to 0 or 1, as boolean values are kept everywhere else.
#define ZIRKO_BOOLEAN_SETTING(name, value) {#name, TSettingKind::Boolean, {}, (value) ? 1 : 0},
// The same two lists are expanded in the same order as the enum, so kSettingDefinitions[int(s)]
// describes s.
inline constexpr TSettingDefinition kSettingDefinitions[] = {
    ZIRKO_SETTINGS(ZIRKO_TEXT_SETTING, ZIRKO_INTEGER_SETTING, ZIRKO_BOOLEAN_SETTING)
    ZIRKO_ADDED_SETTINGS(ZIRKO_TEXT_SETTING, ZIRKO_INTEGER_SETTING, ZIRKO_BOOLEAN_SETTING)};
#undef ZIRKO_TEXT_SETTING
#undef ZIRKO_INTEGER_SETTING
#undef ZIRKO_BOOLEAN_SETTING

// Includes the added settings, so it is 169 plus the 10 in ZIRKO_ADDED_SETTINGS, which is 179.
inline constexpr int kSettingCount = static_cast<int>(std::size(kSettingDefinitions));
inline constexpr int kKeptSettingCount = 169;  // positions 0..168, the same in every version
// An insertion inside the kept list shifts PortListPos past 168 and fails here, and the next
// assert checks the name at that position.
static_assert(static_cast<int>(TSetting::PortListPos) == kKeptSettingCount - 1);
static_assert(kSettingDefinitions[static_cast<int>(TSetting::PortListPos)].Name == "PortListPos");
// The added settings must follow directly after the kept ones.
static_assert(static_cast<int>(TSetting::DebugDisplayMode1) == kKeptSettingCount);

// Does no range check; the argument must be an enumerator or a value returned by At.
constexpr const TSettingDefinition& DefinitionOf(TSetting setting) {
  return kSettingDefinitions[static_cast<int>(setting)];
}

// The n-th setting of a numbered run such as File01..File10 (n counts from 0).
constexpr TSetting Nth(TSetting first, int n) {
  // Does no bounds check; for example, Nth(File01, 9) is File10, and n must stay inside the run.
  return static_cast<TSetting>(static_cast<int>(first) + n);
}

// Lengths of the numbered runs.
inline constexpr int kRecentFileCount = 10;
// Shared by the Find and Replace runs.
inline constexpr int kHistoryCount = 10;
inline constexpr int kFavouriteCount = 10;
inline constexpr int kDebugTerminalCount = 4;
// TM1 through TM2F, for both the directory run and the association run.
inline constexpr int kModelCount = 7;
// CtrlClearScreen..CtrlMoveToY; CtrlVisible and CtrlMap fall outside the run.
inline constexpr int kControlCharacterCount = 16;
// SynCommand..SynVariableType; SynScheme comes before the run and is not part of it.
inline constexpr int kSyntaxElementCount = 21;
// Each assert checks that a run's last member sits exactly count - 1 after its first, so Nth loops
// over the run stay on the intended settings.
static_assert(Nth(TSetting::File01, kRecentFileCount - 1) == TSetting::File10);
static_assert(Nth(TSetting::Find01, kHistoryCount - 1) == TSetting::Find10);
static_assert(Nth(TSetting::Replace01, kHistoryCount - 1) == TSetting::Replace10);
static_assert(Nth(TSetting::FavoriteDirectory01, kFavouriteCount - 1) ==
              TSetting::FavoriteDirectory10);
static_assert(Nth(TSetting::TM1Directory, kModelCount - 1) == TSetting::TM2FDirectory);
static_assert(Nth(TSetting::TM1Assoc, kModelCount - 1) == TSetting::TM2FAssoc);
static_assert(Nth(TSetting::Debug1Pos, kDebugTerminalCount - 1) == TSetting::Debug4Pos);
static_assert(Nth(TSetting::DebugComPort1, kDebugTerminalCount - 1) == TSetting::DebugComPort4);
static_assert(Nth(TSetting::BaudRate1, kDebugTerminalCount - 1) == TSetting::BaudRate4);
static_assert(Nth(TSetting::Parity1, kDebugTerminalCount - 1) == TSetting::Parity4);
static_assert(Nth(TSetting::DataBits1, kDebugTerminalCount - 1) == TSetting::DataBits4);
static_assert(Nth(TSetting::FlowControl1, kDebugTerminalCount - 1) == TSetting::FlowControl4);
static_assert(Nth(TSetting::EchoOff1, kDebugTerminalCount - 1) == TSetting::EchoOff4);
static_assert(Nth(TSetting::DebugDisplayMode1, kDebugTerminalCount - 1) ==
              TSetting::DebugDisplayMode4);
static_assert(Nth(TSetting::DebugTimestamps1, kDebugTerminalCount - 1) ==
              TSetting::DebugTimestamps4);
// Pins the control-character run so that CtrlVisible and CtrlMap stay outside it.
static_assert(Nth(TSetting::CtrlClearScreen, kControlCharacterCount - 1) ==
              TSetting::CtrlMoveToY);
// Pins the syntax-element run so that SynScheme and IgnoreTM1, on either side of it, stay outside
// it.
static_assert(Nth(TSetting::SynCommand, kSyntaxElementCount - 1) == TSetting::SynVariableType);
