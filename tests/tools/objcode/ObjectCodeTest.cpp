// The object code record byte by byte: layout, CRC, reading back, version 18, the failures a
// file can bring, texts and dates.

#include "objcode/ObjectCode.h"
#include "objcode/RecordDate.h"

#include "QtPrinters.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// Pins the object code record byte by byte and checks reading it back. ObjectCodeBytes lays a
// TObjectCode into a fixed 19,400-byte array: signature, version, model, three length-prefixed
// texts, an 8-byte date, a message split over three fields, the hide-slots flag, an entry count,
// eight 2307-byte entries and a CRC-16 of everything before it. ReadObjectCode reverses this,
// reporting a status and the file's version, and converts version-18 files, whose entries lack a
// slot byte, through ConvertVersion18. The last tests cover text encoding, standard texts and
// dates as day counts.
std::span<const std::uint8_t> Span(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())};
}

// A second-generation program of `count` packets whose bytes tell where they came from.
TBytes Packets(int count, std::uint8_t seed) {
  // Bytes count up from seed and wrap past 255, so packets built from different seeds differ.
  TBytes bytes(static_cast<std::size_t>(count) * kEntryPacketSize);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(seed + i);
  return bytes;
}

TObjectCode SampleRecord() {
  TObjectCode record;
  record.Model = 3;
  // A 600-character message does not fit one field, so it is stored split as 250, 250 and 100.
  record.Texts = {"Acme", "Door Bell", "bell v2", QString(600, 'm')};
  // 0.65625 of a day is 15:45, the time the date test below reads from this same value.
  record.Date = 45723.65625;
  record.HideSlots = true;
  record.EntryCount = 2;
  record.Entries[0] = EntryOfProgram(3, 0, 2, Packets(2, 0x10));
  record.Entries[1] = EntryOfProgram(3, 2, 3, Packets(3, 0x40));
  return record;
}

QString Text(const TObjectCodeBytes& bytes, int at) {
  // Reads the length byte at `at` and that many Latin-1 characters after it.
  return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()) + at + 1, bytes[at]);
}

// Version-18 bytes written by hand: the same head, the count at 940, entries without slot
// bytes from 941, the CRC of 0..19388 at 19389.
TBytes Version18(const TObjectCode& record) {
  const TObjectCodeBytes current = ObjectCodeBytes(record);
  TBytes old(kObjectCodeV18Size, 0);
  // Bytes 0 to 939 are shared; byte 940 then holds the count instead of the hide-slots flag.
  std::copy_n(current.begin(), 940, old.begin());
  old[24] = kObjectCodeVersion18;
  old[940] = record.EntryCount;
  for (int i = 0; i < record.EntryCount; ++i) {
    // A version-18 entry is 2306 bytes, a packet count then the buffer, with no slot byte.
    old[941 + i * 2306] = record.Entries[i].PacketCount;
    std::copy(record.Entries[i].Buffer.begin(), record.Entries[i].Buffer.end(),
              old.begin() + 942 + i * 2306);
  }
  // Version 18's CRC sits at 19389 low byte first, ending the file at 19,391 bytes.
  qToLittleEndian(Crc16(std::span(old).first(19389)), old.data() + 19389);
  return old;
}

TEST(ObjectCode, Crc16IsXmodem) {
  const QByteArray check("123456789");
  // 0x31C3 is the standard CRC-16/XMODEM check value for "123456789"; empty input gives the
  // initial value 0.
  EXPECT_EQ(Crc16(Span(check)), 0x31C3);
  EXPECT_EQ(Crc16({}), 0);
}

