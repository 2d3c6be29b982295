# Macro key file text (tools/macros).
zirko_fuzz_instrument(zirko_macros)
zirko_add_fuzzer(NAME macros
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/macros_fuzz.cpp ${CMAKE_CURRENT_LIST_DIR}/macros_invariants.cpp
  LIBS zirko_macros)
