zirko_add_test(NAME test_portrules_fuzz_replay
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/portrules_fuzz_replay_test.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/portrules_invariants.cpp
  LIBS zirko_portlist)
target_include_directories(test_portrules_fuzz_replay PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
set_target_properties(test_portrules_fuzz_replay PROPERTIES AUTOMOC OFF)
