# Port discovery: COM names for the serial devices of this machine, and hotplug.
find_package(PkgConfig REQUIRED)
pkg_check_modules(UDEV REQUIRED IMPORTED_TARGET libudev)
# The ports.d folder rule alone: no udev, so the simulator can use it.
add_library(zirko_ports_dir INTERFACE)
zirko_export_folder(zirko_ports_dir ${CMAKE_CURRENT_LIST_DIR}/ports HEADERS PortsDirectory.h)

add_library(zirko_ports STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ports/PortDiscovery.cpp)
zirko_export_folder(zirko_ports ${CMAKE_CURRENT_LIST_DIR}/ports)
target_link_libraries(zirko_ports PUBLIC zirko_ports_dir PkgConfig::UDEV)

add_library(zirko_portwatch STATIC ${CMAKE_CURRENT_LIST_DIR}/ports/PortWatcher.cpp)
target_link_libraries(zirko_portwatch PUBLIC zirko_ports Qt6::Core)
