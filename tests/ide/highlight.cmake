zirko_add_test(NAME test_highlight_tables
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/highlight/ScannerTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/highlight/SchemeTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/highlight/CaseQueueTest.cpp
  LIBS zirko_highlight_core)
