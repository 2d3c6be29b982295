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
