zirko_add_test(NAME test_resultlines
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/resultlines/ResultLinesTest.cpp
  LIBS zirko_resultlines)
