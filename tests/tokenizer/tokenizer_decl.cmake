zirko_add_test(NAME test_tokenizer_decl
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/constant_eval_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/declarations_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stream_test.cpp
  LIBS zirko_tokenizer)
