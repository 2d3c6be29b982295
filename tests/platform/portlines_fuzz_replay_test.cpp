// Replays the portlines fuzz seeds through the fuzz target's invariant checker, so every test
// run (and the sanitizer build) checks them without libFuzzer.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "portlines_invariants.h"
#include "seed_files.h"

namespace zirko::fuzz {
namespace {

TEST(PortLinesFuzzReplay, EverySeedKeepsTheInvariants) {
  const std::vector<std::filesystem::path> files = SeedFiles("seeds-portlines");
  ASSERT_FALSE(files.empty()) << "fuzz/seeds-portlines is missing";
  for (const std::filesystem::path& file : files)
    EXPECT_EQ(CheckPortLines(ReadSeed(file)), "") << file.filename();
}

}  // namespace
}  // namespace zirko::fuzz
