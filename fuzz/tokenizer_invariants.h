#pragma once
// Runs one fuzz input through the tokenizer the way the editor calls it and checks the
// record after every call. Shared by the libFuzzer target and the seed replay test.
//
// Input layout: byte 0 chooses the model (value mod 8, 0 = none); byte 1 chooses what is
// put in front of the text: bits 0-1 a $TBASIC directive (0 none, 1 = 1.0, 2 = 2.0,
// 3 = 2.5), bit 2 a $ZIRKO directive naming the model, bit 3 one more call with a length
// past the limit. The remaining bytes are the source text, cut to 65,535 characters.
// The digits '0'..'7' used as header bytes give the values 0..7, so seeds stay readable.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "tokenizer/tokenizer.h"

namespace zirko::fuzz {

inline constexpr std::size_t kHeaderSize = 2;  // bytes before the source text

// The first broken invariant as a readable line, empty when every call behaved.
std::string CheckInput(TTokenizer& tokenizer, std::span<const std::uint8_t> input);

// CheckInput on one tokenizer kept for the whole process, as the editor keeps it.
std::string CheckTokenizerInput(std::span<const std::uint8_t> input);

}  // namespace zirko::fuzz
