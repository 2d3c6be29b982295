// libFuzzer entry: any bytes as the lines of a port map, comports.conf or ports.d file.

#include "fuzz_entry.h"
#include "portlines_invariants.h"

ZIRKO_FUZZ_ENTRY(zirko::fuzz::CheckPortLines)
