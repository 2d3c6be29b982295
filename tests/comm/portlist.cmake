zirko_add_test(NAME test_portlist_rules
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PortlistRulesTest.cpp
  LIBS zirko_portlist)

zirko_add_test(NAME test_portlist_discovery
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PortlistDiscoveryTest.cpp
  LIBS zirko_portlist)
target_include_directories(test_portlist_discovery PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../platform)
