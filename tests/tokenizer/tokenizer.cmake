zirko_add_test(NAME test_tokenizer
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/directives_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/driver_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/elements_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/messages_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reserved_words_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scanner_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/symbols_test.cpp
  LIBS zirko_tokenizer)

zirko_add_test(NAME test_zirko_tokenize
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/zirko_tokenize_test.cpp
  LIBS zirko_tokenize_cli)
target_compile_definitions(test_zirko_tokenize PRIVATE
  ZIRKO_TOKENIZE_BIN="$<TARGET_FILE:zirko-tokenize>")
add_dependencies(test_zirko_tokenize zirko-tokenize)
