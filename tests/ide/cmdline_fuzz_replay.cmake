zirko_add_fuzz_replay(TARGET cmdline SOURCE ${CMAKE_CURRENT_LIST_DIR}/cmdline_fuzz_replay_test.cpp
  LIBS zirko_cmdline zirko_pipe)
