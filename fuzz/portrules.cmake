# Serial port search rules (comm/portlist).
zirko_fuzz_instrument(zirko_portlist)
zirko_add_fuzzer(NAME portrules
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/portrules_fuzz.cpp
          ${CMAKE_CURRENT_LIST_DIR}/portrules_invariants.cpp
  LIBS zirko_portlist)
