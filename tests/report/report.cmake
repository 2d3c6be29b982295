zirko_add_test(NAME test_report
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ResultLinesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LenientNumberTest.cpp
  LIBS zirko_report)
