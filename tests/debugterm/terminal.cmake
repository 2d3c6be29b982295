zirko_add_test(NAME test_debugterm_terminal_core
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/TerminalLogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TerminalReceiveTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TerminalSettingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TerminalTM1Test.cpp
  LIBS zirko_terminal_core)

zirko_add_test(NAME test_debugterm_terminal_session
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TerminalSessionTest.cpp
  LIBS zirko_terminal_core)

if(NOT ZIRKO_CORE_ONLY)
  find_package(nlohmann_json 3 REQUIRED)
  zirko_add_test(NAME test_debugterm_terminal_form GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/TerminalFormTest.cpp
    LIBS zirko_terminal zirko_test_sim zirko_portwatch nlohmann_json::nlohmann_json Qt6::Test)
endif()
