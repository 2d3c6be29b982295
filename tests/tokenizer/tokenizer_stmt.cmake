zirko_add_test(NAME test_tokenizer_statements
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/expressions_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/statements_test.cpp
  LIBS zirko_tokenizer)

zirko_add_test(NAME test_zirko_tokenize_programs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/zirko_tokenize_programs_test.cpp
  LIBS zirko_tokenize_cli)
target_compile_definitions(test_zirko_tokenize_programs PRIVATE
  ZIRKO_TOKENIZE_BIN="$<TARGET_FILE:zirko-tokenize>")
add_dependencies(test_zirko_tokenize_programs zirko-tokenize)
