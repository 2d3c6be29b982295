// Replays the macros fuzz seeds through the fuzz target's invariant checker, so every test
// run (and the sanitizer build) checks them without libFuzzer.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "macros_invariants.h"
#include "seed_files.h"

namespace zirko::fuzz {
namespace {

TEST(MacrosFuzzReplay, EverySeedKeepsTheInvariants) {
  const std::vector<std::filesystem::path> files = SeedFiles("seeds-macros");
  ASSERT_FALSE(files.empty()) << "fuzz/seeds-macros is missing";
  for (const std::filesystem::path& file : files)
    EXPECT_EQ(CheckMacroFileText(ReadSeed(file)), "") << file.filename();
}

}  // namespace
}  // namespace zirko::fuzz
