// The memory map of programs compiled by the tokenizer: RAM use per model, GOSUB conflicts
// on a TM1, the fill level and the source list.

#include "memorymap/MemoryMapModel.h"

#include "CompiledProgram.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// One letter per RAM cell colour, by TRamColour.
constexpr char kCellLetters[] = ".PWBNbGX";

// Checks how TMemoryMapModel turns compiled programs into a RAM register grid, an EEPROM byte grid
// with a caption, and a list of sources. MapOf is the single way in: it pads the file list so each
// program has a path, then hands model, files, programs and active index to Open, and every query
// after that reads the opened map. RamRow renders one register row as letters from kCellLetters,
// indexed by the cell's TRamColour value, so each check compares a whole row as one string.
// Programs come either from Compile on BASIC source or from hand-filled TMemoryMapProgram values.
TMemoryMapModel MapOf(int model, const std::vector<TMemoryMapProgram>& programs,
                      QStringList files = {}, int active = 0) {
  // Paths are numbered by their position in the list, so the first padded program is
  // /work/prog0.bas, the name the caption checks expect.
  while (files.size() < static_cast<qsizetype>(programs.size()))
    files << QString("/work/prog%1.bas").arg(files.size());
  TMemoryMapModel map;
  map.Open({model, files, programs, active});
  return map;
}

// Register row as letters, bit 15 first as drawn.
std::string RamRow(const TMemoryMapModel& map, int row) {
  std::string text;
  // Counts down from kMapRamBits - 1 so the leftmost letter is the highest bit; in
  // "GGGGGGGGXXXXXXXX" the X cells are bits 7 to 0.
  for (int bit = kMapRamBits - 1; bit >= 0; --bit)
    text += kCellLetters[static_cast<int>(map.RamCell(row, bit))];
  return text;
}

// One program compiled for one model, the register rows to check and whether the map must report a
// GOSUB conflict.
struct TRamCase {
  const char* Name;
  int Model;
  std::string Source;
  std::vector<std::pair<int, std::string>> Rows;  // register row, expected letters
  bool Conflict;
};

TEST(MemoryMapModel, RamUseOfCompiledPrograms) {
  const std::string tm1 = "'{$ZIRKO TM1}\n";
  const std::string tm2b = "'{$ZIRKO TM2B}\n";
  const std::string gosub = "start:\n GOSUB sub\n GOTO start\nsub:\n";
  // Row 7 shows where variables meet the GOSUB cells: B12 marks bits 7 to 0, B13 bits 15 to 8 and
  // W6 the whole row as X, each with Conflict set, while the same registers without GOSUB show
  // plain W and B. In the TM2B nibble case the byte takes bits 7 to 0, the nibble bits 11 to 8 and
  // the bit variable bit 12.
  const TRamCase cases[] = {
      {"TM1 GOSUB without variables", 1, tm1 + gosub + " RETURN\n",
       {{0, std::string(16, 'P')}, {6, std::string(16, '.')}, {7, std::string(16, 'G')}}, false},
      {"TM1 GOSUB with B12", 1, tm1 + "SYMBOL x = B12\n" + gosub + " x = 3\n RETURN\n",
       {{7, "GGGGGGGGXXXXXXXX"}}, true},
      {"TM1 GOSUB with B13", 1, tm1 + "SYMBOL x = B13\n" + gosub + " x = 3\n RETURN\n",
       {{7, "XXXXXXXXGGGGGGGG"}}, true},
      {"TM1 GOSUB with W6", 1, tm1 + "SYMBOL x = W6\n" + gosub + " x = 3\n RETURN\n",
       {{7, std::string(16, 'X')}}, true},
      {"TM1 W6 and B12 without GOSUB", 1, tm1 + "SYMBOL x = W6\nSYMBOL y = B12\nx = 1\nEND\n",
       {{7, "WWWWWWWWBBBBBBBB"}}, false},
      {"TM1 bits, bytes and words", 1,
       tm1 + "SYMBOL f = BIT3\nSYMBOL c = B1\nSYMBOL w = W2\nf = 1\nEND\n",
       {{1, "BBBBBBBB....b..."}, {3, std::string(16, 'W')}, {2, std::string(16, '.')}}, false},
      {"TM2B 2 words, 1 byte, 3 bits", 4,
       tm2b + "speed VAR Word\ntotal VAR Word\nlevel VAR Byte\nready VAR Bit\ndone VAR Bit\n"
              "busy VAR Bit\nspeed = 1\nEND\n",
       {{2, std::string(16, 'P')}, {3, std::string(16, 'W')}, {4, std::string(16, 'W')},
        {5, ".....bbbBBBBBBBB"}, {6, std::string(16, '.')}},
       false},
      {"TM2B a nibble after the byte", 4,
       tm2b + "level VAR Byte\ndigit VAR Nib\nflag VAR Bit\nlevel = 1\nEND\n",
       {{3, "...bNNNNBBBBBBBB"}}, false},
  };
  for (const TRamCase& c : cases) {
    const TMemoryMapModel map = MapOf(c.Model, {Compile(c.Source)});
    for (const auto& [row, letters] : c.Rows)
      EXPECT_EQ(RamRow(map, row), letters) << c.Name << ", row " << row << "\n" << c.Source;
    EXPECT_EQ(map.Conflict(), c.Conflict) << c.Name;
  }
}

