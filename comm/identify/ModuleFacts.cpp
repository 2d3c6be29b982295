/*
 * Maps device codes and models to their display and short names through tables indexed by the enum
 * values, and turns identification replies and version bytes into device codes and version texts
 * using the per-model facts table. Out-of-range enum values fall back to row 0, so a lookup gives
 * the None row's empty or "Unknown" text instead of reading past a table. A compile-time check
 * keeps the code-to-model table in step with each model's first device code.
 */
#include "ModuleFacts.h"

#include <cctype>

namespace {

// Indexed by TDeviceCode.
constexpr std::array<std::string_view, kDeviceCodeCount> kDeviceNames = {
    "",
    "BASIC Zirko 1",
    "BASIC Zirko 2",
    "BASIC Zirko 2A",
    "BASIC Zirko 2B",
    "BASIC Zirko 2C24",
    "BASIC Zirko 2C40",
    "BASIC Zirko 2D24",
    "BASIC Zirko 2D40",
    "BASIC Zirko 2F24",
    "BASIC Zirko 2F40",
};

// Indexed by TDeviceCode.
constexpr std::array<std::string_view, kDeviceCodeCount> kShortDeviceNames = {
    "", "TM1", "TM2", "TM2A", "TM2B", "TM2C24", "TM2C40", "TM2D24", "TM2D40", "TM2F24", "TM2F40",
};

// Indexed by TModuleModel.
constexpr std::array<std::string_view, kModelRowCount> kModelDisplayNames = {
    "Unknown",        "BASIC Zirko 1",  "BASIC Zirko 2",  "BASIC Zirko 2A",
    "BASIC Zirko 2B", "BASIC Zirko 2C", "BASIC Zirko 2D", "BASIC Zirko 2F",
};

// Indexed by TModuleModel.
constexpr std::array<std::string_view, kModelRowCount> kModelShortNames = {
    "", "TM1", "TM2", "TM2A", "TM2B", "TM2C", "TM2D", "TM2F",
};

// Indexed by TDeviceCode.
constexpr std::array<TModuleModel, kDeviceCodeCount> kModelOfCode = {
    TModuleModel::None, TModuleModel::TM1,  TModuleModel::TM2,  TModuleModel::TM2A,
    TModuleModel::TM2B, TModuleModel::TM2C, TModuleModel::TM2C, TModuleModel::TM2D,
    TModuleModel::TM2D, TModuleModel::TM2F, TModuleModel::TM2F,
};

// Each model's first device code must map back to that model: for TM2C, code TM2C24 (index 5) must
// give TM2C. The 40-pin codes after a first code are not checked here.
constexpr bool FirstCodesAgree() {
  for (const TModelFacts& f : kModelFacts)
    if (kModelOfCode[static_cast<int>(f.FirstCode)] != f.Model) return false;
  return true;
}
static_assert(FirstCodesAgree(), "kModelOfCode must agree with kModelFacts");

// Only the low four bits are used, so callers may pass a whole byte or its shifted high half: 0x1A
// gives 'A'.
char HexDigit(int value) { return "0123456789ABCDEF"[value & 0x0F]; }

// Negative or too-large values select index 0, the None row.
int CodeIndex(TDeviceCode code) {
  int i = static_cast<int>(code);
  return i >= 0 && i < kDeviceCodeCount ? i : 0;
}

int ModelIndex(TModuleModel model) {
  int i = static_cast<int>(model);
  return i >= 0 && i < kModelRowCount ? i : 0;
}

// For packaged models the 24-pin flag is cleared before the reply is compared or subtracted: TM2C
// reply 0x73 becomes 0x53.
std::uint8_t WithoutPackageBit(const TModelFacts& facts, std::uint8_t reply) {
  return facts.PackageBit ? static_cast<std::uint8_t>(reply & ~kPackageBit) : reply;
}

}  // namespace

bool IsModuleModel(int model) { return model >= 1 && model < kModelRowCount; }

TModuleModel ModelOfDeviceCode(TDeviceCode code) { return kModelOfCode[CodeIndex(code)]; }

std::string_view DeviceName(TDeviceCode code) { return kDeviceNames[CodeIndex(code)]; }

std::string_view ShortDeviceName(TDeviceCode code) { return kShortDeviceNames[CodeIndex(code)]; }

std::string_view ModelDisplayName(TModuleModel model) {
  return kModelDisplayNames[ModelIndex(model)];
}

std::string_view ModelShortName(TModuleModel model) { return kModelShortNames[ModelIndex(model)]; }

// Starts at row 1, so None's empty name is never matched. Only the input is upper-cased, which
// works because every table name is upper-case.
TModuleModel ModelFromShortName(std::string_view name) {
  for (int i = 1; i < kModelRowCount; ++i) {
    std::string_view known = kModelShortNames[i];
    bool same = known.size() == name.size();
    for (std::size_t k = 0; same && k < known.size(); ++k)
      same = std::toupper(static_cast<unsigned char>(name[k])) == known[k];
    if (same) return static_cast<TModuleModel>(i);
  }
  return TModuleModel::None;
}

// High nibble, then low nibble: 0x14 gives "v1.4".
std::string VersionTextOfByte(std::uint8_t version) {
  return std::string{'v', HexDigit(version >> 4), '.', HexDigit(version)};
}

// TM2C (IdByte 0x50) with the 24-pin reply 0x73: bit 5 cleared gives 0x53, minus 0x50 is 3, so the
// text is "v1.3".
std::string VersionTextOfReply(TModuleModel model, std::uint8_t reply) {
  const TModelFacts& facts = FactsOf(model);
  return "v1." + std::to_string(WithoutPackageBit(facts, reply) - facts.IdByte);
}

// Only positions 1 and 3 are read: "v1.3" gives 13, while "v1.A" gives -1.
int VersionNumber(std::string_view versionText) {
  if (versionText.size() < 4) return -1;
  auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  if (!digit(versionText[1]) || !digit(versionText[3])) return -1;
  return (versionText[1] - '0') * 10 + (versionText[3] - '0');
}

// A malformed text (-1) is below every VersionLow, and the None row's range of 0 to -1 accepts
// nothing.
bool IsVersionAccepted(TModuleModel model, std::string_view versionText) {
  const TModelFacts& facts = FactsOf(model);
  int number = VersionNumber(versionText);
  return number >= facts.VersionLow && number <= facts.VersionHigh;
}

// TM1 and TM2 have IdByte 0 and always give None here. For a packaged model, a clear bit 5 selects
// the 40-pin code after FirstCode: TM2D reply 0x4B gives TM2D40, and 0x6B gives TM2D24.
TDeviceCode DeviceCodeOfReply(TModuleModel model, std::uint8_t reply) {
  const TModelFacts& facts = FactsOf(model);
  if (facts.IdByte == 0) return TDeviceCode::None;
  std::uint8_t value = WithoutPackageBit(facts, reply);
  if (value < facts.ReplyLow || value > facts.ReplyHigh) return TDeviceCode::None;
  int code = static_cast<int>(facts.FirstCode);
  if (facts.PackageBit && !(reply & kPackageBit)) ++code;
  return static_cast<TDeviceCode>(code);
}

// TM2F, minor 1, 24-pin: 0x54 + 1 = 0x55, and setting bit 5 gives 0x75. DeviceCodeOfReply maps
// 0x75 back to TM2F24.
std::uint8_t ReplyOf(TModuleModel model, int minor, bool pins24) {
  const TModelFacts& facts = FactsOf(model);
  auto reply = static_cast<std::uint8_t>(facts.IdByte + minor);
  if (facts.PackageBit && pins24) reply |= kPackageBit;
  return reply;
}
