zirko_add_test(NAME test_tokenizer_statements
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ExpressionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StatementsTest.cpp
  LIBS zirko_tokenizer_internals)

zirko_add_test(NAME test_zirko_tokenize_programs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ZirkoTokenizeProgramsTest.cpp
  LIBS zirko_tokenize_cli)
target_compile_definitions(test_zirko_tokenize_programs PRIVATE
  ZIRKO_TOKENIZE_BIN="$<TARGET_FILE:zirko-tokenize>")
add_dependencies(test_zirko_tokenize_programs zirko-tokenize)