TEST(MemoryMapModel, RowsAndLabelsPerModel) {
  // An empty program is enough because the byte count, row counts, labels and legend checked here
  // come from the model number.
  const TMemoryMapModel tm1 = MapOf(1, {TMemoryMapProgram{}});
  EXPECT_EQ(tm1.Bytes(), 256);
  EXPECT_EQ(tm1.GridRows(), 16);
  EXPECT_EQ(tm1.RamRows(), 8);
  EXPECT_EQ(tm1.RamRowLabel(0), "PORT:");
  EXPECT_EQ(tm1.RamRowLabel(7), "W6:");
  EXPECT_EQ(tm1.RamLegend().back(), TRamColour::Gosub) << "GOSUB takes the nibble's place";
  const TMemoryMapModel tm2 = MapOf(2, {TMemoryMapProgram{}});
  EXPECT_EQ(tm2.GridRows(), 128);
  EXPECT_EQ(tm2.RamRows(), 16);
  EXPECT_EQ(tm2.RamRowLabel(2), "DIRS:");
  EXPECT_EQ(tm2.RamRowLabel(15), "REG12:");
  // RowAddress prints the row index in hex followed by a zero, three digits wide: row 1 reads
  // "010" and row 0x7F reads "7F0".
  EXPECT_EQ(TMemoryMapModel::RowAddress(0x7F), "7F0");
  EXPECT_EQ(TMemoryMapModel::RowAddress(1), "010");
}

TEST(MemoryMapModel, FreeBytesOfDownloadedRowsShowButDoNotCount) {
  const TMemoryMapProgram program = Compile("'{$ZIRKO TM2B}\nspeed VAR Word\nspeed = 1\nEND\n");
  const TMemoryMapModel map = MapOf(4, {program}, {"/home/u/speed.tmb"});
  int used = 0;
  int shownFree = 0;
  for (int a = 0; a < kMapEepromBytes; ++a) {
    const std::uint8_t flags = program.EEPROMFlags[a];
    // Any of the low three flag bits set marks the byte as used; the caption percentage is built
    // from this same count.
    used += (flags & 7) != 0;
    // A byte flagged 0x80 alone is drawn as "00" and classed Free, yet it does not count as used.
    if (flags == 0x80) {
      ++shownFree;
      EXPECT_EQ(map.CellText(a, false), "00") << a;
      EXPECT_EQ(map.Kind(a), TByteKind::Free);
    }
    if (flags == 0) {
      EXPECT_EQ(map.CellText(a, false), QString()) << a;
    }
  }
  ASSERT_GT(shownFree, 0);
  EXPECT_EQ(map.UsedBytes(), used);
  // The percentage is integer division by 2048, so it rounds down, and the caption names the
  // active program as slot number and file name without its folder.
  EXPECT_EQ(map.Caption(),
            QString("Memory Map - EEPROM %1% Full (0:speed.tmb)").arg(used * 100 / 2048));

  TMemoryMapProgram full;
  full.EEPROMFlags.fill(0x83);
  EXPECT_EQ(MapOf(7, {full}).Caption(), "Memory Map - EEPROM 100% Full (0:prog0.bas)");
  full.EEPROMFlags[5] = 0x80;
  // One byte set back to 0x80 leaves 2047 used: 2047 * 100 / 2048 = 99.95, shown as 99.
  EXPECT_EQ(MapOf(7, {full}).Caption(), "Memory Map - EEPROM 99% Full (0:prog0.bas)");
}

