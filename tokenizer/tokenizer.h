#pragma once
// The TBASIC tokenizer: one request/result record and the two entry operations.
// Single instance, not reentrant: create one TTokenizer for the process and reuse it.

#include <cstdint>
#include <memory>

#include "capacities.h"

namespace zirko {

// Language versions as the record holds them.
inline constexpr std::int32_t kVersion10 = 100;
inline constexpr std::int32_t kVersion20 = 200;
inline constexpr std::int32_t kVersion25 = 250;

// EEPROMFlags: the low two bits say what a byte holds, bit 7 that a packet carries it.
inline constexpr std::uint8_t kByteFree = 0;
inline constexpr std::uint8_t kByteReservedData = 1;
inline constexpr std::uint8_t kByteData = 2;
inline constexpr std::uint8_t kByteProgram = 3;
inline constexpr std::uint8_t kByteUseMask = 3;
inline constexpr std::uint8_t kByteInPacket = 0x80;

// Refusal of a text the tokenizer cannot hold (SourceLength above kMaxSourceLength).
inline constexpr const char* kSourceTooLargeText =
    "Cannot compile.  Source size exceeds 64K bytes.";

// The shared request/result record. The caller fills Source, SourceLength and Model, clears
// Packets, calls Tokenize or GetReservedWords and reads the results from the same record.
struct TTokenizeRecord {
  std::uint8_t Succeeded = 0;
  const char* ErrorText = "";        // numbered message of the last error, or empty
  std::uint8_t DebugFlag = 0;        // program uses DEBUG or DEBUGIN
  std::int32_t DebugDataSize = 0;    // TM1: entries in DebugData
  std::uint8_t GosubCount = 0;
  std::uint8_t Model = 0;            // 1..7 = TM1..TM2F, 0 = none; in and out
  std::int32_t ModelPos = 0;         // offset of the model name in $ZIRKO, 0 when none
  char ProjectFile[kMaxProjectFiles][kMaxFileNameLength + 1] = {};
  std::int32_t ProjectFilePos[kMaxProjectFiles] = {};
  char PortName[kMaxNameLength + 1] = {};
  std::int32_t PortPos = 0;
  std::int32_t Version = 0;          // kVersion10, kVersion20 or kVersion25
  std::int32_t VersionPos = 0;
  std::uint8_t Source[kSourceSize + 1] = {};  // rewritten: control characters become 3
  std::int32_t SourceLength = 0;     // in: characters; out of GetReservedWords: list length
  std::int32_t ErrorStart = 0;       // 0-based offset of the first character in error
  std::int32_t ErrorLength = 0;
  std::uint8_t EEPROM[kEepromSize] = {};
  std::uint8_t EEPROMFlags[kEepromSize] = {};  // kByte... values
  std::uint8_t VarCounts[kVarSizeCount] = {};  // BIT, NIB, BYTE, WORD variables declared
  std::uint8_t TM1Usage[kTM1UsageSize] = {};
  std::uint8_t PacketCount = 0;
  std::uint8_t Packets[kPacketsSize] = {};     // TM1: the 256-byte image, reversed

  // TM1: the DEBUG description table; a successful TM1 compile writes it over the end of
  // Source.
  const std::uint8_t* DebugData() const { return Source + kDebugDataOffset; }
  std::uint8_t* DebugData() { return Source + kDebugDataOffset; }
};

struct TTokenizerContext;

// Owns the record and every table of the compiler for the life of the process.
class TTokenizer {
public:
  TTokenizer();
  ~TTokenizer();
  TTokenizer(const TTokenizer&) = delete;
  TTokenizer& operator=(const TTokenizer&) = delete;

  TTokenizeRecord& Record();
  const TTokenizeRecord& Record() const;

  // Reads the comment directives and, unless DirectivesOnly, compiles Source for Model.
  // Returns Succeeded; never throws.
  bool Tokenize(bool DirectivesOnly, bool ParseModuleDirective, bool RelaxVersionCheck);

  // Writes the reserved words of Model and Version into Source as name, 0, category
  // entries followed by one more 0. Returns Succeeded; never throws.
  bool GetReservedWords();

  // The compiler state behind the record, for the passes' own tests.
  TTokenizerContext& Context();

private:
  std::unique_ptr<TTokenizerContext> m_context;
};

}  // namespace zirko
