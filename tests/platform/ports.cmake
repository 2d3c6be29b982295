zirko_add_test(NAME test_ports
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PortsTest.cpp
  LIBS zirko_portwatch Qt6::Test)
target_include_directories(test_ports PRIVATE ${CMAKE_CURRENT_LIST_DIR})
