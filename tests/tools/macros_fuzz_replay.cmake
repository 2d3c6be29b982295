zirko_add_test(NAME test_macros_fuzz_replay
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/macros_fuzz_replay_test.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/macros_invariants.cpp
  LIBS zirko_macros)
target_include_directories(test_macros_fuzz_replay PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
set_target_properties(test_macros_fuzz_replay PROPERTIES AUTOMOC OFF)
