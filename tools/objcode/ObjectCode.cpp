/*
 * Turns a TObjectCode into the fixed 19,400-byte record and reads such records back.
 * ObjectCodeBytes lays out the fields, encodes texts through EncodeRecordText and stores the
 * CRC-16 of everything before it. ReadObjectCode checks signature, version, size for that version
 * and CRC, in that order. It rewrites a version-18 record into the version-19 layout with
 * ConvertVersion18 before ParseVersion19 reads it, so parsing knows one layout only.
 * DownloadableRecord judges a parsed record, and the remaining helpers convert texts between
 * QString and one byte per character, and between LF and CR LF.
 */
#include "ObjectCode.h"

#include "report/OutsideText.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <set>

namespace {

constexpr std::string_view kSignature = "BASIC Zirko Object Code";
// The length byte plus the 23 characters fill the 24 signature bytes, so the version byte lands at
// offset 24.
static_assert(kSignature.size() + 1 == kSignatureBytes);

// Offsets of version 19.
constexpr int kVersionAt = 24;
constexpr int kModelAt = 25;
constexpr int kCompanyAt = 26;
constexpr int kProductAt = 77;
constexpr int kFirmwareAt = 128;
constexpr int kNameField = 51;  // the length byte and 50 characters
constexpr int kDateAt = 179;
constexpr int kMessageAt = 187;
constexpr int kMessageField = 251;
constexpr int kMessagePieces = 3;
constexpr int kHideAt = 940;
constexpr int kCountAt = 941;
constexpr int kEntriesAt = 942;
// A slot byte, a packet count byte, then the buffer: 2 + 2305 = 2307 bytes.
constexpr int kEntrySize = 2 + kEntryBufferSize;
constexpr int kCrcAt = kObjectCodeSize - 2;
// 942 + 8 × 2307 = 19,398, so the entries end exactly where the CRC starts.
static_assert(kEntriesAt + kMaxEntries * kEntrySize == kCrcAt);
// 187 + 3 × 251 = 940, so the three message pieces end at the hide flag.
static_assert(kMessageAt + kMessagePieces * kMessageField == kHideAt);

// Offsets of version 18.
constexpr int kV18CountAt = 940;
constexpr int kV18EntriesAt = 941;
// Version 18 has no slot byte: the packet count and the buffer make 2306 bytes.
constexpr int kV18EntrySize = 1 + kEntryBufferSize;
constexpr int kV18CrcAt = kObjectCodeV18Size - 2;
// 941 + 8 × 2306 = 19,389, the CRC offset of a 19,391-byte version-18 record.
static_assert(kV18EntriesAt + kMaxEntries * kV18EntrySize == kV18CrcAt);

constexpr int kProgramSlots = 8;
// Models up to kObjectCodeTM2 may use only slot 0; the others may use slots 0 to 7.
constexpr int kSingleSlot = 1;  // TM1 and TM2 hold one program

constexpr std::uint8_t kFirstHigh = 0x80;
constexpr std::uint8_t kLastHigh = 0x9F;
// Windows-1252 at 0x80..0x9F; 0 where the code page has no character.
constexpr char16_t kHighControls[kLastHigh - kFirstHigh + 1] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
constexpr char kUnmapped = '?';

std::uint8_t EncodeCharacter(char32_t c) {
  // Code points below 0x80 and from 0xA0 to 0xFF become the byte of the same value. Anything else
  // is looked up in the table, where index i stands for byte 0x80 + i.
  if (c < kFirstHigh || (c > kLastHigh && c <= 0xFF)) return static_cast<std::uint8_t>(c);
  for (std::size_t i = 0; i < std::size(kHighControls); ++i)
    if (kHighControls[i] != 0 && kHighControls[i] == c)
      return static_cast<std::uint8_t>(kFirstHigh + i);
  // A character found nowhere becomes '?', still one byte, so the encoded length always equals the
  // character count.
  return kUnmapped;
}

// Writes the length byte at at and up to limit bytes after it; a longer text is cut. For example,
// 60 bytes with limit 50 store the length 50 and the first 50 bytes. Bytes after the text are left
// alone, and they are zero in a fresh record.
void PutText(TObjectCodeBytes& bytes, int at, const QByteArray& text, int limit) {
  const int length = static_cast<int>(std::min<qsizetype>(text.size(), limit));
  bytes[at] = static_cast<std::uint8_t>(length);
  std::memcpy(bytes.data() + at + 1, text.constData(), static_cast<std::size_t>(length));
}

// A length byte beyond its field never reads past it.
QString GetText(std::span<const std::uint8_t> bytes, int at, int limit) {
  // Decoding goes through DecodeRecordText, which gives one character per stored byte.
  const int length = std::min<int>(bytes[at], limit);
  return DecodeRecordText(bytes.subspan(static_cast<std::size_t>(at) + 1,
                                        static_cast<std::size_t>(length)));
}

// The double's bit pattern goes into the eight bytes at kDateAt, little-endian; memcpy
// reinterprets it without an aliasing cast.
void PutDate(TObjectCodeBytes& bytes, double days) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &days, sizeof bits);
  qToLittleEndian(bits, bytes.data() + kDateAt);
}

