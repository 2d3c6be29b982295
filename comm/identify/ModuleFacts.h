#pragma once
// Per-model protocol facts of the module family: line speed, identification exchange,
// accepted replies, device codes and names, program slots and firmware versions.
// Pure C++: no Qt, no I/O.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Module model index; None is also "unknown".
enum class TModuleModel : int { None = 0, TM1, TM2, TM2A, TM2B, TM2C, TM2D, TM2F };
inline constexpr int kModelRowCount = 8;  // rows of the facts table, None included

// Device code: the model, plus the 24-pin or 40-pin package of TM2C, TM2D and TM2F.
enum class TDeviceCode : int {
  None = 0, TM1, TM2, TM2A, TM2B, TM2C24, TM2C40, TM2D24, TM2D40, TM2F24, TM2F40,
};
inline constexpr int kDeviceCodeCount = 11;  // None included

// TM2's identification: each byte answered by its two's complement, then 00h for the version.
inline constexpr std::array<std::uint8_t, 3> kTM2IdSequence = {0x54, 0x4D, 0x32};  // "TM2"
inline constexpr std::uint8_t kTM2VersionRequest = 0x00;
// Bit 5 of a TM2C/TM2D/TM2F reply: set for the 24-pin package.
inline constexpr std::uint8_t kPackageBit = 0x20;

// Replies to a download packet.
inline constexpr std::uint8_t kPacketAccepted = 0x00;
inline constexpr std::uint8_t kPacketVerifyFailed = 0x02;

// TM1 bootloader: 17 sync bytes F0h, then 5Ah (a running program's report) or A5h (reset).
inline constexpr std::uint8_t kTM1SyncByte = 0xF0;
inline constexpr int kTM1SyncCount = 17;
inline constexpr std::uint8_t kTM1ReportMark = 0x5A;
inline constexpr std::uint8_t kTM1ResetMark = 0xA5;
inline constexpr std::uint8_t kTM1LoadByte = 0xAA;  // starts the 256-byte image
inline constexpr int kTM1ImageSize = 256;             // bytes
inline constexpr int kTM1ReportSize = 32;             // bytes after the 5Ah mark

inline constexpr int kPacketSize = 18;       // block byte, 16 data bytes, checksum
inline constexpr int kPacketDataSize = 16;
inline constexpr std::uint8_t kPacketBlockBase = 0x80;  // block byte = 80h + address / 16
inline constexpr int kEepromSize = 2048;     // bytes per second-generation program
inline constexpr int kProgramSlotCount = 8;  // slots 0..7 of TM2A..TM2F

struct TModelFacts {
  TModuleModel Model;
  int Baud;                  // bit/s of identification and download
  std::uint8_t IdByte;       // identification byte of TM2A..TM2F; 0 for TM1 and TM2
  std::uint8_t ReplyLow;     // accepted replies (bit 5 cleared where PackageBit)
  std::uint8_t ReplyHigh;
  bool PackageBit;           // bit 5 of the reply tells the package
  TDeviceCode FirstCode;     // the 24-pin code where PackageBit; the next code is 40-pin
  bool SlotByte;             // the program slot number goes out before the packets
  int ProgramSlots;
  std::uint8_t FinalByte;    // starts the program after a download
  int VersionLow;            // accepted firmware versions, as version numbers (v1.4 is 14)
  int VersionHigh;
};

// Indexed by TModuleModel.
inline constexpr std::array<TModelFacts, kModelRowCount> kModelFacts = {{
    {TModuleModel::None, 9600, 0x00, 0x00, 0x00, false, TDeviceCode::None, false, 0, 0x00, 0, -1},
    {TModuleModel::TM1, 4800, 0x00, 0x00, 0xFF, false, TDeviceCode::TM1, false, 1, 0xFF, 14, 14},
    {TModuleModel::TM2, 9600, 0x00, 0x00, 0xFF, false, TDeviceCode::TM2, false, 1, 0x00, 10, 10},
    {TModuleModel::TM2A, 9600, 0x65, 0x65, 0x69, false, TDeviceCode::TM2A, true, 8, 0x00, 10, 12},
    {TModuleModel::TM2B, 9600, 0x58, 0x58, 0x5D, false, TDeviceCode::TM2B, true, 8, 0x00, 10, 13},
    {TModuleModel::TM2C, 9600, 0x50, 0x50, 0x58, true, TDeviceCode::TM2C24, true, 8, 0x00, 12, 17},
    {TModuleModel::TM2D, 9600, 0x49, 0x49, 0x52, true, TDeviceCode::TM2D24, true, 8, 0x00, 10, 16},
    {TModuleModel::TM2F, 19200, 0x54, 0x54, 0x58, true, TDeviceCode::TM2F24, true, 8, 0x00, 10,
     11},
}};

constexpr bool FactsFollowModelOrder() {
  for (int i = 0; i < kModelRowCount; ++i)
    if (static_cast<int>(kModelFacts[i].Model) != i) return false;
  return true;
}
static_assert(FactsFollowModelOrder(), "kModelFacts must be indexed by TModuleModel");

inline const TModelFacts& FactsOf(TModuleModel model) {
  return kModelFacts[static_cast<int>(model)];
}

// True for TM1..TM2F.
bool IsModuleModel(int model);
TModuleModel ModelOfDeviceCode(TDeviceCode code);

// "BASIC Zirko 2C24" for a device code; empty for None.
std::string_view DeviceName(TDeviceCode code);
// "TM2C24" for a device code; empty for None.
std::string_view ShortDeviceName(TDeviceCode code);
// "BASIC Zirko 2C" for a model; "Unknown" for None.
std::string_view ModelDisplayName(TModuleModel model);
// "TM2C" for a model; empty for None.
std::string_view ModelShortName(TModuleModel model);
// The model whose short name is the text ("tm2c" included); None when there is none.
TModuleModel ModelFromShortName(std::string_view name);

// TM1 and TM2: "v" + the two hexadecimal digits of the version byte ("v1.0" for 10h).
std::string VersionTextOfByte(std::uint8_t version);
// TM2A..TM2F: "v1." + the reply (bit 5 cleared where packaged) minus the identification byte.
std::string VersionTextOfReply(TModuleModel model, std::uint8_t reply);
// The second and fourth characters of a version text as a decimal number ("v1.4" gives 14);
// -1 when they are not digits.
int VersionNumber(std::string_view versionText);
bool IsVersionAccepted(TModuleModel model, std::string_view versionText);

// The device code of a TM2A..TM2F identification reply; None when the reply is not accepted.
TDeviceCode DeviceCodeOfReply(TModuleModel model, std::uint8_t reply);
// The reply a TM2A..TM2F module gives for a version minor number and package.
std::uint8_t ReplyOf(TModuleModel model, int minor, bool pins24);