TEST(ObjectCode, EveryFieldSitsAtItsOffset) {
  const TObjectCodeBytes bytes = ObjectCodeBytes(SampleRecord());
  // Signature length 23 and text, version 0x13 at 24, model at 25, then 51-byte fields (length
  // byte plus 50) for company, product and firmware at 26, 77 and 128.
  EXPECT_EQ(bytes[0], 23);
  EXPECT_EQ(Text(bytes, 0), "BASIC Zirko Object Code");
  EXPECT_EQ(bytes[24], 0x13);
  EXPECT_EQ(bytes[25], 3);
  EXPECT_EQ(Text(bytes, 26), "Acme");
  EXPECT_EQ(Text(bytes, 77), "Door Bell");
  EXPECT_EQ(Text(bytes, 128), "bell v2");
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()) + 179, 8).toHex(),
            "000000007553e640");
  // The message fields sit at 187, 438 and 689, each a length byte plus 250.
  EXPECT_EQ(Text(bytes, 187), QString(250, 'm'));
  EXPECT_EQ(Text(bytes, 438), QString(250, 'm'));
  EXPECT_EQ(Text(bytes, 689), QString(100, 'm'));
  // Hide-slots at 940, entry count at 941, then entries of 2307 bytes from 942: slot, packet
  // count, buffer.
  EXPECT_EQ(bytes[940], 1);
  EXPECT_EQ(bytes[941], 2);
  const TBytes first = Packets(2, 0x10);
  const TBytes second = Packets(3, 0x40);
  EXPECT_EQ(bytes[942], 0);
  EXPECT_EQ(bytes[943], 2);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), bytes.begin() + 944));
  EXPECT_EQ(bytes[944 + first.size()], 0) << "the buffer after the packets is zero";
  EXPECT_EQ(bytes[942 + 2307], 2);
  EXPECT_EQ(bytes[943 + 2307], 3);
  EXPECT_TRUE(std::equal(second.begin(), second.end(), bytes.begin() + 944 + 2307));
  // Eight entries end exactly at the CRC: 942 + 8 * 2307 = 19398.
  EXPECT_TRUE(std::all_of(bytes.begin() + 942 + 2 * 2307, bytes.begin() + 19398,
                          [](std::uint8_t b) { return b == 0; }))
      << "entries 2..7 are zero";
  EXPECT_EQ(qFromLittleEndian<std::uint16_t>(bytes.data() + 19398),
            Crc16(std::span(bytes).first(19398)));
  EXPECT_EQ(StoredChecksum(bytes), Crc16(std::span(bytes).first(19398)));
}

TEST(ObjectCode, AWrittenRecordReadsBackWhole) {
  const TObjectCode written = SampleRecord();
  const TObjectCodeBytes bytes = ObjectCodeBytes(written);
  const TObjectCodeRead read = ReadObjectCode(bytes);
  ASSERT_EQ(read.Status, TObjectCodeStatus::Ok);
  EXPECT_EQ(read.Version, 0x13);
  EXPECT_EQ(read.Record.Model, 3);
  EXPECT_EQ(read.Record.Texts, written.Texts);
  EXPECT_EQ(read.Record.Date, written.Date);
  EXPECT_TRUE(read.Record.HideSlots);
  EXPECT_EQ(read.Record.EntryCount, 2);
  EXPECT_EQ(read.Record.Entries, written.Entries);
  EXPECT_EQ(read.Record.Checksum, StoredChecksum(bytes));
  // The sample passes DownloadableRecord, so each case in that test below differs from it in one
  // way.
  EXPECT_TRUE(DownloadableRecord(read.Record));
}

TEST(ObjectCode, ProgramsBecomeEntries) {
  TBytes image(2305, 0xAB);  // more than a program's bytes: only the program's are taken
  const TObjectCodeEntry tm1 = EntryOfProgram(kObjectCodeTM1, 0, 1, image);
  // A TM1 entry gets 255 as packet count and takes 256 bytes of the image, whatever packets
  // argument is passed.
  EXPECT_EQ(tm1.PacketCount, 255);
  EXPECT_EQ(tm1.Buffer[255], 0xAB);
  EXPECT_EQ(tm1.Buffer[256], 0);
  const TObjectCodeEntry second = EntryOfProgram(4, 5, 2, image);
  EXPECT_EQ(second.Slot, 5);
  EXPECT_EQ(second.PacketCount, 2);
  // Two packets of 18 bytes take bytes 0 to 35.
  EXPECT_EQ(second.Buffer[35], 0xAB);
  EXPECT_EQ(second.Buffer[36], 0);
  // The packet count is clamped to 128.
  EXPECT_EQ(EntryOfProgram(4, 0, 200, image).PacketCount, 128);
}

TEST(ObjectCode, Version18IsConvertedOnReading) {
  TObjectCode record = SampleRecord();
  // Version 18 has the count where the hide-slots flag sits, so a converted file reads with
  // HideSlots false and the sample must match.
  record.HideSlots = false;
  const TBytes old = Version18(record);
  TObjectCode expected = record;
  expected.Entries[1].Slot = 1;  // slots 0, 1, ... in order
  const TObjectCodeBytes converted = ObjectCodeBytes(expected);
  EXPECT_EQ(ConvertVersion18(old), converted);
  // A file read up to 19,400 bytes holds only the 19,391 of version 18.
  const TObjectCodeRead read = ReadObjectCode(old);
  ASSERT_EQ(read.Status, TObjectCodeStatus::Ok);
  // Version reports what the file held, 0x12, while Checksum is the one the converted bytes carry.
  EXPECT_EQ(read.Version, 0x12);
  EXPECT_EQ(read.Record.Entries, expected.Entries);
  EXPECT_EQ(read.Record.Texts, record.Texts);
  EXPECT_EQ(read.Record.Checksum, StoredChecksum(converted));
}