double GetDate(std::span<const std::uint8_t> bytes) {
  const std::uint64_t bits = qFromLittleEndian<std::uint64_t>(bytes.data() + kDateAt);
  double days = 0;
  std::memcpy(&days, &bits, sizeof days);
  return days;
}

std::uint16_t StoredCrc(std::span<const std::uint8_t> bytes, int at) {
  return qFromLittleEndian<std::uint16_t>(bytes.data() + at);
}

// Reads the version-19 layout only, so a version-18 record must be converted first. All eight
// entries are copied whatever the count says. EntryCount is taken raw, so a value above 8 survives
// here and is turned away by DownloadableRecord.
TObjectCode ParseVersion19(const TObjectCodeBytes& bytes) {
  TObjectCode record;
  record.Model = bytes[kModelAt];
  record.Texts.Company = GetText(bytes, kCompanyAt, kNameLimit);
  record.Texts.Product = GetText(bytes, kProductAt, kNameLimit);
  record.Texts.Firmware = GetText(bytes, kFirmwareAt, kNameLimit);
  // The three pieces are joined with no separator; an empty or short piece does not end the
  // message.
  for (int piece = 0; piece < kMessagePieces; ++piece)
    record.Texts.Message += GetText(bytes, kMessageAt + piece * kMessageField,
                                    kMessagePieceLimit);
  record.Date = GetDate(bytes);
  record.HideSlots = bytes[kHideAt] != 0;
  record.EntryCount = bytes[kCountAt];
  for (int i = 0; i < kMaxEntries; ++i) {
    const std::uint8_t* entry = bytes.data() + kEntriesAt + i * kEntrySize;
    record.Entries[i].Slot = entry[0];
    record.Entries[i].PacketCount = entry[1];
    std::copy_n(entry + 2, kEntryBufferSize, record.Entries[i].Buffer.begin());
  }
  // The stored CRC, which ReadObjectCode has already compared with the computed one.
  record.Checksum = StoredChecksum(bytes);
  return record;
}

// Copies the first 19,400 bytes; the caller has checked that many exist, and any bytes beyond them
// are ignored.
TObjectCodeBytes Whole(std::span<const std::uint8_t> bytes) {
  TObjectCodeBytes whole{};
  std::copy_n(bytes.begin(), kObjectCodeSize, whole.begin());
  return whole;
}

// Indexes Entries by EntryCount, so it relies on DownloadableRecord having checked the count is at
// most eight. A slot outside the model's range fails, and so does a slot used twice, such as two
// entries for slot 0. The 128-packet limit is not applied to TM1, whose count is 255.
bool EntriesFitTheModel(const TObjectCode& record) {
  const int slotCount = record.Model <= kObjectCodeTM2 ? kSingleSlot : kProgramSlots;
  std::set<int> seen;
  for (int i = 0; i < record.EntryCount; ++i) {
    const TObjectCodeEntry& entry = record.Entries[i];
    if (entry.Slot >= slotCount || !seen.insert(entry.Slot).second) return false;
    if (record.Model != kObjectCodeTM1 && entry.PacketCount > kEntryMaxPackets) return false;
  }
  return true;
}

}  // namespace

bool HasObjectCodeSignature(std::span<const std::uint8_t> bytes) {
  // Fewer than 24 bytes cannot hold the signature, and the length byte must be 23 before the text
  // is compared.
  if (bytes.size() < static_cast<std::size_t>(kSignatureBytes)) return false;
  if (bytes[0] != kSignature.size()) return false;
  return std::equal(kSignature.begin(), kSignature.end(), bytes.begin() + 1);
}

// Each byte is XORed into the high byte, then shifted eight times, with the polynomial XORed in
// whenever the top bit falls out. An empty span gives 0.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes) {
  std::uint16_t crc = 0;
  for (std::uint8_t byte : bytes) {
    crc ^= static_cast<std::uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                           : static_cast<std::uint16_t>(crc << 1);
  }
  return crc;
}

