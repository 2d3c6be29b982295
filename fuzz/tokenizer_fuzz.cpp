// libFuzzer entry: every input goes through the editor's calls on one tokenizer.

#include "fuzz_entry.h"
#include "tokenizer_invariants.h"

ZIRKO_FUZZ_ENTRY(zirko::fuzz::CheckTokenizerInput)
