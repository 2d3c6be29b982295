// libFuzzer entry: every input goes through the editor's calls; a broken invariant aborts
// with its description so the input is kept as a crash. ZIRKO_FUZZ_KNOWN may name findings
// already reported (parts of their description, separated by '|') so a long run looks past
// them.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "tokenizer_invariants.h"

namespace {

zirko::TTokenizer& Tokenizer() {
  static const auto tokenizer = std::make_unique<zirko::TTokenizer>();
  return *tokenizer;
}

bool IsKnownFinding(std::string_view failure) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure = zirko::fuzz::CheckInput(Tokenizer(), {data, size});
  if (!failure.empty() && !IsKnownFinding(failure)) {
    std::fprintf(stderr, "broken invariant: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
