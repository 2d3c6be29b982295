zirko_add_fuzz_replay(TARGET portrules SOURCE ${CMAKE_CURRENT_LIST_DIR}/portrules_fuzz_replay_test.cpp
  LIBS zirko_portlist)
