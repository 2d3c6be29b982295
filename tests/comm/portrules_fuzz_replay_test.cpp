// Replays the portrules fuzz seeds through the fuzz target's invariant checker, so every test
// run (and the sanitizer build) checks them without libFuzzer.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "portrules_invariants.h"
#include "seed_files.h"

namespace zirko::fuzz {
namespace {

TEST(PortRulesFuzzReplay, EverySeedKeepsTheInvariants) {
  const std::vector<std::filesystem::path> files = SeedFiles("seeds-portrules");
  ASSERT_FALSE(files.empty()) << "fuzz/seeds-portrules is missing";
  for (const std::filesystem::path& file : files)
    EXPECT_EQ(CheckPortRulesText(ReadSeed(file)), "") << file.filename();
}

}  // namespace
}  // namespace zirko::fuzz
