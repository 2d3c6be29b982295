#pragma once
// The object code record: 19,400 bytes, little-endian, that carry the programs of up to eight
// slots and the texts the loader shows, protected by a CRC-16; and the version-18 layout that
// is converted on reading.
//
//   0    1     signature length, 23          187  251  message chars 1..250 (length + text)
//   1    23    "BASIC Zirko Object Code"     438  251  message chars 251..500
//   24   1     version 0x13 ("1.3")          689  251  message chars 501..750
//   25   1     model 1..7 (TM1..TM2F)        940  1    hide slot numbers (1/0)
//   26   51    company (length + text)       941  1    entries used, 1..8
//   77   51    product                       942  8 x 2307 entries: slot, packet count
//   128  51    firmware name                           (255 for TM1), 2305-byte buffer
//   179  8     date: IEEE double, days       19398 2   CRC-16 of bytes 0..19397
//              since 1899-12-30, local time
// Version 18 (0x12): bytes 0..939 alike, 940 the entry count, entries of 2306 bytes (no slot
// byte) from 941, the CRC of 0..19388 at 19389; 19,391 bytes in all. Texts are one byte per
// character in Windows-1252.

#include <QString>

#include <array>
#include <cstdint>
#include <span>

inline constexpr int kObjectCodeSize = 19400;
inline constexpr int kObjectCodeV18Size = 19391;
inline constexpr std::uint8_t kObjectCodeVersion = 0x13;
inline constexpr std::uint8_t kObjectCodeVersion18 = 0x12;
inline constexpr int kSignatureBytes = 24;       // the length byte and the text
inline constexpr int kMaxEntries = 8;
inline constexpr int kEntryBufferSize = 2305;    // bytes
inline constexpr int kEntryPacketSize = 18;      // bytes of a second-generation packet
inline constexpr int kEntryMaxPackets = 128;
inline constexpr int kTM1EntryImageSize = 256;   // bytes, address 255 first
inline constexpr std::uint8_t kTM1EntryPacketCount = 255;
inline constexpr int kNameLimit = 50;            // characters of company, product, firmware
inline constexpr int kMessagePieceLimit = 250;   // characters per stored piece
inline constexpr int kMessageLimit = 750;        // characters, a line break counting two
inline constexpr int kObjectCodeTM1 = 1;         // model numbers 1..7 are TM1..TM2F
inline constexpr int kObjectCodeModels = 7;
inline constexpr int kObjectCodeTM2 = 2;

using TObjectCodeBytes = std::array<std::uint8_t, kObjectCodeSize>;

struct TObjectCodeEntry {
  std::uint8_t Slot = 0;
  std::uint8_t PacketCount = 0;  // 255 for TM1
  std::array<std::uint8_t, kEntryBufferSize> Buffer{};
  bool operator==(const TObjectCodeEntry&) const = default;
};

// The names and message the loader's introduction window shows; the message's lines end in
// CR LF, as the record keeps them.
struct TObjectCodeTexts {
  QString Company;
  QString Product;
  QString Firmware;
  QString Message;
  bool operator==(const TObjectCodeTexts&) const = default;
};

struct TObjectCode {
  std::uint8_t Model = 0;
  TObjectCodeTexts Texts;
  double Date = 0;  // days since 30 December 1899 and the fraction of the day, local time
  bool HideSlots = false;
  std::uint8_t EntryCount = 0;  // as stored: 1..8 in a proper record
  std::array<TObjectCodeEntry, kMaxEntries> Entries{};
  std::uint16_t Checksum = 0;  // the stored CRC (of the converted record for version 18)
};

// The signature's length byte and text at the start.
bool HasObjectCodeSignature(std::span<const std::uint8_t> bytes);

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, most significant bit first.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes);

// The record's bytes, texts cut to their limits, its CRC computed and stored.
TObjectCodeBytes ObjectCodeBytes(const TObjectCode& record);
// The CRC stored in the last two bytes.
std::uint16_t StoredChecksum(const TObjectCodeBytes& bytes);

// One program as a slot entry: a second-generation program's packetCount packets of 18 bytes
// (at most 128), or a TM1's 256-byte reversed image with the count 255; the rest zero.
TObjectCodeEntry EntryOfProgram(int model, int slot, int packetCount,
                                std::span<const std::uint8_t> packets);

enum class TObjectCodeStatus {
  Ok,
  NotObjectCode,   // the signature is missing or differs
  Truncated,       // shorter than its version's layout
  UnknownVersion,  // neither 1.3 nor 1.2
  ChecksumError,
};
struct TObjectCodeRead {
  TObjectCodeStatus Status = TObjectCodeStatus::NotObjectCode;
  std::uint8_t Version = 0;  // the version byte found
  TObjectCode Record;        // filled when Ok
};
// Reads the first bytes of a file (up to 19,400): signature, version, layout and CRC; a
// version-18 record comes back converted. Stored text lengths beyond their field are cut to it.
TObjectCodeRead ReadObjectCode(std::span<const std::uint8_t> bytes);
// Version-18 bytes (at least 19,391, signature and version checked) as version 19: hide flag
// 0, entries given slots 0, 1, 2 ... in order, the CRC computed anew.
TObjectCodeBytes ConvertVersion18(std::span<const std::uint8_t> bytes);

// A record the loader may download: model 1..7, 1..8 entries, slots distinct and within the
// model's slots, a second-generation program of at most 128 packets.
bool DownloadableRecord(const TObjectCode& record);

// "012-Checksum Error.  Data is corrupt in file "<path>"."
QString ChecksumErrorMessage(const QString& path);
// "013-Can not process object code.  File format is version 1.1.  Expected version 1.3."
QString VersionErrorMessage(std::uint8_t version);
inline constexpr const char* kMsgNotObjectCode = "014-Not proper object code file format.";

// Windows-1252, one byte per character; characters it lacks become "?".
QByteArray EncodeRecordText(const QString& text);
QString DecodeRecordText(std::span<const std::uint8_t> bytes);
// A text from an edit control ("\n" or "\r\n" line ends) with CR LF line ends, and back.
QString WithCrLf(const QString& text);
QString WithoutCr(const QString& text);
// Characters as the record counts them: a line break of the edit control counts two.
int RecordLength(const QString& text);

// The standard texts: the maker's company, the model's display name, the source file's name
// without folder and extension (at most 50 characters), and the message of the loader's
// introduction.
TObjectCodeTexts StandardTexts(const QString& modelName, const QString& sourceFile);
inline constexpr const char* kStandardCompany = "Korvane, Inc.";
