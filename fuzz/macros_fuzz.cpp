// libFuzzer entry: any bytes as the text of a macro key file.

#include "fuzz_entry.h"
#include "macros_invariants.h"

ZIRKO_FUZZ_ENTRY(zirko::fuzz::CheckMacroFileText)
