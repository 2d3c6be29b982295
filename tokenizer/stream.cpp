#include "stream.h"

#include <algorithm>
#include <array>

#include "context.h"
#include "models.h"
#include "reserved_words.h"

namespace zirko {
namespace {

constexpr int kModelColumns = 6;         // TM2, TM2A, TM2B, TM2C, TM2D, TM2F
constexpr int kAddressLowBits = 3;       // bits of address mod 8, written first
constexpr int kAddressHighBits = kAddressBits - kAddressLowBits;
constexpr int kGosubSlotBits = kAddressBits;  // bits of one header slot
constexpr std::uint8_t kPacketBlockBase = 0x80;  // block byte = this + block number
constexpr int kWindowBits = 24;          // bits of the three bytes one fast write can touch
constexpr int kMaxFastBits = kWindowBits - 7;  // still fits after 7 bits used in a byte

// Command token of each abstract command per model column, abstract command order.
constexpr std::array<std::array<std::uint8_t, kModelColumns>, kCommandCount> kCommandTokens = {{
    {0, 0, 0, 0, 0, 0},        // END
    {1, 1, 1, 1, 1, 1},        // SLEEP
    {2, 2, 2, 2, 2, 2},        // NAP
    {3, 3, 3, 3, 3, 3},        // STOP
    {4, 4, 4, 4, 4, 4},        // OUTPUT
    {5, 5, 5, 5, 5, 5},        // HIGH
    {6, 6, 6, 6, 6, 6},        // TOGGLE
    {7, 7, 7, 7, 7, 7},        // LOW
    {8, 8, 8, 8, 8, 8},        // REVERSE
    {9, 9, 9, 9, 9, 9},        // GOTO
    {10, 10, 10, 10, 10, 10},  // GOSUB
    {11, 11, 11, 11, 11, 11},  // RETURN
    {12, 12, 12, 12, 12, 12},  // INPUT
    {13, 13, 13, 13, 13, 13},  // IF
    {14, 14, 14, 14, 14, 14},  // NEXT
    {15, 15, 15, 15, 15, 15},  // BRANCH
    {16, 16, 16, 16, 16, 16},  // LOOKUP
    {17, 17, 17, 17, 17, 17},  // LOOKDOWN
    {18, 18, 18, 18, 18, 18},  // RANDOM
    {19, 19, 19, 19, 19, 19},  // READ
    {20, 20, 20, 20, 20, 20},  // WRITE
    {21, 21, 21, 21, 21, 21},  // PAUSE
    {22, 22, 22, 22, 22, 22},  // FREQOUT
    {23, 23, 23, 23, 23, 23},  // FREQOUT with two frequencies
    {24, 24, 24, 24, 24, 24},  // DTMFOUT
    {25, 25, 25, 25, 25, 25},  // XOUT
    {26, 29, 29, 31, 31, 31},  // assignment
    {27, 26, 26, 26, 26, 26},  // GET
    {28, 27, 27, 27, 27, 27},  // PUT
    {29, 28, 28, 28, 28, 28},  // RUN
    {30, 30, 30, 29, 29, 29},  // MAINIO
    {31, 31, 31, 30, 30, 30},  // AUXIO
    {32, 32, 32, 32, 32, 32},  // SEROUT
    {33, 33, 33, 33, 33, 33},  // SEROUT with a flow pin
    {34, 34, 34, 34, 34, 34},  // SERIN
    {35, 35, 35, 35, 35, 35},  // SERIN with a flow pin
    {36, 36, 36, 36, 36, 36},  // PULSOUT
    {37, 37, 37, 37, 37, 37},  // PULSIN
    {38, 38, 38, 38, 38, 38},  // COUNT
    {39, 39, 39, 39, 39, 39},  // SHIFTIN
    {40, 40, 40, 40, 40, 40},  // SHIFTOUT
    {41, 41, 41, 41, 41, 41},  // RCTIME
    {42, 42, 42, 42, 42, 42},  // BUTTON
    {43, 43, 43, 43, 43, 43},  // PWM
    {44, 44, 44, 44, 44, 44},  // LCDIN
    {45, 45, 45, 45, 45, 45},  // LCDOUT
    {46, 46, 46, 46, 46, 46},  // LCDCMD
    {47, 47, 47, 47, 47, 47},  // I2CIN with a low address
    {48, 48, 48, 48, 48, 48},  // I2CIN
    {49, 49, 49, 49, 49, 49},  // I2COUT with a low address
    {50, 50, 50, 50, 50, 50},  // I2COUT
    {51, 51, 51, 51, 51, 51},  // POLLRUN
    {52, 52, 52, 52, 52, 52},  // POLLMODE
    {53, 53, 53, 53, 53, 53},  // POLLIN
    {54, 54, 54, 54, 54, 54},  // POLLOUT
    {55, 55, 55, 55, 55, 55},  // POLLWAIT
    {56, 56, 56, 56, 56, 56},  // OWOUT
    {57, 57, 57, 57, 57, 57},  // OWIN
    {58, 58, 58, 58, 58, 58},  // IOTERM
    {59, 59, 59, 59, 59, 59},  // STORE
    {60, 60, 60, 60, 60, 60},  // CONFIGPIN
    {61, 61, 61, 61, 61, 61},  // COMPARE
    {62, 62, 62, 62, 62, 62},
    {63, 63, 63, 63, 63, 63},
}};

int ByteOfBit(int bit) { return kEepromSize - 1 - (bit >> 3); }

int BitInByte(int bit) { return bit & 7; }

// Raises 124 with the span of the DATA element that wrote the byte.
[[noreturn]] void RaiseDataOverlap(TTokenizerContext& ctx, int address) {
  const TSourceSpan span = ctx.Stream.DataSpans[address];
  RaiseErrorAt(ctx, TMessage::DataOverlapsProgram, span.Start, span.Length);
}

// ORs up to 8 bits that fall into one byte at bit `pointer` and marks it as program; returns
// the bit pointer after them.
int WriteChunk(TTokenizerContext& ctx, int pointer, int count, unsigned bits) {
  const int address = ByteOfBit(pointer);
  std::uint8_t& flags = ctx.Record.EEPROMFlags[address];
  const std::uint8_t use = flags & kByteUseMask;
  if (use == kByteReservedData || use == kByteData) {
    ctx.Stream.BitPointer = pointer;
    RaiseDataOverlap(ctx, address);
  }
  const int freeBits = 8 - BitInByte(pointer);
  ctx.Record.EEPROM[address] |= static_cast<std::uint8_t>(bits << (freeBits - count));
  flags = kByteProgram;
  return pointer + count;
}

// The bit pointer is kept in a local: the byte stores could alias it.
void WriteBitsByChunks(TTokenizerContext& ctx, int count, unsigned value) {
  int pointer = ctx.Stream.BitPointer;
  int remaining = count;
  while (remaining > 0) {
    const int chunk = std::min(remaining, 8 - BitInByte(pointer));
    remaining -= chunk;
    pointer = WriteChunk(ctx, pointer, chunk, (value >> remaining) & ((1u << chunk) - 1));
  }
  ctx.Stream.BitPointer = pointer;
}

bool HoldsData(const TTokenizeRecord& record, int address) {
  const std::uint8_t use = record.EEPROMFlags[address] & kByteUseMask;
  return use == kByteReservedData || use == kByteData;
}

void OrProgramByte(TTokenizeRecord& record, int address, std::uint32_t bits) {
  record.EEPROM[address] |= static_cast<std::uint8_t>(bits);
  record.EEPROMFlags[address] = kByteProgram;
}

// Up to kMaxFastBits bits cover at most three bytes (downwards from `first`): they are
// placed in one 24-bit window and ORed in byte by byte. False, with nothing written, when
// one of the bytes holds DATA; the chunk writer then writes up to that byte and reports it.
bool WriteBitsAtOnce(TTokenizerContext& ctx, int count, unsigned value) {
  TTokenizeRecord& record = ctx.Record;
  const int pointer = ctx.Stream.BitPointer;
  const int first = ByteOfBit(pointer);
  const int bytes = first - ByteOfBit(pointer + count - 1) + 1;
  if (HoldsData(record, first) || (bytes > 1 && HoldsData(record, first - 1)) ||
      (bytes > 2 && HoldsData(record, first - 2))) {
    return false;
  }
  const std::uint32_t window = (value & ((1u << count) - 1))
                               << (kWindowBits - BitInByte(pointer) - count);
  OrProgramByte(record, first, window >> 16);
  if (bytes > 1) OrProgramByte(record, first - 1, window >> 8);
  if (bytes > 2) OrProgramByte(record, first - 2, window);
  ctx.Stream.BitPointer = pointer + count;
  return true;
}

// Writes an address into the 14-bit field at `position`; the bit pointer is kept.
void WriteAddressInto(TTokenizerContext& ctx, int position, int address) {
  const int saved = ctx.Stream.BitPointer;
  ctx.Stream.BitPointer = position;
  WriteAddress(ctx, address);
  ctx.Stream.BitPointer = saved;
}

bool BlockHoldsContent(const TTokenizeRecord& record, int block) {
  const std::uint8_t* flags = record.EEPROMFlags + block * kPacketDataSize;
  return std::any_of(flags, flags + kPacketDataSize, [](std::uint8_t f) {
    const std::uint8_t use = f & kByteUseMask;
    return use == kByteData || use == kByteProgram;
  });
}

void AppendPacket(TTokenizeRecord& record, int block) {
  std::uint8_t* packet = record.Packets + record.PacketCount * kPacketSize;
  const int first = block * kPacketDataSize;
  packet[0] = static_cast<std::uint8_t>(kPacketBlockBase + block);
  std::uint8_t sum = packet[0];
  for (int i = 0; i < kPacketDataSize; ++i) {
    packet[1 + i] = record.EEPROM[first + i];
    sum = static_cast<std::uint8_t>(sum + packet[1 + i]);
    record.EEPROMFlags[first + i] |= kByteInPacket;
  }
  packet[kPacketSize - 1] = static_cast<std::uint8_t>(-sum);
  ++record.PacketCount;
}

}  // namespace

void ResetStream(TTokenizerContext& ctx) {
  TTokenStream& stream = ctx.Stream;
  stream.BitPointer = 0;
  stream.FixupCount = 0;
  stream.GosubCounter = 0;
  std::fill(std::begin(stream.DataSpans), std::end(stream.DataSpans), TSourceSpan{});
}

void CountGosubs(TTokenizerContext& ctx) {
  int count = 0;
  for (int i = 0; i < ctx.Elements.EndMark; ++i) {
    const TElement& element = ctx.Elements.Items[i];
    if (element.Kind != ekInstruction || element.Value != inGosub) continue;
    if (++count > kMaxGosubs) {
      RaiseErrorAt(ctx, TMessage::TooManyGosubs, element.Start, element.Length);
    }
  }
  ctx.Record.GosubCount = static_cast<std::uint8_t>(count);
}

int ProgramHeaderBits(const TTokenizerContext& ctx) {
  return kGosubSlotBits * (ctx.Record.GosubCount + 1);
}

void BeginProgram(TTokenizerContext& ctx) {
  ctx.Stream.FixupCount = 0;
  ctx.Stream.GosubCounter = 0;
  ctx.Stream.BitPointer = ProgramHeaderBits(ctx);
}

void WriteStartAddress(TTokenizerContext& ctx) { WriteAddressAt(ctx, 0); }

int NextGosubNumber(TTokenizerContext& ctx) { return ++ctx.Stream.GosubCounter; }

void WriteGosubReturn(TTokenizerContext& ctx, int number) {
  WriteAddressAt(ctx, kGosubSlotBits * number);
}

void WriteBits(TTokenizerContext& ctx, int count, unsigned value) {
  if (ctx.Stream.BitPointer + count > kMaxProgramBits) RaiseError(ctx, TMessage::EepromFull);
  if (count <= 0) return;
  if (count > kMaxFastBits || !WriteBitsAtOnce(ctx, count, value)) {
    WriteBitsByChunks(ctx, count, value);
  }
}

void WriteAddress(TTokenizerContext& ctx, int address) {
  WriteBits(ctx, kAddressLowBits, static_cast<unsigned>(address) & 7u);
  WriteBits(ctx, kAddressHighBits, static_cast<unsigned>(address) >> kAddressLowBits);
}

int ReserveAddress(TTokenizerContext& ctx) {
  const int position = ctx.Stream.BitPointer;
  WriteBits(ctx, kAddressBits, 0);
  return position;
}

void WriteAddressAt(TTokenizerContext& ctx, int position) {
  WriteAddressInto(ctx, position, ctx.Stream.BitPointer);
}

std::uint8_t CommandToken(int model, TCommand command) {
  const int column = ModelFacts(model)->CommandColumn;
  return kCommandTokens[command][static_cast<std::size_t>(column)];
}

void WriteCommand(TTokenizerContext& ctx, TCommand command) {
  WriteBits(ctx, kCommandBits, CommandToken(ctx.Record.Model, command));
}

void LabelReference(TTokenizerContext& ctx) {
  const TElement element = NextElement(ctx);
  if (element.Kind == ekLabel) {
    WriteAddress(ctx, element.Value);
  } else if (element.Kind == ekUndefined) {
    // The field is reserved first: that is what bounds the fix-up list.
    const int position = ReserveAddress(ctx);
    TLabelFixup& fixup = ctx.Stream.Fixups[ctx.Stream.FixupCount++];
    fixup.Element = static_cast<std::uint16_t>(LastElementIndex(ctx));
    fixup.Position = static_cast<std::uint16_t>(position);
  } else {
    RaiseError(ctx, TMessage::ExpectedLabel);
  }
}

void ResolveFixups(TTokenizerContext& ctx) {
  for (int i = 0; i < ctx.Stream.FixupCount; ++i) {
    const TLabelFixup& fixup = ctx.Stream.Fixups[i];
    ctx.Elements.Cursor = fixup.Element;
    const TElement element = NextElement(ctx);
    if (element.Kind != ekLabel) RaiseError(ctx, TMessage::UndefinedLabel);
    WriteAddressInto(ctx, fixup.Position, element.Value);
  }
}

void BuildPackets(TTokenizerContext& ctx) {
  TTokenizeRecord& record = ctx.Record;
  record.PacketCount = 0;
  for (int block = 0; block < kEepromSize / kPacketDataSize; ++block) {
    if (BlockHoldsContent(record, block)) AppendPacket(record, block);
  }
}

}  // namespace zirko
