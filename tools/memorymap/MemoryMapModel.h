#pragma once
// The memory map of one compiled program: what each EEPROM byte holds and which RAM
// register bits its variables take, with the texts the window shows. No widgets; the shell
// fills TMemoryMapInput from its slot results.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kMapEepromBytes = 2048;   // per second-generation program
inline constexpr int kMapTM1EepromBytes = 256;
inline constexpr int kMapBytesPerRow = 16;
inline constexpr int kMapRamBits = 16;         // bits of one RAM register
inline constexpr int kMapModelTM1 = 1;         // model numbers 1..7 = TM1..TM2F
inline constexpr int kMapModelTM2 = 2;
inline constexpr int kMapModelTM2F = 7;

// One compiled program slot: the same-named fields of the shell's slot result.
struct TMemoryMapProgram {
  std::uint8_t GosubCount = 0;  // TM1: nonzero when GOSUB is used
  std::array<std::uint8_t, kMapEepromBytes> EEPROM{};
  // Bits 0-2 the kind of byte (TByteKind), bit 7 set in rows that are downloaded.
  std::array<std::uint8_t, kMapEepromBytes> EEPROMFlags{};
  std::array<std::uint8_t, 4> VarCounts{};  // bit, nibble, byte and word variables
  // TM1: bit variables Bit0..15 (16-bit LE), byte variables B0..B13 (16-bit LE), words W0..W6.
  std::array<std::uint8_t, 5> TM1Usage{};
};

// Copies the same-named fields of a slot result or a tokenizer record.
template <typename TResult>
TMemoryMapProgram MemoryMapProgramOf(const TResult& result) {
  TMemoryMapProgram program;
  program.GosubCount = result.GosubCount;
  std::copy_n(result.EEPROM, program.EEPROM.size(), program.EEPROM.begin());
  std::copy_n(result.EEPROMFlags, program.EEPROMFlags.size(), program.EEPROMFlags.begin());
  std::copy_n(result.VarCounts, program.VarCounts.size(), program.VarCounts.begin());
  std::copy_n(result.TM1Usage, program.TM1Usage.size(), program.TM1Usage.begin());
  return program;
}

// What the shell hands the window after the project compiled.
struct TMemoryMapInput {
  int Model = 0;                            // 1..7
  QStringList SlotFiles;                    // per project slot, its file (a folder is dropped)
  std::vector<TMemoryMapProgram> Programs;  // per project slot
  int ActiveSlot = 0;                       // the slot of the active page
};

enum class TByteKind : std::uint8_t { Free = 0, ReservedData, Data, Program };
enum class TRamColour : std::uint8_t {
  Unused = 0, Pins, Word, Byte, Nibble, Bit, Gosub, Conflict,
};

struct TMapRgb {
  std::uint8_t R, G, B;
};
// By TByteKind; Free is drawn in the button face colour instead.
inline constexpr TMapRgb kByteKindColours[] = {{0, 0, 0}, {0, 128, 128}, {102, 204, 204},
                                            {102, 153, 204}};
inline constexpr const char* kByteKindLegends[] = {"", "- Undef. Data", "- Def. Data",
                                                   "- Program"};
// By TRamColour.
inline constexpr TMapRgb kRamColours[] = {{192, 192, 192}, {128, 0, 0},   {102, 102, 153},
                                       {51, 153, 51},   {0, 128, 156}, {153, 102, 153},
                                       {255, 255, 0},   {254, 255, 0}};
inline constexpr const char* kRamLegends[] = {"- Unused", "- I/O Pins", "- Word",  "- Byte",
                                              "- Nibble", "- Bit",      "- GOSUB", ""};
inline constexpr TMapRgb kOverviewFrameColour = {204, 0, 0};
inline constexpr const char* kGosubConflictText =
    "Use of B12, B13, or W6 conflicts with the GOSUB return stack.  Do not use B12, B13, or W6 "
    "with programs that require the GOSUB instruction.";

class TMemoryMapModel {
 public:
  // The source list (slot entries on TM2A..TM2F, slot 0's file otherwise) and the active
  // slot loaded.
  void Open(const TMemoryMapInput& input);

  const QStringList& SourceEntries() const { return m_sources; }
  bool SourceEnabled() const { return !SingleProgram(); }
  int SelectedSource() const { return m_selected; }
  // Loads the slot named by the entry's leading digit (slot 0 on TM1 and TM2).
  void SelectSource(int index);
  int Slot() const { return m_slot; }

  int Model() const { return m_input.Model; }
  bool FirstGeneration() const { return m_input.Model == kMapModelTM1; }
  int Bytes() const { return FirstGeneration() ? kMapTM1EepromBytes : kMapEepromBytes; }
  int GridRows() const { return Bytes() / kMapBytesPerRow; }
  // "000", "010", ... for grid row r (from 0).
  static QString RowAddress(int row);
  // Empty for a byte whose flags are 0; else two hex digits or, in ASCII, the character
  // ("." for control codes).
  QString CellText(int address, bool ascii) const;
  TByteKind Kind(int address) const;
  // Bytes of kinds 1-3: flags neither 0 nor 80h.
  int UsedBytes() const;
  // The grid row of the first byte in use; 0 when none is.
  int FirstUsedRow() const;
  // "Memory Map - EEPROM 12% Full (0:main.tmb)"
  QString Caption() const;

  int RamRows() const { return FirstGeneration() ? 8 : 16; }
  QString RamRowLabel(int row) const;
  // Bit 0..15 of RAM row (register) row.
  TRamColour RamCell(int row, int bit) const { return m_ram.at(row * kMapRamBits + bit); }
  // A TM1 program uses B12, B13 or W6 beside GOSUB.
  bool Conflict() const { return m_conflict; }
  // The RAM legend's entries in order: the nibble entry is GOSUB's on TM1, after the bits.
  std::vector<TRamColour> RamLegend() const;

 private:
  bool SingleProgram() const { return m_input.Model <= kMapModelTM2; }
  const TMemoryMapProgram& Program() const;
  void LoadSlot(int slot);
  void BuildRam();
  void PackVariables();
  void ColourTM1Variables();
  void Fill(int firstCell, int cells, TRamColour colour);

  TMemoryMapInput m_input;
  QStringList m_sources;
  int m_selected = 0;
  int m_slot = 0;
  std::array<TRamColour, 16 * kMapRamBits> m_ram{};
  bool m_conflict = false;
};
