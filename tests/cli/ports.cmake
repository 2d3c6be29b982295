# zirko-ports as a process over simulated modules.
find_package(nlohmann_json 3 REQUIRED)
zirko_add_test(NAME test_zirko_ports
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ports/ZirkoPortsTest.cpp
  LIBS zirko_test_comm zirko_settings nlohmann_json::nlohmann_json)
target_compile_definitions(test_zirko_ports PRIVATE ZIRKO_PORTS_BIN="$<TARGET_FILE:zirko-ports>")
add_dependencies(test_zirko_ports zirko-ports)