TEST(ObjectCode, WhatAFileCanBringInstead) {
  const TObjectCodeBytes good = ObjectCodeBytes(SampleRecord());
  const auto changed = [&](int at, std::uint8_t value) {
    TBytes bytes(good.begin(), good.end());
    bytes[at] = value;
    return bytes;
  };
  TBytes version17 = changed(24, 0x11);
  const TBytes old = Version18(SampleRecord());
  // Checksum errors come once length, signature and version pass; one byte short of either size is
  // Truncated, while a file holding only the signature, or nothing, is NotObjectCode.
  const struct {
    const char* What;
    TBytes Bytes;
    TObjectCodeStatus Status;
  } cases[] = {
      {"one flipped byte", changed(5000, good[5000] ^ 0x01), TObjectCodeStatus::ChecksumError},
      {"a flipped CRC byte", changed(19399, good[19399] ^ 0x80), TObjectCodeStatus::ChecksumError},
      {"version 1.1", version17, TObjectCodeStatus::UnknownVersion},
      {"one byte short", TBytes(good.begin(), good.end() - 1), TObjectCodeStatus::Truncated},
      {"short version 18", TBytes(old.begin(), old.end() - 1), TObjectCodeStatus::Truncated},
      {"another signature", changed(3, 'X'), TObjectCodeStatus::NotObjectCode},
      {"another signature length", changed(0, 22), TObjectCodeStatus::NotObjectCode},
      {"only the signature", TBytes(good.begin(), good.begin() + 24),
       TObjectCodeStatus::NotObjectCode},
      {"empty", TBytes(), TObjectCodeStatus::NotObjectCode},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadObjectCode(c.Bytes).Status, c.Status) << c.What;
  // An unknown version is still reported in Version, and the message shows 0x11 as 1.1.
  EXPECT_EQ(ReadObjectCode(version17).Version, 0x11);
  EXPECT_EQ(VersionErrorMessage(0x11),
            "013-Can not process object code.  File format is version 1.1.  Expected version "
            "1.3.");
  EXPECT_EQ(ChecksumErrorMessage("/tmp/x.obj"),
            "012-Checksum Error.  Data is corrupt in file \"/tmp/x.obj\".");
}

// A length byte beyond its field reads the field and no further.
TEST(ObjectCode, StoredLengthsAreCutToTheirFields) {
  TObjectCodeBytes bytes = ObjectCodeBytes(SampleRecord());
  // Company and third message field lengths go to 255; the CRC is recomputed so reading reaches
  // the texts.
  bytes[26] = 255;
  bytes[689] = 255;
  qToLittleEndian(Crc16(std::span(bytes).first(19398)), bytes.data() + 19398);
  const TObjectCodeRead read = ReadObjectCode(bytes);
  ASSERT_EQ(read.Status, TObjectCodeStatus::Ok);
  // The company is read as its whole 50-byte field, the zero bytes after "Acme" included, and the
  // next field is untouched.
  EXPECT_EQ(read.Record.Texts.Company.size(), 50);
  EXPECT_TRUE(read.Record.Texts.Company.startsWith("Acme"));
  EXPECT_EQ(read.Record.Texts.Product, "Door Bell");
  // The message becomes 250 + 250 + 250 = 750 characters.
  EXPECT_EQ(read.Record.Texts.Message.size(), 750);
}

