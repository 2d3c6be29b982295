zirko_add_test(NAME test_tokenizer_statements
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/expressions_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/statements_test.cpp
  LIBS zirko_tokenizer)