TEST(MemoryMapModel, AsciiCellsShowPrintableCharactersOnly) {
  TMemoryMapProgram program;
  // The control bytes listed show as "." while 0x20, 0x41, 0xA0 and 0xE9 show as the character of
  // the same code.
  const std::pair<std::uint8_t, QString> bytes[] = {
      {0x41, "A"}, {0x20, " "}, {0x00, "."}, {0x07, "."}, {0x7F, "."}, {0x85, "."},
      {0x9F, "."}, {0xA0, QString(QChar(0xA0))}, {0xE9, QString(QChar(0xE9))}};
  for (int i = 0; i < static_cast<int>(std::size(bytes)); ++i) {
    program.EEPROM[i] = bytes[i].first;
    program.EEPROMFlags[i] = 0x82;
  }
  const TMemoryMapModel map = MapOf(3, {program});
  for (int i = 0; i < static_cast<int>(std::size(bytes)); ++i) {
    EXPECT_EQ(map.CellText(i, true), bytes[i].second) << i;
    // The hex view always has two upper-case digits, so 0x07 reads "07".
    EXPECT_EQ(map.CellText(i, false),
              QString("%1").arg(bytes[i].first, 2, 16, QChar('0')).toUpper());
  }
}

TEST(MemoryMapModel, SourceListPerModel) {
  TMemoryMapProgram second;
  // A single count in the fourth place is enough for the map to draw a full row of W in row 3.
  second.VarCounts = {0, 0, 0, 1};
  const TMemoryMapModel project =
      MapOf(4, {TMemoryMapProgram{}, second, TMemoryMapProgram{}},
            {"/p/main.tmb", "/p/sub/second.tmb", "third.tmb"}, 1);
  // Each entry is the slot index, a colon and the file name without folders.
  EXPECT_EQ(project.SourceEntries(), (QStringList{"0:main.tmb", "1:second.tmb", "2:third.tmb"}));
  EXPECT_TRUE(project.SourceEnabled());
  EXPECT_EQ(project.SelectedSource(), 1);
  EXPECT_EQ(project.Slot(), 1);
  EXPECT_EQ(RamRow(project, 3), std::string(16, 'W')) << "slot 1's word";
  // Only the copy is reselected, so the project map keeps slot 1.
  TMemoryMapModel reselected = project;
  reselected.SelectSource(2);
  EXPECT_EQ(reselected.Slot(), 2);
  // Slot 2's empty program leaves row 3 empty, so the RAM rows follow the selected source.
  EXPECT_EQ(RamRow(reselected, 3), std::string(16, '.'));

  for (int model : {1, 2}) {
    // Models 1 and 2 list one program without a slot prefix, disable the list and report slot 0
    // even when active is 3.
    const TMemoryMapModel single = MapOf(model, {TMemoryMapProgram{}}, {"/p/doorbell.tm1"}, 3);
    EXPECT_EQ(single.SourceEntries(), QStringList{"doorbell.tm1"});
    EXPECT_FALSE(single.SourceEnabled());
    EXPECT_EQ(single.Slot(), 0);
  }
}

TEST(MemoryMapModel, CountsBeyondTheRegistersStopAtTheLastCell) {
  TMemoryMapProgram stale;
  // 255 of each kind is far more than the registers hold; the map fills them and stops at row 15
  // instead of going past the last cell.
  stale.VarCounts = {255, 255, 255, 255};
  const TMemoryMapModel map = MapOf(5, {stale});
  EXPECT_EQ(RamRow(map, 15), std::string(16, 'W'));
  TMemoryMapProgram flags;
  flags.EEPROMFlags[0] = 0x87;  // no such kind
  EXPECT_EQ(MapOf(5, {flags}).Kind(0), TByteKind::Free);
}

}  // namespace
