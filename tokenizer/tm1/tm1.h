#pragma once
// First-generation (TM1) tokenizer: TBASIC 1.0 into the 256-byte EEPROM image.
// Self-contained: own record, scanner, symbol area, bit writer and messages.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

namespace zirko::tm1 {

inline constexpr int kSourceSize = 65536;        // bytes: up to 65,535 characters + terminator
inline constexpr int kMaxSourceLength = 65535;   // characters
inline constexpr int kImageSize = 256;           // bytes of program EEPROM
inline constexpr int kUsageSize = 5;             // bytes of RAM-usage masks
inline constexpr int kSymbolAreaSize = 4096;     // bytes
inline constexpr int kChainHeadCount = 256;      // 16-bit chain heads at the start of the area
inline constexpr int kDebugDataSize = 1024;      // bytes of DEBUG description table
inline constexpr int kReservedWordCount = 147;
inline constexpr int kMaxGosubs = 15;            // GOSUB statements per program
inline constexpr int kMaxNestedFors = 8;

inline constexpr std::uint8_t kFlagInImage = 0x80;  // every TM1 byte is downloaded
inline constexpr std::uint8_t kFlagProgram = 3;
inline constexpr std::uint8_t kFlagData = 2;

// The type byte of a symbol-area entry and of a scanned token.
enum class TTM1Type : std::uint8_t {
  Constant, Variable, Label, Undefined, Instruction, Rem, Symbol, Eeprom, Bsave, Min, Max,
  And, Or, Then, To, Step, DebugControl, DebugFormat, NotEqual, LessEqual, GreaterEqual,
  AssignNegative, MultiplyHigh, Modulo, AndNot, OrNot, XorNot, Equal, Plus, Minus, Multiply,
  Divide, Less, Greater, BitAnd, BitOr, BitXor, Hash, LeftParen, RightParen, Comma, Colon,
  EndOfLine,
};
inline constexpr int kTypeCount = 43;

// Request/result record of one compile. The caller writes Source and SourceLength, calls
// Run (or ReservedWords) and reads the rest. Plain data: keep one for the process.
struct TTM1Record {
  std::uint8_t Succeeded = 0;
  const char* ErrorText = "";                 // numbered message of the failure, or empty
  std::int32_t DebugCount = 0;                // DEBUG statements = entries in DebugData
  std::uint8_t GosubCount = 0;                // 0..15
  char Source[kSourceSize] = {};              // Run rewrites control characters to line ends
  std::int32_t SourceLength = 0;
  std::int32_t ErrorStart = 0;                // 0-based offset of the failing token
  std::int32_t ErrorLength = 0;               // its end minus start plus 1
  std::uint8_t EEPROM[kImageSize] = {};
  std::uint8_t EEPROMFlags[kImageSize] = {};  // kFlagInImage | kFlagProgram / kFlagData
  std::uint8_t Usage[kUsageSize] = {};        // BIT0..15, B0..B13 in bytes 0..3; W0..W6 in 4
  std::uint8_t SymbolArea[kSymbolAreaSize] = {};
  std::int32_t SymbolAreaLength = 0;          // bytes used, chain heads included
  std::uint8_t DebugData[kDebugDataSize] = {};
  std::int32_t DebugDataLength = 0;           // bytes of DebugData in use
};

// Compiles Source[0..SourceLength) into EEPROM, EEPROMFlags, Usage, DebugData, DebugCount
// and GosubCount. On failure Succeeded stays 0 and ErrorText/ErrorStart/ErrorLength say why.
// Its own errors never leave it; anything else (a defect) reaches the caller's guard.
// Returns Succeeded.
bool Run(TTM1Record& record);

// Fills the symbol area with the 147 reserved words only. Never throws. Returns Succeeded.
bool ReservedWords(TTM1Record& record) noexcept;

// Element kind of the second-generation tokenizer that stands for a TM1 type
// (used when listing reserved words for highlighting).
std::uint8_t KindOfType(TTM1Type type);

// The download form of the image: packets[255 - i] = EEPROM[i].
void CopyReversedImage(const TTM1Record& record, std::span<std::uint8_t, kImageSize> packets);

// One symbol-area entry.
struct TTM1Symbol {
  std::string_view Name;
  TTM1Type Type = TTM1Type::Undefined;
  std::uint16_t Value = 0;
  std::uint8_t Kind = 0;  // KindOfType(Type)
};

// The entries of a record's symbol area in the order they were added (reserved words in
// table order first, then labels and SYMBOL names). Valid while the record is unchanged.
class TTM1SymbolList {
public:
  class Iterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = TTM1Symbol;
    using difference_type = std::ptrdiff_t;
    using pointer = const TTM1Symbol*;
    using reference = const TTM1Symbol&;

    Iterator(const TTM1Record* record, int offset);
    const TTM1Symbol& operator*() const { return m_symbol; }
    const TTM1Symbol* operator->() const { return &m_symbol; }
    Iterator& operator++();
    bool operator==(const Iterator& other) const { return m_offset == other.m_offset; }

  private:
    void Load();
    const TTM1Record* m_record;
    int m_offset;
    int m_next = 0;
    TTM1Symbol m_symbol;
  };

  explicit TTM1SymbolList(const TTM1Record& record) : m_record(&record) {}
  Iterator begin() const;
  Iterator end() const;

private:
  const TTM1Record* m_record;
};

}  // namespace zirko::tm1
