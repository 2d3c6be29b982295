# Serial port search list and its rules.
add_library(zirko_portlist STATIC
  ${CMAKE_CURRENT_LIST_DIR}/portlist/PortRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/portlist/PortMetrics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/portlist/PortMetricsDiscovery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/portlist/RulesMigration.cpp)
zirko_export_folder(zirko_portlist ${CMAKE_CURRENT_LIST_DIR}/portlist)
target_link_libraries(zirko_portlist PUBLIC zirko_ports PRIVATE zirko_report)
