#pragma once
// The seed files of a fuzz target, for the replay tests of the normal test suite.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace zirko::fuzz {

// The files of fuzz/<folder> under ZIRKO_SOURCE_DIR, sorted; none without the variable.
inline std::vector<std::filesystem::path> SeedFiles(std::string_view folder) {
  const char* root = std::getenv("ZIRKO_SOURCE_DIR");
  if (root == nullptr) return {};
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(root) / "fuzz" / folder, error)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

inline std::vector<std::uint8_t> ReadSeed(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zirko::fuzz
