# Serial ports on termios, the eight port slots and the crash markers.
add_library(zirko_serial STATIC
  ${CMAKE_CURRENT_LIST_DIR}/serial/Serial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serial/SerialLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serial/SerialCustomBaud.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serial/PortHolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serial/PortSlots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serial/CrashMarkers.cpp)
zirko_export_folder(zirko_serial ${CMAKE_CURRENT_LIST_DIR}/serial)
target_link_libraries(zirko_serial PUBLIC zirko_ports PRIVATE zirko_report)
