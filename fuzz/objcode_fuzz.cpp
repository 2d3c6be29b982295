// libFuzzer entry: any bytes as an object code file and as the tail of a loader program.

#include "fuzz_entry.h"
#include "objcode_invariants.h"

ZIRKO_FUZZ_ENTRY(zirko::fuzz::CheckObjectCodeBytes)
