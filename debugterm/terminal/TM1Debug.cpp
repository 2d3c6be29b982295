/*
 * Turns a TM1 report into display text. The report's key word is looked up among the table's
 * entries, each of which holds a key word and a description offset. From that offset the format
 * bytes are read: control codes become characters, value items print a register field chosen by a
 * flags byte in a given base, and any other byte is copied as it is. Output stops at End, at the
 * table's end, or at kStagingSize.
 */
#include "TM1Debug.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::uint8_t kWholeBits = 0x20;  // flags: byte or word rather than one bit
constexpr std::uint8_t kWordBit = 0x10;    // flags: the whole 16-bit register

struct TValue {
  std::uint16_t Number;
  int HexDigits;
  int BinaryDigits;
};

std::uint8_t ReportByte(const TTM1Report& report, int index) {
  // An index outside the kept report bytes reads as 0, so a register reaching past them reads
  // partly as zero.
  return index >= 0 && index < kTM1ReportKept ? report[static_cast<std::size_t>(index)] : 0;
}

std::uint16_t Word(const std::uint8_t* data) {
  return static_cast<std::uint16_t>(data[0] | data[1] << 8);
}

TValue SelectValue(const TTM1Report& report, std::uint8_t flags) {
  if (!(flags & kWholeBits)) {
    // For single bits, flags / 8 selects the register and flags % 8 selects the bit; for example,
    // flags 0x0B gives register 1, bit 3.
    const std::uint16_t low = TM1Register(report, flags / 8) & 0xFF;
    return {static_cast<std::uint16_t>((low >> (flags % 8)) & 1), 1, 1};
  }
  // For example, flags 0x32 has both bits set and gives the whole of register 2, shown as 4 hex
  // digits or 16 binary digits.
  const std::uint16_t whole = TM1Register(report, flags % 16);
  if (flags & kWordBit) return {whole, 4, 16};
  return {static_cast<std::uint16_t>(whole & 0xFF), 2, 8};
}

std::string Digits(unsigned value, int count, unsigned base) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(static_cast<std::size_t>(count), '0');
  // Fills from the right, so digits above `count` are dropped; for example, value 5 with count 4
  // in base 2 gives "0101".
  for (std::size_t i = text.size(); i-- > 0; value /= base) text[i] = kDigits[value % base];
  return text;
}

}  // namespace

std::uint16_t TM1ReportKey(const TTM1Report& report) { return Word(report.data() + 1); }

std::uint16_t TM1Register(const TTM1Report& report, int r) {
  // Register 0 takes bytes 0 and 6; register r takes bytes r + 5 and r + 6, so register 3 takes
  // bytes 8 and 9.
  const int low = r == 0 ? 0 : r + 5;
  return static_cast<std::uint16_t>(ReportByte(report, low) | ReportByte(report, r + 6) << 8);
}

std::optional<int> TM1DescriptionOffset(const TTM1DebugTable& table, std::uint16_t key) {
  for (int k = 0; k < table.EntryCount; ++k) {
    const int entry = k * kTM1DebugEntrySize;
    // An entry reaching past the table data ends the search.
    if (entry + kTM1DebugEntrySize > kTM1DebugDataSize) break;
    if (Word(table.Data.data() + entry) == key) return Word(table.Data.data() + entry + 2);
  }
  return std::nullopt;
}

std::string TM1ValueText(const TTM1Report& report, std::uint8_t flags, std::uint8_t kind) {
  const TValue value = SelectValue(report, flags);
  switch (static_cast<TTM1ValueKind>(kind)) {
    case TTM1ValueKind::Decimal: return std::to_string(value.Number);
    case TTM1ValueKind::Hexadecimal: return Digits(value.Number, value.HexDigits, 16);
    case TTM1ValueKind::Binary: return Digits(value.Number, value.BinaryDigits, 2);
    // Only the low byte of the value becomes the character.
    case TTM1ValueKind::Character: return std::string(1, static_cast<char>(value.Number));
  }
  return {};
}

std::string FormatTM1Report(const TTM1DebugTable& table, const TTM1Report& report) {
  const std::optional<int> offset = TM1DescriptionOffset(table, TM1ReportKey(report));
  if (!offset) return {};
  const auto at = [&](int i) { return table.Data[static_cast<std::size_t>(i)]; };
  std::string out;
  // A value text appended near the limit can take `out` past kStagingSize; the resize at the end
  // trims it.
  for (int i = *offset; i < kTM1DebugDataSize && out.size() < kStagingSize; ++i) {
    switch (static_cast<TTM1Format>(at(i))) {
      case TTM1Format::End: return out;
      case TTM1Format::ClearScreen: out += '\0'; break;
      case TTM1Format::CarriageReturn: out += '\r'; break;
      case TTM1Format::LineFeed: out += '\n'; break;
      case TTM1Format::Value:
        // A value item needs its flags byte and its kind byte after it.
        if (i + 2 >= kTM1DebugDataSize) return out;  // an item cut off by the table's end
        out += TM1ValueText(report, at(i + 1), at(i + 2));
        i += 2;
        break;
      default: out += static_cast<char>(at(i)); break;
    }
  }
  out.resize(std::min<std::size_t>(out.size(), kStagingSize));
  return out;
}
