zirko_add_test(NAME test_portlines_fuzz_replay
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/portlines_fuzz_replay_test.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/portlines_invariants.cpp
  LIBS zirko_ports)
target_include_directories(test_portlines_fuzz_replay PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
set_target_properties(test_portlines_fuzz_replay PROPERTIES AUTOMOC OFF)