TObjectCodeBytes ObjectCodeBytes(const TObjectCode& record) {
  // Starts from all zeros, so unused entries, slots past the count and the space after each text
  // stay zero and are covered by the CRC.
  TObjectCodeBytes bytes{};
  bytes[0] = static_cast<std::uint8_t>(kSignature.size());
  std::copy(kSignature.begin(), kSignature.end(), bytes.begin() + 1);
  bytes[kVersionAt] = kObjectCodeVersion;
  bytes[kModelAt] = record.Model;
  PutText(bytes, kCompanyAt, EncodeRecordText(record.Texts.Company), kNameLimit);
  PutText(bytes, kProductAt, EncodeRecordText(record.Texts.Product), kNameLimit);
  PutText(bytes, kFirmwareAt, EncodeRecordText(record.Texts.Firmware), kNameLimit);
  PutDate(bytes, record.Date);
  // The message is cut at 750 encoded bytes and split into 250-byte pieces. 600 bytes become
  // pieces of 250, 250 and 100; a 200-byte message gives 200, 0 and 0, because mid past the end is
  // empty.
  const QByteArray message = EncodeRecordText(record.Texts.Message).left(kMessageLimit);
  for (int piece = 0; piece < kMessagePieces; ++piece)
    PutText(bytes, kMessageAt + piece * kMessageField,
            message.mid(piece * kMessagePieceLimit, kMessagePieceLimit), kMessagePieceLimit);
  bytes[kHideAt] = record.HideSlots ? 1 : 0;
  const int count = std::min<int>(record.EntryCount, kMaxEntries);
  bytes[kCountAt] = static_cast<std::uint8_t>(count);
  for (int i = 0; i < count; ++i) {
    std::uint8_t* entry = bytes.data() + kEntriesAt + i * kEntrySize;
    entry[0] = record.Entries[i].Slot;
    entry[1] = record.Entries[i].PacketCount;
    std::copy(record.Entries[i].Buffer.begin(), record.Entries[i].Buffer.end(), entry + 2);
  }
  // Covers bytes 0..19397 and stores the CRC little-endian in the last two bytes, so it must run
  // after every other field is written.
  qToLittleEndian(Crc16(std::span(bytes).first(kCrcAt)), bytes.data() + kCrcAt);
  return bytes;
}

std::uint16_t StoredChecksum(const TObjectCodeBytes& bytes) { return StoredCrc(bytes, kCrcAt); }

TObjectCodeEntry EntryOfProgram(int model, int slot, int packetCount,
                                std::span<const std::uint8_t> packets) {
  TObjectCodeEntry entry;
  entry.Slot = static_cast<std::uint8_t>(slot);
  const bool tm1 = model == kObjectCodeTM1;
  // A TM1 entry always gets the count 255 and a 256-byte image. Otherwise the count is clamped to
  // 0..128 and count × 18 bytes are copied: 10 packets copy 180 bytes, and 128 packets copy 2304
  // of the 2305 buffer bytes.
  const int count = tm1 ? kTM1EntryPacketCount : std::clamp(packetCount, 0, kEntryMaxPackets);
  entry.PacketCount = static_cast<std::uint8_t>(count);
  const std::size_t wanted =
      tm1 ? kTM1EntryImageSize : static_cast<std::size_t>(count) * kEntryPacketSize;
  // A shorter packets span copies only what it holds, and the rest of the buffer stays zero.
  const std::size_t bytes = std::min(packets.size(), wanted);
  std::copy_n(packets.begin(), bytes, entry.Buffer.begin());
  return entry;
}

TObjectCodeRead ReadObjectCode(std::span<const std::uint8_t> bytes) {
  TObjectCodeRead read;
  // A matching signature may come in exactly 24 bytes, so the size is checked again before the
  // version byte at offset 24 is read. In these cases the status stays NotObjectCode.
  if (!HasObjectCodeSignature(bytes) || bytes.size() <= static_cast<std::size_t>(kVersionAt))
    return read;
  read.Version = bytes[kVersionAt];
  const bool current = read.Version == kObjectCodeVersion;
  if (!current && read.Version != kObjectCodeVersion18) {
    read.Status = TObjectCodeStatus::UnknownVersion;
    return read;
  }
  // Size and CRC offset follow the version: 19,400 and 19,398 for 1.3, 19,391 and 19,389 for 1.2.
  // Longer input passes, and its extra bytes are ignored.
  const int size = current ? kObjectCodeSize : kObjectCodeV18Size;
  const int crcAt = current ? kCrcAt : kV18CrcAt;
  if (bytes.size() < static_cast<std::size_t>(size)) {
    read.Status = TObjectCodeStatus::Truncated;
    return read;
  }
  // The CRC is checked on the bytes as read, before a version-18 record is converted and given a
  // new CRC.
  if (Crc16(bytes.first(static_cast<std::size_t>(crcAt))) != StoredCrc(bytes, crcAt)) {
    read.Status = TObjectCodeStatus::ChecksumError;
    return read;
  }
  read.Status = TObjectCodeStatus::Ok;
  read.Record = ParseVersion19(current ? Whole(bytes) : ConvertVersion18(bytes));
  return read;
}

