# Object code files and loader tails (tools/objcode).
zirko_fuzz_instrument(zirko_objcode)
zirko_add_fuzzer(NAME objcode
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/objcode_fuzz.cpp
          ${CMAKE_CURRENT_LIST_DIR}/objcode_invariants.cpp
  LIBS zirko_objcode)
