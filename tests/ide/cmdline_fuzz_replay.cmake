zirko_add_test(NAME test_cmdline_fuzz_replay
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cmdline_fuzz_replay_test.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/cmdline_invariants.cpp
  LIBS zirko_cmdline zirko_pipe)
target_include_directories(test_cmdline_fuzz_replay PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
set_target_properties(test_cmdline_fuzz_replay PROPERTIES AUTOMOC OFF)
