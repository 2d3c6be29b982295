zirko_add_test(NAME test_tokenizer
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DirectivesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DriverTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ElementsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MessagesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReservedWordsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScannerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SymbolsTest.cpp
  LIBS zirko_tokenizer_internals)

zirko_add_test(NAME test_zirko_tokenize
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ZirkoTokenizeTest.cpp
  LIBS zirko_tokenize_cli)
target_compile_definitions(test_zirko_tokenize PRIVATE
  ZIRKO_TOKENIZE_BIN="$<TARGET_FILE:zirko-tokenize>")
add_dependencies(test_zirko_tokenize zirko-tokenize)
