zirko_add_test(NAME test_tools_macros
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/macros_test.cpp
  LIBS zirko_macros)
