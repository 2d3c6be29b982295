zirko_add_test(NAME test_tokenizer_instr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/instructions_test.cpp
  LIBS zirko_tokenizer)
