zirko_add_fuzz_replay(TARGET portlines SOURCE ${CMAKE_CURRENT_LIST_DIR}/portlines_fuzz_replay_test.cpp
  LIBS zirko_ports)
