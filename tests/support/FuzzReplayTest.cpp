// Replays the seeds of one fuzz target through its invariant checker, so every test run
// (and the sanitizer build) checks them without libFuzzer. zirko_add_fuzz_replay names the
// target's invariants header, its checker, the seed folder and the least number of seeds.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <vector>

#include "seed_files.h"
#include ZIRKO_FUZZ_INVARIANTS

namespace zirko::fuzz {
namespace {

TEST(FuzzReplay, EverySeedKeepsTheInvariants) {
  const std::vector<std::filesystem::path> files = SeedFiles(ZIRKO_FUZZ_SEEDS);
  ASSERT_GE(files.size(), std::size_t{ZIRKO_FUZZ_MIN_SEEDS})
      << "fuzz/" ZIRKO_FUZZ_SEEDS " is missing or incomplete";
  for (const std::filesystem::path& file : files)
    EXPECT_EQ(ZIRKO_FUZZ_CHECK(ReadSeed(file)), "") << file.filename();
}

}  // namespace
}  // namespace zirko::fuzz
