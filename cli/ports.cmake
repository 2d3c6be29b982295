# zirko-ports: the serial ports as the editor sees them, and their arrivals and removals.
add_library(zirko_port_listing STATIC ${CMAKE_CURRENT_LIST_DIR}/ports/PortListing.cpp)
zirko_export_folder(zirko_port_listing ${CMAKE_CURRENT_LIST_DIR}/ports)
target_link_libraries(zirko_port_listing PUBLIC zirko_portlist zirko_serial)
set_target_properties(zirko_port_listing PROPERTIES AUTOMOC OFF)

find_package(nlohmann_json 3 REQUIRED)
add_executable(zirko-ports ${CMAKE_CURRENT_LIST_DIR}/ports/main.cpp)
target_link_libraries(zirko-ports PRIVATE zirko_port_listing zirko_cli_options zirko_portwatch
  zirko_settings nlohmann_json::nlohmann_json Qt6::Core)
set_target_properties(zirko-ports PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/cli)