TEST(ObjectCode, OnlyASoundRecordIsDownloaded) {
  // Builds the sample with one change so each case tests a single rule.
  const auto with = [](auto change) {
    TObjectCode record = SampleRecord();
    change(record);
    return record;
  };
  // Model 0 or 8, no entry or nine, slot 8, a slot used twice, 129 packets and slot 2 on model 2
  // fail; 128 packets and a one-entry TM1 image of 255 packets pass.
  const struct {
    const char* What;
    TObjectCode Record;
    bool Downloadable;
  } cases[] = {
      {"sample", SampleRecord(), true},
      {"model 0", with([](TObjectCode& r) { r.Model = 0; }), false},
      {"model 8", with([](TObjectCode& r) { r.Model = 8; }), false},
      {"no entry", with([](TObjectCode& r) { r.EntryCount = 0; }), false},
      {"nine entries", with([](TObjectCode& r) { r.EntryCount = 9; }), false},
      {"slot 8", with([](TObjectCode& r) { r.Entries[1].Slot = 8; }), false},
      {"slot twice", with([](TObjectCode& r) { r.Entries[1].Slot = 0; }), false},
      {"129 packets", with([](TObjectCode& r) { r.Entries[0].PacketCount = 129; }), false},
      {"128 packets", with([](TObjectCode& r) { r.Entries[0].PacketCount = 128; }), true},
      {"TM2 slot 2",
       with([](TObjectCode& r) {
         r.Model = 2;
         r.EntryCount = 1;
         r.Entries[0].Slot = 2;
       }),
       false},
      {"TM1 image",
       with([](TObjectCode& r) {
         r.Model = 1;
         r.EntryCount = 1;
         r.Entries[0].PacketCount = 255;
       }),
       true},
  };
  for (const auto& c : cases) EXPECT_EQ(DownloadableRecord(c.Record), c.Downloadable) << c.What;
}

TEST(ObjectCode, TextsAreWindows1252OneBytePerCharacter) {
  const QString text = QString::fromUtf8("\xE2\x82\xAC \xC5\xB8 \xC3\xA9 \xE4\xB8\xAD");
  const QByteArray bytes = EncodeRecordText(text);
  // Each character becomes one byte, and one outside Windows-1252 becomes '?' (0x3f).
  EXPECT_EQ(bytes.toHex(' '), "80 20 9f 20 e9 20 3f");
  // Byte 0x81 has no Windows-1252 character and decodes as '?'.
  EXPECT_EQ(DecodeRecordText(Span(QByteArray("\x80\x81\x9f\xe9", 4))),
            QString::fromUtf8("\xE2\x82\xAC?\xC5\xB8\xC3\xA9"));
  EXPECT_EQ(WithCrLf("a\nb\r\nc"), "a\r\nb\r\nc");
  EXPECT_EQ(WithoutCr("a\r\nb"), "a\nb");
  // The newline counts as the CR LF it is stored as, so "a\nb" takes 4 bytes.
  EXPECT_EQ(RecordLength("a\nb"), 4);
}

TEST(ObjectCode, StandardTexts) {
  const TObjectCodeTexts texts = StandardTexts("BASIC Zirko 2A", "/work/dir.v2/gps.clock.tma");
  EXPECT_EQ(texts.Company, "Korvane, Inc.");
  EXPECT_EQ(texts.Product, "BASIC Zirko 2A");
  // Only the last extension is dropped, and a dot in the folder name is ignored.
  EXPECT_EQ(texts.Firmware, "gps.clock");
  EXPECT_EQ(texts.Message.count("\r\n"), 8);
  EXPECT_TRUE(texts.Message.contains("connected\r\n    to your computer,"));
  // A name of 60 characters is cut to the field's 50.
  EXPECT_EQ(StandardTexts("x", "/" + QString(60, 'f') + ".tma").Firmware, QString(50, 'f'));
}

TEST(RecordDate, DaysOnTheLocalWallClock) {
  const QDateTime moment(QDate(2025, 3, 7), QTime(15, 45));
  // 1900-01-01 is day 2, putting day 0 at 1899-12-30; the fraction is the time of day, 0.65625 *
  // 24 = 15.75 hours, 15:45.
  EXPECT_EQ(DaysOfDateTime(moment), 45723.65625);
  EXPECT_EQ(DateTimeOfDays(45723.65625), moment);
  EXPECT_EQ(DaysOfDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0))), 2.0);
  EXPECT_EQ(FormatRecordDate(45723.65625), "Friday, March 7, 2025, 03:45 pm");
  EXPECT_EQ(FormatRecordDate(45723.25), "Friday, March 7, 2025, 06:00 am");
  const QDateTime precise(QDate(2024, 6, 15), QTime(13, 7, 45, 123));
  // Milliseconds survive the round trip.
  EXPECT_EQ(DateTimeOfDays(DaysOfDateTime(precise)), precise);
  // Negative, not-a-number, infinite or very large day counts all format as an empty string.
  for (double bad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity(), 3.0e6, 1e300})
    EXPECT_EQ(FormatRecordDate(bad), "") << bad;
}

}  // namespace
