zirko_add_test(NAME test_debugterm_terminal_core
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/terminal_receive_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal_settings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal_tm1_test.cpp
  LIBS zirko_terminal_core)

zirko_add_test(NAME test_debugterm_terminal_session
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/terminal_session_test.cpp
  LIBS zirko_terminal_core)

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_debugterm_terminal_form GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/terminal_form_test.cpp
    LIBS zirko_terminal zirko_test_sim zirko_portwatch Qt6::Test)
endif()
