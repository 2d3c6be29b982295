zirko_add_test(NAME test_instance_messages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/instance/InstanceMessagesTest.cpp
  LIBS zirko_instance_messages)

zirko_add_test(NAME test_single_instance
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/instance/SingleInstanceTest.cpp
  LIBS zirko_instance)
