zirko_add_test(NAME test_explorer_core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/explorer/ExplorerRulesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/explorer/FileOperationsTest.cpp
  LIBS zirko_explorer_core Qt6::Test)

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_explorer GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/explorer/ExplorerTest.cpp
    LIBS zirko_explorer Qt6::Test)
endif()
