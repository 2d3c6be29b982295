// libFuzzer entry: any bytes as the editor's command line or a pipe command.

#include "cmdline_invariants.h"
#include "fuzz_entry.h"

ZIRKO_FUZZ_ENTRY(zirko::fuzz::CheckCommandLine)