TObjectCodeBytes ConvertVersion18(std::span<const std::uint8_t> bytes) {
  TObjectCodeBytes converted{};
  // Bytes 0..939 have the same layout in both versions and are copied unchanged.
  std::copy_n(bytes.begin(), kHideAt, converted.begin());
  converted[kVersionAt] = kObjectCodeVersion;
  converted[kHideAt] = 0;
  const int count = bytes[kV18CountAt];
  converted[kCountAt] = static_cast<std::uint8_t>(count);
  // The count is stored raw, but at most eight entries are moved. Each gets slot i, followed by
  // its old 2306 bytes (packet count and buffer).
  for (int i = 0; i < std::min(count, kMaxEntries); ++i) {
    std::uint8_t* entry = converted.data() + kEntriesAt + i * kEntrySize;
    entry[0] = static_cast<std::uint8_t>(i);
    std::copy_n(bytes.begin() + kV18EntriesAt + i * kV18EntrySize, kV18EntrySize, entry + 1);
  }
  // Recomputed for the new layout, so the parsed Checksum differs from the CRC in the version-18
  // file.
  qToLittleEndian(Crc16(std::span(converted).first(kCrcAt)), converted.data() + kCrcAt);
  return converted;
}

bool DownloadableRecord(const TObjectCode& record) {
  // The ranges are checked first so that EntriesFitTheModel never indexes past the eight entries.
  if (record.Model < kObjectCodeTM1 || record.Model > kObjectCodeModels) return false;
  if (record.EntryCount < 1 || record.EntryCount > kMaxEntries) return false;
  return EntriesFitTheModel(record);
}

QString ChecksumErrorMessage(const QString& path) {
  return WithOutsideTexts("012-Checksum Error.  Data is corrupt in file \"%1\".", path);
}

QString VersionErrorMessage(std::uint8_t version) {
  // The version byte's high nibble is the major number and the low nibble the minor: 0x11 reads
  // 1.1, 0x13 reads 1.3.
  return QStringLiteral("013-Can not process object code.  File format is version %1.%2.  "
                        "Expected version %3.%4.")
      .arg(version / 16)
      .arg(version % 16)
      .arg(kObjectCodeVersion / 16)
      .arg(kObjectCodeVersion % 16);
}

QByteArray EncodeRecordText(const QString& text) {
  QByteArray bytes;
  // toUcs4 yields one value per character, so a character outside the Basic Multilingual Plane
  // becomes a single '?', not two.
  for (char32_t c : text.toUcs4()) bytes.append(static_cast<char>(EncodeCharacter(c)));
  return bytes;
}

QString DecodeRecordText(std::span<const std::uint8_t> bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::uint8_t byte : bytes) {
    // Bytes below 0x80 and above 0x9F map to the same code point; bytes from 0x80 to 0x9F go
    // through the table, and its gaps become '?'.
    if (byte < kFirstHigh || byte > kLastHigh)
      text.append(QChar(byte));
    else if (const char16_t mapped = kHighControls[byte - kFirstHigh])
      text.append(QChar(mapped));
    else
      text.append(QLatin1Char(kUnmapped));
  }
  return text;
}

QString WithCrLf(const QString& text) {
  // CR LF is first made LF, so text that already has CR LF does not end up with CR CR LF.
  return WithoutCr(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString WithoutCr(const QString& text) {
  QString plain = text;
  // Only CR LF pairs change; a lone CR stays.
  return plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

int RecordLength(const QString& text) {
  // Counts characters after the CR LF conversion, as the record stores them: "a\nb" gives 4.
  return static_cast<int>(WithCrLf(text).toUcs4().size());
}

TObjectCodeTexts StandardTexts(const QString& modelName, const QString& sourceFile) {
  // The firmware text is the source file's name without its folder and last extension, cut to 50
  // characters: "/x/Pump.v2.bas" gives "Pump.v2".
  return {QString::fromLatin1(kStandardCompany), modelName,
          QFileInfo(sourceFile).completeBaseName().left(kNameLimit),
          QStringLiteral("This program will download new firmware to the BASIC Zirko\r\n"
                         "module listed above.\r\n\r\n"
                         "1) Make sure the BASIC Zirko module is properly connected\r\n"
                         "    to your computer,\r\n\r\n"
                         "2) Verify that the BASIC Zirko is powered,\r\n\r\n"
                         "3) Click Download to continue.")};
}
