# zirko-monitor: the debug terminal without its window, on standard output, with Zirkow's
# Run before it (--download). Its received-text outputs need no display and are tested in
# the sanitizer build as well.
add_library(zirko_received_text STATIC ${CMAKE_CURRENT_LIST_DIR}/monitor/ReceivedText.cpp)
zirko_export_folder(zirko_received_text ${CMAKE_CURRENT_LIST_DIR}/monitor)
target_link_libraries(zirko_received_text PUBLIC zirko_screen)
set_target_properties(zirko_received_text PROPERTIES AUTOMOC OFF)

if(NOT ZIRKO_CORE_ONLY)
  add_executable(zirko-monitor ${CMAKE_CURRENT_LIST_DIR}/monitor/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/monitor/Monitor.cpp)
  target_link_libraries(zirko-monitor PRIVATE zirko_received_text zirko_terminal_core
    zirko_app zirko_cli_options)
  set_target_properties(zirko-monitor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/cli)
endif()
