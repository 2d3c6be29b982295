#include "terminal/TM1Debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// A TM1 report whose raw bytes are 40h + position, as the simulator sends them; the kept
// bytes are raw 6, 8..11 and 16..31.
TTM1Report SampleReport() {
  TTM1Report report{};
  report[0] = 0x46;
  for (int i = 0; i < 4; ++i) report[1 + i] = static_cast<std::uint8_t>(0x48 + i);
  for (int i = 0; i < 16; ++i) report[5 + i] = static_cast<std::uint8_t>(0x50 + i);
  return report;
}

std::string Printable(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes)
    text += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c))
                                  : "<" + std::to_string(c) + ">";
  return text;
}

// A table with entries (key, description) whose descriptions follow the entries.
TTM1DebugTable MakeTable(const std::vector<std::pair<std::uint16_t, std::string>>& entries) {
  TTM1DebugTable table;
  table.EntryCount = static_cast<int>(entries.size());
  std::size_t write = entries.size() * kTM1DebugEntrySize;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const auto& [key, description] = entries[k];
    table.Data[k * 4] = key & 0xFF;
    table.Data[k * 4 + 1] = key >> 8;
    table.Data[k * 4 + 2] = write & 0xFF;
    table.Data[k * 4 + 3] = static_cast<std::uint8_t>(write >> 8);
    for (char c : description) table.Data[write++] = static_cast<std::uint8_t>(c);
    table.Data[write++] = 0;
  }
  return table;
}

constexpr std::uint16_t kSampleKey = 0x4948;

TEST(TM1Debug, ReportKeyAndRegisters) {
  const TTM1Report report = SampleReport();
  EXPECT_EQ(TM1ReportKey(report), kSampleKey);
  EXPECT_EQ(TM1Register(report, 0), 0x5146);  // bytes 0 and 6
  EXPECT_EQ(TM1Register(report, 1), 0x5251);  // bytes 6 and 7
  EXPECT_EQ(TM1Register(report, 14), 0x5F5E);
  EXPECT_EQ(TM1Register(report, 15), 0x005F);  // byte 21 does not exist
}

TEST(TM1Debug, ValueItems) {
  struct TCase {
    std::uint8_t Flags;
    std::uint8_t Kind;
    const char* Expected;
  };
  const TCase cases[] = {
      {0x30, 1, "5146"},              // whole register 0 as four hexadecimal digits
      {0x0B, 0, "0"},                 // bit 3 of register 1's low byte (51h)
      {0x08, 0, "1"},                 // bit 0 of the same byte
      {0x0C, 2, "1"},                 // one binary digit
      {0x0C, 1, "1"},                 // one hexadecimal digit
      {0x01, 0, "1"},                 // register 0's low byte is report byte 0 (46h)
      {0x00, 0, "0"},
      {0x21, 1, "51"},                // low byte of register 1
      {0x21, 2, "01010001"},
      {0x21, 0, "81"},
      {0x20, 1, "46"},                // low byte of register 0
      {0x31, 0, "21073"},             // 5251h, no leading zeros
      {0x31, 2, "0101001001010001"},
      {0x22, 3, "R"},                 // 52h as a character
      {0x3F, 1, "005F"},              // fixed digit count
      {0x21, 4, ""},                  // unknown kind
      {0xDF, 0, "0"},                 // register 27 lies beyond the report: 0
  };
  const TTM1Report report = SampleReport();
  for (const TCase& c : cases)
    EXPECT_EQ(TM1ValueText(report, c.Flags, c.Kind), c.Expected)
        << "flags " << int(c.Flags) << " kind " << int(c.Kind);
}

TEST(TM1Debug, FormatsTheFirstEntryWithTheReportsKey) {
  const TTM1DebugTable table = MakeTable({
      {0x1111, "other"},
      {kSampleKey, "R0=\x04\x30\x01 B=\x04\x0B\x00!"s},
      {kSampleKey, "second"},
  });
  EXPECT_EQ(FormatTM1Report(table, SampleReport()), "R0=5146 B=0!");
}

TEST(TM1Debug, FormatBytes) {
  struct TCase {
    std::string Description;
    std::string Expected;
  };
  const TCase cases[] = {
      {"A\x01" "B", std::string("A\0B", 3)},  // 01h is the clear-screen code 00h
      {"x\x02\x03y", "x\r\ny"},
      {"\x05\x7F\xFF", "\x05\x7F\xFF"},        // 05h and above stand for themselves
      {"v=\x04\x30\x00"s, "v=20806"},
      {"b=\x04\x0B\x00."s, "b=0."},
      {"c=\x04\x22\x03!", "c=R!"},
  };
  for (const TCase& c : cases) {
    const TTM1DebugTable table = MakeTable({{kSampleKey, c.Description}});
    EXPECT_EQ(Printable(FormatTM1Report(table, SampleReport())), Printable(c.Expected))
        << Printable(c.Description);
  }
}

TEST(TM1Debug, ReportsThatShowNothing) {
  TTM1DebugTable unknownKey = MakeTable({{0x1234, "text"}});
  EXPECT_EQ(FormatTM1Report(unknownKey, SampleReport()), "");

  TTM1DebugTable beyondCount = MakeTable({{0x1234, "a"}, {kSampleKey, "b"}});
  beyondCount.EntryCount = 1;
  EXPECT_EQ(FormatTM1Report(beyondCount, SampleReport()), "");

  TTM1DebugTable badOffset = MakeTable({{kSampleKey, "text"}});
  badOffset.Data[2] = 0xFF;
  badOffset.Data[3] = 0xFF;
  EXPECT_EQ(FormatTM1Report(badOffset, SampleReport()), "");

  TTM1DebugTable hugeCount = MakeTable({{0x1234, "text"}});
  hugeCount.EntryCount = 100000;  // entries end with the table
  EXPECT_EQ(FormatTM1Report(hugeCount, SampleReport()), "");
}

TEST(TM1Debug, DescriptionsEndWithTheTable) {
  TTM1DebugTable table = MakeTable({{kSampleKey, ""}});
  table.Data[2] = (kTM1DebugDataSize - 4) & 0xFF;
  table.Data[3] = (kTM1DebugDataSize - 4) >> 8;
  const std::uint8_t tail[] = {'a', 'b', 0x04, 0x30};  // no end byte; the item is cut off
  std::copy(std::begin(tail), std::end(tail), table.Data.end() - 4);
  EXPECT_EQ(FormatTM1Report(table, SampleReport()), "ab");
}

TEST(TM1Debug, OutputIsCappedAtTheStagingSize) {
  std::string description;
  for (int i = 0; i < 300; ++i) description += "\x04\x31\x02";  // 16 digits each
  const TTM1DebugTable table = MakeTable({{kSampleKey, description}});
  const std::string text = FormatTM1Report(table, SampleReport());
  EXPECT_EQ(text.size(), static_cast<std::size_t>(kStagingSize));
  EXPECT_EQ(text.substr(0, 16), "0101001001010001");
}

}  // namespace
