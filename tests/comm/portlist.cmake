zirko_add_test(NAME test_portlist_rules
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/portlist_rules_test.cpp
  LIBS zirko_portlist)
