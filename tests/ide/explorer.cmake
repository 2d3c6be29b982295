zirko_add_test(NAME test_explorer_core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/explorer/ExplorerRulesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/explorer/FileOperationsTest.cpp
  LIBS zirko_explorer_core Qt6::Test)
