zirko_add_test(NAME test_find_rules
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/find/FindRulesTest.cpp
  LIBS zirko_find_core)

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_find_engine GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/find/SearchEngineTest.cpp
    LIBS zirko_find)
  zirko_add_test(NAME test_find_window GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/find/FindReplaceTest.cpp
    LIBS zirko_find Qt6::Test)
endif()
