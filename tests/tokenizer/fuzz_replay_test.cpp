// Replays the fuzz seeds through the fuzz target's invariant checker, so every test run
// (and the sanitizer build) goes through the editor's call sequence on real programs.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "seed_files.h"
#include "tokenizer_invariants.h"

namespace zirko::fuzz {
namespace {

TEST(FuzzReplay, EverySeedKeepsTheInvariants) {
  const std::vector<std::filesystem::path> files = SeedFiles("seeds");
  ASSERT_GT(files.size(), 100u) << "fuzz/seeds is missing; run fuzz/make_seeds.py";
  const auto tokenizer = std::make_unique<TTokenizer>();
  for (const std::filesystem::path& file : files)
    EXPECT_EQ(CheckInput(*tokenizer, ReadSeed(file)), "") << file.filename();
}

}  // namespace
}  // namespace zirko::fuzz
