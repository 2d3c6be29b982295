zirko_add_test(NAME test_highlight_tables
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/highlight/ScannerTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/highlight/SchemeTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/highlight/CaseQueueTest.cpp
  LIBS zirko_highlight_core)

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_highlighter GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/highlight/HighlighterTest.cpp
    LIBS zirko_highlight Qt6::Test)
endif()
