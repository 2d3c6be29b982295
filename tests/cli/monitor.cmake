# zirko-monitor: its received-text outputs, and the program against simulated modules.
zirko_add_test(NAME test_received_text
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/monitor/ReceivedTextTest.cpp
  LIBS zirko_received_text)

if(TARGET zirko-monitor)
  zirko_add_test(NAME test_zirko_monitor
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/monitor/ZirkoMonitorTest.cpp
    LIBS zirko_test_comm)
  target_compile_definitions(test_zirko_monitor PRIVATE
    ZIRKO_MONITOR_BIN="$<TARGET_FILE:zirko-monitor>")
  add_dependencies(test_zirko_monitor zirko-monitor)
endif()
