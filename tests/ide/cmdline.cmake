zirko_add_test(NAME test_cmdline
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cmdline/CommandLineTest.cpp
  LIBS zirko_cmdline)
