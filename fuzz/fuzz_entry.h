#pragma once
// The libFuzzer entry shared by the parser targets: a non-empty failure from the target's
// checker aborts with its description, so the input is kept as a crash. ZIRKO_FUZZ_KNOWN
// may name findings already reported (parts of their description, separated by '|').

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace zirko::fuzz {

inline bool IsKnownFinding(std::string_view failure) {
  static const char* const known = std::getenv("ZIRKO_FUZZ_KNOWN");
  if (known == nullptr) return false;
  std::string_view list = known;
  while (!list.empty()) {
    const std::size_t bar = list.find('|');
    const std::string_view part = list.substr(0, bar);
    if (!part.empty() && failure.find(part) != std::string_view::npos) return true;
    list = bar == std::string_view::npos ? std::string_view() : list.substr(bar + 1);
  }
  return false;
}

inline void AbortOnFailure(const std::string& failure) {
  if (failure.empty() || IsKnownFinding(failure)) return;
  std::fprintf(stderr, "broken invariant: %s\n", failure.c_str());
  std::abort();
}

}  // namespace zirko::fuzz

// Defines LLVMFuzzerTestOneInput over a checker: std::string(std::span<const std::uint8_t>).
#define ZIRKO_FUZZ_ENTRY(checker)                                                   \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    zirko::fuzz::AbortOnFailure(checker({data, size}));                             \
    return 0;                                                                       \
  }
