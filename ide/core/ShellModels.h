#pragma once
// What the shell keeps per module model: directive names, long names, source extensions,
// accepted firmware versions and the file filters of the open and save dialogs.

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

// Models 1..7 are TM1..TM2F; 0 is none.
enum TShellModel : int {
  kNoModel = 0, kTM1, kTM2, kTM2A, kTM2B, kTM2C, kTM2D, kTM2F,
};
inline constexpr int kShellModelCount = 7;
inline constexpr int kProgramSlots = 8;  // program slots 0..7 of TM2A..TM2F

// "TM2A"; empty for 0 and out of range.
QString DirectiveName(int model);
// "BASIC Zirko 2A"; "Unknown" for 0 and out of range.
QString LongModelName(int model);
// ".tma"; empty for 0 and out of range.
QString ModelExtension(int model);
// The start-up directory choices besides favourite names.
inline constexpr const char* kLastUsedChoice = "Last Used";
inline constexpr const char* kSetViaShortcutChoice = "Set Via Shortcut";
// "Default TM2A Directory" for model 3.
QString ModelDirectoryChoice(int model);
// TM2A..TM2F hold eight programs and allow projects.
bool IsMultiProgramModel(int model);

// Firmware versions as the major and minor digits run together (v1.4 is 14).
bool FirmwareAccepted(int model, int version);

// The model a file without a model directive is compiled for: ".bas" gives TM1, ".tm2" to
// ".tmd" their model; every other extension (".tm1" and ".tmf" included) gives 0.
int ModelOfSourceExtension(QStringView fileName);
// The model rule of every compile: the $ZIRKO directive's model, else the extension's.
int ModelOfSource(int directiveModel, QStringView fileName);

// The open and save dialogs' filters, in order; entry m + 1 (1-based) belongs to model m.
inline constexpr int kFilterCount = 10;
inline constexpr int kTextFilter = 9;      // 1-based
inline constexpr int kAllFilesFilter = 10;
inline constexpr int kSourceFilesFilter = 1;
extern const std::array<const char*, kFilterCount> kFileFilters;
// The filter entry (1-based) a file name's extension belongs to: none gives 1, an unknown
// extension 10.
int FilterOfFileName(QStringView fileName);
// The first extension of filter entries 2..9 (".tm1", ..., ".txt"); empty for the others.
QString FilterExtension(int filter);
