zirko_add_fuzz_replay(TARGET tokenizer SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay_test.cpp
  LIBS zirko_tokenizer)
