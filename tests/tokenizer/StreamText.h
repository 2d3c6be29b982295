#pragma once
// Token streams as '0'/'1' text, for expected and actual program bits.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tokenizer/tokenizer.h"

namespace zirko::test {

// The low `count` bits of value, most significant first.
inline std::string BitText(int count, unsigned value) {
  std::string text;
  for (int i = count - 1; i >= 0; --i) text += ((value >> i) & 1u) ? '1' : '0';
  return text;
}

// A bit text without the blanks that group it for reading.
inline std::string Packed(std::string_view text) {
  std::string bits;
  for (const char c : text) {
    if (c != ' ') bits += c;
  }
  return bits;
}

// Item bits of a constant: code 32 + k (k the highest set bit), the form bit, and the k
// bits above 2^k when the value is not a power of two.
inline std::string ConstantItem(unsigned value) {
  int k = 0;
  while (k < 15 && (value >> (k + 1)) != 0) ++k;
  if (value == (1u << k)) return BitText(6, 32u + k) + "0";
  return BitText(6, 32u + k) + "1" + BitText(k, value - (1u << k));
}

// Program bits first..first+count-1 of an image: bit b is bit 7 - b mod 8 of byte
// 2047 - b div 8.
inline std::string ProgramBits(const TTokenizeRecord& record, int first, int count) {
  std::string text;
  for (int b = first; b < first + count; ++b) {
    const int byte = kEepromSize - 1 - b / 8;
    text += ((record.EEPROM[byte] >> (7 - b % 8)) & 1) ? '1' : '0';
  }
  return text;
}

// An expected program stream; address fields name a mark and are filled in by Text().
class TExpectedStream {
public:
  TExpectedStream& Bits(std::string_view text) {
    m_bits += Packed(text);
    return *this;
  }
  // C(n): a 7-bit command token.
  TExpectedStream& Command(int token) { return Bits(BitText(7, static_cast<unsigned>(token))); }
  // K(n): a 1 bit and a constant item.
  TExpectedStream& Constant(unsigned value) { return Bits("1" + ConstantItem(value)); }
  // A(mark): a 14-bit address field.
  TExpectedStream& Ref(const std::string& mark) {
    m_refs.push_back({static_cast<int>(m_bits.size()), mark});
    m_bits += std::string(14, '?');
    return *this;
  }
  TExpectedStream& Mark(const std::string& mark) {
    m_marks[mark] = static_cast<int>(m_bits.size());
    return *this;
  }
  int Here() const { return static_cast<int>(m_bits.size()); }

  // The bits with every field holding its mark's address: the low 3 bits, then div 8.
  std::string Text() const {
    std::string text = m_bits;
    for (const auto& [position, mark] : m_refs) {
      const auto found = m_marks.find(mark);
      if (found == m_marks.end()) return "unknown mark " + mark;
      const unsigned address = static_cast<unsigned>(found->second);
      text.replace(static_cast<std::size_t>(position), 14,
                   BitText(3, address & 7u) + BitText(11, address >> 3));
    }
    return text;
  }

private:
  struct TRef {
    int Position;
    std::string Mark;
  };
  std::string m_bits;
  std::vector<TRef> m_refs;
  std::map<std::string, int> m_marks;
};

}  // namespace zirko::test
