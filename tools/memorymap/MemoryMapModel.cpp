/*
 * Turns one compiled slot into the window's texts and colours: Open builds the source list and
 * loads a slot, SelectSource maps an entry back to its slot, and LoadSlot rebuilds the RAM cell
 * array from that slot's variable data. The EEPROM queries (CellText, Kind, UsedBytes,
 * FirstUsedRow, Caption) read the loaded slot's flags directly each time, so they need no rebuild,
 * while RamCell and Conflict return only what BuildRam last stored. Open must run before any
 * query, and every slot change goes through LoadSlot so that the RAM map follows it.
 */
#include "MemoryMapModel.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr std::uint8_t kKindMask = 0x07;
constexpr std::uint8_t kDownloadedOnly = 0x80;
constexpr int kTM1Words = 7;        // W0..W6
constexpr int kTM1Bytes = 14;       // B0..B13
constexpr int kTM1Bits = 16;        // Bit0..Bit15
constexpr int kTM1StackWord = 6;    // W6 holds the GOSUB return stack
constexpr int kTM1StackBytes[] = {12, 13};
constexpr int kPinRowsTM1 = 1;
constexpr int kPinRowsOthers = 3;   // INS, OUTS, DIRS

enum TVarCount { kBitCount = 0, kNibbleCount, kByteCount, kWordCount };

int LittleEndian(const std::array<std::uint8_t, 5>& bytes, int at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

bool IsStackByte(int j) { return j == kTM1StackBytes[0] || j == kTM1StackBytes[1]; }

}  // namespace

void TMemoryMapModel::Open(const TMemoryMapInput& input) {
  m_input = input;
  m_sources.clear();
  // Only slots that have both a file and a program are listed, so a shorter of the two lists
  // limits the count.
  const int slotCount = static_cast<int>(std::min(input.SlotFiles.size(),
                                              static_cast<qsizetype>(input.Programs.size())));
  if (SingleProgram()) {
    // TM1 and TM2 show one bare file name, or an empty entry when no slot came in, so the list is
    // never empty.
    m_sources << (slotCount > 0 ? QFileInfo(input.SlotFiles[0]).fileName() : QString());
    SelectSource(0);
    return;
  }
  for (int slot = 0; slot < slotCount; ++slot)
    m_sources << QString::number(slot) + ':' + QFileInfo(input.SlotFiles[slot]).fileName();
  // The active slot is clamped into the listed range; with no slots it becomes 0.
  SelectSource(std::clamp(input.ActiveSlot, 0, std::max(slotCount - 1, 0)));
}

void TMemoryMapModel::SelectSource(int index) {
  // With an empty list the clamp still yields 0, and value() then gives an empty entry, which
  // loads slot 0.
  m_selected = std::clamp(index, 0, std::max(static_cast<int>(m_sources.size()) - 1, 0));
  const QString entry = m_sources.value(m_selected);
  // The single-program check is needed because a bare file name may itself start with a digit;
  // "3:main.tmb" loads slot 3.
  const bool numbered = !SingleProgram() && !entry.isEmpty() && entry[0].isDigit();
  LoadSlot(numbered ? entry[0].digitValue() : 0);
}

void TMemoryMapModel::LoadSlot(int slot) {
  m_slot = slot;
  BuildRam();
}

const TMemoryMapProgram& TMemoryMapModel::Program() const {
  static const TMemoryMapProgram kEmpty;
  // A slot beyond the programs reads as an all-empty program, so every cell is blank and Free.
  return m_slot < static_cast<int>(m_input.Programs.size()) ? m_input.Programs[m_slot] : kEmpty;
}

QString TMemoryMapModel::RowAddress(int row) {
  return QString("%1").arg(row * kMapBytesPerRow, 3, 16, QChar('0')).toUpper();
}

QString TMemoryMapModel::CellText(int address, bool ascii) const {
  const TMemoryMapProgram& program = Program();
  // A byte whose flags are 0 is blank even if its value is not; at() throws for an address past
  // the 2048 stored bytes.
  if (program.EEPROMFlags.at(address) == 0) return {};
  const std::uint8_t byte = program.EEPROM[address];
  if (!ascii) return QString("%1").arg(byte, 2, 16, QChar('0')).toUpper();
  // Control codes would draw nothing or break the cell.
  if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) return QStringLiteral(".");
  return QString(QChar(byte));
}

TByteKind TMemoryMapModel::Kind(int address) const {
  const int kind = Program().EEPROMFlags.at(address) & kKindMask;
  // Kind values 4 to 7 in the low three bits are treated as Free.
  return kind <= static_cast<int>(TByteKind::Program) ? static_cast<TByteKind>(kind)
                                                      : TByteKind::Free;
}

int TMemoryMapModel::UsedBytes() const {
  const auto& flags = Program().EEPROMFlags;
  // Only the model's bytes are counted (the first 256 on TM1); flag 83h counts, flag 80h alone
  // does not.
  return static_cast<int>(std::count_if(flags.begin(), flags.begin() + Bytes(), [](auto f) {
    return f != 0 && f != kDownloadedOnly;
  }));
}

