# Module identification: per-model protocol facts, probes, identification threads, scans.
add_library(zirko_module_facts STATIC ${CMAKE_CURRENT_LIST_DIR}/identify/ModuleFacts.cpp)
zirko_export_folder(zirko_module_facts ${CMAKE_CURRENT_LIST_DIR}/identify)

# Reading TM1 syncs and reports from any byte source (no Qt, no I/O).
add_library(zirko_tm1_reports STATIC ${CMAKE_CURRENT_LIST_DIR}/identify/TM1Reports.cpp)
target_link_libraries(zirko_tm1_reports PUBLIC zirko_module_facts)

# Probes on one port (no Qt), the slot choice, identification threads and port scans.
add_library(zirko_identify STATIC
  ${CMAKE_CURRENT_LIST_DIR}/identify/Identify.cpp
  ${CMAKE_CURRENT_LIST_DIR}/identify/OpenFailure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/identify/PortSlotChoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/identify/PortScan.cpp)
zirko_export_folder(zirko_identify ${CMAKE_CURRENT_LIST_DIR}/identify)
target_link_libraries(zirko_identify PUBLIC zirko_module_facts zirko_tm1_reports zirko_serial
  zirko_portlist zirko_progress_model zirko_comm_profile zirko_report Qt6::Core)
