zirko_add_test(NAME test_serial
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SerialTest.cpp
  LIBS zirko_serial)
target_include_directories(test_serial PRIVATE ${CMAKE_CURRENT_LIST_DIR})

zirko_add_test(NAME test_serial_markers
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SerialMarkersTest.cpp
  LIBS zirko_serial)
target_include_directories(test_serial_markers PRIVATE ${CMAKE_CURRENT_LIST_DIR})
