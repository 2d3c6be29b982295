zirko_add_fuzz_replay(TARGET macros SOURCE ${CMAKE_CURRENT_LIST_DIR}/macros_fuzz_replay_test.cpp
  LIBS zirko_macros)
