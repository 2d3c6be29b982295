zirko_add_test(NAME test_tokenizer_fuzz_replay
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay_test.cpp
    ${PROJECT_SOURCE_DIR}/fuzz/tokenizer_invariants.cpp
  LIBS zirko_tokenizer)
target_include_directories(test_tokenizer_fuzz_replay PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
set_target_properties(test_tokenizer_fuzz_replay PROPERTIES AUTOMOC OFF)
