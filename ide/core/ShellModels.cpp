/*
 * Keeps one table per model of directive name, long name, file extension and accepted firmware
 * range. From it the file derives name lookups, a compile-time bitmask of accepted firmware
 * versions, the model a file extension implies, and the indexes of the file dialog filters. The
 * lookups check the model with ValidModel, so an out-of-range model gives empty text or the
 * "Unknown" name instead of reading past the table.
 */
#include "ShellModels.h"

#include <QFileInfo>

namespace {

struct TModelRow {
  const char* DirectiveName;
  const char* LongName;
  const char* Extension;
  int FirstVersion;  // accepted firmware versions, a contiguous range
  int LastVersion;
};

// Indexed by model; row 0 stands for no model.
constexpr std::array<TModelRow, kShellModelCount + 1> kModels = {{
    {"", "Unknown", "", 0, -1},
    {"TM1", "BASIC Zirko 1", ".tm1", 14, 14},
    {"TM2", "BASIC Zirko 2", ".tm2", 10, 10},
    {"TM2A", "BASIC Zirko 2A", ".tma", 10, 12},
    {"TM2B", "BASIC Zirko 2B", ".tmb", 10, 13},
    {"TM2C", "BASIC Zirko 2C", ".tmc", 12, 17},
    {"TM2D", "BASIC Zirko 2D", ".tmd", 10, 16},
    {"TM2F", "BASIC Zirko 2F", ".tmf", 10, 11},
}};

// A 256-bit set of firmware versions per model.
using TVersionMask = std::array<std::uint64_t, 4>;

// Sets bit v % 64 of word v / 64 for each version in the range. For TM2C, 12..17 sets bits 12 to
// 17 of word 0, which is 0x3F000. The "Unknown" row's 0..-1 range gives an empty mask.
constexpr TVersionMask MaskOf(const TModelRow& row) {
  TVersionMask mask{};
  for (int v = row.FirstVersion; v <= row.LastVersion; ++v) mask[v / 64] |= 1ULL << (v % 64);
  return mask;
}

constexpr std::array<TVersionMask, kShellModelCount + 1> MakeMasks() {
  std::array<TVersionMask, kShellModelCount + 1> masks{};
  for (std::size_t m = 0; m < kModels.size(); ++m) masks[m] = MaskOf(kModels[m]);
  return masks;
}
constexpr auto kFirmwareMasks = MakeMasks();
static_assert(kFirmwareMasks[kTM2C][0] == 0x3F000ULL, "TM2C accepts 12 to 17");

// Extensions that name a model when the source has no model directive.
struct TExtensionModel {
  const char* Extension;
  int Model;
};
constexpr TExtensionModel kExtensionModels[] = {
    {".bas", kTM1}, {".tm2", kTM2}, {".tma", kTM2A}, {".tmb", kTM2B}, {".tmc", kTM2C},
    {".tmd", kTM2D},
};

bool ValidModel(int model) { return model >= 1 && model <= kShellModelCount; }

// ".tma" for "demo.TMA"; empty without an extension.
QString LowerExtension(QStringView fileName) {
  // suffix() is the text after the last dot, so "archive.v2.TMA" gives ".tma".
  const QString suffix = QFileInfo(fileName.toString()).suffix();
  return suffix.isEmpty() ? QString() : "." + suffix.toLower();
}

}  // namespace

const std::array<const char*, kFilterCount> kFileFilters = {
    "BASIC Zirko files (*.tm1;*.bas;*.tm2;*.tma;*.tmb;*.tmc;*.tmd;*.tmf)"
    "|*.tm1;*.bas;*.tm2;*.tma;*.tmb;*.tmc;*.tmd;*.tmf",
    "BASIC Zirko 1 files (*.tm1,*.bas)|*.tm1;*.bas",
    "BASIC Zirko 2 files (*.tm2)|*.tm2",
    "BASIC Zirko 2A files (*.tma)|*.tma",
    "BASIC Zirko 2B files (*.tmb)|*.tmb",
    "BASIC Zirko 2C files (*.tmc)|*.tmc",
    "BASIC Zirko 2D files (*.tmd)|*.tmd",
    "BASIC Zirko 2F files (*.tmf)|*.tmf",
    "Text Files (*.txt)|*.txt",
    "All Files (*.*)|*.*",
};

QString DirectiveName(int model) {
  return ValidModel(model) ? QString::fromLatin1(kModels[model].DirectiveName) : QString();
}

// Invalid models fall back to row 0, so the result is "Unknown", never empty.
QString LongModelName(int model) {
  return QString::fromLatin1(kModels[ValidModel(model) ? model : kNoModel].LongName);
}

QString ModelExtension(int model) {
  return ValidModel(model) ? QString::fromLatin1(kModels[model].Extension) : QString();
}

QString ModelDirectoryChoice(int model) { return "Default " + DirectiveName(model) + " Directory"; }

// Depends on TM2A through TM2F being consecutive model numbers.
bool IsMultiProgramModel(int model) { return model >= kTM2A && model <= kTM2F; }

// Versions outside 0..255 are rejected before indexing the four-word mask. TM2B with version 13
// reads bit 13 of word 0, which its 10..13 range sets.
bool FirmwareAccepted(int model, int version) {
  if (!ValidModel(model) || version < 0 || version > 255) return false;
  return (kFirmwareMasks[model][version / 64] >> (version % 64)) & 1;
}

// Only extensions in kExtensionModels name a model. Any other extension, or none, gives kNoModel.
int ModelOfSourceExtension(QStringView fileName) {
  const QString extension = LowerExtension(fileName);
  for (const auto& entry : kExtensionModels)
    if (extension == QLatin1String(entry.Extension)) return entry.Model;
  return kNoModel;
}

int ModelOfSource(int directiveModel, QStringView fileName) {
  return directiveModel != kNoModel ? directiveModel : ModelOfSourceExtension(fileName);
}

// Model files map to filter model + 1, and ".bas" shares TM1's filter. "x.tmc" gives TM2C + 1; no
// extension gives the source-files filter.
int FilterOfFileName(QStringView fileName) {
  const QString extension = LowerExtension(fileName);
  if (extension.isEmpty()) return kSourceFilesFilter;
  if (extension == ".bas") return kTM1 + 1;
  for (int model = kTM1; model <= kTM2F; ++model)
    if (extension == ModelExtension(model)) return model + 1;
  if (extension == ".txt") return kTextFilter;
  return kAllFilesFilter;
}

// Reverses the model filters. TM1's filter gives ".tm1" even though it also lists ".bas", and
// filters other than the model ones and text give empty.
QString FilterExtension(int filter) {
  if (filter >= kTM1 + 1 && filter <= kTM2F + 1) return ModelExtension(filter - 1);
  return filter == kTextFilter ? QStringLiteral(".txt") : QString();
}
