#pragma once
// The token stream: program bits written into the EEPROM image from the top down, the
// per-byte usage flags, label fix-ups and the download packets.

#include <cstdint>

#include "capacities.h"

namespace zirko {

struct TTokenizerContext;

inline constexpr int kMaxProgramBits = kEepromSize * 8;  // bits: the whole EEPROM
inline constexpr int kAddressBits = 14;                  // bits of a code address field
inline constexpr int kCommandBits = 7;                   // bits of a command token
inline constexpr int kCommandCount = 64;                 // abstract commands 0..63
inline constexpr int kMaxGosubs = 255;                   // GOSUB words in one program

// Every fix-up owns the distinct 14-bit field it reserved in the program bits, so the
// EEPROM cannot hold more fix-ups than this and the list can never overflow.
inline constexpr int kMaxFixups = kMaxProgramBits / kAddressBits;

// Abstract commands, translated per model by WriteCommand.
enum TCommand : std::uint8_t {
  cmEnd, cmSleep, cmNap, cmStop, cmOutput, cmHigh, cmToggle, cmLow, cmReverse, cmGoto,
  cmGosub, cmReturn, cmInput, cmIf, cmNext, cmBranch, cmLookUp, cmLookDown, cmRandom, cmRead,
  cmWrite, cmPause, cmFreqOut, cmFreqOut2, cmDtmfOut, cmXout, cmAssign, cmGet, cmPut, cmRun,
  cmMainIo, cmAuxio, cmSerOut, cmSerOutFlow, cmSerIn, cmSerInFlow, cmPulsOut, cmPulsIn,
  cmCount, cmShiftIn, cmShiftOut, cmRcTime, cmButton, cmPwm, cmLcdIn, cmLcdOut, cmLcdCmd,
  cmI2cInLow, cmI2cIn, cmI2cOutLow, cmI2cOut, cmPollRun, cmPollMode, cmPollIn, cmPollOut,
  cmPollWait, cmOwOut, cmOwIn, cmIoTerm, cmStore, cmConfigPin, cmCompare,
};
static_assert(cmCompare == 61, "abstract command numbers run 0..61 of 64");

struct TSourceSpan {
  std::uint16_t Start = 0;
  std::uint16_t Length = 0;
};

// A label reference compiled before its label was defined.
struct TLabelFixup {
  std::uint16_t Element = 0;   // index of the referring name in the element list
  std::uint16_t Position = 0;  // bit position of its reserved 14-bit field
};

struct TTokenStream {
  int BitPointer = 0;                  // program bits written so far
  TSourceSpan DataSpans[kEepromSize];  // the DATA element that wrote each byte
  TLabelFixup Fixups[kMaxFixups];
  int FixupCount = 0;
  int GosubCounter = 0;                // GOSUBs compiled so far
};

// Empties the stream before a compile: no bits, no fix-ups, no DATA spans.
void ResetStream(TTokenizerContext& ctx);

// Counts the GOSUB words left in the element list into Record.GosubCount; the 256th gives
// "145-Limit of 255 GOSUBs exceeded" with its span.
void CountGosubs(TTokenizerContext& ctx);

// Bits of the program header: the start address and one return slot per GOSUB.
int ProgramHeaderBits(const TTokenizerContext& ctx);

// Before the first statement: fix-ups cleared, GOSUB counter 0, bit pointer past the
// header.
void BeginProgram(TTokenizerContext& ctx);

// Writes the current bit pointer into the header's start address field (bits 0..13).
void WriteStartAddress(TTokenizerContext& ctx);

// The number of the next GOSUB in program order (1 for the first).
int NextGosubNumber(TTokenizerContext& ctx);

// Writes the current bit pointer into the return slot of GOSUB `number`.
void WriteGosubReturn(TTokenizerContext& ctx, int number);

// Appends the low `count` bits (count 0..16) of value, most significant first. "127-EEPROM
// full" past the last program bit; "124-Data occupies same location as program" with the
// DATA's span when a bit lands in a DATA byte.
void WriteBits(TTokenizerContext& ctx, int count, unsigned value);

// A code address in the 14-bit format: the low 3 bits, then address div 8 in 11 bits.
void WriteAddress(TTokenizerContext& ctx, int address);

// Reserves a 14-bit field (all zero bits, marked as program) and returns its position.
int ReserveAddress(TTokenizerContext& ctx);

// Writes the current bit pointer as an address into the field reserved at `position`;
// the bit pointer is kept.
void WriteAddressAt(TTokenizerContext& ctx, int position);

// The model's 7-bit token for an abstract command (TM2..TM2F).
std::uint8_t CommandToken(int model, TCommand command);

// Writes the 7-bit command token of the record's model.
void WriteCommand(TTokenizerContext& ctx, TCommand command);

// Reads a label: a defined label writes its address, a name not yet defined reserves its
// field and records a fix-up; anything else is "148-Expected a label".
void LabelReference(TTokenizerContext& ctx);

// After the last statement fills every fix-up's field with its label's address; a name
// still not a label gives "111-Undefined label" with the span of that reference.
void ResolveFixups(TTokenizerContext& ctx);

// Cuts every block of 16 bytes that holds initialised data or program into an 18-byte
// packet (block byte, the bytes, checksum) and marks its bytes as sent.
void BuildPackets(TTokenizerContext& ctx);

}  // namespace zirko
