# The editor's command line and pipe commands (ide/cmdline, ide/pipe).
zirko_fuzz_instrument(zirko_cmdline zirko_pipe zirko_report)
zirko_add_fuzzer(NAME cmdline
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cmdline_fuzz.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cmdline_invariants.cpp
  LIBS zirko_cmdline zirko_pipe)
