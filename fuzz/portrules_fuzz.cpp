// libFuzzer entry: any bytes as the serial port search rules.

#include "fuzz_entry.h"
#include "portrules_invariants.h"

ZIRKO_FUZZ_ENTRY(zirko::fuzz::CheckPortRulesText)
