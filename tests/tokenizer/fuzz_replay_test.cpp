// Replays the fuzz seeds through the fuzz target's invariant checker, so every test run
// (and the sanitizer build) goes through the editor's call sequence on real programs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "tokenizer_invariants.h"

namespace zirko::fuzz {
namespace {

std::vector<std::filesystem::path> SeedFiles() {
  const char* root = std::getenv("ZIRKO_SOURCE_DIR");
  if (root == nullptr) return {};
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(root) / "fuzz" / "seeds")) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzReplay, EverySeedKeepsTheInvariants) {
  const std::vector<std::filesystem::path> files = SeedFiles();
  ASSERT_GT(files.size(), 100u) << "fuzz/seeds is missing; run fuzz/make_seeds.py";
  const auto tokenizer = std::make_unique<TTokenizer>();
  for (const std::filesystem::path& file : files) {
    const std::vector<std::uint8_t> input = ReadBytes(file);
    EXPECT_EQ(CheckInput(*tokenizer, input), "") << file.filename();
  }
}

}  // namespace
}  // namespace zirko::fuzz
