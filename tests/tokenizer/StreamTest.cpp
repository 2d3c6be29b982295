/*
 * Exercises the program bit stream and the download packets built from it. Each StreamTest case
 * calls Scan to set up the context, runs steps inside Run, and checks the outcome's Message, Start
 * and Length along with the stream pointer and the EEPROM image. Program bit b sits in byte
 * kEepromSize - 1 - b div 8, so the program grows down from the top byte while DATA fills up from
 * byte 0. FixupTest adds label references resolved later, and PacketTest runs whole Tokenize calls
 * and checks the packets against the finished image.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tokenizer/declarations.h"
#include "PassTestSupport.h"

namespace zirko {
namespace {

// Reads `count` program bits from bit `position`, most significant first.
unsigned ReadBits(const TTokenizeRecord& record, int position, int count) {
  unsigned value = 0;
  for (int b = position; b < position + count; ++b) {
    // Bit 0 is bit 7 of byte 2047, and bit 8 is bit 7 of byte 2046.
    const int byte = record.EEPROM[kEepromSize - 1 - b / 8];
    value = (value << 1) | ((byte >> (7 - b % 8)) & 1u);
  }
  return value;
}

// A 14-bit address field: the low three bits, then address div 8.
int ReadAddress(const TTokenizeRecord& record, int position) {
  // The eleven bits after the low three are shifted up by three. For 38, the low bits are 6, the
  // high field is 4, and 6 | 4 << 3 gives 38.
  return static_cast<int>(ReadBits(record, position, 3) | ReadBits(record, position + 3, 11)
                                                               << 3);
}

class StreamTest : public test::PassTest {};

// The writes add 5 + 16 + 0 + 3 = 24 bits, which is exactly three bytes. The zero-width write adds
// nothing.
TEST_F(StreamTest, BitsRunFromTheTopByteDownMostSignificantFirst) {
  Scan("");
  ASSERT_EQ(Run([&] {
              WriteBits(Ctx(), 5, 0x15);
              WriteBits(Ctx(), 16, 0xBEEF);
              WriteBits(Ctx(), 0, 0);
              WriteBits(Ctx(), 3, 0xFF);  // only the low three bits count
            }).Message,
            0);
  EXPECT_EQ(Ctx().Stream.BitPointer, 24);
  EXPECT_EQ(ReadBits(Record(), 0, 5), 0x15u);
  EXPECT_EQ(ReadBits(Record(), 5, 16), 0xBEEFu);
  // 0xBEEF is split across bytes: its first three bits 101 finish byte 2047, the next eight make
  // byte 2046, and its last five bits 01111 are followed by the three 1s in byte 2045.
  EXPECT_EQ(Record().EEPROM[2047], 0xAD);  // 10101 101
  EXPECT_EQ(Record().EEPROM[2046], 0xF7);  // 11110111
  EXPECT_EQ(Record().EEPROM[2045], 0x7F);  // 01111 111
  // Only bytes that hold written bits are flagged as program, so byte 2044 keeps its free flag.
  EXPECT_EQ(Record().EEPROMFlags[2045], kByteProgram);
  EXPECT_EQ(Record().EEPROMFlags[2044], kByteFree);
}

TEST_F(StreamTest, AddressesUseTheFourteenBitFormat) {
  // Starting at bit 1 makes every field straddle a byte boundary. 16383 is the largest value that
  // fits in 14 bits.
  for (const int address : {0, 1, 14, 4660, 16383}) {
    SCOPED_TRACE(address);
    Scan("");
    ASSERT_EQ(Run([&] {
                WriteBits(Ctx(), 1, 1);
                WriteAddress(Ctx(), address);
              }).Message,
              0);
    EXPECT_EQ(ReadBits(Record(), 1, 3), static_cast<unsigned>(address & 7));
    EXPECT_EQ(ReadBits(Record(), 4, 11), static_cast<unsigned>(address >> 3));
  }
}

// The bit pointer moves 3, then 17 after the first reservation, 24 after the 7-bit command, and 38
// after the second reservation. WriteAddressAt stores the current pointer without moving it, so
// the field at 3 gets 38 and the field at 24 gets 38 + 16 = 54.
TEST_F(StreamTest, ReservedFieldsAreFilledWithTheLaterBitPointer) {
  Scan("");
  int first = 0;
  int second = 0;
  ASSERT_EQ(Run([&] {
              WriteBits(Ctx(), 3, 7);
              first = ReserveAddress(Ctx());
              WriteCommand(Ctx(), cmGoto);
              second = ReserveAddress(Ctx());
              WriteAddressAt(Ctx(), first);
              WriteBits(Ctx(), 16, 0xFFFF);
              WriteAddressAt(Ctx(), second);
            }).Message,
            0);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 24);
  EXPECT_EQ(ReadAddress(Record(), first), 38);
  EXPECT_EQ(ReadBits(Record(), 17, 7), static_cast<unsigned>(cmGoto));
  EXPECT_EQ(ReadAddress(Record(), second), 54);
  EXPECT_EQ(Ctx().Stream.BitPointer, 54);
}

TEST_F(StreamTest, CommandTokensPerModel) {
  // Rows that differ between the models; every other abstract command keeps its number.
  const struct {
    TCommand Command;
    int Tokens[6];  // TM2, TM2A, TM2B, TM2C, TM2D, TM2F
  } moved[] = {
      {cmAssign, {26, 29, 29, 31, 31, 31}}, {cmGet, {27, 26, 26, 26, 26, 26}},
      {cmPut, {28, 27, 27, 27, 27, 27}},    {cmRun, {29, 28, 28, 28, 28, 28}},
      {cmMainIo, {30, 30, 30, 29, 29, 29}}, {cmAuxio, {31, 31, 31, 30, 30, 30}},
  };
  for (int model = mdTM2; model <= mdTM2F; ++model) {
    for (int command = 0; command < kCommandCount; ++command) {
      int expected = command;
      for (const auto& row : moved) {
        // This relies on the model constants running contiguously from mdTM2 to mdTM2F, in the
        // column order of Tokens.
        if (row.Command == command) expected = row.Tokens[model - mdTM2];
      }
      EXPECT_EQ(CommandToken(model, static_cast<TCommand>(command)), expected)
          << "model " << model << " command " << command;
    }
  }
  Scan("", kVersion20, mdTM2C);
  ASSERT_EQ(Run([&] { WriteCommand(Ctx(), cmAssign); }).Message, 0);
  // On TM2C cmAssign is token 31. The eighth bit read is the unwritten bit after the 7-bit token,
  // so the expected value is 31 shifted left by one.
  EXPECT_EQ(ReadBits(Record(), 0, 8), 31u << 1);
}

TEST_F(StreamTest, TheProgramMayFillTheWholeEeprom) {
  Scan("");
  Ctx().Stream.BitPointer = kMaxProgramBits - 4;
  ASSERT_EQ(Run([&] { WriteBits(Ctx(), 4, 0xF); }).Message, 0);
  // The last four program bits are the low nibble of byte 0, the bottom of the EEPROM.
  EXPECT_EQ(Record().EEPROM[0], 0x0F);
  EXPECT_EQ(Run([&] { WriteBits(Ctx(), 1, 0); }).Message, 127);
  Ctx().Stream.BitPointer = kMaxProgramBits - 6;
  // Only six bits are left for a 7-bit command. The command fails with 127 as a whole, and the
  // pointer stays where it was.
  EXPECT_EQ(Run([&] { WriteCommand(Ctx(), cmEnd); }).Message, 127);
  EXPECT_EQ(Ctx().Stream.BitPointer, kMaxProgramBits - 6);
}

// The 14-bit start address covers bytes 2047 and 2046, and each cmEnd adds 7 bits. With two
// commands the program reaches byte 2044 (28 bits), so a value at 2043 no longer collides. A
// collision reports the span of the DATA value in the source.
TEST_F(StreamTest, ProgramBitsInDataGive124WithTheSpanOfTheData) {
  const struct {
    const char* Source;
    int Commands;  // after the start address
    int Message;
    int Start;
    int Length;
  } cases[] = {
      {"DATA @2047, 5", 0, 124, 12, 1},
      {"DATA 1(2047), 5", 0, 124, 14, 1},
      {"DATA @2046, 5", 1, 124, 12, 1},
      {"DATA 1(2040), 2(7)", 1, 124, 17, 1},
      {"DATA @2040, (8)", 0, 124, 14, 1},
      {"DATA @2044, 5", 2, 124, 12, 1},
      {"DATA @2043, 5", 2, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    Scan(c.Source);
    const test::TOutcome outcome = Run([&] {
      CompileDeclarations(Ctx());
      BeginProgram(Ctx());
      WriteStartAddress(Ctx());
      for (int i = 0; i < c.Commands; ++i) WriteCommand(Ctx(), cmEnd);
    });
    EXPECT_EQ(outcome.Message, c.Message) << Record().ErrorText;
    EXPECT_EQ(outcome.Start, c.Start);
    EXPECT_EQ(outcome.Length, c.Length);
  }
}

// Fixture that adds label helpers on top of StreamTest.
class FixupTest : public StreamTest {
protected:
  // Scans `count` references to the name X, compiles them and defines X at `address`.
  test::TOutcome ReferenceForward(int count, int address) {
    std::string source;
    for (int i = 0; i < count; ++i) source += "x ";
    Scan(source);
    return Run([&] {
      BeginProgram(Ctx());
      for (int i = 0; i < count; ++i) LabelReference(Ctx());
      DefineLabel("X", address);
      // X is only defined after every reference, so each reference must go through the fixup list.
      ResolveFixups(Ctx());
    });
  }

  void DefineLabel(const char* name, int address) {
    TSymbolEntry entry;
    entry.Name = MakeSymbolName(name);
    entry.Kind = ekLabel;
    entry.Value = static_cast<std::uint16_t>(address);
    AddSymbol(Ctx(), entry);
  }
};

TEST_F(FixupTest, MoreForwardReferencesThanAThousandResolve) {
  const int count = 1100;
  ASSERT_EQ(ReferenceForward(count, 12345).Message, 0) << Record().ErrorText;
  ASSERT_EQ(Ctx().Stream.FixupCount, count);
  for (int i = 0; i < count; ++i) {
    // The first reference field follows the 14-bit start address slot that BeginProgram leaves, so
    // field i starts at kAddressBits * (i + 1).
    ASSERT_EQ(ReadAddress(Record(), kAddressBits * (i + 1)), 12345) << "reference " << i;
  }
}

TEST_F(FixupTest, TheEepromEndsTheReferencesBeforeTheListCould) {
  // This is the number of reference fields that fit after the start slot. The static_assert makes
  // sure the EEPROM runs out before the fixup list limit does.
  const int fit = (kMaxProgramBits - kAddressBits) / kAddressBits;
  static_assert((kMaxProgramBits - kAddressBits) / kAddressBits <= kMaxFixups);
  EXPECT_EQ(ReferenceForward(fit, 77).Message, 0) << Record().ErrorText;
  EXPECT_EQ(ReadAddress(Record(), kAddressBits * fit), 77);
  const test::TOutcome full = ReferenceForward(fit + 1, 77);
  EXPECT_EQ(full.Message, 127);
  // The failing reference is the (fit + 1)th, and it starts at source offset 2 * fit.
  EXPECT_EQ(full.Start, 2 * fit);
  // The reference that did not fit records no fixup.
  EXPECT_EQ(Ctx().Stream.FixupCount, fit);
}

TEST_F(FixupTest, LabelReferences) {
  // The tokens sit at offsets 0, 5, 9 and 11. BACK is defined beforehand, so it resolves at once
  // without a fixup, while fwd becomes the single fixup.
  Scan("back fwd 5 gone");
  DefineLabel("BACK", 300);
  const test::TOutcome outcome = Run([&] {
    BeginProgram(Ctx());
    LabelReference(Ctx());
    LabelReference(Ctx());
    DefineLabel("FWD", 1000);
  });
  ASSERT_EQ(outcome.Message, 0);
  EXPECT_EQ(Ctx().Stream.FixupCount, 1);
  EXPECT_EQ(ReadAddress(Record(), 14), 300);
  // The literal 5 is not a name, so it gives 148 at its offset, 9.
  EXPECT_EQ(Run([&] { LabelReference(Ctx()); }).Message, 148);
  EXPECT_EQ(Record().ErrorStart, 9);
  EXPECT_EQ(Run([&] { LabelReference(Ctx()); }).Message, 0);
  // FWD is defined by now, but GONE never is. Resolving reports 111 with the span of "gone".
  const test::TOutcome undefined = Run([&] { ResolveFixups(Ctx()); });
  EXPECT_EQ(undefined.Message, 111);
  EXPECT_EQ(undefined.Start, 11);
  EXPECT_EQ(undefined.Length, 4);
  EXPECT_EQ(ReadAddress(Record(), 28), 1000);  // resolved before the undefined one
}

TEST_F(StreamTest, GosubsAreCountedUpTo255) {
  // 256 is one past kMaxGosubs. Each "GOSUB a\n" line is 8 characters, so the 256th GOSUB starts
  // at 8 * 255, and its length of 5 covers the keyword.
  for (const int count : {0, 1, 255, 256}) {
    SCOPED_TRACE(count);
    std::string source;
    for (int i = 0; i < count; ++i) source += "GOSUB a\n";
    Scan(source);
    const test::TOutcome outcome = Run([&] { CountGosubs(Ctx()); });
    if (count > kMaxGosubs) {
      EXPECT_EQ(outcome.Message, 145);
      EXPECT_EQ(outcome.Start, 8 * 255);
      EXPECT_EQ(outcome.Length, 5);
      continue;
    }
    ASSERT_EQ(outcome.Message, 0);
    EXPECT_EQ(Record().GosubCount, count);
    // The header holds the start address plus one 14-bit return slot for each GOSUB.
    EXPECT_EQ(ProgramHeaderBits(Ctx()), kAddressBits * (count + 1));
  }
}

// Two GOSUBs make a 42-bit header, so the start address holds 42. Each WriteGosubReturn stores the
// current pointer (52, then 62) in that GOSUB's slot after the start address, and it does not
// advance the pointer.
TEST_F(StreamTest, GosubReturnSlotsFollowTheStartAddress) {
  Scan("GOSUB a\nGOSUB b\n");
  ASSERT_EQ(Run([&] {
              CountGosubs(Ctx());
              BeginProgram(Ctx());
              WriteStartAddress(Ctx());
              WriteBits(Ctx(), 10, 0);
              WriteGosubReturn(Ctx(), NextGosubNumber(Ctx()));
              WriteBits(Ctx(), 10, 0);
              WriteGosubReturn(Ctx(), NextGosubNumber(Ctx()));
            }).Message,
            0);
  EXPECT_EQ(ReadAddress(Record(), 0), 42);
  EXPECT_EQ(ReadAddress(Record(), 14), 52);
  EXPECT_EQ(ReadAddress(Record(), 28), 62);
  EXPECT_EQ(Ctx().Stream.GosubCounter, 2);
}

// Whole compiles of programs made of DATA only, through the entry operation.
class PacketTest : public ::testing::Test {
protected:
  bool Tokenize(const std::string& body) {
    // The directive line is 14 characters long, which shifts every source offset in the body.
    test::LoadText(m_tokenizer.Record(), "'{$ZIRKO TM2}\n" + body, mdNone);
    return m_tokenizer.Tokenize(false, true, false);
  }

  // Every packet sums to 0, blocks ascend, and exactly the blocks with content are sent.
  void ExpectPacketsWellFormed() {
    const TTokenizeRecord& record = m_tokenizer.Record();
    int expected = 0;
    int previous = -1;
    for (int p = 0; p < record.PacketCount; ++p) {
      const std::uint8_t* packet = record.Packets + p * kPacketSize;
      int sum = 0;
      for (int i = 0; i < kPacketSize; ++i) sum += packet[i];
      // The checksum byte makes the whole packet sum to 0 modulo 256.
      EXPECT_EQ(sum % 256, 0) << "packet " << p;
      // The first byte carries the block number plus 0x80.
      const int block = packet[0] - 0x80;
      EXPECT_GT(block, previous);
      previous = block;
      for (int i = 0; i < kPacketDataSize; ++i) {
        EXPECT_EQ(packet[1 + i], record.EEPROM[block * kPacketDataSize + i]);
      }
    }
    for (int block = 0; block < kEepromSize / kPacketDataSize; ++block) {
      const std::uint8_t* flags = record.EEPROMFlags + block * kPacketDataSize;
      bool content = false;
      for (int i = 0; i < kPacketDataSize; ++i) {
        const int use = flags[i] & kByteUseMask;
        // Reserved data bytes do not count as content. Only data and program bytes make a block
        // downloadable.
        content = content || use == kByteData || use == kByteProgram;
      }
      for (int i = 0; i < kPacketDataSize; ++i) {
        // Every byte of a block carries the in-packet flag exactly when the block is sent.
        EXPECT_EQ((flags[i] & kByteInPacket) != 0, content) << "block " << block;
      }
      expected += content ? 1 : 0;
    }
    EXPECT_EQ(record.PacketCount, expected);
  }

  TTokenizer m_tokenizer;
};

TEST_F(PacketTest, OnlyBlocksWithValuesAreSent) {
  const struct {
    const char* Body;
    std::vector<int> Blocks;
  } cases[] = {
      {"DATA WORD 1000", {0}},
      {"DATA @20, 7", {1}},
      {"DATA 1, @100, 2, @2000, 3, (40)", {0, 6, 125}},
      {"DATA (32), 1", {2}},
      {"DATA @16, (16), 1(16)", {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Body);
    ASSERT_TRUE(Tokenize(c.Body)) << m_tokenizer.Record().ErrorText;
    const TTokenizeRecord& record = m_tokenizer.Record();
    ASSERT_EQ(record.PacketCount, static_cast<int>(c.Blocks.size()));
    for (std::size_t p = 0; p < c.Blocks.size(); ++p) {
      EXPECT_EQ(record.Packets[p * kPacketSize], 0x80 + c.Blocks[p]);
    }
    ExpectPacketsWellFormed();
  }
}

TEST_F(PacketTest, WholeProgramImages) {
  const struct {
    const char* Body;
    std::vector<int> Tail;  // EEPROM bytes up to 2047, all program
    std::vector<int> Packet;
  } cases[] = {
      {"END", {0x00, 0x00, 0x04, 0xC0},
       {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0xC0, 0x3D}},
      {"HIGH 5", {0x00, 0x0A, 0x15, 0x07, 0xC0},
       {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x0A, 0x15, 0x07, 0xC0, 0x1B}},
      {"x CON 5\nDATA @2042, 0\ny VAR BYTE\nHIGH x", {0x00, 0x0A, 0x15, 0x07, 0xC0},
       {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x0A, 0x15, 0x07, 0xC0, 0x1B}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Body);
    ASSERT_TRUE(Tokenize(c.Body)) << m_tokenizer.Record().ErrorText;
    const TTokenizeRecord& record = m_tokenizer.Record();
    // Index of the first expected tail byte, which runs up to the top of the EEPROM.
    const int first = kEepromSize - static_cast<int>(c.Tail.size());
    for (int i = 0; i < static_cast<int>(c.Tail.size()); ++i) {
      EXPECT_EQ(record.EEPROM[first + i], c.Tail[i]) << "byte " << first + i;
      EXPECT_EQ(record.EEPROMFlags[first + i], kByteProgram | kByteInPacket);
    }
    ASSERT_EQ(record.PacketCount, 1);
    EXPECT_EQ(std::vector<int>(record.Packets, record.Packets + kPacketSize), c.Packet);
  }
}

TEST_F(PacketTest, ProgramInDataGives124WithTheDataSpan) {
  // The 2047 ones fill bytes 0 to 2046, so the 9 lands at byte 2047, where the program starts.
  EXPECT_FALSE(Tokenize("DATA 1(2047), 9\nEND"));
  const TTokenizeRecord& record = m_tokenizer.Record();
  EXPECT_EQ(test::MessageNumber(record), 124);
  EXPECT_EQ(record.ErrorStart, 14 + 14);  // the 9, after the directive line
  EXPECT_EQ(record.ErrorLength, 1);
}

TEST_F(PacketTest, PacketLayout) {
  ASSERT_TRUE(Tokenize("DATA WORD 1000")) << m_tokenizer.Record().ErrorText;
  // 1000 is 0x03E8, stored low byte first. 0x80 + 0xE8 + 0x03 = 363, which is 107 modulo 256, so
  // the checksum is 256 - 107 = 0x95.
  const std::vector<int> packet = {0x80, 0xE8, 0x03, 0, 0, 0, 0, 0, 0, 0,
                                   0,    0,    0,    0, 0, 0, 0, 0x95};
  const std::uint8_t* bytes = m_tokenizer.Record().Packets;
  EXPECT_EQ(std::vector<int>(bytes, bytes + kPacketSize), packet);
}

TEST_F(PacketTest, EveryBlockFilledGivesAllPackets) {
  // Filling all 2048 bytes gives every block content, so kMaxPackets packets are built.
  ASSERT_TRUE(Tokenize("DATA 255(2048)")) << m_tokenizer.Record().ErrorText;
  EXPECT_EQ(m_tokenizer.Record().PacketCount, kMaxPackets);
  ExpectPacketsWellFormed();
}

TEST_F(PacketTest, ReservedDataAloneIsNotDownloaded) {
  // The reserved bytes keep their reserved flag and nothing is sent. Byte 10, just past the
  // reservation, stays free.
  EXPECT_FALSE(Tokenize("DATA (10)"));
  const TTokenizeRecord& record = m_tokenizer.Record();
  EXPECT_EQ(test::MessageNumber(record), 157);
  EXPECT_EQ(record.PacketCount, 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(record.EEPROMFlags[i], kByteReservedData);
  EXPECT_EQ(record.EEPROMFlags[10], kByteFree);
}

}  // namespace
}  // namespace zirko
