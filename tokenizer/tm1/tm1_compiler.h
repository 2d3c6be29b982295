#pragma once
// The two-pass TM1 compiler. One instance per run; all state in fixed-size members.

#include <array>
#include <cstdint>

#include "tm1.h"
#include "tm1_messages.h"
#include "tm1_scanner.h"
#include "tm1_symbols.h"
#include "tm1_token.h"
#include "tm1_words.h"

namespace zirko::tm1 {

inline constexpr int kImageBits = 8 * kImageSize;     // bits
inline constexpr int kFirstStatementBit = 19;         // bits 0..18 hold the program header
inline constexpr int kGosubTableAddressBit = 8;       // 11-bit start of the GOSUB return table
inline constexpr int kAddressBits = 11;
inline constexpr int kDebugEntrySize = 4;             // bytes: bit address, description offset

class TCompiler {
public:
  TCompiler(TTM1Record& record, TSymbolArea& symbols);

  // Runs both passes and merges program and data into the record; raises ETM1Error.
  void Compile();

private:
  struct TForRecord {
    std::uint8_t Variable;
    TToken Start, End, Step;
    bool Up;
    int LoopAddress;
  };

  void RunPass(int pass);
  void WriteHeader();
  void MergeImage();

  // Statements.
  void Statement();
  void LabelDefinition();
  void Instruction();
  void InstructionFields(TInstruction instruction, const TToken& word);
  void Assignment();
  void IfStatement();
  void ForStatement(const TToken& word);
  void NextStatement();
  void GosubStatement(const TToken& word);
  void LookupStatement();
  void SoundStatement();
  void SeroutStatement();
  void SerinStatement();
  void SerinItems();
  void DebugStatement();
  void DebugItem();
  void DebugVariable(std::uint16_t format, bool echoName);
  void SymbolStatement();
  void EepromStatement();
  void StoreData(const TToken& item);
  void EndOfStatement();

  // Fields.
  void Operand();
  void WriteOperand(const TToken& token);
  void CheckOperand(const TToken& token);
  void Variable();
  std::uint8_t TakeVariable();
  void Label();
  void Comma();
  int Placeholder(int width);
  void FillNextAddress(int placeholder);
  template <typename Item> void List(Item item);

  // Bit writer and tokens.
  void WriteBits(std::uint32_t value, int width);
  void WriteBitsAt(int bit, std::uint32_t value, int width);
  void EmitDebug(std::uint8_t byte);
  void SetUsage(std::uint8_t variableCode);
  void Advance();
  void Expect(TTM1Type type, TTM1Message message);
  [[noreturn]] void FailAt(TTM1Message message, const TToken& token);

  TTM1Record& m_record;
  TSymbolArea& m_symbols;
  TScanner m_scanner;
  TToken m_token;

  int m_pass = 1;
  int m_bit = 0;
  int m_programEnd = 0;   // from pass 1: where the GOSUB return table starts
  int m_dataLimit = 0;    // first EEPROM address that the program occupies
  int m_dataPointer = 0;
  int m_gosubCount = 0;
  int m_debugCount = 0;
  int m_debugWrite = 0;   // next description byte in DebugData
  int m_forDepth = 0;
  std::array<TForRecord, kMaxNestedFors> m_fors{};
  std::array<std::uint8_t, kImageSize> m_program{};  // program byte i is EEPROM byte 255 - i
  std::array<bool, kImageSize> m_programWritten{};
  std::array<std::uint8_t, kImageSize> m_data{};     // by EEPROM address
  std::array<bool, kImageSize> m_dataWritten{};
};

}  // namespace zirko::tm1
