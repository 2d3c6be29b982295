zirko_add_test(NAME test_tokenizer_instr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstructionsTest.cpp
  LIBS zirko_tokenizer_internals)