int TMemoryMapModel::FirstUsedRow() const {
  // Address 25h, the first byte in use, gives row 2.
  for (int address = 0; address < Bytes(); ++address)
    if (Kind(address) != TByteKind::Free) return address / kMapBytesPerRow;
  return 0;
}

QString TMemoryMapModel::Caption() const {
  return QString("Memory Map - EEPROM %1% Full (%2)")
      .arg(UsedBytes() * 100 / Bytes())
      .arg(m_sources.value(m_selected));
}

QString TMemoryMapModel::RamRowLabel(int row) const {
  // TM1 row 0 is the port and row 3 is W2; on the others row 3 is REG0 and row 15 is REG12.
  if (FirstGeneration()) return row == 0 ? QStringLiteral("PORT:") : QString("W%1:").arg(row - 1);
  static const char* const kIoRows[] = {"INS:", "OUTS:", "DIRS:"};
  return row < kPinRowsOthers ? QString(kIoRows[row]) : QString("REG%1:").arg(row - 3);
}

std::vector<TRamColour> TMemoryMapModel::RamLegend() const {
  using C = TRamColour;
  if (FirstGeneration()) return {C::Unused, C::Pins, C::Word, C::Byte, C::Bit, C::Gosub};
  return {C::Unused, C::Pins, C::Word, C::Byte, C::Nibble, C::Bit};
}

void TMemoryMapModel::Fill(int firstCell, int cells, TRamColour colour) {
  // Cells are clipped to the model's rows, 128 on TM1 and 256 otherwise, and a negative start is
  // raised to 0.
  const int end = std::min(firstCell + cells, RamRows() * kMapRamBits);
  for (int cell = std::max(firstCell, 0); cell < end; ++cell) m_ram[cell] = colour;
}

void TMemoryMapModel::BuildRam() {
  // Everything is reset first so that colours and the conflict flag of the slot shown before do
  // not carry over.
  m_ram.fill(TRamColour::Unused);
  m_conflict = false;
  Fill(0, (FirstGeneration() ? kPinRowsTM1 : kPinRowsOthers) * kMapRamBits, TRamColour::Pins);
  if (FirstGeneration())
    ColourTM1Variables();
  else
    PackVariables();
}

// Words, bytes, nibbles, then bits, one after another from the first register; a count
// beyond the registers (a stale or damaged slot) stops at the last cell.
void TMemoryMapModel::PackVariables() {
  const auto& counts = Program().VarCounts;
  const std::pair<int, TRamColour> runs[] = {
      {16 * counts[kWordCount], TRamColour::Word},
      {8 * counts[kByteCount], TRamColour::Byte},
      {4 * counts[kNibbleCount], TRamColour::Nibble},
      {counts[kBitCount], TRamColour::Bit},
  };
  // Packing starts at row 3, after the three pin rows: two words fill cells 48 to 79, and three
  // bytes then take 80 to 103.
  int cell = kPinRowsOthers * kMapRamBits;
  for (const auto& [cells, colour] : runs) {
    Fill(cell, cells, colour);
    cell += cells;
  }
}

// W0..W6 are rows 1..7; B(2k) and B(2k+1) the low and high halves of Wk; Bit0..15 the bits
// of W0. GOSUB keeps its return stack in W6, so B12, B13 and W6 conflict with it.
void TMemoryMapModel::ColourTM1Variables() {
  const TMemoryMapProgram& program = Program();
  const bool gosub = program.GosubCount != 0;
  // TM1Usage bytes 0-1 hold the bit flags, 2-3 the byte flags and byte 4 the word flags, one bit
  // per variable.
  const int words = program.TM1Usage[4];
  const int bytes = LittleEndian(program.TM1Usage, 2);
  const int bits = LittleEndian(program.TM1Usage, 0);
  for (int j = 0; j < kTM1Words; ++j) {
    const bool used = words & (1 << j);
    // An unused W6 is still coloured while GOSUB is in use, to show the stack it holds.
    if (!used && !(j == kTM1StackWord && gosub)) continue;
    TRamColour colour = TRamColour::Word;
    if (j == kTM1StackWord && gosub) {
      colour = used ? TRamColour::Conflict : TRamColour::Gosub;
      m_conflict = m_conflict || used;
    }
    Fill((j + 1) * kMapRamBits, kMapRamBits, colour);
  }
  for (int j = 0; j < kTM1Bytes; ++j) {
    if (!(bytes & (1 << j))) continue;
    const bool clash = gosub && IsStackByte(j);
    // Bj starts at row 1 plus 8j cells, so B12 and B13 fall in row 7, W6, and a byte drawn there
    // overwrites the word colour.
    Fill(kMapRamBits + 8 * j, 8, clash ? TRamColour::Conflict : TRamColour::Byte);
    m_conflict = m_conflict || clash;
  }
  for (int j = 0; j < kTM1Bits; ++j)
    if (bits & (1 << j)) Fill(kMapRamBits + j, 1, TRamColour::Bit);
}
