// Replays the cmdline fuzz seeds through the fuzz target's invariant checker, so every test
// run (and the sanitizer build) checks them without libFuzzer.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "cmdline_invariants.h"
#include "seed_files.h"

namespace zirko::fuzz {
namespace {

TEST(CommandLineFuzzReplay, EverySeedKeepsTheInvariants) {
  const std::vector<std::filesystem::path> files = SeedFiles("seeds-cmdline");
  ASSERT_FALSE(files.empty()) << "fuzz/seeds-cmdline is missing";
  for (const std::filesystem::path& file : files)
    EXPECT_EQ(CheckCommandLine(ReadSeed(file)), "") << file.filename();
}

}  // namespace
}  // namespace zirko::fuzz
