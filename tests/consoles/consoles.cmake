zirko_add_test(NAME test_consolerules
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rules/ConsoleOptionsTest.cpp
  LIBS zirko_consolerules)

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_consoleform GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/form/ConsoleFormTest.cpp
    LIBS zirko_consoles Qt6::Test)
endif()
