// Whole programs through zirko-tokenize --format json: images and packets bit for bit.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "TempFolder.h"
#include "StreamText.h"

namespace zirko {
namespace {

// Each test writes a program headed by a $ZIRKO line for the model, runs the built tokenizer on it
// through the shell, and parses the JSON report it prints.
class ZirkoTokenizePrograms : public ::testing::Test {
protected:
  // Writes the program for a model and returns the tokenizer's JSON report.
  nlohmann::json Tokenize(const std::string& model, const std::string& body) {
    const std::string path =
        m_folder.Write("program.bas", "'{$ZIRKO " + model + "}\n" + body + "\n");
    // The path is single-quoted because popen hands the whole command to the shell.
    const std::string command = std::string(ZIRKO_TOKENIZE_BIN) + " --format json '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    std::size_t got;
    while (pipe != nullptr && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
      out.append(buffer, got);
    }
    if (pipe != nullptr) ::pclose(pipe);
    // If popen failed or the tokenizer printed anything but JSON, out is not one JSON value, parse
    // throws, and the test fails.
    return nlohmann::json::parse(out);
  }

  ::test::TTempFolder m_folder;
};

// The EEPROM bytes, as hex, that hold program bits 0..bits.size()-1 (from byte 2047 down).
std::string ImageTail(const std::string& bits) {
  std::string padded = bits;
  padded.resize((bits.size() + 7) / 8 * 8, '0');
  std::string hex;
  // Walks 8-bit groups from the end of the string, so the group holding the highest bits is
  // printed first and bits 0..7 come out last, as byte 2047. Within a group the first character
  // becomes the byte's top bit. For 13 bits, padding gives 16, and the hex is bits 8..15 followed
  // by bits 0..7.
  for (std::size_t i = padded.size(); i >= 8; i -= 8) {
    const unsigned byte = static_cast<unsigned>(std::stoul(padded.substr(i - 8, 8), nullptr, 2));
    char text[3];
    std::snprintf(text, sizeof text, "%02X", byte);
    hex += text;
  }
  return hex;
}

std::string Tail(const nlohmann::json& report, const char* field, std::size_t bytes) {
  const std::string hex = report[field].get<std::string>();
  return hex.substr(hex.size() - 2 * bytes);
}

TEST_F(ZirkoTokenizePrograms, WorkedExamples) {
  const nlohmann::json end = Tokenize("TM2", "END");
  ASSERT_EQ(end["succeeded"], true) << end["error_text"];
  EXPECT_EQ(Tail(end, "eeprom", 5), "00000004C0");
  EXPECT_EQ(Tail(end, "eeprom_flags", 5), "8083838383");
  // A packet is 18 bytes, 36 hex characters. FF + 04 + C0 + 3D = 512, which is 0 mod 256. FF -
  // 0x80 = 127 is its block, the last of the 2048-byte image.
  EXPECT_EQ(end["packets"], nlohmann::json::array({"FF" + std::string(28, '0') + "04C03D"}));

  const nlohmann::json high = Tokenize("TM2", "HIGH 5");
  ASSERT_EQ(high["succeeded"], true) << high["error_text"];
  EXPECT_EQ(Tail(high, "eeprom", 5), "000A1507C0");
  EXPECT_EQ(high["packets"],
            nlohmann::json::array({"FF" + std::string(22, '0') + "000A1507C01B"}));
}

TEST_F(ZirkoTokenizePrograms, AssignmentOnEveryModel) {
  // Only the seven-bit field near the end of the expected bits differs between models.
  const struct {
    const char* Model;
    const char* Token;
  } cases[] = {
      {"TM2", "0011010"},  {"TM2A", "0011101"}, {"TM2B", "0011101"},
      {"TM2C", "0011111"}, {"TM2D", "0011111"}, {"TM2F", "0011111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Model);
    const nlohmann::json report = Tokenize(c.Model, "B0 = B1 + 1");
    ASSERT_EQ(report["succeeded"], true) << report["error_text"];
    const std::string bits = test::Packed(std::string("110 00000000001") +
                                          "1 110010 00111 1 100000 0 1 001111 1 111010 00110" +
                                          c.Token + "0000000");
    EXPECT_EQ(Tail(report, "eeprom", (bits.size() + 7) / 8), ImageTail(bits));
  }
}

// Every packet sums to 0, packets ascend, and exactly the blocks holding DATA values or
// program are sent.
TEST_F(ZirkoTokenizePrograms, PacketsCoverDataAndProgramInAscendingBlocks) {
  const nlohmann::json report = Tokenize(
      "TM2A", "DATA 1, 2\nDATA @100, 3\nDATA @300, (20)\nFOR B0 = 1 TO 3\nHIGH 1\nNEXT");
  ASSERT_EQ(report["succeeded"], true) << report["error_text"];
  const std::string flags = report["eeprom_flags"];
  int expectedBlocks = 0;
  for (int block = 0; block < 128; ++block) {
    bool content = false;
    for (int i = 0; i < 16; ++i) {
      const int flag = std::stoi(flags.substr(static_cast<std::size_t>(block * 16 + i) * 2, 2),
                                 nullptr, 16);
      // A byte counts as content when the low two bits of its flag are 2 or 3; flags ending in 0
      // or 1 do not.
      content = content || (flag & 3) == 2 || (flag & 3) == 3;
    }
    expectedBlocks += content;
  }
  EXPECT_EQ(expectedBlocks, 4);  // blocks 0 and 6 (not 18: reserved only), 126 and 127
  ASSERT_EQ(report["packets"].size(), static_cast<std::size_t>(expectedBlocks));
  EXPECT_EQ(report["packet_count"], expectedBlocks);
  int previousBlock = -1;
  for (const auto& packet : report["packets"]) {
    const std::string hex = packet;
    ASSERT_EQ(hex.size(), 36u);
    unsigned sum = 0;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      sum += std::stoul(hex.substr(i, 2), nullptr, 16);
    }
    EXPECT_EQ(sum % 256, 0u) << hex;
    // The first byte is 0x80 plus the block number. The check below requires blocks to rise
    // strictly from packet to packet.
    const int block = static_cast<int>(std::stoul(hex.substr(0, 2), nullptr, 16)) - 0x80;
    EXPECT_GT(block, previousBlock);
    previousBlock = block;
  }
}

}  // namespace
}  // namespace zirko
