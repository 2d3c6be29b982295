# Port map, comports.conf and ports.d lines (platform/ports).
zirko_fuzz_instrument(zirko_ports)
zirko_add_fuzzer(NAME portlines
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/portlines_fuzz.cpp
          ${CMAKE_CURRENT_LIST_DIR}/portlines_invariants.cpp
  LIBS zirko_ports)
