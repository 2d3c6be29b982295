// libFuzzer entry: every input goes through the editor's calls on one tokenizer.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "fuzz_entry.h"
#include "tokenizer_invariants.h"

namespace {

std::string CheckTokenizerInput(std::span<const std::uint8_t> input) {
  static const auto tokenizer = std::make_unique<zirko::TTokenizer>();
  return zirko::fuzz::CheckInput(*tokenizer, input);
}

}  // namespace

ZIRKO_FUZZ_ENTRY(CheckTokenizerInput)
