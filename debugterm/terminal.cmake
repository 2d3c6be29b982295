# The debug terminal: its logic without widgets (history, pause, echo, TM1 reports, event
# thread, settings, log and saved files), and the TDebugForm windows over it.
add_library(zirko_terminal_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/terminal/EchoFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/EventThread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/OutputFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/PauseControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/ReceiveHistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/TerminalLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/TerminalSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/TerminalSession.h
  ${CMAKE_CURRENT_LIST_DIR}/terminal/TerminalSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/TM1Debug.cpp)
zirko_export_folder(zirko_terminal_core ${CMAKE_CURRENT_LIST_DIR}/terminal)
target_link_libraries(zirko_terminal_core PUBLIC
  Qt6::Core zirko_serial zirko_portlist zirko_settings zirko_screen zirko_macros
  zirko_module_facts zirko_tm1_reports)

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_terminal STATIC
    ${CMAKE_CURRENT_LIST_DIR}/terminal/DebugForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal/DebugForm.h
    ${CMAKE_CURRENT_LIST_DIR}/terminal/DebugTerminals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal/DebugTerminals.h)
  target_link_libraries(zirko_terminal PUBLIC
    zirko_terminal_core zirko_identify zirko_screenview zirko_screen_settings zirko_report
    Qt6::Widgets)
endif()
